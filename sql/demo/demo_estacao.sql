-- Demo plant for the weighing station: a deboning line weighed on the scale (no slaughter
-- date on its orders, so the station opens on "Balança"), products with tares and weight
-- limits, recipients, and the demo terminal's scales in each format. The terminal's default
-- scale is the simulator on 127.0.0.1:5001 (scripts/demo.sh). Run after demo_data.sql.

\set ON_ERROR_STOP 1
set client_min_messages = warning;
begin;

-- The simulator's TOLEDO strings mark a stable reading with 'E'.
update korva_pcp.parametro_balanca set caracter_estab = 'E' where estacao = 'DEMO-TERMINAL';
update korva_pcp.parametro_balanca_item set caracter_estab = 'E', inicio_string = 2, fim_string = 13, numero_decimais = 3
 where id_parametro_balanca_item in (1, 2);

-- Tares and limits: a rack tare on Picanha, a balance beam on Contra Filé; the fixed tares
-- stay off so the operator may change them.
update korva_ven.produto set tara_gancheira = 1.500 where sequencial_produto = 101;
update korva_ven.produto set tara_balancim = 0.350 where sequencial_produto = 102;
update korva_ven.produto set tara_vara = 0.150 where sequencial_produto = 301;

insert into korva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso, posicao_inicio_seq_pesagem,
                               tamanho_seq_pesagem, descricao_balanca) values
    (4, 'DIGITRON', 'F', 0, null, null, 'Digitron UL - Mesa 2'),
    (5, 'TOLEDO', 'F', 0, null, null, 'Toledo Prix - pesagem sob pedido')
on conflict do nothing;

-- More scales on the demo terminal (not the default): Líder, Digitron and the generic routine
-- on serial ports, and a Prix scale answering on request.
insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao,
        porta, comunicacao, ip, ip_porta, inicio_string, fim_string, caracter_estab, numero_decimais, posicoes_estab,
        posicoes_peso, tamanho_string, utiliza_estabilizacao_balanca, quantidade_verificacao_peso, bits_segundos,
        bits_dados, bits_parada, paridade, controle_fluxo, tamanho_buffer, detectar_porta_serial,
        protocolo_captura_peso, comando_leitura_balanca) values
    (11, 1, 2, 0, 'COM3', 'S', null, null, 2, 3, 'E', 0, 0, 0, 0, 1, 0, 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0, 0, null),
    (12, 1, 4, 0, 'COM4', 'S', null, null, 2, 3, 'E', 3, 2, 3, 7, 1, 0, 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0, 0, null),
    (13, 1, 3, 0, 'COM5', 'S', null, null, 2, 3, 'E', 3, 2, 5, 6, 1, 0, 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0, 0, null),
    (14, 1, 5, 0, 'COM9', 'I', '127.0.0.1', 5002, 2, 13, 'E', 3, 3, 5, 6, 1, 0, 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0, 1, 5)
on conflict (id_parametro_balanca_item) do nothing;

-- The scale line, its started table and its orders (no slaughter date).
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo, forma_entrada_padrao,
                                      codigo_almoxarifado_producao, id_endereco_almoxarifado, codigo_fabrica,
                                      utiliza_retorno_materia_prima, tp_mov_entrada_retorno_des, possui_etapas_producao,
                                      localiza_op_said_prod_codbarra, id_layout_etq_entrada_desossa,
                                      gera_materia_prima_produto, exibir_qntd_prog_ent_prod, permitir_subst_mp_ent_prod,
                                      bloqueia_materia_prima_vencida, ativar_validacao_procedencia) values
    (8, 1, 'Desossa na Balança', 1, 'D', 'B', 10, 101, '001', 0, 3, 0, 0, null, 1, 1, 0, 0, 0)
on conflict do nothing;

insert into korva_pcp.usuario_linha_producao (id_linha_producao, usuario)
select 8, u.usuario from (values ('operador'), ('supervisor'), (session_user::text)) u(usuario)
on conflict do nothing;

insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, prioridade, id_familia,
                                  origem, operacao, lote_abate_etiqueta, situacao, data_encerramento) values
    (801, 8, 'Desossa na Balança - Turno A', current_date, 1, 1, 'P', 'C', 0, null, null)
on conflict (id_tabela_pcp) do update set data_programacao = excluded.data_programacao;

delete from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 801;
insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, situacao, data_inicio, data_fim, motivo_parada, usuario)
values (801, 'A', current_date + time '06:00', null, null, 'supervisor');

insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, data, data_abate,
                                      quantidade, codigo_unidade_medida, situacao, sequencial_produto,
                                      ignora_leitura_etiqueta, ignora_pesagem_conferencia, sobra, sif) values
    (80101, 801, 1, 1, current_date, null, 300, 'KG', 'P', 101, 1, 0, 0, '1234'),
    (80102, 801, 1, 1, current_date, null, 200, 'KG', 'P', 102, 1, 0, 0, '1234'),
    (80103, 801, 1, 1, current_date, null, 50,  'UN', 'P', 301, 1, 0, 0, '1234')
on conflict (id_ordem_producao) do update set data = excluded.data, data_abate = null, situacao = excluded.situacao;

-- After a weighing the scale line prints its entry label (layout 1) and, through the table's
-- domestic-market sales order, the destination's label (layout 2) to the station's printer
-- port ("Impressora" dialog, or PORTIMPRESSORA.INI; a file name there gives a file port).
update korva_pcp.linha_producao set localiza_op_said_prod_codbarra = 1, id_layout_etq_entrada_desossa = 1
 where id_linha_producao = 8;
update korva_ven.layout_exp set ativo = 1 where id_layout_exp in (1, 2);
insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, id_ordem_venda, sequencial_produto, situacao,
                                       quantidade_produzida, quantidade_produzir, tolerancia, fator_rastreabilidade_desossa,
                                       id_idioma) values
    (8001, 801, 2, 101, 'A', 0, 300, 5, 1, 1)
on conflict (id_item_tabela_pcp) do nothing;

commit;
