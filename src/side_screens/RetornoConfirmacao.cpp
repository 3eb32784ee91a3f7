// The return weighing's writes, through the server's routines.
#include "side_screens/RetornoConfirmacao.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/TransactionScope.h"
#include "side_screens/RetornoRegras.h"
#include "side_screens/RetornoSql.h"

namespace {
// Zero means "none" here: it binds SQL null instead of 0, so a label with idTabelaPcp 0 reaches
// the routine as a null bigint.
QVariant zeroNulo(qint64 v) { return v == 0 ? QVariant() : QVariant(v); }
// A default-constructed, invalid QDateTime binds null rather than an invalid timestamp.
QVariant data(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); }
}

// Binds every value by name and reads the routine's single result row. The transaction is
// committed only when resultado is "OK".
ResultadoRetorno ConfirmaRetorno(Database& db, const DadosRetorno& d)
{
    TransactionScope t(db);
    Query q(&db);
    q.setSql(QString::fromUtf8(RetornoSql::Confirmar));
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), d.idOrdemProducao);
    q.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), d.idLinhaProducao);
    q.setParam(QStringLiteral("ID_LOTE_ENTRADA_LIDO"), d.idLoteEntradaLido);
    q.setParam(QStringLiteral("PESO_DESOSSA"), d.pesoDesossa);
    q.setParam(QStringLiteral("PESO"), d.liquido);
    q.setParam(QStringLiteral("QUANTIDADE"), d.quantidade);
    q.setParam(QStringLiteral("TARA"), d.tara);
    q.setParam(QStringLiteral("NOME_TERMINAL"), d.nomeTerminal);
    q.setParam(QStringLiteral("ID_TABELA_PCP"), zeroNulo(d.idTabelaPcp));
    q.setParam(QStringLiteral("SEQUENCIAL_PRODUTO"), zeroNulo(d.sequencialProduto));
    q.setParam(QStringLiteral("DATA_PRODUCAO"), data(d.dataProducao));
    q.setParam(QStringLiteral("DATA_VALIDADE"), data(d.dataValidade));
    q.setParam(QStringLiteral("DATA_IMPRESSA"), data(d.dataImpressa));
    q.setParam(QStringLiteral("TIPO_EMBALAGEM"), d.tipoEmbalagem);
    q.setParam(QStringLiteral("CODIGO_SIF"), d.codigoSif);
    q.setParam(QStringLiteral("ORIGEM"), d.origem);
    q.setParam(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"), d.idItemRecepcaoProduto);
    q.open();
    ResultadoRetorno r;
    // Read before the result check, so a refused result still carries the weight already returned
    // from the box.
    r.retornado = q.field(QStringLiteral("retornado")).asFloat();
    if (q.field(QStringLiteral("resultado")).asString() != QLatin1String("OK"))
        return r; // the scope rolls back what it began
    // The ids and the box number are read before commit, so a failure while reading them leaves
    // the transaction uncommitted.
    r.gravado = true;
    r.idEntradaDesossaRetorno = q.field(QStringLiteral("id_entrada_desossa_retorno")).asInteger();
    r.idLoteEntrada = q.field(QStringLiteral("id_lote_entrada")).asInteger();
    r.numeroCaixa = q.field(QStringLiteral("numero_caixa")).asString();
    t.commit();
    return r;
}

// Only "OK" commits. Any other text, including empty or null, returns without commit, and an
// unknown text maps to Inexistente.
ResultadoEstorno EstornaRetorno(Database& db, qint64 idEntradaDesossaRetorno, qint64 codigoEmpresa)
{
    TransactionScope t(db);
    Query q(&db);
    q.setSql(QString::fromUtf8(RetornoSql::Estornar));
    q.setParam(QStringLiteral("ID_ENTRADA_DESOSSA_RETORNO"), idEntradaDesossaRetorno);
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.open();
    const QString r = q.field(QStringLiteral("resultado")).asString();
    if (r == QLatin1String("OK")) {
        t.commit();
        return ResultadoEstorno::Ok;
    }
    if (r == QLatin1String("EXPEDIDO"))
        return ResultadoEstorno::Expedido;
    if (r == QLatin1String("CANCELADO"))
        return ResultadoEstorno::Cancelado;
    return ResultadoEstorno::Inexistente;
}

std::optional<int> QtdDigitosCaixa(int tamanho)
{
    // Runs on the default Query connection, not on a Database passed in.
    Query q;
    q.setSql(QString::fromUtf8(RetornoSql::QtdDigitos));
    q.setParam(QStringLiteral("COLUNA_RELACIONADA"), QStringLiteral("NUMERO_CAIXA"));
    q.setParam(QStringLiteral("CAMPO_CHAVE"), tamanho);
    q.open();
    // Only the first row counts, in item-id order, and a null qtd_digitos counts as no layout.
    if (q.isEmpty() || q.field(0).isNull())
        return std::nullopt;
    return int(q.field(0).asInteger());
}

// Trims the text, then skips the lookup in every case where completaEtiqueta would return the text
// unchanged. For example, a manual "R123" looks up the layout for length 4.
QString CompletaEtiquetaRetorno(const QString& texto, bool entradaManual)
{
    const QString t = texto.trimmed();
    if (!entradaManual || t.size() >= 16 || t.isEmpty() || t == QLatin1String("PA"))
        return t;
    return RetornoRegras::completaEtiqueta(t, entradaManual, QtdDigitosCaixa(int(t.size())));
}
