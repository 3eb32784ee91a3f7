// Statements of the ZPL label templates.
#include "label_generation/EtiquetaZplSql.h"

namespace EtiquetaZplSql {

// The station's printer resolution code, under the session's current company.
const char* const Resolucao = R"(
select resolucao_impressora_zebra
  from korva_pcp.parametro_balanca
 where codigo_empresa = korva.pkg_korva_get_empresa()
   and estacao = :estacao
 order by id_parametro_balanca)";

const char* const Layout = R"(
select sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi
  from korva_ven.layout_exp
 where id_layout_exp = cast(:id_layout_exp as numeric)
   and novo_layout = 1)";
}
