// The fixed-format scale reader (TOLEDO, LIDER, DIGITRON packets) and the weighing rule that
// takes its readings: the cut stays inside the packet, and a weight is taken only from two
// equal stable readings in a row, net of the tare.
#include "FuzzInput.h"
#include "station/EstacaoRegras.h"

#include <cmath>

namespace {
// Eight names, so one input byte modulo eight picks any of them; the padded and mixed-case
// spellings count as their brand because confereCorte trims and upper-cases, while "OUTRA" and the
// empty name take the unknown-brand branch.
const char* const marcas[] = {"TOLEDO", "LIDER", "DIGITRON", " toledo ", "lider", "Digitron", "OUTRA", ""};

void confereCorte(const ParametroBalancaFixa& p, const QString& pacote, const CorteLeitura& c)
{
    FUZZ_CHECK(c.status.size() <= 1, "status '%s'", qPrintable(c.status));
    // A packet the reader does not analyse must leave both status and weight text empty.
    if (!c.analisa) {
        FUZZ_CHECK(c.status.isEmpty() && c.textoPeso.isEmpty(), "a refused packet gives no weight");
        return;
    }
    const QString marca = p.balanca.trimmed().toUpper();
    if (marca == QLatin1String("TOLEDO")) {
        // A TOLEDO weight is at most six characters and must be copied from the packet itself,
        // never built from outside it.
        FUZZ_CHECK(c.textoPeso.size() <= 6 && pacote.contains(c.textoPeso), "toledo weight '%s' of '%s'",
                   hexOf(c.textoPeso).constData(), hexOf(pacote).constData());
    } else if (marca == QLatin1String("DIGITRON")) {
        for (QChar ch : c.textoPeso)
            FUZZ_CHECK(ch.isDigit(), "digitron weight '%s'", hexOf(c.textoPeso).constData());
    } else if (marca == QLatin1String("LIDER")) {
        FUZZ_CHECK(!c.textoPeso.contains(u','), "lider weight keeps a comma");
        FUZZ_CHECK(c.textoPeso.size() < pacote.size(), "lider weight longer than its packet");
    } else {
        // An unknown brand is still analysed but may yield neither a status nor a weight.
        FUZZ_CHECK(c.status.isEmpty() && c.textoPeso.isEmpty(), "an unknown brand gives no weight");
    }
}

// The delimiters the reader uses are single characters; the result lies between one pair.
void confereDelimitadores(QChar inicio, QChar fim, const QString& texto)
{
    // Both delimiters are turned into one-character strings, and the result must be a piece of the
    // text with no stop character inside it.
    const QString r = extrairEntreDelimitadores(QString(inicio), QString(fim), texto);
    FUZZ_CHECK(texto.contains(r), "result is not part of the text");
    FUZZ_CHECK(!r.contains(fim), "result holds the stop character");
    if (!r.isEmpty())
        FUZZ_CHECK(texto.contains(QString(inicio) + r + fim), "result is not between a start and a stop");
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    ParametroBalancaFixa p;
    // Any byte is taken as a delimiter; zero counts as none and skips the delimiter check further
    // down.
    p.inicioString = in.byte();
    p.fimString = in.byte();
    // small(-2, 30) also yields zero and negative positions, e.g. byte 40 gives -2 + 40 % 33 = 5,
    // byte 0 gives -2.
    p.posicoesEstab = in.small(-2, 30);
    p.posicoesPeso = in.small(-2, 30);
    p.tamanhoString = in.small(-2, 30);
    p.balanca = QString::fromLatin1(marcas[in.byte() % std::size(marcas)]);
    p.caracterEstab = in.latin1(1);
    const int decimais = in.small(0, 6);
    // Tare in quarter steps from -12.5 to 12.5, e.g. byte 3 gives (-50 + 3) / 4 = -11.75; negative
    // tares are valid because the weight check uses its absolute value.
    const double tara = in.small(-50, 50) / 4.0;
    const double pesoMinimo = in.small(0, 20) / 2.0;

    EstadoCaptura e;
    // The flag decides whether the slots are reset before the first packet, so both starting
    // states are covered.
    if (in.flag())
        e.reiniciaSlots();
    // These two track only readings that were shown; a skipped packet leaves them as they were.
    bool anteriorEstavel = false; // the last reading shown
    double anterior = 0;
    while (!in.done()) {
        const QString pacote = in.latin1(64);
        const CorteLeitura c = cortaLeituraFixa(p, pacote);
        confereCorte(p, pacote, c);
        if (p.inicioString > 0 && p.fimString > 0)
            confereDelimitadores(QChar(p.inicioString), QChar(p.fimString), pacote);

        // A copy of the state before the step, compared with the state after it when nothing was
        // shown.
        const EstadoCaptura antes = e;
        const PassoLeitura r = avaliaLeituraFixa(c, p.caracterEstab, decimais, tara, pesoMinimo, e);
        if (!r.exibe) {
            // Nothing that is no reading may change the weighing.
            FUZZ_CHECK(!r.aceito && e.novaPesagem == antes.novaPesagem && e.contador == antes.contador
                           && e.pesoGravar == antes.pesoGravar,
                       "a packet without a weight changed the weighing");
            // Skipping here keeps the previous shown reading, so a packet without a weight between
            // two equal stable readings does not break their pair.
            continue;
        }
        FUZZ_CHECK(std::isfinite(r.bruto) && std::isfinite(r.liquido), "weight %g", r.bruto);
        if (r.aceito) {
            // A weight is taken only when this reading and the last shown one are both stable and
            // their gross values are equal.
            FUZZ_CHECK(r.estavel && anteriorEstavel && anterior == r.bruto,
                       "weight %g taken without two equal stable readings (before: %g, %d)", r.bruto, anterior,
                       int(anteriorEstavel));
            // The recorded weight is the gross weight minus the absolute tare and must be
            // positive, e.g. a gross of 10 with a tare of -2.5 records 7.5.
            FUZZ_CHECK(e.pesoGravar == r.bruto - std::abs(tara) && e.pesoGravar > 0,
                       "weight to record %g from a reading of %g, tare %g", e.pesoGravar, r.bruto, tara);
        }
        anteriorEstavel = r.estavel;
        anterior = r.bruto;
    }
    return 0;
}
