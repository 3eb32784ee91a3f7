// Statements of the label generator.
#include "label_generation/GeraEtiquetaSql.h"

namespace GeraEtiquetaSql {

// Gives the production line's plant code and company, both read by GerarNumeroCaixa. The id is
// cast to numeric on the server, so it may be bound as text or as a number. When there is no row,
// the caller keeps an empty plant code and an invalid company.
const char* const LinhaProducao = R"(
select codigo_fabrica, codigo_empresa
  from korva_pcp.linha_producao
 where id_linha_producao = cast(:id_linha_producao as numeric))";

// Gives the company's box-number mask and its print-plant switch. Because of the join, a company
// with no row in the company table yields no row here, which leaves the caller with no mask and
// the switch off.
const char* const NumeroEtiqueta = R"(
select n.formato_numero_caixa, n.imprime_empresa, e.sif
  from korva_pcp.parametro_numero_etiqueta n
  join korva_fis.empresa e on e.codigo_empresa = n.codigo_empresa
 where n.codigo_empresa = cast(:codigo_empresa as numeric))";

// Each call takes a fresh sequence value. PostgreSQL sequences are not rolled back, so a label
// that is later undone still uses up its number.
const char* const ProximoNumeroCaixa = "select nextval('korva_pcp.sq_numero_caixa') numero";

// The layout header. novo_layout is coalesced to 0, so a null there counts as a field layout;
// ImprimirEtiquetaLayout takes the ZPL path only when it is 1.
const char* const CabecalhoLayout = R"(
select id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, sql, ativo,
       coalesce(novo_layout, 0) novo_layout
  from korva_ven.layout_exp
 where id_layout_exp = cast(:id_layout_exp as numeric))";

// The layout's fields in output order, with the trimming switch.
const char* const CamposLayout = R"(
select r.ordem ordem_registro, c.tipo, c.formato, c.tamanho, c.conteudo, r.fixo,
       coalesce(c.elimina_espaco_vazio, 0) elimina_espaco_vazio
  from korva_ven.layout_exp_registro r
  join korva_ven.layout_exp_campo c on c.id_layout_exp_registro = r.id_layout_exp_registro
 where r.id_layout_exp = cast(:id_layout_exp as numeric)
 order by r.ordem, c.ordem, c.id_layout_exp_campo)";

// MAQUINA, the line's company and the session's company in one round trip.
const char* const ValoresParametros = R"(
select (select p.id_parametro_balanca
          from korva_pcp.parametro_balanca p
         where upper(p.estacao) = upper(:estacao)
         order by p.id_parametro_balanca
         limit 1) maquina,
       (select l.codigo_empresa
          from korva_pcp.linha_producao l
         where l.id_linha_producao = cast(:id_linha_producao as numeric)) empresa_linha,
       korva.pkg_korva_get_empresa() empresa_conectada)";

// Records that the layout was used. It is called only after a field-layout print has succeeded and
// only for a non-zero layout id.
const char* const RegistraUsoLayout = "select korva_ven.pkg_layout_exp_setar_data_utilizacao(:id_layout_exp)";

// Sets the second-copy flag on every lot row with the box number. It is set to 1 before printing
// and back to 0 when the print fails.
const char* const MarcaSegundaVia = R"(
update korva_pcp.lote_entrada
   set segunda_via = :segunda_via
 where numero_caixa = :numero_caixa)";

// Adds one second-copy history row. It runs only when the flag is being set to 1, never when it is
// cleared.
const char* const InsereSegundaVia = R"(
insert into korva_pcp.segunda_via (id_lote_entrada, id_motivo_segunda_via, estacao)
values (cast(:id_lote_entrada as bigint), cast(:id_motivo_segunda_via as bigint), :estacao))";

// Frees every shelf slot that holds the label's lot, so the slot can take other stock again.
const char* const LiberaPrateleira = R"(
update korva_pcp.item_prateleira
   set id_lote_entrada = null
 where id_lote_entrada = cast(:id_lote_entrada as bigint))";

// The reason carries a two-character step prefix with a dash, such as "03-", before the message.
const char* const CancelaLoteEntrada =
    "select korva_pcp.pkg_lote_entrada_cancelar_impressao(cast(:id_lote_entrada as bigint), :motivo)";

// Clears the reprocessing and cancelled marks on the lot that a reprocessing label replaced.
const char* const RestauraLoteAnterior = R"(
update korva_pcp.lote_entrada
   set reprocessamento = 0, cancelado = 0
 where id_lote_entrada = cast(:id_lote_entrada as bigint))";

// The previous lot's latest ledger row of today (today + 0.99999 day ends at 23:59:59).
const char* const ApagaContaCorrenteHoje = R"(
delete from korva_pcp.conta_corrente_lote
 where id_conta_corrente_lote =
       (select max(c.id_conta_corrente_lote)
          from korva_pcp.conta_corrente_lote c
         where c.id_lote_entrada = cast(:id_lote_entrada as bigint)
           and c.data_criacao between current_date and current_date + interval '86399 seconds'))";

// A badge matches on its first four characters only. Only rows already marked as printed become
// second copies, and the trimmed session user is recorded as the one who asked.
const char* const ClassificacaoSegundaVia = R"(
update korva_pec.registro_abate
   set segunda_via = 1, usuario_segunda_via = btrim(session_user)
 where substr(cracha, 1, 4) = substr(:cracha, 1, 4)
   and data_abate = cast(:data_abate as timestamp)
   and codigo_empresa = cast(:codigo_empresa as numeric)
   and imprimiu = 1)";

// Uses the same badge, date and company match as ClassificacaoSegundaVia, but with no filter on
// imprimiu, so it marks every matching row.
const char* const ClassificacaoImprimiu = R"(
update korva_pec.registro_abate
   set imprimiu = 1
 where substr(cracha, 1, 4) = substr(:cracha, 1, 4)
   and data_abate = cast(:data_abate as timestamp)
   and codigo_empresa = cast(:codigo_empresa as numeric))";

// The job's own session takes the module session's role, company and date style.
const char* const PreparaSessao = R"(
select set_config('role', :papel, false), set_config('datestyle', :estilo, false),
       korva.pkg_korva_set_empresa(:empresa))";
}
