#pragma once
// Weighings of order 1101 to reverse, on top of the station's fixture: boxes of the company's
// storeroom read by traceability label or box number, a box weighed twice by label, a shipped
// box, a box bound to an order lot, a box weighed in another order, a composite box, and two
// hook racks (77 with a box never weighed, 78 whole). Each weighing has its ledger rows and
// keeps the label read (a box read by label records its number).
inline const char* EstornoFixtureSql = R"SQL(
insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) values (1, 1, 'Produção');
insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa) values (1, 321, 'Lote 321', 1);
insert into korva_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) values (1, 0);
insert into korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) values (12, 12), (16, 16);
insert into korva_pcp.item_parametro_codigo_barras (id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos)
values (12, 'NUMERO_CAIXA', 1, 12), (16, 'ID_REGISTRO_ABATE', 2, 13);
insert into korva_ven.recepcao_produto (id_recepcao_produto) values (1);
insert into korva_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, sequencial_produto_origem)
values (1, 1, 101, 103);
insert into korva_pcp.gancheira (id_gancheira, sequencial_produto, data_criacao, usuario_criacao)
values (77, 101, current_date, 'balanceiro'), (78, 101, current_date, 'balanceiro');
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, tara_total, quantidade,
       tipo_movimento, especie_movimento, data_producao, codigo_almoxarifado, id_parametro_lote, id_linha_producao,
       desossa, expedido, cancelado, data_cancelamento, usuario_cancelamento, id_item_pedido_lote, id_gancheira,
       id_item_recepcao_produto)
values (5001, 'CX0000000001', 101, 10.5, 0.5, 1, 7, 'ENT', current_date, 1, 1, 1, 0, 0, 1, current_date, 'balanceiro', null, null, null),
       (5002, 'CX0000000002', 101, 11, 0.5, 2, 7, 'ENT', current_date, 1, 1, 1, 0, 0, 1, current_date, 'balanceiro', null, null, null),
       (5003, 'CX0000000003', 101, 12, 0.5, 1, 7, 'ENT', current_date, 1, 1, 1, 0, 1, 1, current_date, 'balanceiro', null, null, null),
       (5004, 'CX0000000004', 101, 13, 0.5, 1, 7, 'ENT', current_date, 1, 1, 1, 0, 0, 1, current_date, 'balanceiro', 1, null, null),
       (5005, 'CX0000000005', 102, 14, 0.5, 1, 7, 'ENT', current_date, 1, 1, 1, 0, 0, 1, current_date, 'balanceiro', null, null, null),
       (5006, 'CX0000000006', 103, 15, 0.5, 1, 7, 'ENT', current_date, 1, 1, 1, 0, 0, 1, current_date, 'balanceiro', null, null, 1),
       (5011, 'CX0000000011', 101, 9, 0.5, 1, 7, 'ENT', current_date, 1, 1, 1, 0, 0, 1, current_date, 'balanceiro', null, 77, null),
       (5012, 'CX0000000012', 101, 9, 0.5, 1, 7, 'ENT', current_date, 1, 1, 1, 0, 0, 1, current_date, 'balanceiro', null, 77, null),
       (5013, 'CX0000000013', 101, 9, 0.5, 1, 7, 'ENT', current_date, 1, 1, 1, 0, 0, 0, null, null, null, 77, null),
       (5021, 'CX0000000021', 101, 8, 0.5, 1, 7, 'ENT', current_date, 1, 1, 1, 0, 0, 1, current_date, 'balanceiro', null, 78, null),
       (5022, 'CX0000000022', 101, 8, 0.5, 1, 7, 'ENT', current_date, 1, 1, 1, 0, 0, 1, current_date, 'balanceiro', null, 78, null);
insert into korva_pec.pesagem_desossa (id_pesagem_desossa, numero, id_ordem_producao, peso, sequencial_produto, forma_entrada,
       id_lote_entrada, etiqueta_rastreabilidade, data_movimento, sq_conta_corrente_saida)
values (9001, 3, 1101, 10, 101, 'A', 5001, 'R000000000012311', localtimestamp(0), 1),
       (9002, 4, 1101, 5, 101, 'L', 5002, 'CX0000000002', localtimestamp(0), 1),
       (9003, 5, 1101, 6, 101, 'L', 5002, 'CX0000000002', localtimestamp(0), 1),
       (9004, 6, 1101, 12, 101, 'L', 5003, 'CX0000000003', localtimestamp(0), 1),
       (9005, 7, 1101, 13, 101, 'L', 5004, 'CX0000000004', localtimestamp(0), 1),
       (9006, 1, 1102, 14, 102, 'A', 5005, 'R000000000012321', localtimestamp(0), 1),
       (9007, 8, 1101, 15, 101, 'L', 5006, 'CX0000000006', localtimestamp(0), 1),
       (9011, 9, 1101, 9, 101, 'A', 5011, 'CX0000000011', localtimestamp(0), 1),
       (9012, 10, 1101, 9, 101, 'A', 5012, 'CX0000000012', localtimestamp(0), 1),
       (9021, 11, 1101, 8, 101, 'A', 5021, 'CX0000000021', localtimestamp(0), 1),
       (9022, 12, 1101, 8, 101, 'A', 5022, 'CX0000000022', localtimestamp(0), 1);
insert into korva_ven.conta_corrente_produto (id_pesagem_desossa, operacao, id_lote_entrada, quantidade)
select p.id_pesagem_desossa, o.operacao, p.id_lote_entrada, p.peso
  from korva_pec.pesagem_desossa p cross join (values ('S'), ('E')) o(operacao)
 where p.id_pesagem_desossa >= 9000;
insert into korva_ven.conta_corrente_produto (id_pesagem_desossa, operacao, id_lote_entrada, quantidade)
values (null, 'E', 5013, 9);
)SQL";
