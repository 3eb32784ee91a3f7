/*
 * Keeps the production list's decisions as plain functions of values: a row's text colour, which
 * grid columns show for a line's settings, what the status filter passes to the list query, and
 * the fixed texts and number masks. The QVariant tests count only numeric values: invalid, Null or
 * non-numeric values are neither 1 nor 0.
 */
#include "production_list/ListaRegras.h"
#include "db/Formatting.h"

bool ehUm(const QVariant& v)
{
    bool ok = false;
    // ok rejects non-numeric text. So 1, 1.0 and "1" count, while "a" and Null do not.
    return v.isValid() && !v.isNull() && v.toDouble(&ok) == 1.0 && ok;
}

namespace {
bool ehZero(const QVariant& v)
{
    bool ok = false;
    return v.isValid() && !v.isNull() && v.toDouble(&ok) == 0.0 && ok;
}
}

bool dataPosteriorAoServidor(const QDate& data, const QDateTime& servidor)
{
    // Only dates are compared. An order dated on the server's own day passes, and an invalid date
    // is never refused.
    return data.isValid() && data > servidor.date();
}

QString mensagemSemLocalProducao(const QString& usuarioBanco)
{
    return QStringLiteral("Nenhum \"Local de Produção\" cadastrado para o usuário ") + usuarioBanco
        + QStringLiteral(".") + QStringLiteral("\n")
        + QStringLiteral(" Informe o Local de Produção nos Parâmetros para continuar !");
}

QString textoLogEncerramento(const QString& situacaoAnterior)
{
    return QStringLiteral("ENCERRAMENTO MANUAL - SITUACAO ANTERIOR: ") + situacaoAnterior + QStringLiteral(" ");
}

std::optional<QColor> corDaLinha(const QString& situacao, const QString& situacaoTabelaPcp,
                                 const QVariant& utilizaRendimento)
{
    // Situation 'A' is grey whatever the table state. Only 'P' goes on to the rules below, and any
    // other situation keeps the style's colour.
    if (situacao == QLatin1String("A"))
        return QColor(128, 128, 128);
    if (situacao != QLatin1String("P"))
        return std::nullopt;
    // Null is not zero here. With the switch Null or 1, the table state decides instead:
    // "Programada" is black, "Iniciada" is green, and anything else keeps the style.
    if (ehZero(utilizaRendimento))
        return QColor(Qt::black);
    if (situacaoTabelaPcp == QLatin1String("Programada"))
        return QColor(Qt::black);
    if (situacaoTabelaPcp == QLatin1String("Iniciada"))
        return QColor(0, 128, 0);
    return std::nullopt;
}

FiltroSituacao filtroSituacao(bool painelVisivel, bool programada, bool ativa, bool desativada)
{
    FiltroSituacao f;
    if (!painelVisivel)
        return f;
    // filtra 1 switches on the list query's state filter through :FILTRA_SITUACAO. With the panel
    // hidden, the defaults leave it at 0.
    f.filtra = 1;
    if (programada)
        f.programada = QStringLiteral("Programada");
    if (ativa)
        f.ativa = QStringLiteral("Ativa");
    if (desativada)
        f.desativada = QStringLiteral("Desativada");
    return f;
}

bool colunaVisivel(const QString& campo, const ContextoColunas& c)
{
    // The field name is upper-cased so callers may pass any case.
    const QString f = campo.toUpper();
    const bool tipoI = c.tipoProcesso == QLatin1String("I");
    if (f == QLatin1String("ID_TABELA_PCP") || f == QLatin1String("DESCRICAO_TABELA_PCP"))
        return !tipoI;
    if (f == QLatin1String("SITUACAO") || f == QLatin1String("DESC_QUEBRA"))
        return false;
    if (f == QLatin1String("QUANTIDADE"))
        return ehUm(c.exibirQtdProgramada);
    if (f == QLatin1String("CODIGO_UNIDADE_MEDIDA"))
        return ehUm(c.geraMateriaPrima);
    if (f == QLatin1String("DATA_ABATE") || f == QLatin1String("PLACA"))
        return c.tipoProcesso == QLatin1String("D");
    if (f == QLatin1String("SITUACAO_TABELA_PCP"))
        return !tipoI && ehUm(c.utilizaRendimento);
    if (f == QLatin1String("SITUACAO_OP"))
        return tipoI;
    // Any field not named above always shows.
    return true;
}

QString formataQuantidade(double v) { return FormatFloat(QStringLiteral("##,###,##0"), v); }

// Footer sums use the plain mask "0", while cells use formataQuantidade's grouped mask.
QString formataSoma(double v) { return FormatFloat(QStringLiteral("0"), v); }
