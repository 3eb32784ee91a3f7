// Every statement of the label reversal: whole texts that take only bound values.
#include "labels/EstornoSql.h"

namespace EstornoSql {

// "R" looks the weighing up by its traceability label, "C" by its box's number; only within
// the order, and never a shipped box or one bound to an order lot.
const char* const Etiqueta = R"SQL(
select pd.id_pesagem_desossa, pd.etiqueta_rastreabilidade, l.id_lote_entrada, l.especie_movimento, l.numero_caixa,
       l.tipo_movimento, l.peso, l.id_parametro_lote, l.quantidade, l.id_linha_producao,
       coalesce(l.codigo_almoxarifado, m.codigo_almoxarifado) as codigo_almoxarifado,
       pd.sequencial_produto, l.desossa, q.id_quarteio, p.codigo_produto, p.descricao as descricao_produto,
       pl.numero_lote, l.data_producao, l.peso + coalesce(l.tara_total, 0) as peso_bruto,
       coalesce(l.tara_total, 0) as tara_total,
       case when i.sequencial_produto_origem is not null then 1 else 0 end as produto_composto
  from korva_pec.pesagem_desossa pd
  join korva_pcp.lote_entrada l on pd.id_lote_entrada = l.id_lote_entrada
  left join korva_ven.produto p on p.sequencial_produto = pd.sequencial_produto
  left join korva_mat.material m on m.codigo_material = p.codigo_material
  left join korva_pcp.parametro_lote pl on pl.id_parametro_lote = l.id_parametro_lote
  left join lateral (select qu.id_quarteio from korva_pcp.quarteio qu
                      where qu.id_lote_entrada = l.id_lote_entrada
                      order by qu.id_quarteio desc limit 1) q on true
  left join korva_ven.item_recepcao_produto i on i.id_item_recepcao_produto = l.id_item_recepcao_produto
 where pd.etiqueta_rastreabilidade = case when :tipo_etiqueta = 'R' then :etiqueta else pd.etiqueta_rastreabilidade end
   and l.numero_caixa = case when :tipo_etiqueta = 'R' then l.numero_caixa else :etiqueta end
   and pd.id_ordem_producao = :id_ordem_producao
   and coalesce(l.expedido, 0) = 0
   and l.id_item_pedido_lote is null
 order by pd.id_pesagem_desossa desc
)SQL";

// Returns exactly one row for a rack id that exists, and none otherwise. The lateral aggregate
// always gives one row, so a rack with no unshipped entries still shows, with quantity and weights
// 0. The gross weight adds each entry's net weight and tare before summing, so boxes with no tare
// count only their net weight. Product columns are null when the rack has no product.
const char* const EtiquetaGancheira = R"SQL(
select g.id_gancheira, g.data_criacao, g.usuario_criacao, p.codigo_produto, p.descricao as descricao_produto,
       s.quantidade, s.peso_bruto, s.tara, s.peso_liquido
  from korva_pcp.gancheira g
  left join korva_ven.produto p on p.sequencial_produto = g.sequencial_produto
  cross join lateral (select coalesce(sum(l.quantidade), 0) as quantidade,
                             coalesce(sum(l.peso + coalesce(l.tara_total, 0)), 0) as peso_bruto,
                             coalesce(sum(coalesce(l.tara_total, 0)), 0) as tara,
                             coalesce(sum(l.peso), 0) as peso_liquido
                        from korva_pcp.lote_entrada l
                       where l.id_gancheira = g.id_gancheira and coalesce(l.expedido, 0) = 0) s
 where g.id_gancheira = :etiqueta_gancheira
)SQL";

// Items of the barcode parameter whose key matches :campo_chave. A null or empty
// :coluna_relacionada becomes null through nullif, so coalesce compares each item with its own
// column and every item of the parameter comes back. Any other value keeps only the item of that
// column. The cast fixes the parameter's type as text. Items come in creation order.
const char* const ParametoCodigoBarras = R"SQL(
select i.coluna_relacionada, i.posicao, i.qtd_digitos
  from korva_pcp.item_parametro_codigo_barras i
  join korva_pcp.parametro_codigo_barras p on p.id_parametro_codigo_barras = i.id_parametro_codigo_barras
 where p.campo_chave = :campo_chave
   and i.coluna_relacionada = coalesce(nullif(cast(:coluna_relacionada as text), ''), i.coluna_relacionada)
 order by i.id_item_parametro_codigo_barras
)SQL";

// Gives no row when the company has no etiqueta parameter row. The coalesce only turns a null flag
// on an existing row into 0.
const char* const ImprimeEmpresa = R"SQL(
select coalesce(e.imprime_empresa, 0) as imprime_empresa
  from korva_pcp.parametro_numero_etiqueta e
 where e.codigo_empresa = :codigo_empresa
)SQL";

// Every box number ever put on the rack, oldest entry first. Unlike the sums in EtiquetaGancheira,
// it does not filter out shipped entries.
const char* const EtiquetasGancheira = R"SQL(
select l.numero_caixa
  from korva_pcp.lote_entrada l
 where l.id_gancheira = :id_gancheira
 order by l.id_lote_entrada
)SQL";

// Runs the server function as a row source and returns its two result columns. The named values
// are passed by position, so their order must follow the function's parameter list.
const char* const EstornarEtiqueta = R"SQL(
select e.quarteio_automatico, e.pesagens_removidas
  from korva_pec.estornar_etiqueta(:codigo_barras, :produto_composto, :id_lote_entrada, :especie_movimento,
                                   :numero_caixa, :tipo_movimento, :peso, :id_parametro_lote, :quantidade,
                                   :id_linha_producao, :codigo_almoxarifado, :sequencial_produto, :desossa,
                                   :id_quarteio, :id_pesagem_desossa, :versao_controle_estoque) e
)SQL";

// Local 0: the list does not use production locals, any weighing of the order.
const char* const UltimoPeso = R"SQL(
select pd.id_pesagem_desossa, pd.etiqueta_rastreabilidade, l.numero_caixa, q.id_quarteio
  from korva_pec.pesagem_desossa pd
  left join korva_pcp.lote_entrada l on l.id_lote_entrada = pd.id_lote_entrada
  left join lateral (select qu.id_quarteio from korva_pcp.quarteio qu
                      where qu.id_lote_entrada = pd.id_lote_entrada
                      order by qu.id_quarteio desc limit 1) q on true
 where pd.id_ordem_producao = :id_ordem_producao
   and (cast(:id_local_producao as bigint) = 0 or coalesce(pd.id_local_producao, 0) = cast(:id_local_producao as bigint))
 order by pd.numero desc nulls last, pd.id_pesagem_desossa desc
 limit 1
)SQL";

// The newest entry with this box number that sits on a rack. It gives no row when the number was
// never on a rack. It does not filter by company or by shipment.
const char* const GancheiraDaCaixa = R"SQL(
select l.id_gancheira
  from korva_pcp.lote_entrada l
 where l.numero_caixa = :numero_caixa and l.id_gancheira is not null
 order by l.id_lote_entrada desc
 limit 1
)SQL";

// A weighed box is consumed (cancelled): it is read whatever its consumption, newest first.
const char* const LoteEntrada = R"SQL(
select l.id_lote_entrada, l.numero_caixa, l.especie_movimento, l.tipo_movimento, l.peso, l.id_parametro_lote,
       l.quantidade, l.id_linha_producao, coalesce(l.codigo_almoxarifado, m.codigo_almoxarifado) as codigo_almoxarifado,
       l.sequencial_produto, l.desossa, p.codigo_produto, p.descricao as descricao_produto,
       case when i.sequencial_produto_origem is not null then 1 else 0 end as produto_composto
  from korva_pcp.lote_entrada l
  join korva_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado
  left join korva_ven.produto p on p.sequencial_produto = l.sequencial_produto
  left join korva_mat.material m on m.codigo_material = p.codigo_material
  left join korva_ven.item_recepcao_produto i on i.id_item_recepcao_produto = l.id_item_recepcao_produto
 where l.numero_caixa = :numero_caixa
   and a.codigo_empresa = :codigo_empresa
   and coalesce(l.expedido, 0) = 0
   and l.id_item_pedido_lote is null
 order by l.id_lote_entrada desc
 limit 1
)SQL";

// The newest weighing of one entry within one order, with that entry's newest quartering. That
// quartering is null when there is none, because the lateral join is left-joined on true. It gives
// no row when the entry was not weighed in the order.
const char* const PesagemDaCaixa = R"SQL(
select pd.id_pesagem_desossa, q.id_quarteio
  from korva_pec.pesagem_desossa pd
  left join lateral (select qu.id_quarteio from korva_pcp.quarteio qu
                      where qu.id_lote_entrada = pd.id_lote_entrada
                      order by qu.id_quarteio desc limit 1) q on true
 where pd.id_lote_entrada = :id_lote_entrada and pd.id_ordem_producao = :id_ordem_producao
 order by pd.id_pesagem_desossa desc
 limit 1
)SQL";

} // namespace EstornoSql
