// Every statement of the weighing station.
#include "station/EstacaoSql.h"

namespace EstacaoSql {

// A port is a serial port's name or a network scale's IP:port; INDICE is its place among the
// terminal's distinct ports (byte order, as the scale list is built).
const char* const Balanca = R"(
select b.descricao_balanca, i.id_balanca, i.id_parametro_balanca_item, i.porta, i.id_parametro_balanca,
       dense_rank() over (order by case when i.comunicacao = 'I' then i.ip || ':' || i.ip_porta else i.porta end
                          collate "C") - 1 indice,
       i.padrao
  from korva_pcp.parametro_balanca_item i
  join korva_pcp.balanca b on b.id_balanca = i.id_balanca
  join korva_pcp.parametro_balanca p on p.id_parametro_balanca = i.id_parametro_balanca
 where p.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
   and p.estacao = :NOME_ESTACAO
 order by i.padrao desc nulls last, i.id_parametro_balanca_item)";

// Returns one row per distinct port of the terminal, keyed the way chavePortaBalanca builds it,
// with the lowest item id standing for each port. Since the grouped keys are distinct, row_number
// minus 1 here equals Balanca's dense_rank minus 1, so both statements give a port the same
// 0-based INDICE. collate "C" sorts by bytes whatever the database locale. A network item with a
// null IP or port concatenates to a null key, and all such items fall into one group.
const char* const ListaBalancas = R"(
select row_number() over (order by x.chave collate "C") - 1 indice, x.chave porta, x.id_parametro_balanca_item
  from (select case when i.comunicacao = 'I' then i.ip || ':' || i.ip_porta else i.porta end chave,
               min(i.id_parametro_balanca_item) id_parametro_balanca_item
          from korva_pcp.parametro_balanca_item i
          join korva_pcp.parametro_balanca p on p.id_parametro_balanca = i.id_parametro_balanca
         where p.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
           and p.estacao = :NOME_ESTACAO
         group by 1) x
 order by x.chave collate "C")";

// Started order items of the line and date; a table reported "Iniciada" whose history is not
// A or E counts as programmed.
const char* const OrdemProducao = R"(
select x.*
  from (
    select o.id_ordem_producao, o.id_tabela_pcp, o.sequencial_produto, p.codigo_produto, p.descricao descricao_produto,
           coalesce(o.codigo_unidade_medida, 'UN') codigo_unidade_medida, p.forma_movimentacao, o.id_recepcao_produto,
           o.ignora_leitura_etiqueta, o.ignora_pesagem_conferencia, o.id_recepcao_item_rastreado, o.situacao,
           left('OP: ' || o.id_tabela_pcp || ' - '
                || case when p.sequencial_produto is not null
                        then ' Produto: ' || coalesce(p.codigo_produto, '') || ' - ' || coalesce(p.descricao, '')
                        else coalesce(t.descricao, '') end, 200) descricao_op,
           left(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(o.id_tabela_pcp), 30) d_situacao,
           left(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(o.id_tabela_pcp), 1) situacao_historico
      from korva_pcp.ordem_producao o
      join korva_pcp.tabela_pcp t on t.id_tabela_pcp = o.id_tabela_pcp
      join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
      left join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
     where t.id_linha_producao = cast(:ID_LINHA_PRODUCAO as bigint)
       and t.data_programacao = cast(:DATA_DESOSSA as timestamp(0))
       and (l.tipo_processo <> 'T' or t.operacao = 'R')
       and (cast(:ID_PROCESSO as bigint) = 0 or coalesce(o.id_processo, 0) = cast(:ID_PROCESSO as bigint))
       and (cast(:CONTROLA_PRODUCAO_TERMINAL as integer) <> 1
            or exists (select 1
                         from korva_pcp.ordem_producao_terminal opt
                         join korva_pcp.parametro_balanca pb on pb.id_parametro_balanca = opt.id_parametro_balanca
                        where opt.id_ordem_producao = o.id_ordem_producao
                          and pb.estacao = :TERMINAL))
    offset 0) x
 where x.d_situacao = 'Iniciada' and coalesce(x.situacao_historico, 'A') in ('A', 'E')
 order by x.id_ordem_producao)";

// hora_transacao comes from the database server's clock, truncated to seconds and shown as
// HH24:MI, not from the terminal. The left join keeps the parameters row when the entry movement
// type is unset or unknown, leaving especie_relacionada_quarteio null. The weight limits and the
// remaining flags are returned as stored, so any of them can be null.
const char* const Parametros = R"(
select p.hora_inicio_dia, to_char(localtimestamp(0), 'HH24:MI') hora_transacao, p.limite_peso_minimo,
       p.limite_peso_maximo, p.pecas_maxima_gancheira, p.tipo_mov_quarteio_entrada,
       tm.especie_relacionada especie_relacionada_quarteio, p.utiliza_quebra_frio_desossa,
       p.data_abate_mercado_destino, p.exige_produto_materia_prima_op
  from korva_pcp.parametros p
  left join korva_mat.tipo_movimentacao tm on tm.codigo_tipo_movimentacao = p.tipo_mov_quarteio_entrada
 where p.codigo_empresa = cast(:codigo_empresa as bigint))";

// The logged-in employee: matched exactly (a pattern match would let one name take another's rights).
const char* const Funcionario = R"(
select f.permite_pesagem_desossa_manual, f.permitir_pesagem_desossa_aut, f.pesagem_desossa_manual,
       f.pesagem_desossa_leitor
  from korva_rh.funcionario f
 where f.username = session_user)";

// Lists species reachable through the company's lot parameters that are granted to the connected
// database user, sorted by name. distinct collapses a species linked through several lots or
// several grants into one row.
const char* const Especie = R"(
select distinct e.id_especie_gado, e.descricao_especie_gado
  from korva_pec.especie_gado e
  join korva_pcp.parametro_lote_especie le on le.id_especie_gado = e.id_especie_gado
  join korva_pcp.parametro_lote pl on pl.id_parametro_lote = le.id_parametro_lote
  join korva_pcp.parametro_lote_usuario lu on lu.id_parametro_lote = pl.id_parametro_lote
 where pl.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
   and lu.usuario = session_user
 order by e.descricao_especie_gado)";

// Lists every typification, sorted by abbreviation, with no company or user filter.
const char* const SiglaTipificacao = R"(
select t.id_tipificacao_gado, t.sigla, t.descricao from korva_pec.tipificacao_gado t order by t.sigla)";

// Lists every carcass quality, sorted by description, with no company filter.
const char* const QualidadeCarcaca = R"(
select q.id_qualidade_carcaca, q.descricao_qualidade_carcaca
  from korva_pec.qualidade_carcaca q
 order by q.descricao_qualidade_carcaca)";

// Lists the storage addresses of one warehouse, sorted by their search text. An unknown warehouse
// gives an empty list.
const char* const Enderecamento = R"(
select e.id_endereco_almoxarifado, e.busca, e.descricao
  from korva_mat.endereco_almoxarifado e
 where e.codigo_almoxarifado = cast(:CODIGO_ALMOXARIFADO as bigint)
 order by e.busca)";

// The order's weighings, newest first.
const char* const Principal = R"(
select pd.id_pesagem_desossa, pd.id_ordem_producao, pr.descricao descricao_produto, e.descricao_especie_gado,
       pd.numero, pd.peso, t.descricao descricao_tipificacao, q.descricao_qualidade_carcaca, pl.descricao descricao_lote,
       pd.forma_entrada, pd.etiqueta_rastreabilidade, pd.id_qualidade_carcaca, pd.id_tipificacao_gado,
       pd.id_especie_gado, pd.usuario, pd.sequencial_produto, pr.codigo_produto, pd.id_parametro_lote,
       pl.numero_lote, pd.data_movimento, pd.id_recipiente_industrial, pd.peso_recipiente, pd.qtde_vara,
       pd.tara_total_vara, pd.tara_balancim
  from korva_pec.pesagem_desossa pd
  join korva_ven.produto pr on pr.sequencial_produto = pd.sequencial_produto
  left join korva_pec.especie_gado e on e.id_especie_gado = pd.id_especie_gado
  left join korva_pcp.parametro_lote pl on pl.id_parametro_lote = pd.id_parametro_lote
  left join korva_pec.tipificacao_gado t on t.id_tipificacao_gado = pd.id_tipificacao_gado
  left join korva_pec.qualidade_carcaca q on q.id_qualidade_carcaca = pd.id_qualidade_carcaca
 where pd.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint)
   and (cast(:ID_LOCAL_PRODUCAO as bigint) = 0
        or coalesce(pd.id_local_producao, 0) = cast(:ID_LOCAL_PRODUCAO as bigint))
 order by pd.numero desc, pd.id_pesagem_desossa desc)";

// Three blocks (order, product, day) summed into one row. Per order item: registered count and
// weight, weight and quantity to produce by the item's unit.
const char* const Total = R"(
with item as (
    select o.id_ordem_producao, o.id_tabela_pcp, o.sequencial_produto, t.origem, t.data_programacao,
           upper(coalesce(o.codigo_unidade_medida, 'UN')) unidade, coalesce(o.quantidade, 0) quantidade,
           coalesce(pr.peso_bruto, 1) peso_bruto, pr.codigo_produto,
           (select count(pd.id_pesagem_desossa) from korva_pec.pesagem_desossa pd
             where pd.id_ordem_producao = o.id_ordem_producao) qtde_registrada,
           (select coalesce(sum(pd.peso), 0) from korva_pec.pesagem_desossa pd
             where pd.id_ordem_producao = o.id_ordem_producao) peso_registrado
      from korva_pcp.ordem_producao o
      join korva_pcp.tabela_pcp t on t.id_tabela_pcp = o.id_tabela_pcp
      left join korva_ven.produto pr on pr.sequencial_produto = o.sequencial_produto
     where o.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint)
        or (t.origem = 'P' and t.data_programacao = cast(:DATA_PRODUCAO as timestamp(0)))),
calc as (
    select i.*,
           round(case when i.unidade = 'KG' then i.quantidade else i.quantidade * i.peso_bruto end, 3) peso_a_produzir,
           round(case when i.unidade = 'KG' then i.quantidade / nullif(i.peso_bruto, 0) else i.quantidade end, 3)
               qtde_a_produzir
      from item i),
blocos as (
    select c.qtde_registrada qtde_registrada_op, c.peso_registrado peso_registrado_op,
           c.peso_a_produzir peso_a_produzir_op, c.qtde_a_produzir qtde_a_produzir_op, 'PC' unidade_registrada_op,
           0 qtde_registrada_produto, 0 peso_registrado_produto, 0 peso_a_produzir_produto,
           0 qtde_a_produzir_produto, 'PC' unidade_registrada_produto,
           0 qtde_registrada_dia, 0 peso_registrado_dia, 0 peso_a_produzir_dia, 0 qtde_a_produzir_dia,
           'PC' unidade_registrada_dia
      from calc c
     where c.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint) and coalesce(c.origem, '') <> 'I'
       and c.qtde_a_produzir > 0
    union all
    select 0, 0, 0, 0, 'PC',
           sum(c.qtde_registrada), sum(c.peso_registrado),
           sum(case when c.origem = 'I' then c.quantidade else c.peso_a_produzir end),
           sum(case when c.origem = 'I' then 0 else c.qtde_a_produzir end), c.unidade,
           0, 0, 0, 0, 'PC'
      from calc c
     where c.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint)
       and ((cast(:PERMITIR_SUBST_MP_ENT_PROD as integer) = 0 and c.codigo_produto = :CODIGO_PRODUTO)
            or (cast(:PERMITIR_SUBST_MP_ENT_PROD as integer) = 1
                and (:CODIGO_PRODUTO_PRINCIPAL = '0' or c.codigo_produto = :CODIGO_PRODUTO_PRINCIPAL)))
       and case when c.origem = 'I' then c.quantidade else c.peso_a_produzir end > 0
     group by c.unidade
    union all
    select 0, 0, 0, 0, 'PC', 0, 0, 0, 0, 'PC',
           c.qtde_registrada, c.peso_registrado, c.peso_a_produzir, c.qtde_a_produzir, 'PC'
      from calc c
     where c.origem = 'P' and c.data_programacao = cast(:DATA_PRODUCAO as timestamp(0))
       and coalesce(:TIPO_LINHA, '') <> 'I'
       and c.peso_a_produzir > 0)
select coalesce(sum(qtde_registrada_op), 0) qtde_registrada_op, coalesce(sum(peso_registrado_op), 0) peso_registrado_op,
       coalesce(sum(peso_a_produzir_op), 0) peso_a_produzir_op, coalesce(sum(qtde_a_produzir_op), 0) qtde_a_produzir_op,
       coalesce(sum(qtde_a_produzir_op) - sum(qtde_registrada_op), 0) qtde_restante_op,
       coalesce(sum(peso_a_produzir_op) - sum(peso_registrado_op), 0) peso_restante_op,
       coalesce(max(unidade_registrada_op), 'PC') unidade_registrada_op,
       coalesce(sum(qtde_registrada_produto), 0) qtde_registrada_produto,
       coalesce(sum(peso_registrado_produto), 0) peso_registrado_produto,
       coalesce(sum(peso_a_produzir_produto), 0) peso_a_produzir_produto,
       coalesce(sum(qtde_a_produzir_produto), 0) qtde_a_produzir_produto,
       coalesce(sum(qtde_a_produzir_produto) - sum(qtde_registrada_produto), 0) qtde_restante_produto,
       coalesce(sum(peso_a_produzir_produto) - sum(peso_registrado_produto), 0) peso_restante_produto,
       coalesce(max(unidade_registrada_produto), 'PC') unidade_registrada_produto,
       coalesce(sum(qtde_registrada_dia), 0) qtde_registrada_dia, coalesce(sum(peso_registrado_dia), 0) peso_registrado_dia,
       coalesce(sum(peso_a_produzir_dia), 0) peso_a_produzir_dia, coalesce(sum(qtde_a_produzir_dia), 0) qtde_a_produzir_dia,
       coalesce(sum(qtde_a_produzir_dia) - sum(qtde_registrada_dia), 0) qtde_restante_dia,
       coalesce(sum(peso_a_produzir_dia) - sum(peso_registrado_dia), 0) peso_restante_dia,
       coalesce(max(unidade_registrada_dia), 'PC') unidade_registrada_dia,
       coalesce(sum(peso_a_produzir_produto) - sum(peso_registrado_produto), 0) restantes
  from blocos)";

// Lists every industrial container with its weight, ordered by code.
const char* const RecipienteIndustrial = R"(
select r.codigo, r.descricao, r.peso, r.id_recipiente_industrial
  from korva_pcp.recipiente_industrial r
 order by r.codigo)";

// Today's latest weighing of the product on the line gives the recipient to preselect.
const char* const RecipienteAnterior = R"(
select pd.id_recipiente_industrial, pd.qtde_vara
  from korva_pec.pesagem_desossa pd
  join korva_pcp.ordem_producao o on o.id_ordem_producao = pd.id_ordem_producao
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = o.id_tabela_pcp
  join korva_ven.produto p on p.sequencial_produto = pd.sequencial_produto
 where cast(pd.data_movimento as date) >= current_date
   and t.id_linha_producao = cast(:ID_LINHA_PRODUCAO as bigint)
   and p.codigo_produto = :CODIGO_PRODUTO
 order by pd.id_pesagem_desossa desc
 limit 1)";

// Looks up a product by its code, reading a missing gross weight as 0. The tare columns and
// tara_vara are returned as stored and can be null.
const char* const ProdutoPorCodigo = R"(
select p.sequencial_produto, p.codigo_produto, p.descricao, p.forma_movimentacao, p.tara_carretilha,
       p.tara_gancheira, p.tara_balancim, p.tara_vara, p.utiliza_recipiente_industrial,
       p.apuracao_quantidade_expedida, coalesce(p.peso_bruto, 0) peso_bruto
  from korva_ven.produto p
 where p.codigo_produto = :CODIGO_PRODUTO)";

// Returns only the gancheira and balancim tares, reading nulls as 0. An unknown code returns no
// row rather than zeros.
const char* const TarasProduto = R"(
select coalesce(p.tara_gancheira, 0) tara_gancheira, coalesce(p.tara_balancim, 0) tara_balancim
  from korva_ven.produto p
 where p.codigo_produto = :CODIGO_PRODUTO)";

// Returns whether the product uses an industrial container, plus its tara_vara read as 0 when
// null.
const char* const PaineisProduto = R"(
select p.utiliza_recipiente_industrial, coalesce(p.tara_vara, 0) tara_vara
  from korva_ven.produto p
 where p.codigo_produto = :CODIGO_PRODUTO)";

// Returns tara_fixa_desossa as stored, so it can be null, and the carretilha and gancheira tares
// read as 0 when null.
const char* const TarasParametros = R"(
select p.tara_fixa_desossa, coalesce(p.tara_carretilha, 0) tara_carretilha, coalesce(p.tara_gancheira, 0) tara_gancheira
  from korva_pcp.parametros p
 where p.codigo_empresa = cast(:CODIGO_EMPRESA as bigint))";

// Gives the next carcass number of an order: the highest used plus one, so an order with no
// weighings starts at 1. Numbers below the maximum that were freed are not handed out again.
const char* const NumeroCarcaca = R"(
select coalesce(max(pd.numero), 0) + 1 numero
  from korva_pec.pesagem_desossa pd
 where pd.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint))";

// Returns habilitado_ue from the korva_pec parameters as stored. Unlike the korva_pcp reads it is
// not wrapped in coalesce.
const char* const HabilitadoUe = R"(
select p.habilitado_ue from korva_pec.parametros p where p.codigo_empresa = cast(:CODIGO_EMPRESA as bigint))";

// Returns whether the company uses production control, 0 when null. A company with no parameters
// row gets no row.
const char* const UtilizaControleProducao = R"(
select coalesce(p.utiliza_controle_producao, 0) utiliza_controle_producao
  from korva_pcp.parametros p
 where p.codigo_empresa = cast(:CODIGO_EMPRESA as bigint))";

// The key is drawn from the sequence at insert time, and liberacao is always 1. The date and user
// are bound by the caller, so the log time is whatever the caller supplies, not the server clock.
const char* const GravaLog = R"(
insert into korva_pec.pesagem_desossa_log
       (id_pesagem_desossa_log, id_pesagem_desossa, data, username, descricao, liberacao, id_ordem_producao)
values (nextval('korva_pec.sq_pesagem_desossa_log'), :ID_PESAGEM_DESOSSA, :DATA, :USERNAME, :DESCRICAO, 1,
        :ID_ORDEM_PRODUCAO))";

// Returns the started order items of the line and date for one product. It applies the same
// situation filter as the order list, but without its process and terminal filters. offset 0 keeps
// PostgreSQL from merging the inner query into the outer one, so the two situation functions are
// computed only for rows that passed the inner filters.
const char* const OrdemMateriaPrima = R"(
select x.id_ordem_producao, x.descricao
  from (
    select o.id_ordem_producao,
           'O.P: ' || o.id_tabela_pcp || ' - ' || coalesce(t.descricao, '') || ', Matéria-Prima: '
               || coalesce(p.descricao, '') descricao,
           left(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(o.id_tabela_pcp), 30) d_situacao,
           left(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(o.id_tabela_pcp), 1) situacao_historico
      from korva_pcp.ordem_producao o
      join korva_pcp.tabela_pcp t on t.id_tabela_pcp = o.id_tabela_pcp
      join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
      left join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
     where t.id_linha_producao = cast(:ID_LINHA_PRODUCAO as bigint)
       and t.data_programacao = cast(:DATA_DESOSSA as timestamp(0))
       and (l.tipo_processo <> 'T' or t.operacao = 'R')
       and o.sequencial_produto = cast(:SEQUENCIAL_PRODUTO as bigint)
    offset 0) x
 where x.d_situacao = 'Iniciada' and coalesce(x.situacao_historico, 'A') in ('A', 'E')
 order by x.id_ordem_producao)";

// Returns the largest sobra among the table's items for the product code. It gives 0 when there is
// no such item or every value is null, since max over nothing is null.
const char* const ProdutoSobra = R"(
select coalesce(max(o.sobra), 0) sobra
  from korva_pcp.ordem_producao o
  join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
 where o.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint)
   and p.codigo_produto = :CODIGO_PRODUTO)";

// Counts active ('A') items of the product on the line, matching the item's own date o.data rather
// than the table's programmed date. When UTILIZA_CONTROLE_PRODUCAO is not 0, the item's table must
// also be started with history A or E. Zero means no such item.
const char* const ExisteOrdemAtivaProduto = R"(
select count(*) quantos
  from korva_pcp.ordem_producao o
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = o.id_tabela_pcp
  join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
 where t.id_linha_producao = cast(:ID_LINHA_PRODUCAO as bigint)
   and o.data = cast(:DATA as timestamp(0))
   and p.codigo_produto = :CODIGO_PRODUTO
   and o.situacao = 'A'
   and (cast(:UTILIZA_CONTROLE_PRODUCAO as integer) = 0
        or (left(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(o.id_tabela_pcp), 30) = 'Iniciada'
            and left(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(o.id_tabela_pcp), 1) in ('A', 'E'))))";

// Returns the two flags that modoDoProduto takes, from the lowest-id item of the table for the
// product code. A product with no item on the table gives no row.
const char* const FormaEntradaProduto = R"(
select o.ignora_pesagem_conferencia, o.ignora_leitura_etiqueta
  from korva_pcp.ordem_producao o
  join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
 where o.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint)
   and p.codigo_produto = :CODIGO_PRODUTO
 order by o.id_ordem_producao
 limit 1)";

// Returns the newest table with origin T of the company that has an open history entry in
// situation A. max always yields one row, with a null id when no table qualifies.
const char* const OrdemTendalAtiva = R"(
select max(t.id_tabela_pcp) id_tabela_pcp
  from korva_pcp.tabela_pcp t
  join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
  join korva_pcp.historico_horas_tabela_pcp h on h.id_tabela_pcp = t.id_tabela_pcp
 where l.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
   and t.origem = 'T'
   and h.situacao = 'A'
   and h.data_fim is null)";

// A count above 0 means the product's material belongs to the family.
const char* const ProdutoDaFamilia = R"(
select count(*) quantos
  from korva_ven.produto p
  join korva_pcp.familia_materia_prima f on f.codigo_material = p.codigo_material
 where p.codigo_produto = :CODIGO_PRODUTO
   and f.id_familia = cast(:ID_FAMILIA as bigint))";

// The station's own row of the selected order (its product and movement form).
const char* const OrdemAtual = R"(
select o.id_ordem_producao, o.id_tabela_pcp, o.sequencial_produto, p.codigo_produto, p.forma_movimentacao
  from korva_pcp.ordem_producao o
  left join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
 where o.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint))";

// The order's destinations through its table's sales orders, with the destination's layout.
const char* const VerificaDestino = R"(
select max(d.layout_etiqueta) as layout, coalesce(max(d.imprime_etiqueta), 0) as imprime_etiqueta,
       coalesce(max(l.ativo), 0) as ativo
  from korva_pcp.ordem_producao o
  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = o.id_tabela_pcp
  join korva_ven.ordem_venda v on v.id_ordem_venda = i.id_ordem_venda
  join korva_pec.destino_abate d on d.id_destino_abate = v.id_destino_abate
  left join korva_ven.layout_exp l on l.id_layout_exp = d.layout_etiqueta
 where o.id_ordem_producao = :ID_ORDEM_PRODUCAO)";

// FM0000 pads the slaughter sequence to four digits without the sign's leading blank, so 7 gives
// "0007". A null sequence gives null, and an unknown record gives no row.
const char* const LoteEtiquetaAbate = R"(
select to_char(r.sequencia_abate, 'FM0000') as lote_etiqueta
  from korva_pec.registro_abate r
 where r.id_registro_abate = :ID_REGISTRO_ABATE)";

// Returns one label layout by id: whether it is active and its description.
const char* const LayoutLinha = R"(
select l.ativo, l.descricao from korva_ven.layout_exp l where l.id_layout_exp = :ID_LAYOUT_EXP)";

}

// The lot search: the company's lot parameters allowed to the user and species and, when a
// family is given (yield control), to that family.
const char* const EstacaoSql::PesquisaLote = R"(
select pl.numero_lote as "Número Lote", pl.descricao as "Descrição", pl.codigo_empresa as "Empresa",
       pl.origem as "Origem", pl.operacao as "Operação"
  from korva_pcp.parametro_lote pl
 where pl.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
   and exists (select 1 from korva_pcp.parametro_lote_usuario u
                where u.id_parametro_lote = pl.id_parametro_lote and u.usuario = cast(:USUARIO as varchar))
   and exists (select 1 from korva_pcp.parametro_lote_especie e
                where e.id_parametro_lote = pl.id_parametro_lote and e.id_especie_gado = cast(:ID_ESPECIE as bigint))
   and (cast(:ID_FAMILIA as bigint) is null
        or exists (select 1 from korva_pcp.familia_lote f
                    where f.id_parametro_lote = pl.id_parametro_lote and f.id_familia = cast(:ID_FAMILIA as bigint))))";
