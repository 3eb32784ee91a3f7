// Statements of pallet feeding; the splits are server functions taking the id list as an array.
#include "station/PalletSql.h"

namespace PalletSql {

// Q_Pallet: the pallet's entries not yet weighed, with the pallet's block flag and weight and
// whether each product may be weighed for the line's family.
const char* const Pallet = R"(
select l.id_lote_entrada, l.numero_caixa, p.codigo_produto, p.descricao desc_produto, l.peso, l.id_pallet,
       max(coalesce(l.bloqueado, 0)) over () bloqueado,
       sum(l.peso) over () peso_total,
       case when coalesce((select c.utiliza_rendimento from korva.config_korva c limit 1), 0) = 0
              or exists (select 1 from korva_pcp.familia_materia_prima m
                          where m.id_familia = cast(:ID_FAMILIA as bigint) and m.codigo_material = p.codigo_material)
            then 1 else 0 end existe_produto_rendimento
  from korva_pcp.lote_entrada l
  join korva_ven.produto p on p.sequencial_produto = l.sequencial_produto
 where l.id_pallet = cast(:ID_PALLET as bigint)
   and not exists (select 1 from korva_pec.pesagem_desossa pd where pd.id_lote_entrada = l.id_lote_entrada)
 order by p.codigo_produto, l.id_lote_entrada)";

// Q_ValidaPalletTendal: the same entries whose product's line is Tendal.
const char* const ValidaPalletTendal = R"(
select count(1) qtde
  from korva_pcp.lote_entrada l
  join korva_ven.produto p on p.sequencial_produto = l.sequencial_produto
  join korva_ven.linha li on li.codigo_linha = p.codigo_linha
 where l.id_pallet = cast(:ID_PALLET as bigint)
   and li.origem = 'T'
   and not exists (select 1 from korva_pec.pesagem_desossa pd where pd.id_lote_entrada = l.id_lote_entrada))";

// Q_LoteEntrada: the newest box in stock with this number in the company's storerooms.
const char* const LoteEntrada = R"(
select l.id_lote_entrada, l.numero_caixa, l.sequencial_produto, l.peso
  from korva_pcp.lote_entrada l
  join korva_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado
 where l.numero_caixa = cast(:NUMERO_CAIXA as varchar)
   and a.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
   and coalesce(l.cancelado, 0) = 0
   and coalesce(l.expedido, 0) = 0
   and l.id_item_pedido_lote is null
 order by l.id_lote_entrada desc
 limit 1)";

// The order of the product on the production date whose slaughter lot holds the record.
const char* const OrdemPorRegistroAbate = R"(
select o.id_ordem_producao, o.id_tabela_pcp
  from korva_pcp.ordem_producao o
  join korva_pcp.ordem_producao_lote ol on ol.id_ordem_producao = o.id_ordem_producao
  join korva_pec.registro_abate r on r.id_lote_abate = ol.id_lote_abate
 where r.id_registro_abate = cast(:ID_REGISTRO_ABATE as bigint)
   and o.sequencial_produto = cast(:SEQUENCIAL_PRODUTO as bigint)
   and o.data::date = cast(:DATA_PRODUCAO as date)
   and (cast(:CONTROLA_PRODUCAO_TERMINAL as integer) = 0
        or exists (select 1
                     from korva_pcp.ordem_producao_terminal opt
                     join korva_pcp.parametro_balanca pb on pb.id_parametro_balanca = opt.id_parametro_balanca
                    where opt.id_ordem_producao = o.id_ordem_producao
                      and pb.estacao = cast(:TERMINAL as varchar)))
 order by o.id_ordem_producao
 limit 1)";

// The order of a production table for the product on the production date.
const char* const OrdemPorTabela = R"(
select o.id_ordem_producao, o.id_tabela_pcp
  from korva_pcp.ordem_producao o
 where o.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint)
   and o.sequencial_produto = cast(:SEQUENCIAL_PRODUTO as bigint)
   and o.data::date = cast(:DATA_PRODUCAO as date)
   and (cast(:CONTROLA_PRODUCAO_TERMINAL as integer) = 0
        or exists (select 1
                     from korva_pcp.ordem_producao_terminal opt
                     join korva_pcp.parametro_balanca pb on pb.id_parametro_balanca = opt.id_parametro_balanca
                    where opt.id_ordem_producao = o.id_ordem_producao
                      and pb.estacao = cast(:TERMINAL as varchar)))
 order by o.id_ordem_producao
 limit 1)";

// Q_PalletAgrupadoPorLote: the boxes in stock of a production table ("OP") or of a reception
// ("RP", the reception standing for the pallet) and one product, oldest first.
const char* const PalletAgrupadoPorLote = R"(
select x.tipo, x.numero_caixa, x.data_producao, x.id_pallet, x.id_lote_entrada, x.codigo_produto, x.peso,
       sum(x.peso) over (partition by x.id_pallet) peso_total_pallet,
       sum(x.peso) over () peso_total
  from (select 'OP'::text tipo, l.numero_caixa, l.data_producao, l.id_pallet, l.id_lote_entrada, p.codigo_produto, l.peso
          from korva_pcp.lote_entrada l
          join korva_ven.produto p on p.sequencial_produto = l.sequencial_produto
         where cast(:TIPO as varchar) = 'OP'
           and l.id_tabela_pcp = cast(:ID_CHAVE as bigint)
           and cast(p.codigo_produto as numeric) = cast(:CODIGO_PRODUTO as numeric)
           and coalesce(l.expedido, 0) = 0 and coalesce(l.cancelado, 0) = 0
           and (cast(:ID_RASTREIO_ORIGEM as bigint) = 0 or l.id_rastreio_origem = cast(:ID_RASTREIO_ORIGEM as bigint))
        union all
        select 'RP'::text, l.numero_caixa, l.data_producao, i.id_recepcao_produto, l.id_lote_entrada, p.codigo_produto,
               l.peso
          from korva_pcp.lote_entrada l
          join korva_ven.item_recepcao_produto i on i.id_item_recepcao_produto = l.id_item_recepcao_produto
          join korva_ven.produto p on p.sequencial_produto = l.sequencial_produto
         where cast(:TIPO as varchar) = 'RP'
           and i.id_recepcao_produto = cast(:ID_CHAVE as bigint)
           and cast(p.codigo_produto as numeric) = cast(:CODIGO_PRODUTO as numeric)
           and coalesce(l.expedido, 0) = 0 and coalesce(l.cancelado, 0) = 0
           and (cast(:ID_RASTREIO_ORIGEM as bigint) = 0 or l.id_rastreio_origem = cast(:ID_RASTREIO_ORIGEM as bigint))) x
 order by x.data_producao, x.id_pallet, x.id_lote_entrada)";

const char* const DesmontarPallet = R"(
select korva_pcp.pkg_pallet_desmontar_pallet(cast(:ID_PALLET as bigint), 1))";

const char* const ProximoLoteEntrada = R"(
select nextval('korva_pcp.sq_lote_entrada') id)";

const char* const ProximoItemRecepcao = R"(
select nextval('korva_ven.sq_item_recepcao_produto') id)";

const char* const DividirLoteEntrada = R"(
select korva_pcp.dividir_lote_entrada(cast(:ID_NOVO as bigint), cast(:NOVO_PESO as numeric),
                                      cast(:IDS as bigint[])))";

const char* const DividirItemRecepcao = R"(
select korva_ven.dividir_item_recepcao_produto(cast(:ID_NOVO as bigint), cast(:NOVO_PESO as numeric),
                                               cast(:IDS as bigint[])))";

// Q_NovaLoteEntrada: the entry the split created ("OP": by its id; "RP": by its reception item).
const char* const NovaLoteEntrada = R"(
select l.id_lote_entrada, l.numero_caixa, l.peso
  from korva_pcp.lote_entrada l
 where (cast(:TIPO as varchar) = 'OP' and l.id_lote_entrada = cast(:ID as bigint))
    or (cast(:TIPO as varchar) = 'RP' and l.id_item_recepcao_produto = cast(:ID as bigint))
 order by l.id_lote_entrada desc
 limit 1)";

const char* const PesoBrutoProduto = R"(
select p.peso_bruto from korva_ven.produto p where p.codigo_produto = cast(:CODIGO_PRODUTO as varchar))";

const char* const ReservaIdPesagem = R"(
select nextval('korva_pec.sq_pesagem_desossa') id)";

}
