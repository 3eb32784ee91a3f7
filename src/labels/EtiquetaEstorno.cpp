// The station's record of a label to reverse, and the reversal of its weighing.
#include "labels/EtiquetaEstorno.h"
#include "db/Query.h"
#include "db/TransactionScope.h"
#include "labels/EstornoSql.h"

namespace Estorno {

// Builds a default record and copies the two kept fields into it. Every other field, including
// ConfimadoEstorno, returns to its default value.
void LimparEtiqueta(TEtiqueta& etiqueta)
{
    TEtiqueta limpa;
    limpa.tipoEstorno = etiqueta.tipoEstorno;
    limpa.dataProducao = etiqueta.dataProducao;
    etiqueta = limpa;
}

// Reads the current row by column name. Ids and weights come as doubles through asFloat, and the
// two flags come as integers. CodigoBarras, idQuarteio, idPesagemDesossa and the weighing's dates
// and weights are left as they were. The query must carry every column named here, as
// EstornoSql::LoteEntrada and EstornoSql::Etiqueta do.
void PreencheCaixa(TEtiqueta& e, Query& q)
{
    auto texto = [&q](const char* c) { return q.field(QString::fromLatin1(c)).asString(); };
    auto numero = [&q](const char* c) { return q.field(QString::fromLatin1(c)).asFloat(); };
    e.flagProdutoComposto = int(q.field(QStringLiteral("produto_composto")).asInteger());
    e.idLoteEntrada = numero("id_lote_entrada");
    e.especieMovimento = texto("especie_movimento");
    e.numeroCaixa = texto("numero_caixa");
    e.tipoMovimento = texto("tipo_movimento");
    e.peso = numero("peso");
    e.idParametroLote = numero("id_parametro_lote");
    e.quantidade = numero("quantidade");
    e.idLinhaProducao = numero("id_linha_producao");
    e.codigoAlmoxarifado = numero("codigo_almoxarifado");
    e.sequencialProduto = numero("sequencial_produto");
    e.codigoProduto = texto("codigo_produto");
    e.descricaoProduto = texto("descricao_produto");
    e.flagDesossa = int(q.field(QStringLiteral("desossa")).asInteger());
}

// Fills the box columns first, then the columns that only the label query has: label, quartering,
// weighing, lot, production date, gross weight and tare.
void PreencheEtiqueta(TEtiqueta& e, Query& q)
{
    PreencheCaixa(e, q);
    auto numero = [&q](const char* c) { return q.field(QString::fromLatin1(c)).asFloat(); };
    e.CodigoBarras = q.field(QStringLiteral("etiqueta_rastreabilidade")).asString();
    e.idQuarteio = numero("id_quarteio");
    e.idPesagemDesossa = numero("id_pesagem_desossa");
    e.numeroLote = q.field(QStringLiteral("numero_lote")).asString();
    e.dataProducao = q.field(QStringLiteral("data_producao")).asDate();
    e.pesoBruto = numero("peso_bruto");
    e.taraTotal = numero("tara_total");
}

// An unconfirmed record returns the default result with executado false, before any transaction or
// query is made.
ResultadoEstorno EstornaEtiqueta(Database& db, const TEtiqueta& etiqueta, int versaoControleEstoque)
{
    ResultadoEstorno r;
    if (!etiqueta.ConfimadoEstorno)
        return r;
    const TEtiqueta& e = etiqueta;
    // Ids are held as doubles and bound as 64-bit integers, truncated toward zero, so 1234.0 binds
    // as 1234.
    auto id = [](double v) { return QVariant(qint64(v)); };
    // The scope is opened before the server call, so the reversal and the reading of its result
    // share one unit of work. If open() throws, the commit below is never reached.
    TransactionScope t(db);
    Query q(&db);
    q.setSql(QString::fromUtf8(EstornoSql::EstornarEtiqueta));
    q.setParam(QStringLiteral("CODIGO_BARRAS"), e.CodigoBarras);
    q.setParam(QStringLiteral("PRODUTO_COMPOSTO"), e.flagProdutoComposto);
    q.setParam(QStringLiteral("ID_LOTE_ENTRADA"), id(e.idLoteEntrada));
    q.setParam(QStringLiteral("ESPECIE_MOVIMENTO"), e.especieMovimento);
    q.setParam(QStringLiteral("NUMERO_CAIXA"), e.numeroCaixa);
    // A blank movement type binds 0. Otherwise the trimmed text is bound as an integer, so " 3 "
    // gives 3, and text that does not parse also gives 0.
    q.setParam(QStringLiteral("TIPO_MOVIMENTO"), e.tipoMovimento.trimmed().isEmpty()
                                                    ? QVariant(qint64(0)) : QVariant(e.tipoMovimento.trimmed().toLongLong()));
    q.setParam(QStringLiteral("PESO"), e.peso);
    q.setParam(QStringLiteral("ID_PARAMETRO_LOTE"), id(e.idParametroLote));
    q.setParam(QStringLiteral("QUANTIDADE"), e.quantidade);
    q.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), id(e.idLinhaProducao));
    q.setParam(QStringLiteral("CODIGO_ALMOXARIFADO"), id(e.codigoAlmoxarifado));
    q.setParam(QStringLiteral("SEQUENCIAL_PRODUTO"), id(e.sequencialProduto));
    q.setParam(QStringLiteral("DESOSSA"), e.flagDesossa);
    q.setParam(QStringLiteral("ID_QUARTEIO"), id(e.idQuarteio));
    q.setParam(QStringLiteral("ID_PESAGEM_DESOSSA"), id(e.idPesagemDesossa));
    q.setParam(QStringLiteral("VERSAO_CONTROLE_ESTOQUE"), versaoControleEstoque);
    // open() and not execSql, because the statement is a select over the function. Both results
    // are read from its first row.
    q.open();
    r.executado = true;
    r.pesagensRemovidas = int(q.field(QStringLiteral("pesagens_removidas")).asInteger());
    // True only when the column equals exactly 1. Any other value, including 0, gives false.
    r.quarteioAutomatico = q.field(QStringLiteral("quarteio_automatico")).asInteger() == 1;
    // The commit comes after both fields are read from the open query.
    t.commit();
    return r;
}

} // namespace Estorno
