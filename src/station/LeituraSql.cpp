// Every statement of label reading and validation at the station. Values are always bound.
#include "station/LeituraSql.h"

namespace LeituraSql {

// An empty column name returns every item of the barcode length.
const char* const ParametroCodigoBarras = R"(
select i.coluna_relacionada, i.posicao, i.qtd_digitos
  from korva_pcp.item_parametro_codigo_barras i
  join korva_pcp.parametro_codigo_barras p on p.id_parametro_codigo_barras = i.id_parametro_codigo_barras
 where p.campo_chave = cast(:CAMPO_CHAVE as integer)
   and i.coluna_relacionada = coalesce(nullif(cast(:COLUNA_RELACIONADA as text), ''), i.coluna_relacionada)
 order by i.id_item_parametro_codigo_barras)";

// Reads from the company's label-number parameters; a null flag reads as 0, and a company without
// a parameter row returns no row at all, which differs from a row holding 0.
const char* const ImprimeEmpresa = R"(
select coalesce(n.imprime_empresa, 0) imprime_empresa
  from korva_pcp.parametro_numero_etiqueta n
 where n.codigo_empresa = cast(:CODIGO_EMPRESA as bigint))";

// The stock box of a box number in the company's storerooms, still in stock, newest first.
const char* const LoteEntrada = R"(
select l.id_lote_entrada, l.numero_caixa, l.sequencial_produto, l.peso,
       case when p.apuracao_quantidade_expedida = 1 then l.quantidade else 1 end quantidade,
       l.especie_movimento, coalesce(l.liberado, 1) liberado, l.data_validade, coalesce(l.bloqueado, 0) bloqueado,
       l.expedido, l.cancelado, l.codigo_almoxarifado, l.id_endereco_almoxarifado, l.id_item_tabela_pcp,
       l.id_item_recepcao_produto, l.codigo_sif,
       (select max(q.id_quarteio) from korva_pcp.quarteio q where q.id_lote_entrada = l.id_lote_entrada) id_quarteio,
       l.data_abate, p.tipo_classificacao, p.codigo_produto, p.descricao desc_produto,
       case when i.sequencial_produto_origem is not null then 1 else 0 end produto_composto,
       coalesce(pl.desmontar_automatico, 0) desmontar_automatico, l.id_pallet, i.id_recepcao_produto,
       l.id_rastreio_origem, p.forma_movimentacao, p.movimentacao_producao,
       coalesce(p.apuracao_quantidade_expedida, 0) apuracao_quantidade_expedida
  from korva_pcp.lote_entrada l
  join korva_ven.produto p on p.sequencial_produto = l.sequencial_produto
  join korva_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado
  left join korva_ven.item_recepcao_produto i on i.id_item_recepcao_produto = l.id_item_recepcao_produto
  left join korva_pcp.pallet pl on pl.id_pallet = l.id_pallet
 where l.numero_caixa = :NUMERO_CAIXA
   and a.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
   and coalesce(l.cancelado, 0) = 0
   and coalesce(l.expedido, 0) = 0
   and l.id_item_pedido_lote is null
 order by l.id_lote_entrada desc)";

// The order chosen at the station, with what label reading compares against it.
const char* const OrdemSelecionada = R"(
select o.id_ordem_producao, o.id_tabela_pcp, o.sequencial_produto, p.codigo_produto,
       coalesce(o.ignora_leitura_etiqueta, 0) ignora_leitura_etiqueta,
       coalesce(o.id_recepcao_item_rastreado, 0) id_recepcao_item_rastreado,
       coalesce(o.id_recepcao_produto, 0) id_recepcao_produto, o.sif
  from korva_pcp.ordem_producao o
  left join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
 where o.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint))";

// Only when the installation builds stock at slaughter ('X').
const char* const QuarteioAutomatico = R"(
select korva_pcp.pkg_regra_quarteio_automatico_produto_quarteio_automatico(p.sequencial_produto) quarteio_automatico,
       p.sequencial_produto, p.codigo_produto, p.descricao
  from korva_pcp.ordem_producao o
  join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
 where o.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint)
   and exists (select 1 from korva.config_korva c where c.gerar_estoque_abate = 'X'))";

// Any row means the box number was built on a hook rack; no cancelled or shipped filter applies,
// and the number is compared as bound, without cast or trim.
const char* const VerificaEtqGancheira = R"(
select l.id_gancheira
  from korva_pcp.lote_entrada l
 where l.numero_caixa = :NUMERO_CAIXA
   and l.id_gancheira is not null)";

// At most one row; its presence alone tells whether the stock entry already has a deboning
// weighing, since only the id is read.
const char* const VerificaPesagem = R"(
select d.id_pesagem_desossa
  from korva_pec.pesagem_desossa d
 where d.id_lote_entrada = cast(:ID_LOTE_ENTRADA as bigint)
 limit 1)";

// Every block recorded for the entry in the history view, oldest block first, each row with its
// box message and its pallet message; an entry never blocked returns no row.
const char* const HistoricoBloqueio = R"(
select h.mensagem_erro, h.mensagem_erro_pallet
  from korva_pcp.v_hist_bloqueio_lote_entrada h
 where h.id_lote_entrada = cast(:ID_LOTE_ENTRADA as bigint)
 order by h.data_bloqueio)";

// Both switches of the production line, each null read as 0 (off); an unknown line id returns no
// row rather than zeros.
const char* const LinhaProducao = R"(
select coalesce(l.bloqueia_materia_prima_vencida, 0) bloqueia_materia_prima_vencida,
       coalesce(l.ativar_validacao_procedencia, 0) ativar_validacao_procedencia
  from korva_pcp.linha_producao l
 where l.id_linha_producao = cast(:ID_LINHA_PRODUCAO as bigint))";

// The left join keeps the row when the return storeroom is unset or absent from the storerooms,
// giving devolucao 0 and a null descricao; an unset storeroom also reads as 0.
const char* const ParametrosVendas = R"(
select coalesce(v.almoxarifado_devolucao, 0) almoxarifado_devolucao, coalesce(a.devolucao, 0) devolucao, a.descricao
  from korva_ven.parametros_vendas v
  left join korva_mat.almoxarifado a on a.codigo_almoxarifado = v.almoxarifado_devolucao
 where v.codigo_empresa = cast(:CODIGO_EMPRESA as bigint))";

// Every live entry of the box number across all companies, newest first, with its quartering when
// there is one: no quartering gives carcass 0 and a null band, an entry quartered more than once
// gives one row per quartering, and a null lot parameter leaves sobra_producao at 0.
const char* const QuarteioDaCaixa = R"(
select l.id_lote_entrada, coalesce(q.id_carcaca_pesagem, 0) id_carcaca_pesagem, q.banda,
       coalesce(p.sobra_producao, 0) sobra_producao
  from korva_pcp.lote_entrada l
  left join korva_pcp.quarteio q on q.id_lote_entrada = l.id_lote_entrada
  left join korva_pcp.parametro_lote p on p.id_parametro_lote = l.id_parametro_lote
 where l.numero_caixa = :NUMERO_CAIXA
   and coalesce(l.cancelado, 0) = 0
   and coalesce(l.expedido, 0) = 0
 order by l.id_lote_entrada desc)";

// The reception an entry was traced through: its own reception item, else its traced origin.
const char* const TipoRecepcao = R"(
select r.tipo_recepcao
  from korva_pcp.lote_entrada l
  join korva_ven.item_recepcao_produto i on i.id_item_recepcao_produto = l.id_item_recepcao_produto
  join korva_pcp.recepcao_item_rastreado t on t.id_recepcao_item_rastreado = i.id_recepcao_item_rastreado
  join korva_ven.recepcao_produto r on r.id_recepcao_produto = t.id_recepcao_produto
 where l.id_lote_entrada = cast(:ID_LOTE_ENTRADA as bigint)
union all
select r.tipo_recepcao
  from korva_pcp.lote_entrada l
  join korva_pcp.recepcao_item_rastreado t on t.id_recepcao_item_rastreado = l.id_rastreio_origem
  join korva_ven.recepcao_produto r on r.id_recepcao_produto = t.id_recepcao_produto
 where l.id_lote_entrada = cast(:ID_LOTE_ENTRADA as bigint)
 limit 1)";

// The slaughter record of a carcass weighing, and the one of a box's quartering, each with the
// procedence that applies: the box's own, the record's for the band, the lot's destination,
// and (for the box) the destination of the reception it was traced through.
const char* const RegistroAbate = R"(
select x.*, to_char(x.sequencia_abate, 'FM0000') lote_etiqueta,
       coalesce(d.numero_dia::text, x.numero_brinco) dia,
       coalesce(i.meses_inicio, 0) idade_minima, coalesce(i.meses_fim, 0) idade_maxima
  from (
    select r.*, la.numero_lote, la.sequencia,
           coalesce((select l.procedencia from korva_pcp.lote_entrada l
                      where l.id_lote_entrada = cast(:ID_LOTE_ENTRADA as bigint)),
                    case when coalesce(nullif(cast(:BANDA as text), ''), 'A') = 'B'
                         then r.procedencia_final_b else r.procedencia_final end,
                    la.id_destino_abate) id_destino_procedencia
      from korva_pec.registro_abate r
      left join korva_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
     where r.id_carcaca_pesagem = cast(:ID_CARCACA_PESAGEM as bigint)
    union all
    select r.*, la.numero_lote, la.sequencia,
           coalesce(l.procedencia,
                    case when coalesce(nullif(cast(:BANDA as text), ''), 'A') = 'B'
                         then r.procedencia_final_b else r.procedencia_final end,
                    la.id_destino_abate,
                    (select rp.id_destino_abate
                       from korva_ven.item_recepcao_produto ir
                       join korva_pcp.recepcao_item_rastreado t on t.id_recepcao_item_rastreado = ir.id_recepcao_item_rastreado
                       join korva_ven.recepcao_produto rp on rp.id_recepcao_produto = t.id_recepcao_produto
                      where ir.id_item_recepcao_produto = l.id_item_recepcao_produto
                      limit 1)) id_destino_procedencia
      from korva_pcp.lote_entrada l
      join korva_pcp.quarteio q on q.id_lote_entrada = l.id_lote_entrada
      join korva_pec.registro_abate r on r.id_registro_abate = q.id_registro_abate
      left join korva_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
     where l.id_lote_entrada = cast(:ID_LOTE_ENTRADA as bigint)
  ) x
  left join korva_pec.dia d on d.id_dia = x.id_dia
  left join korva_pec.idade i on i.id_idade = x.id_idade)";

// Live pieces of one record by piece type and band: quarterings not reversed whose box is neither
// shipped nor cancelled, newest first. The band is cast to integer, so it must be bound in its
// digit form; a letter fails the cast.
const char* const RegistroQuarteio = R"(
select l.numero_caixa, l.id_lote_entrada
  from korva_pcp.quarteio q
  join korva_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada
 where q.id_registro_abate = cast(:ID_REGISTRO_ABATE as bigint)
   and q.tipo_peca = cast(:TIPO_PECA as integer)
   and q.banda = cast(:BANDA as integer)
   and q.data_estorno is null
   and coalesce(l.expedido, 0) = 0
   and coalesce(l.cancelado, 0) = 0
 order by q.id_quarteio desc)";

// Same filters as RegistroQuarteio plus the company's storerooms, returning the product code of
// each matching box, newest first.
const char* const BuscaProdutoQuarteio = R"(
select p.codigo_produto, l.id_lote_entrada
  from korva_pcp.quarteio q
  join korva_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada
  join korva_ven.produto p on p.sequencial_produto = l.sequencial_produto
  join korva_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado
 where q.id_registro_abate = cast(:ID_REGISTRO_ABATE as bigint)
   and q.banda = cast(:BANDA as integer)
   and q.tipo_peca = cast(:TIPO_PECA as integer)
   and q.data_estorno is null
   and coalesce(l.expedido, 0) = 0
   and coalesce(l.cancelado, 0) = 0
   and a.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
 order by q.id_quarteio desc)";

// Product of every live box with this number in the company's storerooms, newest first, so a
// repeated number lists its latest entry on top.
const char* const BuscaProdutoCaixa = R"(
select p.codigo_produto, l.id_lote_entrada
  from korva_pcp.lote_entrada l
  join korva_ven.produto p on p.sequencial_produto = l.sequencial_produto
  join korva_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado
 where l.numero_caixa = :NUMERO_CAIXA
   and coalesce(l.expedido, 0) = 0
   and coalesce(l.cancelado, 0) = 0
   and a.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
 order by l.id_lote_entrada desc)";

// The column is chosen among fixed names by the bound value: nothing of it reaches the text.
const char* const VerificaRegistroAbate = R"(
select r.id_registro_abate
  from korva_pec.registro_abate r
 where r.id_registro_abate = cast(:ID_REGISTRO_ABATE as bigint)
   and case cast(:CAMPO as text)
         when 'A1' then r.a1 when 'A2' then r.a2 when 'A3' then r.a3
         when 'B1' then r.b1 when 'B2' then r.b2 when 'B3' then r.b3
       end = 1)";

// Families the product's material belongs to that stand for another piece of the carcass.
const char* const VerificaComposicao = R"(
select distinct f.referencia_rastreabilidade
  from korva_ven.produto p
  join korva_pcp.familia_materia_prima m on m.codigo_material = p.codigo_material
  join korva_pcp.familia f on f.id_familia = m.id_familia
 where p.codigo_produto = :CODIGO_PRODUTO
   and f.referencia_rastreabilidade is not null
   and f.referencia_rastreabilidade <> cast(:TIPO_PECA as integer)
 order by 1)";

// Deboning weighing that recorded this exact traceability label text, compared as bound; limit 1
// returns just one even when several weighings share the text.
const char* const PesagemRastreabilidade = R"(
select d.id_pesagem_desossa
  from korva_pec.pesagem_desossa d
 where d.etiqueta_rastreabilidade = :ETIQUETA
 limit 1)";

// A null classification result reads as 'AA' and a record without an age class reads ages 0 to 0;
// no row when the record id is unknown.
const char* const RegistroAbateEtiqueta = R"(
select r.id_registro_abate, r.id_carcaca_pesagem, r.id_endereco_almoxarifado, r.data_abate, r.id_especie_gado,
       r.id_tipificacao_gado, r.id_qualidade_carcaca, coalesce(r.resultado_classificacao, 'AA') resultado_classificacao,
       coalesce(i.meses_inicio, 0) idade_minima, coalesce(i.meses_fim, 0) idade_maxima
  from korva_pec.registro_abate r
  left join korva_pec.idade i on i.id_idade = r.id_idade
 where r.id_registro_abate = cast(:ID_REGISTRO_ABATE as bigint))";

// The rack's dismantling date and user; a null date means no dismantling was recorded, and an
// unknown rack gives no row.
const char* const VerificaGancheira = R"(
select g.data_desmontagem, g.usuario_desmontagem
  from korva_pcp.gancheira g
 where g.id_gancheira = cast(:ID_GANCHEIRA as bigint))";

// Box numbers built on the rack in creation order, cancelled and shipped entries included; no row
// for an empty or unknown rack.
const char* const EtiquetasGancheira = R"(
select l.numero_caixa
  from korva_pcp.lote_entrada l
 where l.id_gancheira = cast(:ID_GANCHEIRA as bigint)
 order by l.id_lote_entrada)";

// A pallet's boxes not weighed yet, with the pallet's block, total weight and whether each
// product's material belongs to the line's family (always, without yield control).
const char* const Pallet = R"(
select l.id_lote_entrada, l.numero_caixa, p.codigo_produto, p.descricao,
       max(coalesce(l.bloqueado, 0)) over () bloqueado, sum(l.peso) over () peso_total,
       case when coalesce((select c.utiliza_rendimento from korva.config_korva c), 0) = 0
              or exists (select 1 from korva_pcp.familia_materia_prima m
                          where m.id_familia = cast(:ID_FAMILIA as bigint) and m.codigo_material = p.codigo_material)
            then 1 else 0 end existe_produto_rendimento
  from korva_pcp.lote_entrada l
  join korva_ven.produto p on p.sequencial_produto = l.sequencial_produto
 where l.id_pallet = cast(:ID_PALLET as bigint)
   and coalesce(l.cancelado, 0) = 0
   and coalesce(l.expedido, 0) = 0
   and not exists (select 1 from korva_pec.pesagem_desossa d where d.id_lote_entrada = l.id_lote_entrada)
 order by p.codigo_produto::numeric, l.id_lote_entrada)";

// The inner join returns no row for a record that has no slaughter lot; otherwise one row with the
// lot's id, number and sequence.
const char* const LoteAbateDoRegistro = R"(
select la.id_lote_abate, la.numero_lote, la.sequencia
  from korva_pec.registro_abate r
  join korva_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
 where r.id_registro_abate = cast(:ID_REGISTRO_ABATE as bigint))";

// Orders linked to the slaughter lot for one product on one exact date (cast to whole seconds),
// lowest id first. With CONTROLA_PRODUCAO_TERMINAL bound to 1, an order also needs an assignment
// to a scale whose station equals TERMINAL; any other non-null value skips that test.
const char* const OrdemPorLoteAbate = R"(
select o.id_ordem_producao, o.id_tabela_pcp, p.codigo_produto
  from korva_pcp.ordem_producao_lote ol
  join korva_pcp.ordem_producao o on o.id_ordem_producao = ol.id_ordem_producao
  join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
 where ol.id_lote_abate = cast(:ID_LOTE_ABATE as bigint)
   and o.sequencial_produto = cast(:SEQUENCIAL_PRODUTO as bigint)
   and o.data = cast(:DATA as timestamp(0))
   and (cast(:CONTROLA_PRODUCAO_TERMINAL as integer) <> 1
        or exists (select 1
                     from korva_pcp.ordem_producao_terminal opt
                     join korva_pcp.parametro_balanca pb on pb.id_parametro_balanca = opt.id_parametro_balanca
                    where opt.id_ordem_producao = o.id_ordem_producao
                      and pb.estacao = :TERMINAL))
 order by o.id_ordem_producao)";

// The PCP table's slaughter-lot-on-label flag, null read as 0; no row for an unknown table.
const char* const LoteAbateEtiqueta = R"(
select coalesce(t.lote_abate_etiqueta, 0) lote_abate_etiqueta
  from korva_pcp.tabela_pcp t
 where t.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint))";

// The record's slaughter date as stored, null included; no row for an unknown record.
const char* const DataAbate = R"(
select r.data_abate
  from korva_pec.registro_abate r
 where r.id_registro_abate = cast(:ID_REGISTRO_ABATE as bigint))";

// Destination acronym with surrounding spaces trimmed; no row when the id is unknown.
const char* const SiglaDestino = R"(
select trim(d.sigla) sigla
  from korva_pec.destino_abate d
 where d.id_destino_abate = cast(:ID_DESTINO_ABATE as bigint))";

// A row exists only when the destination is listed among the order's allowed procedences; the
// selected 1 carries no meaning beyond existence.
const char* const OrdemProcedencia = R"(
select 1
  from korva_pcp.ordem_producao_procedencia p
 where p.id_destino_abate = cast(:ID_DESTINO_ABATE as bigint)
   and p.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint))";

// Acronyms of every procedence allowed for the order; with no order by, rows come in whatever
// order the database returns.
const char* const ProcedenciasPermitidas = R"(
select trim(d.sigla) sigla
  from korva_pcp.ordem_producao_procedencia p
  join korva_pec.destino_abate d on d.id_destino_abate = p.id_destino_abate
 where p.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint))";

// Always one row: how many quarterings under this box number point at a slaughter record, counting
// cancelled and shipped boxes too; 0 means none does.
const char* const EtiquetaSemRegistroAbate = R"(
select count(*) quantos
  from korva_pcp.quarteio q
  join korva_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada
 where l.numero_caixa = :NUMERO_CAIXA
   and q.id_registro_abate is not null)";

// Receptions of the order row, nulls dropped and sorted by id; the order must also belong to the
// given PCP table, else nothing returns.
const char* const RecepcoesDaOrdem = R"(
select distinct lmp.id_recepcao_produto
  from korva_pcp.ordem_producao lmp
 where lmp.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint)
   and lmp.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint)
   and lmp.id_recepcao_produto is not null
 order by 1)";

// The receptions come from the IN-clause list of key 3.
const char* const ProdutoRecepcionado = R"(
select 1
  from korva_ven.item_recepcao_material m
  join korva_ven.produto p on p.codigo_material = m.codigo_material
 where p.codigo_produto = :CODIGO_PRODUTO
   and m.id_recepcao_produto in (select c.numero from korva.clausula_in c where c.chave = 3)
union all
select 1
  from korva_ven.item_recepcao_produto i
  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
 where p.codigo_produto = :CODIGO_PRODUTO
   and i.id_recepcao_produto in (select c.numero from korva.clausula_in c where c.chave = 3)
 limit 1)";

// Lot parameter of the company with this lot number, returned only when the lot is linked to the
// given family.
const char* const LoteDaFamilia = R"(
select pl.id_parametro_lote, pl.descricao
  from korva_pcp.parametro_lote pl
 where pl.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
   and pl.numero_lote = cast(:NUMERO_LOTE as numeric)
   and exists (select 1 from korva_pcp.familia_lote f
                where f.id_parametro_lote = pl.id_parametro_lote and f.id_familia = cast(:ID_FAMILIA as bigint)))";

// Same lookup without the family link, so any lot with this number in the company matches.
const char* const LotePorNumero = R"(
select pl.id_parametro_lote, pl.descricao
  from korva_pcp.parametro_lote pl
 where pl.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
   and pl.numero_lote = cast(:NUMERO_LOTE as numeric))";

// Lowest-id order of the PCP table whose product has this code; limit 1 after the sort makes the
// pick repeatable.
const char* const ProdutoDaOrdem = R"(
select o.id_ordem_producao
  from korva_pcp.ordem_producao o
  join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
 where o.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint)
   and p.codigo_produto = :CODIGO_PRODUTO
 order by o.id_ordem_producao
 limit 1)";

// Box number, slaughter date and procedence of one stock entry by id, whatever its cancelled or
// shipped state.
const char* const LoteEntradaPorId = R"(
select l.numero_caixa, l.data_abate, l.procedencia
  from korva_pcp.lote_entrada l
 where l.id_lote_entrada = cast(:ID_LOTE_ENTRADA as bigint))";
}
