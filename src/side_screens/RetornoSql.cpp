// Statements of the return weighing and its reversal.
#include "side_screens/RetornoSql.h"

namespace RetornoSql {

// Q_PesagemRetorno: the order's returns, newest first, with their new box.
const char* const PesagemRetorno = R"(
select r.id_entrada_desossa_retorno, r.id_ordem_producao, r.id_lote_entrada_lido, r.peso_retorno,
       r.qtde_pecas_retorno, r.id_lote_entrada_retorno, le.numero_caixa, le.peso, le.data_producao,
       le.data_validade, le.quantidade, le.segunda_via, le.id_idioma, le.id_lote_entrada,
       coalesce(le.id_item_recepcao_produto, r.id_item_recepcao_produto) id_item_recepcao_produto,
       le.sequencial_produto, p.descricao, p.codigo_produto, m.id_layout_exp,
       (select min(i.id_idioma) from korva_pcp.item_tabela_pcp i where i.id_tabela_pcp = le.id_tabela_pcp) id_idioma_pcp
  from korva_pec.entrada_desossa_retorno r
  join korva_pcp.lote_entrada le on le.id_lote_entrada = r.id_lote_entrada_retorno
  left join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
  left join korva_mat.material m on m.codigo_material = p.codigo_material
 where r.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint)
 order by r.id_entrada_desossa_retorno desc)";

// Q_DadosEtiqueta: the box with that number weighed in deboning in the order, newest lot first.
const char* const DadosEtiqueta = R"(
select le.id_lote_entrada, le.sequencial_produto, le.data_validade, le.data_producao, le.tipo_embalagem,
       le.origem,
       coalesce(le.id_item_recepcao_produto,
                (select max(r.id_item_recepcao_produto) from korva_pec.entrada_desossa_retorno r
                  where r.id_lote_entrada_retorno = le.id_lote_entrada)) id_item_recepcao_produto,
       le.id_idioma, p.descricao, p.codigo_produto, le.sexo, m.id_layout_exp,
       l.descricao descricao_linha, t.data_programacao, coalesce(t.id_tabela_pcp, 0) id_tabela_pcp_producao,
       pd.peso peso_desossa,
       (select min(i.id_idioma) from korva_pcp.item_tabela_pcp i where i.id_tabela_pcp = t.id_tabela_pcp) id_idioma_pcp,
       sum(pd.peso) over () peso_entrada_desossa, le.codigo_sif, le.data_impressa
  from korva_pcp.lote_entrada le
  join korva_pec.pesagem_desossa pd
    on pd.id_lote_entrada = le.id_lote_entrada and pd.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint)
  left join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
  left join korva_mat.material m on m.codigo_material = p.codigo_material
  left join korva_pcp.ordem_producao op on op.id_ordem_producao = pd.id_ordem_producao
  left join korva_pcp.tabela_pcp t on t.id_tabela_pcp = op.id_tabela_pcp
  left join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
 where le.numero_caixa = :NUMERO_CAIXA
 order by le.id_lote_entrada desc, pd.id_pesagem_desossa desc)";

// Q_ValidaPesoRestante
const char* const ValidaPesoRestante = R"(
select coalesce(sum(r.peso_retorno), 0) peso_retornado
  from korva_pec.entrada_desossa_retorno r
 where r.id_lote_entrada_lido = cast(:ID_LOTE_ENTRADA as bigint))";

// LocalizaParametros over the barcode layouts: the field's length in the layout of that length.
const char* const QtdDigitos = R"(
select i.qtd_digitos
  from korva_pcp.item_parametro_codigo_barras i
  join korva_pcp.parametro_codigo_barras p on p.id_parametro_codigo_barras = i.id_parametro_codigo_barras
 where p.campo_chave = cast(:CAMPO_CHAVE as integer)
   and i.coluna_relacionada = :COLUNA_RELACIONADA
 order by i.id_item_parametro_codigo_barras)";

// A row of 1 when the production table has an open history entry (no data_fim) in state A or E; no
// row otherwise. The limit keeps it to one row when several entries match.
const char* const OrdemAtiva = R"(
select 1
  from korva_pcp.historico_horas_tabela_pcp h
 where h.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint)
   and h.situacao in ('A', 'E')
   and h.data_fim is null
 limit 1)";

// A product weighed in deboning in the production table, and the order it was weighed in.
const char* const Produto = R"(
select p.codigo_produto, p.descricao, max(o.id_ordem_producao) id_ordem_producao
  from korva_pec.pesagem_desossa pd
  join korva_ven.produto p on p.sequencial_produto = pd.sequencial_produto
  join korva_pcp.ordem_producao o on o.id_ordem_producao = pd.id_ordem_producao
 where o.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint)
   and p.codigo_produto = :CODIGO_PRODUTO
 group by p.codigo_produto, p.descricao)";

// DISTINCT collapses the many deboning weighings of one product across the table's orders into one
// row. The quoted aliases keep their case and accents and serve as column headings.
const char* const PesquisaProduto = R"(
SELECT DISTINCT P.CODIGO_PRODUTO "Código", P.DESCRICAO "Descrição"
  FROM KORVA_PEC.PESAGEM_DESOSSA PD
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO
  JOIN KORVA_PCP.ORDEM_PRODUCAO O ON O.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO
 WHERE O.ID_TABELA_PCP = CAST(:ID_TABELA_PCP AS BIGINT))";

// One row per deboning weighing of the product in the order. A box weighed twice appears twice.
// "Peso Retornado" is the same sum that ValidaPesoRestante gives, and 0 when nothing was returned
// yet.
const char* const PesquisaEtiqueta = R"(
SELECT LE.NUMERO_CAIXA "Serial", LE.DATA_PRODUCAO "Data Produção", LE.DATA_VALIDADE "Data Validade",
       PD.PESO "Peso",
       (SELECT COALESCE(SUM(R.PESO_RETORNO), 0) FROM KORVA_PEC.ENTRADA_DESOSSA_RETORNO R
         WHERE R.ID_LOTE_ENTRADA_LIDO = LE.ID_LOTE_ENTRADA) "Peso Retornado"
  FROM KORVA_PEC.PESAGEM_DESOSSA PD
  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO
 WHERE PD.ID_ORDEM_PRODUCAO = CAST(:ID_ORDEM_PRODUCAO AS BIGINT)
   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO)";

// The coalesce covers only a null flag; an unknown product returns no row at all.
const char* const ImprimeEtiqueta = R"(
select coalesce(p.imprimir_etiqueta_producao, 0) imprimir_etiqueta_producao
  from korva_ven.produto p
 where p.sequencial_produto = cast(:SEQUENCIAL_PRODUTO as bigint))";

// Matched by username; an unknown user returns no row, and a null permission reads as 0.
const char* const PermiteSegundaVia = R"(
select coalesce(f.permite_impressao_2_via, 0) permite_impressao_2_via
  from korva_rh.funcionario f
 where f.username = :USERNAME)";

// Each value is cast explicitly, so the routine overload is resolved and null binds arrive as
// typed nulls. The row returned carries resultado, retornado, id_entrada_desossa_retorno,
// id_lote_entrada and numero_caixa, which ConfirmaRetorno reads by name.
const char* const Confirmar = R"(
select * from korva_pec.confirmar_retorno_desossa(
    cast(:ID_ORDEM_PRODUCAO as bigint), cast(:ID_LINHA_PRODUCAO as bigint), cast(:ID_LOTE_ENTRADA_LIDO as bigint),
    cast(:PESO_DESOSSA as numeric), cast(:PESO as numeric), cast(:QUANTIDADE as numeric), cast(:TARA as numeric),
    cast(:NOME_TERMINAL as varchar), cast(:ID_TABELA_PCP as bigint), cast(:SEQUENCIAL_PRODUTO as bigint),
    cast(:DATA_PRODUCAO as timestamp), cast(:DATA_VALIDADE as timestamp), cast(:DATA_IMPRESSA as timestamp),
    cast(:TIPO_EMBALAGEM as bigint), cast(:CODIGO_SIF as varchar), cast(:ORIGEM as varchar),
    cast(:ID_ITEM_RECEPCAO_PRODUTO as bigint)))";

// The routine's value is aliased resultado, the name EstornaRetorno reads; it compares the text
// with OK, EXPEDIDO and CANCELADO.
const char* const Estornar = R"(
select korva_pec.estornar_retorno_desossa(cast(:ID_ENTRADA_DESOSSA_RETORNO as bigint),
                                          cast(:CODIGO_EMPRESA as numeric)) resultado)";

// The reversal's lookup among the order's returns: a box number, or the newest when null.
const char* const RetornoEstorno = R"(
select r.id_entrada_desossa_retorno, r.id_ordem_producao, r.peso_retorno, r.qtde_pecas_retorno,
       r.id_lote_entrada_retorno, p.codigo_produto, p.descricao, le.numero_caixa, le.peso, le.data_producao,
       le.data_validade, le.quantidade, coalesce(le.expedido, 0) expedido, coalesce(le.cancelado, 0) cancelado
  from korva_pec.entrada_desossa_retorno r
  join korva_pcp.lote_entrada le on le.id_lote_entrada = r.id_lote_entrada_retorno
  left join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
 where r.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint)
   and (cast(:NUMERO_CAIXA as varchar) is null or le.numero_caixa = cast(:NUMERO_CAIXA as varchar))
 order by r.id_entrada_desossa_retorno desc
 limit 1)";
}
