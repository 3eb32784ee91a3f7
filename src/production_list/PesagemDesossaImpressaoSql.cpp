/*
 * Builds the SQL texts the report screen runs: a grouped main statement, a synthetic one with
 * piece and weight totals, and four helper queries for the weights and sums. The two grouped
 * statements share the same FROM and WHERE fragment, grouping key and ordering, which are
 * assembled from string pieces. The quality break arrives as a bound integer: when it is not 1,
 * every quality expression collapses to 0 or an empty text. The helper queries filter by order,
 * species, product and quality values taken from the current report row.
 */
#include "production_list/PesagemDesossaImpressaoSql.h"

namespace {
// The order's weighings with their order, product, origin, species and quality. The quality
// break reaches the statement as a bound value selected from a one-row subquery.
const char* origem = R"SQL(
  FROM KORVA_PEC.PESAGEM_DESOSSA PESD
  JOIN KORVA_PCP.ORDEM_PRODUCAO ORDP ON ORDP.ID_ORDEM_PRODUCAO = PESD.ID_ORDEM_PRODUCAO
  JOIN KORVA_VEN.PRODUTO PROD ON PROD.SEQUENCIAL_PRODUTO = PESD.SEQUENCIAL_PRODUTO
  JOIN KORVA_PCP.PROCEDENCIA PROC ON PROC.ID_PROCEDENCIA = ORDP.ID_PROCEDENCIA
  LEFT JOIN KORVA_PEC.ESPECIE_GADO ESPG ON ESPG.ID_ESPECIE_GADO = PESD.ID_ESPECIE_GADO
  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA QUAL ON QUAL.ID_QUALIDADE_CARCACA = PESD.ID_QUALIDADE_CARCACA
  CROSS JOIN (SELECT CAST(:QUEBRA_QUALIDADE AS INTEGER) QUEBRA_QUALIDADE) PARAM
 WHERE ORDP.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND ORDP.DATA = CAST(:DATA_DESOSSA AS DATE)
   AND PESD.ID_ORDEM_PRODUCAO = :ORDEM_PRODUCAO
)SQL";

// One expression is used for the selected column, the grouping key and the ordering, so all three
// agree. With QUEBRA_QUALIDADE = 0, qualities 3 and 7 both become 0 and fall into one row.
#define ID_QUALIDADE "CASE WHEN PARAM.QUEBRA_QUALIDADE = 1 THEN QUAL.ID_QUALIDADE_CARCACA ELSE 0 END"
#define DESCRICAO_QUALIDADE "CASE WHEN PARAM.QUEBRA_QUALIDADE = 1 THEN QUAL.DESCRICAO_QUALIDADE_CARCACA ELSE '' END"

// With the break off every quality is 0, so the rows do not split by quality.
const char* qualidade = "\n       " ID_QUALIDADE " ID_QUALIDADE_CARCACA,\n       " DESCRICAO_QUALIDADE
                        " DESCRICAO_QUALIDADE_CARCACA,\n";

// The grouping key must list every non-aggregated column that the two grouped statements select,
// including the descriptions and the order fields.
const char* chaves = R"SQL(
       PESD.ID_ESPECIE_GADO, PESD.SEQUENCIAL_PRODUTO, PROD.CODIGO_PRODUTO, PROD.DESCRICAO,
       ORDP.ID_ORDEM_PRODUCAO, ORDP.ID_PROCEDENCIA, ORDP.CODIGO_EMPRESA, ORDP.QUANTIDADE, ORDP.PLACA,
       ORDP.NUMERO_CERTIFICADO, ORDP.SEQUENCIAL_PRODUTO, PROC.DESCRICAO, ESPG.DESCRICAO_ESPECIE_GADO,
       )SQL" ID_QUALIDADE ", " DESCRICAO_QUALIDADE "\n";

// The ordering is species, product code, then quality, which matches the report's group nesting.
// The group breaks rely on rows arriving in this order.
const char* ordem = R"SQL(
 ORDER BY PESD.ID_ESPECIE_GADO, PROD.CODIGO_PRODUTO, )SQL" ID_QUALIDADE;
}

namespace PesagemDesossaImpressaoSql {

// One row per species, product and quality: the tares are not part of the key (they would
// split a product's row and list its weights twice), so they come as the row's largest.
QString relatorio()
{
    return QStringLiteral("SELECT ORDP.ID_ORDEM_PRODUCAO, ORDP.ID_PROCEDENCIA, ORDP.CODIGO_EMPRESA, ORDP.QUANTIDADE,\n"
                          "       ORDP.PLACA, ORDP.NUMERO_CERTIFICADO,\n"
                          "       PROD.CODIGO_PRODUTO, PROD.DESCRICAO DESCRICAO_PRODUTO,\n"
                          "       PROC.DESCRICAO DESCRICAO_PROCEDENCIA,\n"
                          "       ESPG.DESCRICAO_ESPECIE_GADO,")
        + QString::fromLatin1(qualidade)
        + QStringLiteral("       PESD.ID_ESPECIE_GADO, PESD.SEQUENCIAL_PRODUTO,\n"
                         "       MAX(PESD.TARA_GANCHEIRA) TARA_GANCHEIRA, MAX(PESD.TARA_CARRETILHA) TARA_CARRETILHA,\n"
                         "       CAST(:DATA_DESOSSA AS DATE) DATA")
        + QString::fromLatin1(origem) + QStringLiteral(" GROUP BY") + QString::fromLatin1(chaves)
        + QString::fromLatin1(ordem);
}

QString relatorioSintetico()
{
    // COUNT(PESD.PESO) counts only weighings that have a weight. A group where every weight is
    // null gets 0 pieces and a null TOTAL_PESO.
    return QStringLiteral("SELECT PESD.ID_ESPECIE_GADO, ORDP.SEQUENCIAL_PRODUTO,\n"
                          "       ORDP.ID_ORDEM_PRODUCAO, ORDP.ID_PROCEDENCIA, ORDP.CODIGO_EMPRESA, ORDP.QUANTIDADE,\n"
                          "       ORDP.PLACA, ORDP.NUMERO_CERTIFICADO,\n"
                          "       PROD.CODIGO_PRODUTO, PROD.DESCRICAO DESCRICAO_PRODUTO,\n"
                          "       PROC.DESCRICAO DESCRICAO_PROCEDENCIA,\n"
                          "       ESPG.DESCRICAO_ESPECIE_GADO,")
        + QString::fromLatin1(qualidade)
        + QStringLiteral("       CAST(:DATA_DESOSSA AS DATE) DATA,\n"
                         "       COUNT(PESD.PESO) TOTAL_PECAS, SUM(PESD.PESO) TOTAL_PESO")
        + QString::fromLatin1(origem) + QStringLiteral(" GROUP BY") + QString::fromLatin1(chaves)
        + QString::fromLatin1(ordem);
}

// A QUALIDADE of 0 matches every quality. IS NOT DISTINCT FROM lets a null species or quality in
// the row match records where that column is null. Ordering by NUMERO, then the id, keeps the
// listed weights in a stable order.
QString peso()
{
    return QStringLiteral("SELECT /*PRG# 5108*/ PESD.PESO\n"
                          "  FROM KORVA_PEC.PESAGEM_DESOSSA PESD\n"
                          " WHERE PESD.ID_ORDEM_PRODUCAO = :ORDEM_PRODUCAO\n"
                          "   AND (CAST(:QUALIDADE AS BIGINT) = 0\n"
                          "        OR PESD.ID_QUALIDADE_CARCACA IS NOT DISTINCT FROM CAST(:QUALIDADE AS BIGINT))\n"
                          "   AND PESD.ID_ESPECIE_GADO IS NOT DISTINCT FROM CAST(:ESPECIE AS BIGINT)\n"
                          "   AND PESD.SEQUENCIAL_PRODUTO = :SEQ_PRODUTO\n"
                          " ORDER BY PESD.NUMERO, PESD.ID_PESAGEM_DESOSSA");
}

// The average tare adds the three tares per weighing, with missing ones as 0, divides by the row
// count and rounds to three places. For rows (1, 0.5, null) and (1, 0.5, 0.2) that is 3.2 / 2 =
// 1.6. NULLIF turns zero rows into a null average instead of a division error.
QString somaProduto()
{
    return QStringLiteral("SELECT SUM(PESD.PESO) PESO, COUNT(*) QUANTIDADE,\n"
                          "       ROUND(SUM(COALESCE(PESD.TARA_GANCHEIRA, 0) + COALESCE(PESD.TARA_CARRETILHA, 0)\n"
                          "                 + COALESCE(PESD.TARA_BALANCIM, 0)) / NULLIF(COUNT(*), 0), 3) TARA_MEDIA\n"
                          "  FROM KORVA_PEC.PESAGEM_DESOSSA PESD\n"
                          " WHERE PESD.ID_ORDEM_PRODUCAO = :ORDEM_PRODUCAO\n"
                          "   AND PESD.ID_ESPECIE_GADO IS NOT DISTINCT FROM CAST(:ESPECIE AS BIGINT)\n"
                          "   AND PESD.SEQUENCIAL_PRODUTO = :SEQ_PRODUTO");
}

QString somaEspecie()
{
    return QStringLiteral("SELECT SUM(PESD.PESO) PESO, COUNT(*) QUANTIDADE\n"
                          "  FROM KORVA_PEC.PESAGEM_DESOSSA PESD\n"
                          " WHERE PESD.ID_ORDEM_PRODUCAO = :ORDEM_PRODUCAO\n"
                          "   AND PESD.ID_ESPECIE_GADO IS NOT DISTINCT FROM CAST(:ESPECIE AS BIGINT)");
}

QString somaTotal()
{
    return QStringLiteral("SELECT SUM(PESD.PESO) PESO, COUNT(*) QUANTIDADE\n"
                          "  FROM KORVA_PEC.PESAGEM_DESOSSA PESD\n"
                          " WHERE PESD.ID_ORDEM_PRODUCAO = :ORDEM_PRODUCAO");
}

}
