// Statements of the second-copy dialog.
#include "labels/Impressao2ViaSql.h"

namespace Impressao2ViaSql {

// Q_Etiqueta: a stock entry still in the plant and not tied to an order's lot.
const char* const Etiqueta = R"(
select le.id_lote_entrada, le.numero_caixa,
       to_char(cast(p.codigo_produto as numeric), '00000') || ' - ' || p.descricao descricao_produto,
       pl.numero_lote, le.data_producao, le.data_validade, le.quantidade, le.tara_total,
       le.tara_embalagem, le.tara_caixa, coalesce(le.peso, 0) + coalesce(le.tara_total, 0) peso_bruto,
       le.peso peso_liquido, le.usuario_criacao,
       case when le.segunda_via = 1 then '2ª VIA' end segunda_via
  from korva_pcp.lote_entrada le
  join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
  left join korva_pcp.parametro_lote pl on pl.id_parametro_lote = le.id_parametro_lote
 where le.id_lote_entrada = cast(:id_lote_entrada as bigint)
   and coalesce(le.expedido, 0) = 0
   and le.id_item_pedido_lote is null)";

// Lists every second-copy reason, with no filter and no order. The quoted aliases become the
// search grid's column headings.
const char* const PesquisaMotivo =
    "SELECT M.ID_MOTIVO_SEGUNDA_VIA \"Código\", M.DESCRICAO \"Descrição\" FROM KORVA_PCP.MOTIVO_SEGUNDA_VIA M";
}
