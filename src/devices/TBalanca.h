/*
 * Holds the settings for reading a scale's text (where the weight starts and how long it is, its
 * decimals, which character marks a stable weight, the weighing sequence and the protocol choice).
 * It also holds the results: Peso, PesoEstavel and StringProcessada. Settings come in through
 * plain setters. geraStringLeitura gathers received chunks into FStringSerial and hands back
 * complete readings, which processarString then turns into results. The private counters and
 * "Anterior" values carry state from one reading to the next, so one object should serve one scale
 * for its whole session.
 */
#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// The scale string reader: turns each text a scale sends into a weight and a stable flag,
// keeping the history that repeated-reading stability and the bracketed protocol need.
// A malformed text never raises: it leaves the previous reading in place.
class TBalanca {
public:
    // Every field has an initializer, so a new reader starts with all positions, sizes and
    // decimals at zero, an empty stable character, a weight of 0 that is not stable,
    // StringProcessada false and a null last-reading time.
    TBalanca() = default;

    qint16 PosicaoCaracterEstabilizacao() const { return FPosicaoCaracterEstabilizacao; }
    void setPosicaoCaracterEstabilizacao(qint16 v) { FPosicaoCaracterEstabilizacao = v; }
    QString CaracterPesoEstavel() const { return FCaracterPesoEstavel; }
    void setCaracterPesoEstavel(const QString& v) { FCaracterPesoEstavel = v; }
    qint16 PosicaoInicioPeso() const { return FPosicaoInicioPeso; }
    void setPosicaoInicioPeso(qint16 v) { FPosicaoInicioPeso = v; }
    qint16 TamanhoPeso() const { return FTamanhoPeso; }
    void setTamanhoPeso(qint16 v) { FTamanhoPeso = v; }
    qint16 CasasDecimaisPeso() const { return FCasasDecimaisPeso; }
    void setCasasDecimaisPeso(qint16 v) { FCasasDecimaisPeso = v; }
    // This is a qint16 setting, not a bool, so callers compare it with numbers.
    qint16 UtilizaEstabilizacaoBalanca() const { return FUtilizaEstabilizacaoBalanca; }
    void setUtilizaEstabilizacaoBalanca(qint16 v) { FUtilizaEstabilizacaoBalanca = v; }
    qint16 QuantidadeVerificacoesPeso() const { return FQuantidadeVerificacoesPeso; }
    void setQuantidadeVerificacoesPeso(qint16 v) { FQuantidadeVerificacoesPeso = v; }
    // Peso and PesoEstavel have getters but no public setters, so outside the class they change
    // only through processarString.
    double Peso() const { return FPeso; }
    bool PesoEstavel() const { return FPesoEstavel; }
    // Unlike the weight, the processed flag can be reset from outside, which lets a caller clear
    // it before feeding the next reading.
    bool StringProcessada() const { return FStringProcessada; }
    void setStringProcessada(bool v) { FStringProcessada = v; }
    bool UtilizaProtocoloPrt1() const { return FUtilizaProtocoloPrt1; }
    void setUtilizaProtocoloPrt1(bool v) { FUtilizaProtocoloPrt1 = v; }
    qint16 ProtocoloCapturaPeso() const { return FProtocoloCapturaPeso; }
    void setProtocoloCapturaPeso(qint16 v) { FProtocoloCapturaPeso = v; }
    int CaracterInicioString() const { return FCaracterInicioString; }
    void setCaracterInicioString(int v) { FCaracterInicioString = v; }
    QDateTime UltimaLeituraBalanca() const { return FUltimaLeituraBalanca; }
    void setUltimaLeituraBalanca(const QDateTime& v) { FUltimaLeituraBalanca = v; }
    qint16 TamanhoBuffer() const { return FTamanhoBuffer; }
    void setTamanhoBuffer(qint16 v) { FTamanhoBuffer = v; }
    qint16 FormaEnvioPeso() const { return FFormaEnvioPeso; }
    void setFormaEnvioPeso(qint16 v) { FFormaEnvioPeso = v; }
    qint16 PosicaoInicioIndicadorPesagem() const { return FPosicaoInicioIndicadorPesagem; }
    void setPosicaoInicioIndicadorPesagem(qint16 v) { FPosicaoInicioIndicadorPesagem = v; }
    qint16 TamanhoIndicadorPesagem() const { return FTamanhoIndicadorPesagem; }
    void setTamanhoIndicadorPesagem(qint16 v) { FTamanhoIndicadorPesagem = v; }

    // One reading; updates Peso, PesoEstavel and StringProcessada.
    void processarString(const QVariant& stringBalanca);
    // Appends a received chunk; returns the next complete reading or an empty text.
    QString geraStringLeitura(const QString& str);

    // This is a public bound on the gathered serial text that callers can compare with
    // tamanhoStringSerial().
    static constexpr int LimiteStringSerial = 200;
    qsizetype tamanhoStringSerial() const { return FStringSerial.size(); }

private:
    void processar(const QString& text);
    void manterLeituraAnterior();
    bool formatoProtocolo2Valido(const QString& text) const;
    // The optional return lets a failed extraction be told apart from a real weight of zero. This
    // matches the rule that a malformed text keeps the previous reading.
    std::optional<double> extrairPeso(const QString& text);
    double extrairSequenciaPesagem(const QString& text);
    std::optional<double> extrairPesoProtocolo2(const QString& text);
    QString lerCaracterEstabilizacao(const QString& text) const;
    double fatorDecimais() const;

    qint16 FPosicaoCaracterEstabilizacao = 0;
    QString FCaracterPesoEstavel;
    qint16 FPosicaoInicioPeso = 0;
    qint16 FTamanhoPeso = 0;
    qint16 FCasasDecimaisPeso = 0;
    qint16 FUtilizaEstabilizacaoBalanca = 0;
    qint16 FQuantidadeVerificacoesPeso = 0;
    // History kept between readings for the repeated-reading stability check. Like the results, it
    // starts at 0 and false.
    double FPesoAnterior = 0;
    double FPesoAnteriorChecagem = 0;
    double FPeso = 0;
    bool FPesoEstavel = false;
    bool FStringProcessada = false;
    bool FPesoEstavelAnterior = false;
    double FPesoAntesDoTexto = 0;
    bool FPesoEstavelAntesDoTexto = false;
    bool FUtilizaProtocoloPrt1 = false;
    qint16 FProtocoloCapturaPeso = 0;
    QString FStringSerial;
    int FCaracterInicioString = 0;
    QDateTime FUltimaLeituraBalanca;
    qint16 FTamanhoBuffer = 0;
    qint16 FFormaEnvioPeso = 0;
    qint16 FPosicaoInicioIndicadorPesagem = 0;
    qint16 FTamanhoIndicadorPesagem = 0;
    // These counters live across calls, so their values depend on every earlier reading this
    // object processed.
    int QuantidadeVezesPesoVerificado = 0;
    int QuantidadeChecagemPeso = 0;
    double vSeqPesagemAnterior = 0;
};
