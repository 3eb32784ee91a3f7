// Statements of the layout export engine.
#include "label_generation/LayoutSql.h"

namespace LayoutSql {

// Q_Campos: one row per field, in output order.
const char* const Campos = R"(
select r.ordem ordem_registro, c.id_layout_exp_campo, c.ordem, c.tipo, c.formato, c.tamanho,
       c.conteudo, c.nome, r.fixo
  from korva_ven.layout_exp_campo c
  join korva_ven.layout_exp_registro r on r.id_layout_exp_registro = c.id_layout_exp_registro
 where r.id_layout_exp = cast(:id_layout_exp as bigint)
 order by r.ordem, c.ordem, c.id_layout_exp_campo)";

// BuscaValor's lookup of the layout's statement, on the engine's own connection.
const char* const SqlLayout = R"(
select sql from korva_ven.layout_exp where id_layout_exp = cast(:id_layout_exp as bigint))";
}
