// The generic scale reader (TBalanca and its text rules) with the weighing rule that takes
// its readings. Readings arrive whole, as the station passes them.
#include "FuzzInput.h"
#include "db/ModuleSettings.h"
#include "devices/ScaleTextRules.h"
#include "devices/TBalanca.h"
#include "station/EstacaoRegras.h"

#include <cmath>

namespace {
void configura(TBalanca& b, FuzzInput& in)
{
    b.setPosicaoCaracterEstabilizacao(qint16(in.small(-2, 30)));
    b.setCaracterPesoEstavel(in.latin1(1));
    b.setPosicaoInicioPeso(qint16(in.small(-2, 30)));
    b.setTamanhoPeso(qint16(in.small(-2, 30)));
    b.setCasasDecimaisPeso(qint16(in.small(0, 6)));
    b.setUtilizaEstabilizacaoBalanca(qint16(in.small(0, 2)));
    b.setQuantidadeVerificacoesPeso(qint16(in.small(0, 5)));
    b.setUtilizaProtocoloPrt1(in.byte() % 4 == 0);
    b.setProtocoloCapturaPeso(qint16(in.small(0, 2)));
    b.setTamanhoBuffer(qint16(in.byte() % 3 == 0 ? in.small(1, 30) : 0));
    b.setFormaEnvioPeso(qint16(in.byte() % 4 == 0));
    b.setPosicaoInicioIndicadorPesagem(qint16(in.small(-2, 20)));
}

// Whether a text that was not processed was refused. In the bracketed protocol a reading
// still counting to three is not processed either, and shows the weight before it; there only
// a text without a digit is surely refused.
bool refusada(const TBalanca& b, const QString& texto)
{
    if (b.ProtocoloCapturaPeso() != 2)
        return true;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            return false;
    return true;
}

// Text rules one by one: a cut stays inside its text, a formatted number reads back.
void confereRegras(FuzzInput& in)
{
    const QString s = in.latin1(40);
    const int pos = in.small(-3, 45), len = in.small(-3, 45);
    const QString cut = copiaTexto(s, pos, len);
    FUZZ_CHECK(cut.size() <= qMax(0, len) && s.contains(cut), "copy %d,%d of '%s'", pos, len, hexOf(s).constData());
    if (pos >= 1 && len > 0 && pos + len - 1 <= s.size())
        FUZZ_CHECK(cut.size() == len, "copy %d,%d short", pos, len);
    FUZZ_CHECK(!semQuebrasDeLinha(s).contains(u'\r') && !semQuebrasDeLinha(s).contains(u'\n'), "line break kept");

    double v = 0;
    const QChar sep = in.flag() ? u',' : u'.';
    if (converteDecimal(s, sep, v))
        FUZZ_CHECK(std::isfinite(v), "'%s' read as %g", hexOf(s).constData(), v);

    // A number written with k decimals comes back.
    const qint64 inteiro = qint64(in.byte()) << 24 | qint64(in.byte()) << 16 | qint64(in.byte()) << 8 | in.byte();
    const int k = in.small(0, 6);
    const double numero = (in.flag() ? -1 : 1) * double(inteiro) / std::pow(10.0, k);
    QString texto = QString::number(numero, 'f', k);
    texto.replace(u'.', sep);
    double lido = 0;
    FUZZ_CHECK(converteDecimal(texto, sep, lido) && lido == texto.replace(sep, u'.').toDouble(),
               "'%s' read as %g", qPrintable(texto), lido);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    ModuleSettings::instance().decimalSeparator = in.flag() ? QChar(u',') : QChar(u'.');
    confereRegras(in);

    TBalanca b;
    configura(b, in);
    const double tara = in.small(-40, 40) / 4.0;
    const double semRecipiente = in.small(0, 40) / 4.0;
    const double pesoMinimo = in.small(0, 20) / 2.0;
    EstadoCaptura e;
    while (!in.done()) {
        const bool pesando = in.flag();
        const QString leitura = in.latin1(48);
        const double peso = b.Peso();
        const bool estavel = b.PesoEstavel();
        b.processarString(leitura);
        FUZZ_CHECK(std::isfinite(b.Peso()), "weight %g from '%s'", b.Peso(), hexOf(leitura).constData());
        // A refused text leaves the reading as it was.
        if (!b.StringProcessada() && refusada(b, leitura))
            FUZZ_CHECK(b.Peso() == peso && b.PesoEstavel() == estavel,
                       "a refused reading '%s' moved the weight %g -> %g", hexOf(leitura).constData(), peso, b.Peso());

        const PassoLeitura r =
            avaliaLeituraGenerica(b.Peso(), b.PesoEstavel(), pesando, tara, semRecipiente, pesoMinimo, e);
        if (r.aceito)
            FUZZ_CHECK(pesando && r.estavel && e.pesoGravar == b.Peso() - std::abs(tara) && e.pesoGravar > 0,
                       "weight %g taken from a reading of %g (stable %d), tare %g", e.pesoGravar, b.Peso(),
                       int(r.estavel), tara);
        if (!pesando)
            FUZZ_CHECK(!r.exibe && !r.aceito, "a closed weighing took or showed a weight");
    }
    return 0;
}
