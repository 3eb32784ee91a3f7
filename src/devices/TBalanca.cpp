/*
 * Turns scale text into a weight reading. processarString saves the current weight and stability,
 * then processar checks the text length, the optional weighing sequence number (FFormaEnvioPeso 1)
 * and the bracketed protocol 2 format, extracts the weight and decides stability. Any failed step
 * restores the saved reading through manterLeituraAnterior with FStringProcessada false.
 * geraStringLeitura separately gathers raw serial text and cuts fixed-length readings after a
 * start character.
 */
#include "devices/TBalanca.h"

#include "devices/ScaleTextRules.h"

#include <cmath>

void TBalanca::manterLeituraAnterior()
{
    // The reading as it stood before this text. FPesoAnterior can be older than that: in the
    // bracketed protocol, and right after a new weighing number.
    FPeso = FPesoAntesDoTexto;
    FPesoEstavel = FPesoEstavelAntesDoTexto;
    FStringProcessada = false;
}

void TBalanca::processarString(const QVariant& stringBalanca)
{
    FStringProcessada = false;
    // These saved values are what manterLeituraAnterior restores, also when processar throws.
    FPesoAntesDoTexto = FPeso;
    FPesoEstavelAntesDoTexto = FPesoEstavel;
    try {
        processar(stringBalanca.toString());
    } catch (...) {
        // A reading the scale garbled must not reach the screen as an error.
        manterLeituraAnterior();
    }
}

void TBalanca::processar(const QString& text)
{
    // A set buffer size rejects text of any other length; 0 accepts all lengths.
    if (FTamanhoBuffer > 0 && text.size() != FTamanhoBuffer) {
        manterLeituraAnterior();
        return;
    }
    const bool comSequencia = FFormaEnvioPeso == 1;
    if (comSequencia) {
        // extrairSequenciaPesagem also moves FPosicaoInicioPeso to just past the sequence field,
        // so extrairPeso below reads the weight after it.
        const double seq = extrairSequenciaPesagem(text);
        if (seq != vSeqPesagemAnterior) {
            // A new weighing number opens a new weighing: the weight starts again from zero.
            FPesoAnterior = FPeso;
            FPesoEstavel = true;
            FPeso = 0;
            QuantidadeVezesPesoVerificado = 0;
            FStringProcessada = true;
            vSeqPesagemAnterior = seq;
            return;
        }
    }
    const bool protocolo2 = FProtocoloCapturaPeso == 2;
    if (protocolo2 && !comSequencia) {
        if (!formatoProtocolo2Valido(text)) {
            manterLeituraAnterior();
            return;
        }
        // Set before the weight is parsed; a parse failure or the repeat check below can clear it
        // again.
        FStringProcessada = true;
    }

    // A weight that does not read as a number keeps the last good reading, unprocessed.
    const std::optional<double> lido = protocolo2 ? extrairPesoProtocolo2(text) : extrairPeso(text);
    if (!lido) {
        manterLeituraAnterior();
        return;
    }
    FPeso = *lido;
    if (!protocolo2) {
        // Counts consecutive equal readings. With FQuantidadeVerificacoesPeso 3, a weight that
        // differs from the last one gets count 0 and becomes stable at its fourth reading in a
        // row.
        if (FPeso == FPesoAnterior)
            ++QuantidadeVezesPesoVerificado;
        else
            QuantidadeVezesPesoVerificado = 0;

        // Stability in order: sequence mode is always stable, mode 1 compares the character at
        // FPosicaoCaracterEstabilizacao, any other non-zero mode is never stable, and mode 0 uses
        // the repeat count.
        if (comSequencia)
            FPesoEstavel = true;
        else if (FUtilizaEstabilizacaoBalanca == 1)
            FPesoEstavel = lerCaracterEstabilizacao(text) == FCaracterPesoEstavel;
        else if (FUtilizaEstabilizacaoBalanca != 0)
            FPesoEstavel = false;
        else
            FPesoEstavel = QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso;

        // With zero checks, mode 0 would otherwise call every reading stable, because any count is
        // >= 0.
        if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
            FPesoEstavel = false;
        // The Prt1 protocol overrides all of the above.
        if (FUtilizaProtocoloPrt1)
            FPesoEstavel = true;
        FPesoAnterior = FPeso;
        FPesoEstavelAnterior = FPesoEstavel;
    }

    if (protocolo2) {
        // Three equal bracketed readings in a row before one counts.
        if (FPeso == FPesoAnteriorChecagem)
            ++QuantidadeChecagemPeso;
        else
            QuantidadeChecagemPeso = 0;
        FPesoAnteriorChecagem = FPeso;
        if (QuantidadeChecagemPeso >= 2) {
            FStringProcessada = true;
        } else {
            // Until the reading repeats, the weight falls back to FPesoAnterior, which
            // extrairPesoProtocolo2 set to the weight before this text.
            FPeso = FPesoAnterior;
            FPesoEstavelAnterior = FPesoEstavel;
            FStringProcessada = false;
        }
    } else {
        FStringProcessada = true;
    }
}

bool TBalanca::formatoProtocolo2Valido(const QString& text) const
{
    QString t = text;
    // Each bracket may appear at most once, and so may '.'.
    removePrimeiro(t, u'[');
    removePrimeiro(t, u']');
    if (t.contains(u'[') || t.contains(u']'))
        return false;
    removePrimeiro(t, u'.');
    if (t.contains(u'.'))
        return false;
    // A 'U' is only allowed as the status in front; anywhere else the reading is garbled.
    if (t.indexOf(u'U', 1) >= 0)
        return false;
    removePrimeiro(t, u'U');
    return !t.contains(u'U');
}

double TBalanca::fatorDecimais() const
{
    // With two decimal places the factor is 100, so a field "1234" reads 12.34.
    return std::pow(10.0, FCasasDecimaisPeso);
}

std::optional<double> TBalanca::extrairPeso(const QString& text)
{
    QString field = copiaTexto(semQuebrasDeLinha(text), FPosicaoInicioPeso, FTamanhoPeso);
    // The first ',' and '.' are dropped so that only fatorDecimais sets the decimals: "12.34"
    // becomes 1234. A second '.' stays and, when the module separator is '.', is read as the
    // decimal point.
    removePrimeiro(field, u',');
    removePrimeiro(field, u'.');
    double v = 0;
    const double fator = fatorDecimais();
    // A non-positive or infinite factor fails instead of dividing.
    if (!campoPesoValido(field) || !converteDecimal(field, separadorDecimal(), v) || !(fator > 0) || std::isinf(fator))
        return std::nullopt;
    return v / fator;
}

double TBalanca::extrairSequenciaPesagem(const QString& text)
{
    const QString s = semQuebrasDeLinha(text);
    // The first space after the indicator position ends the sequence field, and the weight starts
    // just after it. For "12 00345" at position 1, the space is at index 2, so the field is "12 "
    // (3 characters) and the weight starts at 4. Without a space the field is empty and fails.
    const QString resto = copiaTexto(s, FPosicaoInicioIndicadorPesagem, int(s.size()) + 1);
    FTamanhoIndicadorPesagem = qint16(resto.indexOf(u' ') + 1);
    FPosicaoInicioPeso = qint16(FPosicaoInicioIndicadorPesagem + FTamanhoIndicadorPesagem);
    QString field = copiaTexto(s, FPosicaoInicioIndicadorPesagem, FTamanhoIndicadorPesagem);
    removePrimeiro(field, u',');
    removePrimeiro(field, u'.');
    double v = 0;
    if (!campoPesoValido(field) || !converteDecimal(field, separadorDecimal(), v))
        return vSeqPesagemAnterior;
    return v;
}

std::optional<double> TBalanca::extrairPesoProtocolo2(const QString& text)
{
    QString t = semQuebrasDeLinha(text);
    removePrimeiro(t, u'[');
    removePrimeiro(t, u']');
    const QChar sep = separadorDecimal();
    // Dots become the module separator, so converteDecimal reads them as the decimal point.
    t.replace(u'.', sep);
    // Stable when the text starts with a sign or digit; a leading 'U' marks an unstable reading
    // and is stripped.
    FPesoEstavel = !t.isEmpty() && (t.at(0) == u'-' || (t.at(0).unicode() >= '0' && t.at(0).unicode() <= '9'));
    if (!t.isEmpty() && t.at(0) == u'U')
        t.remove(0, 1);
    double v = 0;
    if (!converteDecimal(t, sep, v))
        return std::nullopt;
    if (v == FPesoAnterior)
        ++QuantidadeVezesPesoVerificado;
    else
        QuantidadeVezesPesoVerificado = 0;
    // In mode 0, stability also needs enough repeats of the same value, and never comes when no
    // checks are set.
    if (FUtilizaEstabilizacaoBalanca == 0
        && (QuantidadeVezesPesoVerificado < FQuantidadeVerificacoesPeso || FQuantidadeVerificacoesPeso == 0))
        FPesoEstavel = false;
    FPesoAnterior = FPeso;
    return v;
}

QString TBalanca::lerCaracterEstabilizacao(const QString& text) const
{
    return copiaTexto(semQuebrasDeLinha(text), FPosicaoCaracterEstabilizacao, 1);
}

QString TBalanca::geraStringLeitura(const QString& str)
{
    QString result;
    try {
        FStringSerial += str;
        // 25 characters when no buffer size is set.
        const int n = FTamanhoBuffer != 0 ? FTamanhoBuffer : 25;
        if (FStringSerial.size() < n)
            return {};
        const qsizetype a = FStringSerial.indexOf(QChar(char16_t(FCaracterInicioString)));
        if (a >= 0) {
            // A reading is the n characters after the start character; with n 25 and the start at
            // index 3, 29 characters are needed.
            if (FStringSerial.size() - (a + 1) < n) {
                FStringSerial.remove(0, a); // keep the start of the reading that is arriving
            } else {
                result = copiaTexto(FStringSerial, int(a) + 2, n);
                FStringSerial.remove(0, qMax<qsizetype>(0, a + 1 + n));
            }
        }
        // Without a start character the text only grows until it is cut to its last
        // LimiteStringSerial characters.
        if (FStringSerial.size() > LimiteStringSerial)
            FStringSerial.remove(0, FStringSerial.size() - LimiteStringSerial);
    } catch (...) {
        FStringSerial.clear();
        result.clear();
    }
    return result;
}
