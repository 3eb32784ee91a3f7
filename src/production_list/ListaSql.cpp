/*
 * Holds the production list screen's SQL as raw string constants. Each constant takes named
 * :PARAMETERS that the caller binds. The list query computes, for each order, its weighing count
 * for the chosen production place and two states derived from the table's history functions.
 * SituacaoOrdem repeats that state rule for a single table, so the two must change together.
 */
#include "production_list/ListaSql.h"

namespace ListaSql {

const char* const Linha = R"(
select l.id_linha_producao, l.codigo_empresa, l.descricao, l.codigo_almoxarifado_producao,
       l.id_endereco_almoxarifado, l.forma_entrada_padrao, l.codigo_fabrica,
       l.utiliza_retorno_materia_prima, l.tp_mov_entrada_retorno_des, tm.especie_relacionada,
       l.possui_etapas_producao, l.localiza_op_said_prod_codbarra, l.id_layout_etq_entrada_desossa,
       le.descricao descricao_etiqueta, le.ativo etiqueta_ativa, l.gera_materia_prima_produto,
       l.exibir_qntd_prog_ent_prod, l.permitir_subst_mp_ent_prod, l.tipo_processo,
       l.bloqueia_materia_prima_vencida
  from korva_pcp.linha_producao l
  join korva_fis.empresa e on e.codigo_empresa = l.codigo_empresa
  join korva_pcp.usuario_linha_producao u
    on u.id_linha_producao = l.id_linha_producao and u.usuario = trim(session_user)
  left join korva_mat.tipo_movimentacao tm on tm.codigo_tipo_movimentacao = l.tp_mov_entrada_retorno_des
  left join korva_ven.layout_exp le on le.id_layout_exp = l.id_layout_etq_entrada_desossa
 where korva.permissao_empresa(l.codigo_empresa) = 1
   and l.tipo_processo in ('D', 'T', 'I', 'M')
   and l.ativa = 1
   and (cast(:VERSAO_CONTROLE_ESTOQUE as integer) = 1
        or (cast(:VERSAO_CONTROLE_ESTOQUE as integer) = 2 and coalesce(l.forma_entrada_padrao, 'X') <> 'M'))
 order by l.descricao)";

// Unlike Linha, this checks neither the user link nor the active flag. It returns every type 'D'
// line of the company, lowest id first.
const char* const LinhaPadrao = R"(
select l.id_linha_producao
  from korva_pcp.linha_producao l
 where korva.permissao_empresa(l.codigo_empresa) = 1
   and l.codigo_empresa = cast(:codigo_empresa as bigint)
   and l.tipo_processo = 'D'
 order by l.id_linha_producao)";

// A company without a parameters row returns no row at all.
const char* const Parametros = R"(
select c.controla_producao_terminal, c.reclas_produtos_entr_desossa, c.localiza_materia_prima_desossa,
       c.utiliza_controle_paradas
  from korva_pcp.parametros c
 where c.codigo_empresa = cast(:codigo_empresa as bigint))";

// Returns a line's processes in sequence order. A weighing mode of 'A' reads "Automática", and any
// other value, including null, reads "Manual".
const char* const Processo = R"(
select lp.id_linha_producao_processo, lp.id_linha_producao, p.id_processo, p.descricao_processo,
       lp.sequencia,
       lp.pesagem_entrada, case when lp.pesagem_entrada = 'A' then 'Automática' else 'Manual' end descricao_entrada,
       lp.pesagem_saida, case when lp.pesagem_saida = 'A' then 'Automática' else 'Manual' end descricao_saida,
       lp.agrupar, lp.imprimir_etiqueta
  from korva_pcp.processo p
  join korva_pcp.linha_producao_processo lp on lp.id_processo = p.id_processo
 where lp.id_linha_producao = cast(:ID_LINHA_PRODUCAO as bigint)
 order by lp.sequencia)";

// Returns the station's scale parameters with the item marked padrao = 1. The left joins keep the
// parameter row when there is no such item: the item id is then 0, rotina is 'F' and the model
// name is null. If several items are marked as default, the parameter row repeats once per item.
const char* const ParametroBalanca = R"(
select p.*, b.nome_modelo_balanca, coalesce(b.rotina, 'F') rotina,
       coalesce(pbi.id_parametro_balanca_item, 0) id_parametro_balanca_item
  from korva_pcp.parametro_balanca p
  left join korva_pcp.parametro_balanca_item pbi
    on pbi.id_parametro_balanca = p.id_parametro_balanca and pbi.padrao = 1
  left join korva_pcp.balanca b on b.id_balanca = pbi.id_balanca
 where p.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
   and p.estacao = :ESTACAO)";

// Three layers: one row per order (its weighings summed in a lateral subquery, so the
// aggregate touches only the day's orders), the two derived states, and the status filter.
// The state functions run once per order (offset 0 keeps the middle layer from being inlined).
const char* const PesagemDesossa = R"(
select x.*
  from (
    -- a null history letter compares as unknown, so those rows keep the server's text
    select m.*,
           case when m.d_situacao_tabela_pcp = 'Iniciada' and m.situacao_historico not in ('A', 'E')
                then 'Programada' else m.d_situacao_tabela_pcp end situacao_tabela_pcp,
           case when m.d_situacao_tabela_pcp = 'Programada' and m.situacao_historico not in ('A', 'E', 'S')
                then 'Programada'
                when m.situacao_historico in ('A', 'E') then 'Ativa'
                when m.situacao_historico not in ('A', 'E') then 'Desativada'
                else m.d_situacao_tabela_pcp end situacao_op
      from (
        select coalesce(pesd.pesadas, 0) pesadas,
               cast(:ID_LOCAL_PRODUCAO as bigint) id_local_producao,
               case when p.producao_por_local = 1
                    then (select concat(lp.id_local_producao, ' - ', lp.descricao)
                            from korva_pcp.local_producao lp
                           where lp.id_local_producao = cast(:ID_LOCAL_PRODUCAO as bigint))
                    else proc.descricao end descricao_local,
               ordp.id_ordem_producao, ordp.id_procedencia, ordp.codigo_empresa, ordp.data, ordp.data_abate,
               ordp.quantidade, ordp.situacao, ordp.placa, ordp.codigo_unidade_medida,
               ordp.observacao observacao_ordem_producao, ordp.id_tabela_pcp,
               proc.descricao descricao_procedencia,
               left(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(ordp.id_tabela_pcp), 30) d_situacao_tabela_pcp,
               left(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(ordp.id_tabela_pcp), 1) situacao_historico,
               t.id_familia, f.desc_familia, t.descricao descricao_tabela_pcp, tp.operacao,
               (select count(*) from korva_pcp.item_tabela_pcp it
                 where it.id_tabela_pcp = ordp.id_tabela_pcp and it.id_ordem_venda is not null) op_exportacao,
               pr.codigo_produto, pr.descricao descricao_produto, pr.forma_movimentacao,
               pl.numero_lote, pl.descricao descricao_lote, pl.id_parametro_lote,
               t.origem, t.prioridade, cast(null as bigint) lote_abate, tp.lote_abate_etiqueta,
               concat(ordp.id_tabela_pcp, ' - ', t.descricao) desc_quebra
          from korva_pcp.tabela_pcp tp
          join korva_pcp.linha_producao l on l.id_linha_producao = tp.id_linha_producao
          join korva_pcp.ordem_producao ordp on ordp.id_tabela_pcp = tp.id_tabela_pcp
          join korva_pcp.procedencia proc on proc.id_procedencia = ordp.id_procedencia
          left join korva_pec.lote_abate lo on lo.id_lote_abate = ordp.id_lote_abate
          left join korva_pcp.tabela_pcp t on t.id_tabela_pcp = ordp.id_tabela_pcp
          left join korva_pcp.familia f on f.id_familia = t.id_familia
          left join korva_pcp.parametros p on p.codigo_empresa = ordp.codigo_empresa
          left join korva_ven.produto pr on pr.sequencial_produto = ordp.sequencial_produto
          left join korva_pcp.parametro_lote pl on pl.id_parametro_lote = ordp.id_parametro_lote
          left join lateral (
                select sum(case when coalesce(ordp.codigo_unidade_medida, 'UN') = 'KG' then pd.peso else 1 end) pesadas
                  from korva_pec.pesagem_desossa pd
                 where pd.id_ordem_producao = ordp.id_ordem_producao
                   -- weighings of other production places do not count
                   and coalesce(pd.id_local_producao, cast(:ID_LOCAL_PRODUCAO as bigint)) = cast(:ID_LOCAL_PRODUCAO as bigint)
               ) pesd on true
         where ((l.tipo_processo = 'T' and tp.operacao = 'R')
                or (l.tipo_processo = 'M' and tp.operacao in ('R', 'C'))
                or l.tipo_processo <> 'T')
           and tp.id_linha_producao = cast(:ID_LINHA_PRODUCAO as bigint)
           and tp.data_programacao = cast(:DATA_DESOSSA as timestamp(0))
           and (cast(:ID_PROCESSO as bigint) = 0 or coalesce(ordp.id_processo, 0) = cast(:ID_PROCESSO as bigint))
           and coalesce(korva_pcp.pkg_linha_producao_visualizaopturno(ordp.id_tabela_pcp, cast(:ID_LINHA_PRODUCAO as bigint), 'M'), 1) = 1
           and (coalesce(cast(:CONTROLA_PRODUCAO_TERMINAL as integer), 0) = 0
                or exists (select 1
                             from korva_pcp.ordem_producao_terminal opt
                             join korva_pcp.parametro_balanca pb on pb.id_parametro_balanca = opt.id_parametro_balanca
                            where opt.id_ordem_producao = ordp.id_ordem_producao
                              and pb.estacao = :TERMINAL))
        offset 0
      ) m
  ) x
 where cast(:FILTRA_SITUACAO as integer) = 0
    or x.situacao_op in (:PROGRAMADA, :ATIVA, :DESATIVADA)
 order by x.prioridade, x.id_tabela_pcp,
          case when x.codigo_produto ~ '^[0-9]+$' then cast(x.codigo_produto as numeric) end, x.codigo_produto,
          x.id_ordem_producao)";

// The same state rule as the list's middle layer, for one production table.
const char* const SituacaoOrdem = R"(
select case when s.d = 'Iniciada' and s.h not in ('A', 'E') then 'Programada' else s.d end situacao_tabela_pcp
  from (select left(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(cast(:ID_TABELA_PCP as bigint)), 30) d,
               left(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(cast(:ID_TABELA_PCP as bigint)), 1) h
        offset 0) s)";

// The log row (login, server time) and the order's situation 'A', written together.
const char* const Encerramento = R"(
select korva_pcp.pkg_ordem_producao_encerramento_manual(cast(:ID_ORDEM_PRODUCAO as bigint), :DESCRICAO))";

// Closes a table's production entry through the history function with 'E' and the given stop
// reason. Its parameters use lower-case p_ names, unlike the other queries.
const char* const FinalizarEntradaProducao = R"(
select korva_pcp.pkg_historico_horas_tabela_pcp_ativa_desativa(cast(:p_id_tabela_pcp as bigint), :p_motivo_parada, 'E'))";

// A null setting reads as 0. A company without a parameters row still returns no row.
const char* const ProducaoPorLocal = R"(
select coalesce(p.producao_por_local, 0) producao_por_local
  from korva_pcp.parametros p
 where p.codigo_empresa = cast(:codigo_empresa as bigint))";

// Returns the user's production places in id order, possibly several. The user comparison ignores
// case but, unlike Linha, does not trim session_user.
const char* const LocalProducaoUsuario = R"(
select t.id_local_producao
  from korva_pcp.parametros p
  join korva_pcp.local_producao_usuario t on t.id_parametros = p.id_parametros
 where p.codigo_empresa = cast(:codigo_empresa as bigint)
   and upper(t.usuario) = upper(session_user)
 order by t.id_local_producao)";
}
