// Statements of the label job's checks and stock writes.
#include "label_generation/TesteiraEstoqueSql.h"

namespace TesteiraEstoqueSql {

// A row comes back only when the order id exists. The id is bound as text and cast to bigint, so a
// non-numeric value makes PostgreSQL raise an error rather than return no row.
const char* const TabelaPcp = R"(
select 1 from korva_pcp.tabela_pcp t where t.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint))";

// limit 1 stops at the first match, so several parameter rows with the same lot number still give
// a single row.
const char* const ParametroLote = R"(
select 1 from korva_pcp.parametro_lote p where p.numero_lote = cast(:NUMERO_LOTE as numeric) limit 1)";

// The join on product code means an item of another product gives no row. The coalesces turn a
// null produced quantity, quantity or tolerance into 0, so the later arithmetic never sees null.
const char* const ItemTabela = R"(
select i.situacao, coalesce(i.quantidade_produzida, 0) quantidade_produzida, coalesce(i.quantidade_produzir, 0) quantidade_produzir,
       coalesce(i.tolerancia, 0) tolerancia
  from korva_pcp.item_tabela_pcp i
  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
 where i.id_item_tabela_pcp = cast(:ID_ITEM_TABELA_PCP as bigint)
   and p.codigo_produto = :CODIGO_PRODUTO)";

// What the item's boxes already hold: their weight, or their count for products sold by unit.
const char* const ProduzidoItem = R"(
select coalesce(sum(l.peso), 0) peso, count(*) caixas
  from korva_pcp.lote_entrada l
 where l.id_item_tabela_pcp = cast(:ID_ITEM_TABELA_PCP as bigint))";

// Only situacao changes, to 'C', the state the item check refuses afterwards.
const char* const ConcluiItem = R"(
update korva_pcp.item_tabela_pcp set situacao = 'C' where id_item_tabela_pcp = cast(:ID_ITEM_TABELA_PCP as bigint))";

// There is no row when the product has no non-null description for that language id.
const char* const IdiomaProduto = R"(
select pp.descricao
  from korva_ven.produto_pcp pp
  join korva_ven.produto p on p.sequencial_produto = pp.sequencial_produto
 where p.codigo_produto = :CODIGO_PRODUTO
   and pp.id_idioma = cast(:ID_IDIOMA as bigint)
   and pp.descricao is not null)";

// This always returns one row. The function's text is cut to 30 characters, and situacao is null
// when the function returns null.
const char* const SituacaoTabela = R"(
select left(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(cast(:ID_TABELA_PCP as bigint)), 30) situacao)";

// There is a row only when the product's material belongs to some raw-material family.
const char* const FamiliaMateriaPrima = R"(
select 1
  from korva_ven.produto p
  join korva_pcp.familia_materia_prima f on f.codigo_material = p.codigo_material
 where p.codigo_produto = :CODIGO_PRODUTO
 limit 1)";

// This is the database server's local time at whole seconds (precision 0), without time zone.
const char* const Agora = "select localtimestamp(0) agora";

// This reserves the lot id before the insert, so the later writes can reference it. Sequence
// values are not given back on rollback.
const char* const NovoLote = "select nextval('korva_pcp.sq_lote_entrada') id";

// Every value is cast in the statement, so it may be bound as text. The production, expiry and
// printed dates are cut to midnight by date_trunc('day'); the slaughter and freezing dates keep
// their time. :TARA fills tara_total.
const char* const InsereLote = R"(
insert into korva_pcp.lote_entrada
       (id_lote_entrada, numero_caixa, data_producao, data_validade, data_impressa, sequencial_produto, peso,
        tipo_movimento, especie_movimento, id_parametro_lote, quantidade, tipo_embalagem, tara_total, reimpressao,
        producao, reprocessamento, tara_embalagem, tara_caixa, id_tabela_pcp, id_idioma, id_item_tabela_pcp,
        data_abate, id_lote_anterior, data_congelamento, sexo, codigo_sif, id_local_producao, id_linha_producao,
        id_ordem_venda, id_pallet, nome_terminal, peso_padrao_real, id_processo, agruparprocesso,
        utiliza_processo_producao, qtde_vara, id_recipiente_industrial, tara_total_vara, peso_recipiente,
        id_recepcao_origem, id_rastreio_origem)
values (cast(:ID as bigint), :NUMERO_CAIXA, date_trunc('day', cast(:DATA_PRODUCAO as timestamp)),
        date_trunc('day', cast(:DATA_VALIDADE as timestamp)), date_trunc('day', cast(:DATA_IMPRESSA as timestamp)),
        cast(:SEQUENCIAL_PRODUTO as bigint), cast(:PESO as numeric), cast(:TIPO_MOVIMENTO as bigint), :ESPECIE_MOVIMENTO,
        cast(:ID_PARAMETRO_LOTE as bigint), cast(:QUANTIDADE as numeric), cast(:TIPO_EMBALAGEM as bigint),
        cast(:TARA as numeric), cast(:REIMPRESSAO as smallint), cast(:PRODUCAO as smallint),
        cast(:REPROCESSAMENTO as smallint), cast(:TARA_EMBALAGEM as numeric), cast(:TARA_CAIXA as numeric),
        cast(:ID_TABELA_PCP as bigint), cast(:ID_IDIOMA as bigint), cast(:ID_ITEM_TABELA_PCP as bigint),
        cast(:DATA_ABATE as timestamp), cast(:ID_LOTE_ANTERIOR as bigint), cast(:DATA_CONGELAMENTO as timestamp), :SEXO,
        :CODIGO_SIF, cast(:ID_LOCAL_PRODUCAO as bigint), cast(:ID_LINHA_PRODUCAO as bigint), cast(:ID_ORDEM_VENDA as bigint),
        cast(:ID_PALLET as bigint), :NOME_TERMINAL, cast(:PESO_PADRAO_REAL as numeric), cast(:ID_PROCESSO as bigint),
        :AGRUPARPROCESSO, cast(:UTILIZA_PROCESSO_PRODUCAO as smallint), cast(:QTDE_VARA as integer),
        cast(:ID_RECIPIENTE_INDUSTRIAL as bigint), cast(:TARA_TOTAL_VARA as numeric), cast(:PESO_RECIPIENTE as numeric),
        cast(:ID_RECEPCAO_ORIGEM as bigint), cast(:ID_RASTREIO_ORIGEM as bigint)))";

// The warehouse falls back to the material's when the lot has none. The left joins keep the lot
// row even without a product or material. "for update of l" locks only the lot row, until the
// transaction ends.
const char* const LoteAnterior = R"(
select l.id_lote_entrada, l.sequencial_produto, coalesce(l.codigo_almoxarifado, m.codigo_almoxarifado) codigo_almoxarifado,
       l.numero_caixa, l.data_producao, l.peso, l.tipo_movimento, l.especie_movimento
  from korva_pcp.lote_entrada l
  left join korva_ven.produto p on p.sequencial_produto = l.sequencial_produto
  left join korva_mat.material m on m.codigo_material = p.codigo_material
 where l.id_lote_entrada = cast(:ID as bigint)
   for update of l)";

// One statement flags the previous lot both reprocessed and cancelled.
const char* const MarcaLoteAnterior = R"(
update korva_pcp.lote_entrada set reprocessamento = 1, cancelado = 1 where id_lote_entrada = cast(:ID as bigint))";

// :ID goes in the first and eighth arguments; the fixed 'S' and 0 fill the last two.
const char* const ContaCorrenteLote = R"(
select korva_pcp.pkg_conta_corrente_lote_incluir(cast(:ID as bigint), null, cast(:SEQUENCIAL_PRODUTO as bigint),
           cast(:CODIGO_ALMOXARIFADO as bigint), :NUMERO_CAIXA, cast(:DATA_PRODUCAO as timestamp),
           cast(:PESO as numeric), cast(:ID as bigint), cast(:TIPO_MOVIMENTO as bigint), :ESPECIE_MOVIMENTO, 'S', 0))";

// The creation time and user come from the database session (localtimestamp(0), current_user), not
// from bound values. The message is fixed and origem_automatica is always 0.
const char* const InsereProducaoAutomatica = R"(
insert into korva_pcp.producao_automatica
       (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao,
        usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)
values (nextval('korva_pcp.sq_producao_automatica'), cast(:ID_LINHA_PRODUCAO as bigint), cast(:ID_PRE_ETIQUETA as bigint),
        cast(:ID_LOTE_ENTRADA as bigint), cast(:DATA_PRODUCAO as timestamp), localtimestamp(0), current_user,
        :STRING_PLC, 'Gerado Lote Entrada (Saída de Produção)', cast(:ID_TABELA_PCP as bigint), 0))";

// No row changes when the internal label id does not exist.
const char* const LigaEtiquetaInterna = R"(
update korva_pcp.etiqueta_interna set id_lote_entrada = cast(:ID_LOTE_ENTRADA as bigint)
 where id_etiqueta_interna = cast(:ID_ETIQUETA_INTERNA as bigint))";

// coalesce starts a null piece count from 0. No row changes when this lot/slaughter-lot link is
// absent; InsereLoteAbate creates the link from the same three values.
const char* const SomaLoteAbate = R"(
update korva_pcp.lote_entrada_lote_abate
   set quantidade_peca = coalesce(quantidade_peca, 0) + cast(:QUANTIDADE_PECA as numeric)
 where id_lote_entrada = cast(:ID_LOTE_ENTRADA as bigint)
   and id_lote_abate = cast(:ID_LOTE_ABATE as bigint))";

const char* const InsereLoteAbate = R"(
insert into korva_pcp.lote_entrada_lote_abate (id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate, quantidade_peca)
values (nextval('korva_pcp.sq_lote_entrada_lote_abate'), cast(:ID_LOTE_ENTRADA as bigint), cast(:ID_LOTE_ABATE as bigint),
        cast(:QUANTIDADE_PECA as numeric)))";

// The shelf slot that atualizar_prateleira assigns for the product and box number comes back in
// the column slot.
const char* const Prateleira = R"(
select korva_pcp.atualizar_prateleira(:TIPO_PRATELEIRA, cast(:SEQUENCIAL_PRODUTO as bigint), :NUMERO_CAIXA) slot)";
}
