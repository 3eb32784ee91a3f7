// Statements of the order's label layouts and of the grouped-by-lot search.
#include "station/OrdemLayoutsSql.h"

namespace OrdemLayoutsSql {

// Q_Grf: the printer graphics packages the order's layouts (key 33) use.
const char* const Grf = R"(
select distinct p.id_pacote_grf, p.descricao
  from korva_ven.layout_exp_grf g
  join korva_pcp.pacote_grf p on p.id_pacote_grf = g.id_pacote_grf
 where g.id_layout_exp in (select c.numero from korva.clausula_in c where c.chave = 33)
 order by p.id_pacote_grf)";

// The product's live stock boxes, one row per production table; "Etiqueta" is the
// grouped-by-lot label the reader would deliver for that table and product.
const char* const PesquisaOp = R"(
select le.id_tabela_pcp as "OP/RP",
       min(le.data_producao)::date as "Data Produção",
       to_char(sum(le.peso), 'FM999G999D000') as "Peso",
       'OP' || lpad(le.id_tabela_pcp::text, 9, '0') || lpad(p.codigo_produto, 8, '0') as "Etiqueta"
  from korva_pcp.lote_entrada le
  join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
 where p.codigo_produto = cast(:CODIGO_PRODUTO as varchar)
   and le.id_tabela_pcp is not null
   and coalesce(le.expedido, 0) = 0
   and coalesce(le.cancelado, 0) = 0
 group by le.id_tabela_pcp, p.codigo_produto)";

// The product read again after a search; with a family given, only within the family.
const char* const DescricaoProduto = R"(
select p.descricao
  from korva_ven.produto p
 where p.codigo_produto = cast(:CODIGO_PRODUTO as varchar)
   and (cast(:ID_FAMILIA as bigint) is null
        or exists (select 1 from korva_pcp.familia_materia_prima f
                    where f.codigo_material = p.codigo_material and f.id_familia = cast(:ID_FAMILIA as bigint))))";
}
