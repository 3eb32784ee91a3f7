// Statements of the layout export engine.
#include "label_generation/LayoutSql.h"

namespace LayoutSql {

// The layout's statement (BuscaValor's lookup) and Q_Campos in one round trip: one row per
// field in output order, or one row without a field when the layout has none.
const char* const Campos = R"(
select l.sql, r.ordem ordem_registro, c.id_layout_exp_campo, c.ordem, c.tipo, c.formato, c.tamanho,
       c.conteudo, c.nome, r.fixo
  from korva_ven.layout_exp l
  left join (korva_ven.layout_exp_registro r
             join korva_ven.layout_exp_campo c on c.id_layout_exp_registro = r.id_layout_exp_registro)
    on r.id_layout_exp = l.id_layout_exp
 where l.id_layout_exp = cast(:id_layout_exp as bigint)
 order by r.ordem, c.ordem, c.id_layout_exp_campo)";
}
