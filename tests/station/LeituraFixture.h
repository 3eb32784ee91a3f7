#pragma once
// Labels for the station's plant (on top of EstacaoFixtureSql): a storeroom and a returns
// storeroom, barcode parameters for 10-, 9- and 16-character labels, two slaughter records,
// hook racks 5 (a weighed box in the middle) and 6 (an expired box in the middle), single boxes
// (plain, quartered, weighed, blocked, in returns, with a short number) and the quarter labels'
// own boxes. The plant is not EU-enabled and the orders have no sales orders: the carcasses
// meet no destination demands here (those have their own suite).
inline const char* LeituraFixtureSql = R"SQL(
insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, devolucao, descricao)
values (10, 1, 0, 'Câmara de Matéria-Prima'), (20, 1, 1, 'Devolução');
insert into korva_ven.parametros_vendas (codigo_empresa, almoxarifado_devolucao) values (1, 20);
update korva_pcp.linha_producao set bloqueia_materia_prima_vencida = 1;
update korva_pec.parametros set habilitado_ue = 0;
insert into korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) values (1, 10), (2, 9), (3, 16);
insert into korva_pcp.item_parametro_codigo_barras (id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos)
values (1, 'NUMERO_CAIXA', 1, 10), (2, 'NUMERO_CAIXA', 3, 8), (3, 'NUMERO_CAIXA', 1, 16);
insert into korva_pec.especie_gado (id_especie_gado, descricao_especie_gado) values (1, 'Bovino');
insert into korva_pec.lote_abate (id_lote_abate, numero_lote, sequencia) values (1, 500, 1);
insert into korva_pec.registro_abate (id_registro_abate, id_carcaca_pesagem, id_lote_abate, data_abate, sequencia_abate,
                                      id_especie_gado, codigo_empresa)
values (77, 7700, 1, current_date - 1, 12, 1, 1), (80, 8000, 1, current_date - 1, 13, 1, 1);
insert into korva_pcp.gancheira (id_gancheira) values (5), (6);
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, codigo_almoxarifado,
                                    liberado, bloqueado, expedido, cancelado, id_gancheira, data_validade)
values (9001, '1000000001', 101, 10.2, 1, 10, 1, 0, 0, 0, 5, current_date + 30),
       (9002, '1000000002', 101, 10.4, 1, 10, 1, 0, 0, 0, 5, current_date + 30),
       (9003, '1000000003', 101, 10.6, 1, 10, 1, 0, 0, 0, 5, current_date + 30),
       (9011, '1000000011', 101, 11.0, 1, 10, 1, 0, 0, 0, 6, current_date + 30),
       (9012, '1000000012', 101, 11.2, 1, 10, 1, 0, 0, 0, 6, current_date - 2),
       (9013, '1000000013', 101, 11.4, 1, 10, 1, 0, 0, 0, 6, current_date + 30),
       (9020, '1000000020', 101, 10.0, 1, 10, 1, 0, 0, 0, null, current_date + 30),
       (9021, '1000000021', 101, 10.0, 1, 10, 1, 0, 0, 0, null, current_date + 30),
       (9022, '1000000022', 101, 10.0, 1, 10, 1, 0, 0, 0, null, current_date + 30),
       (9040, '1000000040', 101, 10.0, 1, 10, 1, 1, 0, 0, null, current_date + 30),
       (9050, '1000000050', 101, 10.0, 1, 20, 1, 0, 0, 0, null, current_date + 30),
       (9030, '1234567', 101, 10.0, 1, 10, 1, 0, 0, 0, null, current_date + 30);
insert into korva_pcp.lote_entrada (numero_caixa, sequencial_produto, peso, quantidade, codigo_almoxarifado, liberado,
                                    bloqueado, expedido, cancelado, data_validade)
select e, 101, 10.0, 1, 10, 1, 0, 0, 0, current_date + 30
  from unnest(array['R000000000007711', 'R0000000000077A1', 'R000000000007721', 'R0000000000077B1',
                    'R000000000008011', 'R000000000008012', 'R000000000008013', 'R000000000008021']) e;
insert into korva_pcp.quarteio (id_lote_entrada, id_registro_abate, banda, tipo_peca, id_carcaca_pesagem)
values (9021, 77, 1, 2, 7700);
insert into korva_pcp.historico_bloqueio_lote_entrada (id_lote_entrada, codigo_setor, descricao_setor, codigo_motivo,
                                                        descricao_motivo)
values (9040, 3, 'Qualidade', 7, 'Hematoma');
insert into korva_pec.pesagem_desossa (numero, id_ordem_producao, peso, sequencial_produto, forma_entrada, data_movimento,
                                       id_lote_entrada)
values (3, 1101, 10.4, 101, 'L', localtimestamp(0), 9002), (4, 1101, 10.0, 101, 'L', localtimestamp(0), 9022);
)SQL";
