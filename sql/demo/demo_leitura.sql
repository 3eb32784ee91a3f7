-- Demo plant for label reading: the demo terminal's serial reader (the reader simulator),
-- Tendal boxes to read in "Leitor" on the Tendal line's order 30101 (product 20001), with
-- boxes that are refused for each reason, two hook racks, a slaughter record with its
-- quarterings and quarter labels, and the returns storeroom. Run after demo_data.sql.
--
-- The reader simulator's labels (scripts/demo.sh), in order, and what the station says:
--   000000701001   accepted: weighed with its own weight
--   000000702001   "Operação não permitida! Produto com data validade vencida (...)! Verifique!"
--   000000703001   "Operação não permitida! Esse produto foi bloqueado pelo Setor: ..."
--   000000704001   "Operação não Permitida! Etiqueta se Encontra no Almoxarifado Devolução: ..."
--   000000705001   "Etiqueta já lida na Desossa!"
--   000000706001   "Etiqueta não pertence ao produto selecionado! Etiqueta do produto 20002 - ..."
--   G701           hook rack: both boxes weighed in one transaction
--   G702           hook rack with a weighed box: nothing of it is kept
--   00000070       "Etiqueta não localizada no estoque!" (no box number of that length)
--   RP000000301000020001  grouped by lot: needs "Leitor e Balança"
--   R100000000000411      quarter label: needs "Leitor e Balança"

\set ON_ERROR_STOP 1
set client_min_messages = warning;
begin;

-- The demo terminal reads labels from a serial reader on COM2, packets ending in CR LF.
update korva_pcp.parametro_balanca
   set tipo_leitor = 'S', porta_leitor = 'COM2', string_inicio_leitor = '', string_fim_leitor = chr(13) || chr(10)
 where estacao = 'DEMO-TERMINAL' and codigo_empresa = 1;

-- Expired raw material is refused on the Tendal line.
update korva_pcp.linha_producao set bloqueia_materia_prima_vencida = 1 where id_linha_producao = 3;

insert into korva_ven.parametros_vendas (codigo_empresa, almoxarifado_devolucao) values (1, 12), (2, 21)
on conflict (codigo_empresa) do update set almoxarifado_devolucao = excluded.almoxarifado_devolucao;

-- Quarter labels: "R", the slaughter record (13), band, piece.
insert into korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) values (16, 16)
on conflict do nothing;
insert into korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos) values
    (16, 16, 'NUMERO_CAIXA', 1, 16)
on conflict do nothing;

insert into korva_pec.lote_abate (id_lote_abate, numero_lote, sequencia, id_destino_abate) values (7, 2407, 1, 1)
on conflict do nothing;
insert into korva_pec.registro_abate (id_registro_abate, id_carcaca_pesagem, id_lote_abate, data_abate, sequencia_abate,
                                      procedencia_final, procedencia_final_b, numero_brinco, id_dia, id_idade,
                                      id_especie_gado, id_tipificacao_gado, id_qualidade_carcaca, id_endereco_almoxarifado,
                                      resultado_classificacao, a1, a2, a3, b1, b2, b3, cracha, codigo_empresa, imprimiu) values
    (1000000000004, 5004, 7, current_date - 1, 4, 1, 1, 'BR0004', 1, 1, 1, 2, 1, 101, 'AA', 0, 0, 0, 0, 0, 0, '0007', 1, 1)
on conflict (id_registro_abate) do update set data_abate = excluded.data_abate, a1 = 0, b1 = 0;

insert into korva_pcp.gancheira (id_gancheira, sequencial_produto, data_criacao, usuario_criacao) values
    (701, 201, current_date - 1, 'operador'), (702, 201, current_date - 1, 'operador')
on conflict (id_gancheira) do update set data_desmontagem = null, usuario_desmontagem = null;

delete from korva_pec.pesagem_desossa where id_lote_entrada between 7001 and 7099;
delete from korva_pcp.quarteio where id_lote_entrada between 7001 and 7099;
delete from korva_pcp.historico_bloqueio_lote_entrada where id_lote_entrada between 7001 and 7099;
delete from korva_pcp.lote_entrada where id_lote_entrada between 7001 and 7099;

insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tipo_movimento,
                                    especie_movimento, data_producao, data_validade, data_abate, codigo_sif,
                                    codigo_almoxarifado, id_endereco_almoxarifado, id_gancheira, liberado, bloqueado,
                                    expedido, cancelado, usuario_criacao)
select b.id, b.caixa, b.produto, b.peso, 1, 1, 'ENT', current_date - 1, current_date + b.validade, current_date - 1, '1234',
       b.almoxarifado, 101, b.gancheira, 1, b.bloqueado, 0, 0, 'operador'
  from (values (7001, '000000701', 201, 107.300, 6, 10, null, 0),
               (7002, '000000702', 201, 109.100, -3, 10, null, 0),
               (7003, '000000703', 201, 110.400, 6, 10, null, 1),
               (7004, '000000704', 201, 105.800, 6, 12, null, 0),
               (7005, '000000705', 201, 108.000, 6, 10, null, 0),
               (7006, '000000706', 202, 89.600, 6, 10, null, 0),
               (7011, '000000711', 201, 106.200, 6, 10, 701, 0),
               (7012, '000000712', 201, 108.700, 6, 10, 701, 0),
               (7021, '000000721', 201, 107.900, 6, 10, 702, 0),
               (7022, '000000722', 201, 108.300, 6, 10, 702, 0),
               (7031, 'R100000000000411', 201, 106.500, 6, 10, null, 0),
               (7032, 'R100000000000421', 201, 107.100, 6, 10, null, 0))
       b(id, caixa, produto, peso, validade, almoxarifado, gancheira, bloqueado);

insert into korva_pcp.quarteio (id_lote_entrada, id_registro_abate, banda, tipo_peca, id_carcaca_pesagem, sequencial_produto,
                                codigo_almoxarifado, peso, origem, data_movimentacao) values
    (7031, 1000000000004, 1, 1, 5004, 201, 10, 106.500, 'D', current_date - 1),
    (7032, 1000000000004, 2, 1, 5004, 201, 10, 107.100, 'D', current_date - 1);

insert into korva_pcp.historico_bloqueio_lote_entrada (id_lote_entrada, codigo_setor, descricao_setor, codigo_motivo,
                                                       descricao_motivo, usuario_bloqueio)
values (7003, 3, 'Garantia da Qualidade', 14, 'Contaminação visível', 'supervisor');

-- Already weighed: box 705 alone and the second box of rack 702.
insert into korva_pec.pesagem_desossa (numero, id_ordem_producao, peso, sequencial_produto, usuario, data_movimento,
                                       forma_entrada, id_lote_entrada, nome_terminal)
select coalesce((select max(numero) from korva_pec.pesagem_desossa where id_ordem_producao = 30101), 0) + n,
       30101, peso, 201, 'operador', localtimestamp(0), 'L', id, 'DEMO-TERMINAL'
  from (values (1, 7005, 108.000), (2, 7022, 108.300)) w(n, id, peso);

commit;
