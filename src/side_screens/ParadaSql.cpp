/*
 * SQL texts of the production stop control: a station's open stops, the line's active table by
 * weighing entry or by entry lot, the idle-time parameter, taking over a stop, inserting one, the
 * categories and their motives, and recording a motive with an optional close.
 */
#include "side_screens/ParadaSql.h"

namespace ParadaSql {
// Open stops are the ones with no final time, newest first with the id as tie-break. The left join
// keeps stops whose line is missing, and max() yields at most one station alias per row.
const char* const ParadasAbertas = R"(
select c.id_controle_parada_producao, c.id_linha_producao, c.id_tabela_pcp, c.estacao_trabalho,
       c.data_hora_inicio, c.operador, c.origem_parada, c.data_hora_final, c.id_categoria_parada_motivo,
       l.descricao descricao_linha_producao,
       (select max(pb.nome_alias)
          from korva_pcp.parametro_balanca pb
         where pb.estacao = c.estacao_trabalho
           and pb.codigo_empresa = l.codigo_empresa) descricao_estacao_trabalho
  from korva_pcp.controle_parada_producao c
  left join korva_pcp.linha_producao l on l.id_linha_producao = c.id_linha_producao
 where c.estacao_trabalho = :ESTACAO
   and c.data_hora_final is null
 order by c.data_hora_inicio desc, c.id_controle_parada_producao desc)";

// Newest production table of the line weighed on this terminal: today's when no table is
// given, else only that table.
const char* const OrdemAtivaEntrada = R"(
select t.id_tabela_pcp, t.id_linha_producao
  from korva_pcp.tabela_pcp t
  join korva_pcp.ordem_producao o on o.id_tabela_pcp = t.id_tabela_pcp
  join korva_pec.pesagem_desossa p on p.id_ordem_producao = o.id_ordem_producao
 where t.data_encerramento is null
   and t.id_linha_producao = cast(:ID_LINHA_PRODUCAO as bigint)
   and p.nome_terminal = :NOME_TERMINAL
   and ((cast(:ID_TABELA_PCP as bigint) = 0
         and p.data_movimento >= current_date and p.data_movimento < current_date + 1)
        or t.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint))
 order by p.data_movimento desc
 limit 1)";

// The same rule as OrdemAtivaEntrada, but through the entry lots of the line and terminal by
// production date. An ID_TABELA_PCP of 0 means only today's lots count.
const char* const OrdemAtivaSaida = R"(
select t.id_tabela_pcp, t.id_linha_producao
  from korva_pcp.tabela_pcp t
  join korva_pcp.lote_entrada le on le.id_tabela_pcp = t.id_tabela_pcp
 where t.data_encerramento is null
   and t.id_linha_producao = cast(:ID_LINHA_PRODUCAO as bigint)
   and le.id_linha_producao = t.id_linha_producao
   and le.nome_terminal = :NOME_TERMINAL
   and ((cast(:ID_TABELA_PCP as bigint) = 0
         and le.data_producao >= current_date and le.data_producao < current_date + 1)
        or t.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint))
 order by le.data_producao desc
 limit 1)";

const char* const TempoOcioso = R"(
select tempo_ocioso_ctrl_paradas from korva_pcp.parametros where codigo_empresa = :EMPRESA)";

const char* const AssumeParada = R"(
update korva_pcp.controle_parada_producao set operador = :OPERADOR
 where id_controle_parada_producao = :ID)";

// The id comes from a sequence, and the final time and motive stay null, so the new row is one of
// the open stops ParadasAbertas lists.
const char* const InsereParada = R"(
insert into korva_pcp.controle_parada_producao (id_controle_parada_producao, id_linha_producao,
       id_tabela_pcp, estacao_trabalho, data_hora_inicio, operador, origem_parada)
values (nextval('korva_pcp.sq_controle_parada_producao'), :ID_LINHA_PRODUCAO, :ID_TABELA_PCP,
        :ESTACAO_TRABALHO, :DATA_HORA_INICIO, :OPERADOR, :ORIGEM_PARADA))";

const char* const Categorias = R"(
select id_categoria_parada, descricao from korva_pcp.categoria_parada order by descricao)";

const char* const Motivos = R"(
select id_categoria_parada_motivo, descricao from korva_pcp.categoria_parada_motivo
 where id_categoria_parada = :ID_CATEGORIA_PARADA order by descricao)";

// ENCERRAR 1 also closes the stop at the server's time truncated to seconds; any other value keeps
// the final time, so a motive can be recorded without ending the stop.
const char* const GravaMotivo = R"(
update korva_pcp.controle_parada_producao set operador = :OPERADOR,
       data_hora_final = case when :ENCERRAR = 1 then localtimestamp(0) else data_hora_final end,
       id_categoria_parada_motivo = :ID_CATEGORIA_PARADA_MOTIVO
 where id_controle_parada_producao = :ID)";
}
