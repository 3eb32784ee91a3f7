// Statements of the printer graphics dialog and of its preparation at the station.
#include "labels/GrfSql.h"

namespace GrfSql {

const char* const Pacotes = R"(
select 0 selecionado, p.id_pacote_grf, p.descricao
  from korva_pcp.pacote_grf p
 order by p.id_pacote_grf)";

// One row per link: a package used by two layouts comes twice (the pre-selection walks it).
const char* const PacotesDosLayouts = R"(
select g.id_pacote_grf
  from korva_ven.layout_exp_grf g
 where g.id_layout_exp in (select c.numero from korva.clausula_in c where c.chave = 99)
 order by g.id_pacote_grf)";

const char* const LayoutsUtilizados = R"(
select l.id_layout_exp, l.descricao
  from korva_ven.layout_exp l
 where l.id_layout_exp in (select c.numero from korva.clausula_in c where c.chave = 99)
 order by l.id_layout_exp)";

// Q_GrfItem: the files of the marked packages (key 1).
const char* const GrfItem = R"(
select a.id_arquivos_grf, a.id_pacote_grf, a.nome_arquivo, a.arquivo, p.descricao descricao_pacote
  from korva_pcp.arquivos_grf a
  join korva_pcp.pacote_grf p on p.id_pacote_grf = a.id_pacote_grf
 where a.id_pacote_grf in (select c.numero from korva.clausula_in c where c.chave = 1)
 order by a.id_pacote_grf, a.id_arquivos_grf)";

const char* const InsereImpressao = R"(
insert into korva_pcp.arquivos_grf_impressao
       (id_arquivos_grf_impressao, id_arquivos_grf, descricao_pacote, nome_arquivo, data_impressao,
        usuario_impressao, estacao_trabalho, porta_impressao)
values (nextval('korva_pcp.sq_arquivos_grf_impressao'), :id_arquivos_grf, :descricao_pacote,
        trim(:nome_arquivo), localtimestamp(0), trim(current_user), :estacao_trabalho, :porta_impressao))";

// Q_EtiquetasMaterial: the layouts of the materials weighed in an order.
const char* const EtiquetasMaterial = R"(
select distinct m.id_layout_exp
  from korva_pec.pesagem_desossa pd
  join korva_ven.produto p on p.sequencial_produto = pd.sequencial_produto
  join korva_mat.material m on m.codigo_material = p.codigo_material
 where pd.id_ordem_producao = cast(:id_ordem_producao as bigint)
   and m.id_layout_exp is not null)";
}
