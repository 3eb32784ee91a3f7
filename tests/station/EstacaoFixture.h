/*
 * Builds a small plant in SQL for the station tests, with lines, tables, orders, products,
 * weighings, the session user's permissions and terminal TESTE's scale settings, and gives the
 * station context for one of its orders. contextoFixture has to repeat the values stored in that
 * SQL, so a change on one side needs the same change on the other. Its defaults assume order 1101;
 * orders 1102 and 2101 change only the fields that differ for them.
 */
#pragma once
#include "station/ContextoEstacao.h"

#include <QDate>

// A small plant for the station: one deboning line, a started table with two items (one a
// product using an industrial recipient), an industrial table, products with tares, the
// test user's permissions and a terminal "TESTE" whose scale items each test adds.
inline const char* EstacaoFixtureSql = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Empresa Teste');
insert into korva.config_korva (utiliza_rendimento, versao_controle_estoque) values (0, 1);
insert into korva_pcp.parametros (id_parametros, codigo_empresa, controla_producao_terminal, utiliza_controle_paradas,
                                  producao_por_local, limite_peso_minimo, limite_peso_maximo, pecas_maxima_gancheira,
                                  tara_fixa_desossa, tara_carretilha, tara_gancheira, utiliza_controle_producao,
                                  reclas_produtos_entr_desossa)
values (1, 1, 0, 0, 0, 10, 20, 8, 0, 0, 0, 0, 0);
insert into korva_pec.parametros (codigo_empresa, habilitado_ue) values (1, 1);
insert into korva_pcp.procedencia (id_procedencia, descricao) values (1, 'Abate Próprio');
insert into korva_pcp.familia (id_familia, desc_familia) values (1, 'Traseiro');
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto, tara_carretilha, tara_gancheira,
                               tara_balancim, tara_vara, utiliza_recipiente_industrial)
values (101, '10101', 'Picanha', 10, 0, 0, 0.5, 0, 0),
       (102, '10102', 'Carne Moída', 20, 0, 0, 0, 0.125, 1),
       (103, '10103', 'Hambúrguer', 2, 0, 0, 0, 0, 0);
insert into korva_mat.material (codigo_material, descricao) values (1, 'Carne bovina');
insert into korva_pcp.familia_materia_prima (id_familia, codigo_material) values (1, 1);
update korva_ven.produto set codigo_material = 1;
insert into korva_pcp.recipiente_industrial (id_recipiente_industrial, codigo, descricao, peso)
values (1, 1, 'Caixa Plástica', 2.0), (2, 2, 'Carrinho Inox', 35.5);
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
                                      possui_etapas_producao, forma_entrada_padrao, permitir_subst_mp_ent_prod)
values (1, 1, 'Desossa', 1, 'D', 0, 'B', 0), (2, 1, 'Industrializados', 1, 'I', 0, 'B', 0);
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, prioridade, id_familia,
                                  origem, operacao)
values (11, 1, 'Desossa Turno A', current_date, 1, 1, 'P', 'C'),
       (21, 2, 'Hambúrguer', current_date, 1, 1, 'I', 'C');
insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, situacao, data_inicio, data_fim)
values (11, 'A', current_date, null), (21, 'A', current_date, null);
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, data, quantidade,
                                      codigo_unidade_medida, situacao, sequencial_produto)
values (1101, 11, 1, 1, current_date, 100, 'KG', 'P', 101),
       (1102, 11, 1, 1, current_date, 30, 'UN', 'P', 102),
       (2101, 21, 1, 1, current_date, 500, 'CX', 'P', 103);
insert into korva_pec.pesagem_desossa (numero, id_ordem_producao, peso, sequencial_produto, forma_entrada, data_movimento)
values (1, 1101, 12.5, 101, 'B', localtimestamp(0)), (2, 1101, 7.5, 101, 'M', localtimestamp(0)),
       (1, 2101, 40, 103, null, localtimestamp(0));
insert into korva_rh.funcionario (username, permite_pesagem_desossa_manual, permitir_pesagem_desossa_aut,
                                  pesagem_desossa_manual, pesagem_desossa_leitor)
values (session_user, 1, 1, 1, 1);
insert into korva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, descricao_balanca)
values (1, 'TOLEDO', 'F', 'Toledo'), (2, 'GENERICA', 'G', 'Genérica'), (3, 'TOLEDO', 'F', 'Toledo Prix');
insert into korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, nome_alias, balanca,
        numero_decimais, tamanho_string, posicoes_peso, posicoes_estab, inicio_string, fim_string, caracter_estab,
        tipo_leitor, terminal_sem_porta_serial)
values (1, 1, 'TESTE', 'Mesa Teste', 'TOLEDO', 3, 6, 5, 3, 2, 13, 'E', 'L', 0);
)SQL";

// What the list would hand over for order 1101 (or another) of the fixture.
inline ContextoEstacao contextoFixture(qint64 ordem = 1101)
{
    ContextoEstacao c;
    c.codigoEmpresa = 1;
    c.idLinhaProducao = ordem == 2101 ? 2 : 1;
    c.tipoProcesso = ordem == 2101 ? QStringLiteral("I") : QStringLiteral("D");
    c.formaEntradaPadrao = QStringLiteral("B");
    c.idOrdemProducao = ordem;
    // The table id is the order's hundreds: 1101 and 1102 give 11 and 2101 gives 21, matching the
    // fixture's orders.
    c.idTabelaPcp = ordem / 100;
    // current_date in the fixture and today's date here agree only while a test stays within one
    // day.
    c.data = QDate::currentDate();
    c.dataProducao = QDate::currentDate();
    c.origem = ordem == 2101 ? QStringLiteral("I") : QStringLiteral("P");
    c.operacao = QStringLiteral("C");
    c.situacao = QStringLiteral("P");
    // These match the open history rows (A) and the orders' situation (P) inserted above.
    c.situacaoTabelaPcp = QStringLiteral("Iniciada");
    c.situacaoHistorico = QStringLiteral("A");
    c.idFamilia = 1;
    c.descFamilia = QStringLiteral("Traseiro");
    // The product codes match each order's product in the fixture: 102 is 10102, 103 is 10103 and
    // 101 is 10101.
    c.codigoProduto = ordem == 1102 ? QStringLiteral("10102") : ordem == 2101 ? QStringLiteral("10103") : QStringLiteral("10101");
    c.nomeTerminal = QStringLiteral("TESTE");
    c.aliasTerminal = QStringLiteral("Mesa Teste");
    // The decimal places and the fixed scale fields below repeat terminal TESTE's
    // parametro_balanca row: TOLEDO, start 2, end 13, 3 stability positions, 5 weight positions,
    // length 6 and stability character E.
    c.numeroDecimais = 3;
    c.parametroBalanca = true;
    c.balancaFixa.balanca = QStringLiteral("TOLEDO");
    c.balancaFixa.inicioString = 2;
    c.balancaFixa.fimString = 13;
    c.balancaFixa.posicoesEstab = 3;
    c.balancaFixa.posicoesPeso = 5;
    c.balancaFixa.tamanhoString = 6;
    c.balancaFixa.caracterEstab = QStringLiteral("E");
    return c;
}
