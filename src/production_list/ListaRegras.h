#pragma once
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// Rules of the production entry list, free of the screen so tests call them directly.

// A production date later than the server's date (times ignored) is refused.
bool dataPosteriorAoServidor(const QDate& data, const QDateTime& servidor);

// The message for an operator without a production place when the company records by place.
QString mensagemSemLocalProducao(const QString& usuarioBanco);

// The weighing-log text of a manual close.
QString textoLogEncerramento(const QString& situacaoAnterior);

// Text colour of an order's row, or none to keep the style's; utilizaRendimento is the
// installation switch (Null counts as "not 0").
std::optional<QColor> corDaLinha(const QString& situacao, const QString& situacaoTabelaPcp,
                                 const QVariant& utilizaRendimento);

// The status filter's parameters: with the panel shown, each box on gives its state's text and
// each box off "X", which matches nothing.
struct FiltroSituacao {
    int filtra = 0;
    QString programada = QStringLiteral("X");
    QString ativa = QStringLiteral("X");
    QString desativada = QStringLiteral("X");
};
FiltroSituacao filtroSituacao(bool painelVisivel, bool programada, bool ativa, bool desativada);

// What decides which of the grid's columns show.
struct ContextoColunas {
    QString tipoProcesso;
    QVariant utilizaRendimento;
    QVariant exibirQtdProgramada;   // the line's EXIBIR_QNTD_PROG_ENT_PROD
    QVariant geraMateriaPrima;      // the line's GERA_MATERIA_PRIMA_PRODUTO
};
bool colunaVisivel(const QString& campo, const ContextoColunas& c);

// Display of the quantity columns and of their footer sums.
QString formataQuantidade(double v);
QString formataSoma(double v);

// 1 when the value is the number 1 (Null and anything else are not).
bool ehUm(const QVariant& v);
