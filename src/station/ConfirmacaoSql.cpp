// Statements of the weighing confirmation; the write of a piece is one server function.
#include "station/ConfirmacaoSql.h"

namespace ConfirmacaoSql {

// The order's production table state and the product being weighed.
const char* const Contexto = R"(
select t.situacao situacao_tabela, p.sequencial_produto, p.descricao, p.peso_bruto
  from (select 1) k
  left join korva_pcp.tabela_pcp t on t.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint)
  left join korva_ven.produto p on p.codigo_produto = cast(:CODIGO_PRODUTO as varchar))";

// Q_Lote: the lot parameter allowed to the user, to the species and (with yield control in the
// installation) to the order's family.
const char* const Lote = R"(
select pl.id_parametro_lote, pl.numero_lote, pl.descricao
  from korva_pcp.parametro_lote pl
 where pl.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
   and (cast(:ID_PARAMETRO_LOTE as bigint) = 0 or pl.id_parametro_lote = cast(:ID_PARAMETRO_LOTE as bigint))
   and exists (select 1 from korva_pcp.parametro_lote_usuario u
                where u.id_parametro_lote = pl.id_parametro_lote and u.usuario = cast(:USUARIO as varchar))
   and exists (select 1 from korva_pcp.parametro_lote_especie e
                where e.id_parametro_lote = pl.id_parametro_lote and e.id_especie_gado = cast(:ID_ESPECIE as bigint))
   and (coalesce((select c.utiliza_rendimento from korva.config_korva c limit 1), 0) = 0
        or exists (select 1 from korva_pcp.familia_lote f
                    where f.id_parametro_lote = pl.id_parametro_lote and f.id_familia = cast(:ID_FAMILIA as bigint))))";

// The id is taken from the sequence before the piece is written, so it can be passed to the server
// function as p_id_pesagem_desossa and kept when the commit goes unanswered. PostgreSQL never
// hands out a sequence value twice, even when the surrounding transaction rolls back, so an id
// reused by a later confirmation cannot coincide with one another terminal received.
const char* const ReservaIdPesagem = R"(
select nextval('korva_pec.sq_pesagem_desossa') id)";

// The whole write of a piece happens inside this one server function, called with named notation
// so each bound value is matched to its parameter by name rather than by position. Every
// placeholder carries an explicit cast, so a null bound value still reaches the function with the
// declared type; the null tare from taraGancheiraPeca, for example, arrives as a null numeric.
// Weights and tares are cast to numeric and the production date to date. select * hands back
// whatever columns the function returns, read by the caller.
const char* const GravaPeca = R"(
select * from korva_pec.confirmar_pesagem_peca(
    p_id_pesagem_desossa       => cast(:ID_PESAGEM_DESOSSA as bigint),
    p_id_ordem_producao        => cast(:ID_ORDEM_PRODUCAO as bigint),
    p_peso                     => cast(:PESO as numeric),
    p_forma_entrada_indice     => cast(:FORMA_ENTRADA as integer),
    p_id_qualidade_carcaca     => cast(:ID_QUALIDADE_CARCACA as bigint),
    p_id_tipificacao_gado      => cast(:ID_TIPIFICACAO_GADO as bigint),
    p_id_especie_gado          => cast(:ID_ESPECIE_GADO as bigint),
    p_usuario                  => cast(:USUARIO as varchar),
    p_sequencial_produto       => cast(:SEQUENCIAL_PRODUTO as bigint),
    p_controle_rendimento      => cast(:CONTROLE_RENDIMENTO as integer),
    p_id_parametro_lote        => cast(:ID_PARAMETRO_LOTE as bigint),
    p_hora_inicio_dia          => cast(:HORA_INICIO_DIA as varchar),
    p_id_local_producao        => cast(:ID_LOCAL_PRODUCAO as bigint),
    p_id_lote_entrada          => cast(:ID_LOTE_ENTRADA as bigint),
    p_id_endereco_almoxarifado => cast(:ID_ENDERECO_ALMOXARIFADO as bigint),
    p_id_registro_abate        => cast(:ID_REGISTRO_ABATE as bigint),
    p_etiqueta                 => cast(:ETIQUETA as varchar),
    p_banda                    => cast(:BANDA as integer),
    p_tipo_peca                => cast(:TIPO_PECA as integer),
    p_id_carcaca_pesagem       => cast(:ID_CARCACA_PESAGEM as bigint),
    p_tara_gancheira           => cast(:TARA_GANCHEIRA as numeric),
    p_gancheira_etiquetas      => cast(:GANCHEIRA_ETIQUETAS as integer),
    p_tara_carretilha          => cast(:TARA_CARRETILHA as numeric),
    p_tara_gancheira_produto   => cast(:TARA_GANCHEIRA_PRODUTO as numeric),
    p_tara_carretilha_produto  => cast(:TARA_CARRETILHA_PRODUTO as numeric),
    p_tara_balancim            => cast(:TARA_BALANCIM as numeric),
    p_tara_total               => cast(:TARA_TOTAL as numeric),
    p_nome_terminal            => cast(:NOME_TERMINAL as varchar),
    p_id_recipiente_industrial => cast(:ID_RECIPIENTE_INDUSTRIAL as bigint),
    p_peso_recipiente          => cast(:PESO_RECIPIENTE as numeric),
    p_qtde_vara                => cast(:QTDE_VARA as integer),
    p_tara_total_vara          => cast(:TARA_TOTAL_VARA as numeric),
    p_id_linha_producao        => cast(:ID_LINHA_PRODUCAO as bigint),
    p_forma_movimentacao       => cast(:FORMA_MOVIMENTACAO as varchar),
    p_data_producao            => cast(:DATA_PRODUCAO as date),
    p_produto_composto         => cast(:PRODUTO_COMPOSTO as integer),
    p_id_lote_entrada_composto => cast(:ID_LOTE_ENTRADA_COMPOSTO as bigint),
    p_id_tabela_pcp_tendal     => cast(:ID_TABELA_PCP_TENDAL as bigint),
    p_id_familia               => cast(:ID_FAMILIA as bigint),
    p_operacao                 => cast(:OPERACAO as varchar)))";

// Q_NumeroPesagem: the number the order's next weighing gets.
const char* const NumeroPesagem = R"(
select coalesce(max(p.numero), 0) + 1 numero
  from korva_pec.pesagem_desossa p
 where p.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint))";

// Q_AtualizaOrdemProducao
const char* const AtualizaOrdemProducao = R"(
update korva_pcp.ordem_producao
   set situacao = 'P'
 where id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint))";

}
