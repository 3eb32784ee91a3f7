#pragma once

// A small plant: three lines (deboning without stages, deboning with stages, industrial),
// tables today and yesterday in each state the list tells apart, and a few weighings.
inline const char* ListaFixtureSql = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Empresa Teste');
insert into korva.config_korva (utiliza_rendimento, versao_controle_estoque) values (0, 1);
insert into korva_pcp.parametros (id_parametros, codigo_empresa, controla_producao_terminal, utiliza_controle_paradas,
                                  producao_por_local, tempo_ocioso_ctrl_paradas)
values (1, 1, 0, 1, 0, 30);
insert into korva_pcp.procedencia (id_procedencia, descricao) values (1, 'Abate Próprio');
insert into korva_pcp.familia (id_familia, desc_familia) values (1, 'Traseiro');
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao)
values (101, '10101', 'Picanha'), (102, '9', 'Alcatra'), (103, '10103', 'Fraldinha');
insert into korva_pcp.processo (id_processo, descricao_processo) values (1, 'Desossa'), (2, 'Refile');
insert into korva_pcp.local_producao (id_local_producao, descricao) values (1, 'Sala 1'), (2, 'Sala 2');
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
                                      possui_etapas_producao, exibir_qntd_prog_ent_prod, gera_materia_prima_produto)
values (1, 1, 'A Desossa', 1, 'D', 0, 1, 1),
       (2, 1, 'B Desossa com Etapas', 1, 'D', 1, 1, 0),
       (3, 1, 'C Industrializados', 1, 'I', 0, 0, 1);
insert into korva_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo, sequencia)
values (1, 2, 1, 1), (2, 2, 2, 2);
insert into korva_pcp.usuario_linha_producao (id_linha_producao, usuario)
select id_linha_producao, session_user from korva_pcp.linha_producao;
insert into korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, nome_alias, numero_decimais)
values (1, 1, 'TESTE', 'Mesa Teste', 3);
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, prioridade, id_familia)
values (11, 1, 'Tabela Iniciada', current_date, 1, 1),
       (12, 1, 'Tabela Programada', current_date, 2, 1),
       (13, 1, 'Tabela de Ontem', current_date - 1, 1, 1),
       (21, 2, 'Tabela com Etapas', current_date, 1, 1),
       (31, 3, 'Programada I', current_date, 1, 1),
       (32, 3, 'Ativa I', current_date, 2, 1),
       (33, 3, 'Desativada I', current_date, 3, 1);
insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, situacao, data_inicio, data_fim) values
    (11, 'A', current_date, null),
    (21, 'A', current_date, null),
    (32, 'E', current_date, null),
    (33, 'A', current_date, current_date + time '01:00'),
    (33, 'S', current_date + time '01:00', null);
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, data, quantidade,
                                      codigo_unidade_medida, situacao, sequencial_produto, id_processo, observacao, placa)
values (1101, 11, 1, 1, current_date, 1000, 'KG', 'P', 101, 1, 'Com capa de gordura', 'ABC1D23'),
       (1102, 11, 1, 1, current_date, 50, 'UN', 'A', 102, 2, null, 'ABC1D23'),
       (1201, 12, 1, 1, current_date, 500, 'KG', 'P', 103, null, null, null),
       (1301, 13, 1, 1, current_date - 1, 300, 'KG', 'P', 101, null, null, null),
       (2101, 21, 1, 1, current_date, 100, 'KG', 'P', 101, 1, null, null),
       (2102, 21, 1, 1, current_date, 200, 'KG', 'P', 102, 2, null, null),
       (3101, 31, 1, 1, current_date, 10, 'UN', 'P', 101, null, null, null),
       (3201, 32, 1, 1, current_date, 20, 'UN', 'P', 102, null, null, null),
       (3301, 33, 1, 1, current_date, 30, 'UN', 'P', 103, null, null, null);
insert into korva_pec.pesagem_desossa (id_ordem_producao, peso, nome_terminal, data_movimento, id_local_producao) values
    (1101, 400.5, 'TESTE', localtimestamp(0), null),
    (1101, 799.75, 'TESTE', localtimestamp(0), null),
    (1101, 1000, 'OUTRO', localtimestamp(0), 2),
    (1102, 1, 'TESTE', localtimestamp(0), null),
    (1102, 1, 'TESTE', localtimestamp(0), null),
    (1102, 1, 'TESTE', localtimestamp(0), null);
insert into korva_pcp.categoria_parada (id_categoria_parada, descricao) values (1, 'Manutenção');
insert into korva_pcp.categoria_parada_motivo (id_categoria_parada_motivo, id_categoria_parada, descricao)
values (11, 1, 'Ajuste da balança');
)SQL";
