-- Demo plant: a beef deboning floor with two companies, five kinds of production lines and
-- production orders in every state the production entry list distinguishes, for today and
-- yesterday. Run after install.sql on the demo database only; running it again brings the
-- orders back to today's date and their demo state (weighings of demo orders are recreated).
-- Login roles are not created here.

\set ON_ERROR_STOP 1
set client_min_messages = warning;
begin;

-- Companies, installation switches ----------------------------------------------------------

insert into korva_fis.empresa (codigo_empresa, razao_social, sif) values
    (1, 'Frigorífico Vale do Korva Ltda - Matriz', '1234'),
    (2, 'Frigorífico Vale do Korva Ltda - Filial Sul', '4321')
on conflict (codigo_empresa) do update set razao_social = excluded.razao_social, sif = excluded.sif;

-- Yield control off: orders are closed by hand on the list ("Encerrar Ordem", with a
-- supervisor's release) and their rows show pending (black) or closed (grey).
delete from korva.config_korva;
insert into korva.config_korva (utiliza_rendimento, versao_controle_estoque, arquivo_balanca_desossa,
                                imprimir_etq_quarteio, gerar_estoque_abate)
values (0, 1, null, 1, 'N');

-- Stock and material reference data ----------------------------------------------------------

insert into korva_mat.tipo_movimentacao (codigo_tipo_movimentacao, especie_relacionada, descricao) values
    (1, 'ENT', 'Entrada de produção'),
    (2, 'SAI', 'Consumo de matéria-prima'),
    (3, 'DEV', 'Retorno de matéria-prima da desossa'),
    (4, 'QUA', 'Entrada de quarteio')
on conflict do nothing;

insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, devolucao, descricao) values
    (10, 1, 0, 'Câmara de Matéria-Prima'),
    (11, 1, 0, 'Câmara de Produto Acabado'),
    (12, 1, 1, 'Devoluções da Desossa'),
    (20, 2, 0, 'Câmara de Matéria-Prima - Filial'),
    (21, 2, 1, 'Devoluções - Filial')
on conflict do nothing;

insert into korva_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, busca, descricao) values
    (101, 10, 'A01', 'Rua A - Trilho 01'),
    (102, 10, 'A02', 'Rua A - Trilho 02'),
    (111, 11, 'B01', 'Rua B - Pallet 01'),
    (201, 20, 'F01', 'Filial - Trilho 01')
on conflict do nothing;

insert into korva_mat.camara (id_camara, numero_camara, descricao) values
    (1, 1, 'Câmara de Resfriamento 1'),
    (2, 2, 'Câmara de Maturação 2')
on conflict do nothing;

insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, tipo) values
    (1, 'Etiqueta Entrada Desossa', 1, 0, 'ETQ'),
    (2, 'Etiqueta Caixa Mercado Interno', 1, 0, 'ETQ')
on conflict do nothing;

insert into korva_mat.material (codigo_material, id_layout_exp, codigo_almoxarifado, descricao) values
    (1, 2, 11, 'Cortes bovinos resfriados'),
    (2, null, 10, 'Quartos bovinos'),
    (3, 2, 11, 'Industrializados bovinos'),
    (4, 2, 11, 'Miúdos bovinos')
on conflict do nothing;

-- Products ------------------------------------------------------------------------------------

insert into korva_ven.linha (codigo_linha, origem, descricao) values
    (1, null, 'Cortes Resfriados'),
    (2, 'T', 'Tendal'),
    (3, null, 'Industrializados'),
    (4, null, 'Miúdos')
on conflict do nothing;

insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, forma_movimentacao, peso_bruto,
                               dias_validade, codigo_material, codigo_linha, tara_carretilha, tara_gancheira,
                               tara_balancim, tara_vara, utiliza_recipiente_industrial,
                               apuracao_quantidade_expedida, imprimir_etiqueta_producao,
                               tara_embalagem_individual, tara_embalagem_coletiva) values
    (101, '10101', 'Picanha Bovina Resfriada',          'L', 1.400,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (102, '10102', 'Contra Filé Bovino Resfriado',      'L', 4.500,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (103, '10103', 'Alcatra Bovina Resfriada',          'L', 5.000,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (104, '10104', 'Fraldinha Bovina Resfriada',        'L', 1.200,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (105, '10105', 'Maminha Bovina Resfriada',          'L', 1.300,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (106, '10106', 'Patinho Bovino Resfriado',          'L', 4.800,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (107, '10107', 'Acém Bovino Resfriado',             'L', 8.000,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (108, '10108', 'Músculo Dianteiro Bovino',          'L', 3.000,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (109, '10109', 'Coxão Mole Bovino Resfriado',       'L', 7.000,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (110, '10110', 'Coxão Duro Bovino Resfriado',       'L', 5.500,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (111, '10111', 'Filé Mignon Bovino Resfriado',      'L', 2.200,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (112, '10112', 'Cupim Bovino Resfriado',            'L', 3.500,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (113, '10113', 'Peito Bovino Resfriado',            'L', 6.000,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (114, '10114', 'Paleta Bovina Resfriada',           'L', 9.000,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (115, '10115', 'Costela Bovina Resfriada',          'L', 10.000, 30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (116, '10116', 'Lagarto Bovino Resfriado',          'L', 3.200,  30, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (201, '20001', 'Traseiro Bovino Especial (Quarto)', 'S', 110.000, 7, 2, 2, 0.500, 1.200, 0.800, 0, 0, 0, 0, 0, 0),
    (202, '20002', 'Dianteiro Bovino com Osso (Quarto)', 'S', 90.000, 7, 2, 2, 0.500, 1.200, 0.800, 0, 0, 0, 0, 0, 0),
    (203, '20003', 'Ponta de Agulha Bovina',            'S', 40.000,  7, 2, 2, 0.500, 1.200, 0.800, 0, 0, 0, 0, 0, 0),
    (301, '30001', 'Carne Moída Bovina 1 kg',           'L', 1.000,  10, 3, 3, 0, 0, 0, 0, 1, 1, 1, 0.010, 0.400),
    (302, '30002', 'Hambúrguer Bovino 56 g (cx 36 un)', 'L', 2.100,  90, 3, 3, 0, 0, 0, 0, 1, 1, 1, 0.005, 0.300),
    (303, '30003', 'Almôndega Bovina 500 g',            'L', 0.500,  60, 3, 3, 0, 0, 0, 0, 1, 1, 1, 0.010, 0.300),
    (401, '40001', 'Fígado Bovino Resfriado',           'L', 5.000,  10, 4, 4, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (402, '40002', 'Rabo Bovino Resfriado',             'L', 1.500,  10, 4, 4, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050),
    (403, '40003', 'Língua Bovina Resfriada',           'L', 1.800,  10, 4, 4, 0, 0, 0, 0, 0, 0, 1, 0.020, 0.050)
on conflict do nothing;

insert into korva_ven.embalagem (id_embalagem, sequencial_produto, peso)
select 1000 + p.sequencial_produto, p.sequencial_produto, 0.800
  from korva_ven.produto p
 where p.sequencial_produto between 101 and 116 or p.sequencial_produto between 301 and 303
on conflict do nothing;

insert into korva_pcp.familia (id_familia, desc_familia, referencia_rastreabilidade) values
    (1, 'Traseiro', 1),
    (2, 'Ponta de Agulha', 2),
    (3, 'Dianteiro', 3),
    (4, 'Industrializados', null),
    (5, 'Miúdos', null)
on conflict do nothing;

insert into korva_pcp.familia_materia_prima (id_familia, codigo_material) values
    (1, 1), (1, 2), (2, 1), (2, 2), (3, 1), (3, 2), (4, 3), (5, 4)
on conflict do nothing;

insert into korva_pcp.procedencia (id_procedencia, descricao) values
    (1, 'Abate Próprio'),
    (2, 'Compra de Terceiros - Fazenda Boa Vista'),
    (3, 'Transferência da Matriz')
on conflict do nothing;

insert into korva_pcp.processo (id_processo, descricao_processo) values
    (1, 'Desossa'),
    (2, 'Refile'),
    (3, 'Embalagem a Vácuo')
on conflict do nothing;

insert into korva_pcp.local_producao (id_local_producao, descricao) values
    (1, 'Sala de Desossa 1'),
    (2, 'Sala de Desossa 2')
on conflict do nothing;

insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, origem, operacao, sobra_producao) values
    (1, 101, 'Lote Resfriado Mercado Interno', 1, 'P', 'E', 0),
    (2, 102, 'Lote Exportação União Europeia', 1, 'P', 'E', 0),
    (3, 103, 'Sobra de Produção', 1, 'P', 'E', 1),
    (4, 201, 'Lote Resfriado Filial', 2, 'P', 'E', 0)
on conflict do nothing;

insert into korva_pcp.familia_lote (id_familia, id_parametro_lote) values
    (1, 1), (1, 2), (2, 1), (3, 1), (3, 2), (4, 1), (5, 1)
on conflict do nothing;

-- Slaughter reference data --------------------------------------------------------------------

insert into korva_pec.especie_gado (id_especie_gado, descricao_especie_gado) values
    (1, 'Bovino')
on conflict do nothing;

insert into korva_pec.classificacao_pesagem (id_classificacao_pesagem, id_especie_gado, descricao) values
    (1, 1, 'Macho'), (2, 1, 'Fêmea')
on conflict do nothing;

insert into korva_pcp.parametro_lote_especie (id_parametro_lote, id_especie_gado) values
    (1, 1), (2, 1), (3, 1), (4, 1)
on conflict do nothing;

insert into korva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao_qualidade_carcaca) values
    (1, 'Padrão'), (2, 'Especial'), (3, 'Desclassificada')
on conflict do nothing;

insert into korva_pec.tipificacao_gado (id_tipificacao_gado, sigla, descricao) values
    (1, 'M', 'Macho inteiro'), (2, 'C', 'Macho castrado'), (3, 'F', 'Fêmea'), (4, 'N', 'Novilha')
on conflict do nothing;

insert into korva_pec.destino_abate (id_destino_abate, sigla, descricao, layout_etiqueta, imprime_etiqueta, data_abate, ph,
                                     tempo_maturacao, qtde_tempo_maturacao, classificado_abate, modelo_rastreabilidade,
                                     exigencia_cronologia, mes_minino_cronologia, mes_maximo_cronologia,
                                     minimo_ph_maturado, maximo_ph_maturado, minimo_ph, maximo_ph, mercado_interno,
                                     tipo_destino, classificacoes_permitidas, exige_classificacao_chile) values
    (1, 'MI', 'Mercado Interno',  2,    1, 0, 0, 0, null, 0, 'N', 0, null, null, null, null, null, null, 1, 'D', null, 0),
    (2, 'UE', 'União Europeia',   null, 0, 1, 1, 1, 24,   1, 'S', 1, 0, 30, 5.40, 5.80, 5.50, 6.00, 0, 'E', null, 0),
    (3, 'CL', 'Chile',            null, 0, 0, 1, 0, null, 1, 'B', 0, null, null, null, null, 5.50, 5.90, 0, 'E', 'V;U;N', 1)
on conflict do nothing;

insert into korva_pec.destino_abate_motivo (id_destino_abate, id_motivo, descricao, desclassifica) values
    (2, 1, 'Contusão', 1),
    (2, 2, 'Abscesso vacinal', 1),
    (3, 1, 'Contusão', 0)
on conflict do nothing;

insert into korva_pec.destino_abate_procedencia (id_destino_abate, id_destino_procedencia, permitir) values
    (1, 1, 1), (1, 2, 1), (1, 3, 1), (2, 2, 1), (3, 3, 1), (3, 2, 1)
on conflict do nothing;

insert into korva_pec.dia (id_dia, numero_dia) values (1, 1), (2, 2)
on conflict do nothing;

insert into korva_pec.idade (id_idade, meses_inicio, meses_fim) values (1, 0, 24), (2, 25, 36), (3, 37, 999)
on conflict do nothing;

insert into korva_pec.lote_abate (id_lote_abate, numero_lote, sequencia, id_destino_abate) values
    (1, 2401, 1, 1),
    (2, 2402, 1, 2)
on conflict do nothing;

insert into korva_pec.registro_abate (id_registro_abate, id_carcaca_pesagem, id_lote_abate, data_abate, sequencia_abate,
                                      procedencia_final, procedencia_final_b, numero_brinco, id_dia, id_idade,
                                      id_especie_gado, id_tipificacao_gado, id_qualidade_carcaca, id_endereco_almoxarifado,
                                      resultado_classificacao, a1, a2, a3, b1, b2, b3, cracha, codigo_empresa, imprimiu) values
    (1000000000001, 5001, 1, current_date - 2, 1, 1, 1, 'BR0001', 1, 1, 1, 2, 1, 101, 'AA', 0, 0, 0, 0, 0, 0, '0001', 1, 0),
    (1000000000002, 5002, 1, current_date - 2, 2, 1, 1, 'BR0002', 1, 1, 1, 3, 1, 101, 'AA', 0, 0, 0, 0, 0, 0, '0001', 1, 0),
    (1000000000003, 5003, 2, current_date - 2, 3, 2, 2, 'BR0003', 1, 2, 1, 2, 2, 102, 'AA', 0, 0, 0, 0, 0, 0, '0002', 1, 0)
on conflict (id_registro_abate) do update set data_abate = excluded.data_abate;

-- Company parameters ----------------------------------------------------------------------------

insert into korva_pcp.parametros (id_parametros, codigo_empresa, controla_producao_terminal, reclas_produtos_entr_desossa,
                                  localiza_materia_prima_desossa, utiliza_controle_paradas, producao_por_local,
                                  exige_produto_materia_prima_op, utiliza_controle_producao, hora_inicio_dia,
                                  limite_peso_minimo, limite_peso_maximo, pecas_maxima_gancheira,
                                  tipo_mov_quarteio_entrada, utiliza_quebra_frio_desossa, data_abate_mercado_destino,
                                  tara_fixa_desossa, tara_carretilha, tara_gancheira, tempo_ocioso_ctrl_paradas) values
    -- Matriz: orders not tied to terminals, no production places, stop control on
    (1, 1, 0, 0, 0, 1, 0, 0, 1, '05:00', 10, 200, 10, 4, 0, 0, 0, 0.500, 1.200, 10),
    -- Filial: orders assigned to terminals, production by place
    (2, 2, 1, 0, 0, 0, 1, 0, 1, '05:00', 10, 200, 10, 4, 0, 0, 0, 0.500, 1.200, 10)
on conflict do nothing;

insert into korva_pec.parametros (codigo_empresa, habilitado_ue) values (1, 1), (2, 0)
on conflict do nothing;

insert into korva_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) values
    (1, '000000000', 0),
    (2, '000000000', 1)
on conflict do nothing;

-- Box labels of 12 digits: box number (9) then plant code (3).
insert into korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) values (1, 12)
on conflict do nothing;
insert into korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos) values
    (1, 1, 'NUMERO_CAIXA', 1, 9),
    (2, 1, 'CODIGO_FABRICA', 10, 3)
on conflict do nothing;

insert into korva_pcp.recipiente_industrial (id_recipiente_industrial, codigo, descricao, peso) values
    (1, 'CX01', 'Caixa plástica branca 30 L', 1.800),
    (2, 'CAR01', 'Carrinho inox de 200 L', 25.000)
on conflict do nothing;

insert into korva_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) values
    (1, 'Etiqueta danificada'),
    (2, 'Etiqueta ilegível na leitura'),
    (3, 'Reimpressão solicitada pela Qualidade')
on conflict do nothing;

insert into korva_pcp.categoria_parada (id_categoria_parada, descricao) values
    (1, 'Manutenção'),
    (2, 'Falta de Matéria-Prima'),
    (3, 'Limpeza e Higienização'),
    (4, 'Intervalo')
on conflict do nothing;

insert into korva_pcp.categoria_parada_motivo (id_categoria_parada_motivo, id_categoria_parada, descricao) values
    (11, 1, 'Quebra da serra fita'),
    (12, 1, 'Ajuste da balança'),
    (13, 1, 'Falha na esteira'),
    (21, 2, 'Atraso do Tendal'),
    (22, 2, 'Câmara sem carcaças liberadas'),
    (31, 3, 'Higienização programada'),
    (32, 3, 'Contaminação na mesa de corte'),
    (41, 4, 'Almoço'),
    (42, 4, 'Café')
on conflict do nothing;

-- Production lines -----------------------------------------------------------------------------

insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo, forma_entrada_padrao,
                                      codigo_almoxarifado_producao, id_endereco_almoxarifado, codigo_fabrica,
                                      utiliza_retorno_materia_prima, tp_mov_entrada_retorno_des, possui_etapas_producao,
                                      localiza_op_said_prod_codbarra, id_layout_etq_entrada_desossa,
                                      gera_materia_prima_produto, exibir_qntd_prog_ent_prod, permitir_subst_mp_ent_prod,
                                      bloqueia_materia_prima_vencida, ativar_validacao_procedencia) values
    (1, 1, 'Desossa Traseiro',        1, 'D', 'A', 10, 101, '001', 1, 3, 0, 0, 1,    1, 1, 0, 1, 0),
    (2, 1, 'Desossa Dianteiro',       1, 'D', 'B', 10, 102, '001', 1, 3, 1, 0, 1,    1, 1, 0, 1, 0),
    (3, 1, 'Tendal - Quarteio',       1, 'T', 'L', 10, 101, '001', 0, 3, 0, 0, null, 0, 0, 0, 0, 0),
    (4, 1, 'Industrializados',        1, 'I', 'B', 11, 111, '001', 0, 3, 0, 0, null, 1, 1, 1, 0, 0),
    (5, 1, 'Miúdos e Manipulação',    1, 'M', 'B', 11, 111, '001', 0, 3, 0, 0, null, 1, 0, 0, 0, 0),
    (6, 2, 'Desossa Filial',          1, 'D', 'A', 20, 201, '002', 1, 3, 0, 0, null, 1, 1, 0, 1, 0),
    (7, 1, 'Desossa Traseiro 2 (desativada)', 0, 'D', 'A', 10, 101, '001', 0, 3, 0, 0, null, 0, 0, 0, 0, 0)
on conflict do nothing;

insert into korva_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo, sequencia,
                                               pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta) values
    (1, 2, 1, 1, 'A', 'M', 'N', 1),
    (2, 2, 2, 2, 'M', 'M', 'N', 0),
    (3, 2, 3, 3, 'A', 'A', 'S', 1)
on conflict do nothing;

-- Every line is open to the demo operators and to whoever loads the demo.
insert into korva_pcp.usuario_linha_producao (id_linha_producao, usuario)
select l.id_linha_producao, u.usuario
  from korva_pcp.linha_producao l
 cross join (values ('operador'), ('supervisor'), (session_user::text)) u(usuario)
on conflict do nothing;

insert into korva_pcp.local_producao_usuario (id_parametros, id_local_producao, usuario)
select 2, u.local, u.usuario
  from (values (1, 'operador'), (2, 'supervisor'), (1, session_user::text)) u(local, usuario)
on conflict do nothing;

insert into korva_rh.funcionario (username, permite_pesagem_desossa_manual, permitir_pesagem_desossa_aut,
                                  pesagem_desossa_manual, pesagem_desossa_leitor, permite_impressao_2_via)
select u.usuario, u.manual, 1, u.manual, 1, u.segunda_via
  from (values ('operador', 0, 0), ('supervisor', 1, 1), (session_user::text, 1, 1)) u(usuario, manual, segunda_via)
on conflict do nothing;

-- Terminals and their scales -------------------------------------------------------------------

insert into korva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso, posicao_inicio_seq_pesagem,
                               tamanho_seq_pesagem, descricao_balanca) values
    (1, 'TOLEDO', 'F', 0, null, null, 'Toledo 9091 - Plataforma 300 kg'),
    (2, 'LIDER', 'F', 0, null, null, 'Líder LD2050 - Nórea'),
    (3, 'GENERICA', 'G', 0, null, null, 'Balança genérica (rotina G)')
on conflict do nothing;

-- One row per terminal and company: DEMO-TERMINAL for the demo, TESTE for the tests. Toledo
-- strings: STX, three status bytes, six weight digits (three decimals), ..., CR.
insert into korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, nome_alias, balanca,
        numero_decimais, tamanho_string, posicoes_peso, posicoes_estab, inicio_string, fim_string, caracter_estab,
        caracter_zerada, armazena_buffer, porta, sleep, utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao,
        quantidade_verificacao_peso, variacao_verificacao_peso, bits_segundos, bits_dados, bits_parada, paridade,
        controle_fluxo, intervalo_peso, casas_decimais_arredonda_peso,
        porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor,
        bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, enviar_feedback_leitor_serial, ativa_leitor_2,
        utiliza_leitor_ph, usa_spool_impressao_etiqueta, terminal_sem_porta_serial, utiliza_rfid, equip_clas_utiliza,
        trocar_prod_balanca_zerada, porta_impressora_1, porta_impressora_2, terminal_dif, resolucao_impressora_zebra) values
    (1, 1, 'DEMO-TERMINAL', 'Desossa - Mesa 01', 'TOLEDO', 3, 6, 5, 3, 2, 13, '0', '(', 0, 'COM1', 100, 1, 1, 3, 0,
     9600, 8, 1, 'NENHUM', 'NENHUM', 200, 3, 'COM2', 'L', '', '', 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0, 0, 1, 0, 0, 0, 0,
     'TSPRN', 'LPT1', 0, '1'),
    (2, 2, 'DEMO-TERMINAL', 'Filial - Mesa 01', 'TOLEDO', 3, 6, 5, 3, 2, 13, '0', '(', 0, 'COM1', 100, 1, 1, 3, 0,
     9600, 8, 1, 'NENHUM', 'NENHUM', 200, 3, 'COM2', 'L', '', '', 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0, 0, 1, 0, 0, 0, 0,
     'TSPRN', 'LPT1', 0, '1'),
    (3, 1, 'TESTE', 'Terminal de Teste', 'TOLEDO', 3, 6, 5, 3, 2, 13, '0', '(', 0, 'COM1', 100, 1, 1, 3, 0,
     9600, 8, 1, 'NENHUM', 'NENHUM', 200, 3, 'COM2', 'L', '', '', 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0, 0, 1, 0, 0, 0, 0,
     'TSPRN', 'LPT1', 0, '1'),
    (4, 2, 'TESTE', 'Terminal de Teste - Filial', 'TOLEDO', 3, 6, 5, 3, 2, 13, '0', '(', 0, 'COM1', 100, 1, 1, 3, 0,
     9600, 8, 1, 'NENHUM', 'NENHUM', 200, 3, 'COM2', 'L', '', '', 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0, 0, 1, 0, 0, 0, 0,
     'TSPRN', 'LPT1', 0, '1')
on conflict do nothing;

-- The demo terminal's scale answers on a local socket (the scale simulator); the test
-- terminal's on the first serial port.
insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao,
        porta, comunicacao, ip, ip_porta, tamanho_buffer, detectar_porta_serial, protocolo_captura_peso) values
    (1, 1, 1, 1, 'COM1', 'I', '127.0.0.1', 5001, 0, 0, 0),
    (2, 2, 1, 1, 'COM1', 'I', '127.0.0.1', 5001, 0, 0, 0),
    (3, 3, 1, 1, 'COM1', 'S', null, null, 0, 0, 0),
    (4, 4, 1, 1, 'COM1', 'S', null, null, 0, 0, 0)
on conflict do nothing;

-- Sales orders (an export item makes op_exportacao non-zero) -----------------------------------

insert into korva_ven.ordem_venda (id_ordem_venda, id_destino_abate) values (1, 2), (2, 1)
on conflict do nothing;

-- Production tables, today and yesterday ----------------------------------------------------------
-- States shown by the list: no history = "Programada"; open history row 'A' or 'E' = "Iniciada"
-- (type I: "Ativa"); open 'S' = entry deactivated (type I: "Desativada"); situacao 'C' = "Finalizada".

insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, prioridade, id_familia,
                                  origem, operacao, lote_abate_etiqueta, situacao, data_encerramento) values
    (101, 1, 'Desossa Traseiro - Turno A',        current_date,     1, 1,    'P', 'C', 0, null, null),
    (102, 1, 'Desossa Traseiro - Turno B',        current_date,     2, 1,    'P', 'C', 0, null, null),
    (103, 1, 'Desossa Traseiro - Ontem',          current_date - 1, 1, 1,    'P', 'C', 0, null, null),
    (104, 1, 'Desossa Traseiro - Ontem (extra)',  current_date - 1, 2, 1,    'P', 'C', 0, 'C', localtimestamp(0)),
    (201, 2, 'Desossa Dianteiro - Turno A',       current_date,     1, 3,    'P', 'C', 0, null, null),
    (202, 2, 'Desossa Dianteiro - Ontem',         current_date - 1, 1, 3,    'P', 'C', 0, null, null),
    (301, 3, 'Tendal - Quarteio do Dia',          current_date,     1, null, 'T', 'R', 1, null, null),
    (302, 3, 'Tendal - Carregamento',             current_date,     2, null, 'T', 'C', 1, null, null),
    (401, 4, 'Industrializados - Moídos',         current_date,     1, 4,    'I', 'C', 0, null, null),
    (402, 4, 'Industrializados - Hambúrguer',     current_date,     2, 4,    'I', 'C', 0, null, null),
    (403, 4, 'Industrializados - Almôndega',      current_date,     3, 4,    'I', 'C', 0, null, null),
    (404, 4, 'Industrializados - Moídos Turno A', current_date,     4, 4,    'I', 'C', 0, null, null),
    (405, 4, 'Industrializados - Ontem',          current_date - 1, 1, 4,    'I', 'C', 0, null, null),
    (501, 5, 'Miúdos do Dia',                     current_date,     1, 5,    'P', 'C', 0, null, null),
    (601, 6, 'Desossa Filial - Turno A',          current_date,     1, 1,    'P', 'C', 0, null, null),
    (602, 6, 'Desossa Filial - Turno B',          current_date,     2, 1,    'P', 'C', 0, null, null)
on conflict (id_tabela_pcp) do update
    set data_programacao = excluded.data_programacao, situacao = excluded.situacao,
        data_encerramento = excluded.data_encerramento, descricao = excluded.descricao;

delete from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp between 101 and 699;
insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, situacao, data_inicio, data_fim, motivo_parada, usuario) values
    (101, 'A', current_date + time '06:00', null, null, 'supervisor'),
    (103, 'A', current_date - 1 + time '06:00', current_date - 1 + time '11:30', 'Intervalo', 'supervisor'),
    (103, 'E', current_date - 1 + time '12:30', null, null, 'supervisor'),
    (104, 'A', current_date - 1 + time '06:00', current_date - 1 + time '15:00', 'Produção Finalizada', 'supervisor'),
    (201, 'A', current_date + time '06:15', null, null, 'supervisor'),
    (202, 'A', current_date - 1 + time '06:00', current_date - 1 + time '16:00', 'Produção Finalizada', 'supervisor'),
    (202, 'S', current_date - 1 + time '16:00', null, null, 'supervisor'),
    (301, 'A', current_date + time '05:30', null, null, 'supervisor'),
    (402, 'A', current_date + time '07:00', null, null, 'supervisor'),
    (403, 'E', current_date + time '07:10', null, null, 'supervisor'),
    (404, 'A', current_date + time '05:30', current_date + time '09:00', 'Produção Finalizada', 'supervisor'),
    (404, 'S', current_date + time '09:00', null, null, 'supervisor'),
    (405, 'A', current_date - 1 + time '06:00', current_date - 1 + time '14:00', 'Produção Finalizada', 'supervisor'),
    (405, 'S', current_date - 1 + time '14:00', null, null, 'supervisor'),
    (501, 'A', current_date + time '06:00', null, null, 'supervisor'),
    (601, 'A', current_date + time '06:00', null, null, 'supervisor');

insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, id_ordem_venda, sequencial_produto, situacao,
                                       quantidade_produzida, quantidade_produzir, tolerancia, fator_rastreabilidade_desossa,
                                       id_idioma) values
    (1001, 101, 1,    101, 'A', 0, 200, 5, 1, 1),
    (1002, 101, null, 102, 'A', 0, 500, 5, 1, 1),
    (1003, 201, 2,    107, 'A', 0, 800, 5, 1, 1),
    (1004, 402, null, 302, 'A', 0, 300, 5, 1, 1)
on conflict do nothing;

-- Production orders: situacao 'P' pending, 'A' closed.
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, data, data_abate,
                                      quantidade, codigo_unidade_medida, situacao, placa, observacao, numero_certificado,
                                      id_lote_abate, sequencial_produto, id_parametro_lote, id_processo,
                                      ignora_leitura_etiqueta, ignora_pesagem_conferencia, sobra, sif) values
    -- Desossa Traseiro, started today
    (10101, 101, 1, 1, current_date, current_date - 2, 200, 'KG', 'P', 'QKA1B23', 'Picanha com capa de gordura de 1 cm.', 'CERT-0101', 1, 101, 1, null, 1, 0, 0, '1234'),
    (10102, 101, 1, 1, current_date, current_date - 2, 500, 'KG', 'P', 'QKA1B23', null, 'CERT-0101', 1, 102, 1, null, 1, 0, 0, '1234'),
    (10103, 101, 2, 1, current_date, current_date - 2, 40,  'UN', 'P', 'MTZ4E56', 'Alcatra completa, sem maminha.', 'CERT-0102', 1, 103, 1, null, 1, 0, 0, '1234'),
    (10104, 101, 1, 1, current_date, current_date - 2, 120, 'KG', 'A', 'QKA1B23', null, 'CERT-0101', 1, 105, 1, null, 1, 0, 0, '1234'),
    -- Desossa Traseiro, programmed for today
    (10201, 102, 1, 1, current_date, current_date - 1, 150, 'KG', 'P', 'RTY7U89', null, 'CERT-0103', 2, 104, 2, null, 1, 0, 0, '1234'),
    (10202, 102, 1, 1, current_date, current_date - 1, 400, 'KG', 'P', 'RTY7U89', null, 'CERT-0103', 2, 106, 2, null, 1, 0, 0, '1234'),
    (10203, 102, 2, 1, current_date, current_date - 1, 60,  'UN', 'P', 'RTY7U89', 'Filé mignon limpo, sem cordão.', 'CERT-0103', 2, 111, 2, null, 1, 0, 0, '1234'),
    -- Desossa Traseiro, yesterday (entry still active) and a finished one
    (10301, 103, 1, 1, current_date - 1, current_date - 3, 300, 'KG', 'A', 'QKA1B23', null, 'CERT-0099', 1, 109, 1, null, 1, 0, 0, '1234'),
    (10302, 103, 1, 1, current_date - 1, current_date - 3, 250, 'KG', 'P', 'QKA1B23', null, 'CERT-0099', 1, 110, 1, null, 1, 0, 0, '1234'),
    (10401, 104, 1, 1, current_date - 1, current_date - 3, 180, 'KG', 'A', 'QKA1B23', null, 'CERT-0098', 1, 116, 1, null, 1, 0, 0, '1234'),
    -- Desossa Dianteiro (with stages), today
    (20101, 201, 1, 1, current_date, current_date - 2, 800, 'KG', 'P', 'JKL3M45', null, 'CERT-0201', 1, 107, 1, 1, 1, 0, 0, '1234'),
    (20102, 201, 1, 1, current_date, current_date - 2, 300, 'KG', 'P', 'JKL3M45', null, 'CERT-0201', 1, 108, 1, 1, 1, 0, 0, '1234'),
    (20103, 201, 1, 1, current_date, current_date - 2, 350, 'KG', 'P', 'JKL3M45', null, 'CERT-0201', 1, 113, 1, 2, 1, 0, 0, '1234'),
    (20104, 201, 1, 1, current_date, current_date - 2, 600, 'KG', 'A', 'JKL3M45', null, 'CERT-0201', 1, 114, 1, 1, 1, 0, 0, '1234'),
    (20105, 201, 1, 1, current_date, current_date - 2, 120, 'UN', 'P', 'JKL3M45', null, 'CERT-0201', 1, 112, 1, 3, 1, 0, 0, '1234'),
    (20201, 202, 1, 1, current_date - 1, current_date - 3, 500, 'KG', 'A', 'JKL3M45', null, 'CERT-0200', 1, 115, 1, 1, 1, 0, 0, '1234'),
    -- Tendal: quartering of today's carcasses (operation R) and a loading table (hidden on a T line)
    (30101, 301, 1, 1, current_date, current_date - 1, 4000, 'KG', 'P', null, null, null, 1, 201, 1, null, 0, 0, 0, '1234'),
    (30102, 301, 1, 1, current_date, current_date - 1, 3500, 'KG', 'P', null, null, null, 1, 202, 1, null, 0, 0, 0, '1234'),
    (30103, 301, 1, 1, current_date, current_date - 1, 1500, 'KG', 'P', null, null, null, 1, 203, 1, null, 0, 0, 0, '1234'),
    (30201, 302, 1, 1, current_date, current_date - 1, 2000, 'KG', 'P', null, null, null, 1, 201, 1, null, 0, 0, 0, '1234'),
    -- Industrializados: programmed, active, active for entry, deactivated
    (40101, 401, 1, 1, current_date, current_date - 2, 300, 'UN', 'P', null, null, null, null, 301, 1, null, 1, 1, 0, '1234'),
    (40201, 402, 1, 1, current_date, current_date - 2, 300, 'UN', 'P', null, 'Caixas de 36 unidades.', null, null, 302, 1, null, 1, 1, 0, '1234'),
    (40202, 402, 1, 1, current_date, current_date - 2, 200, 'UN', 'P', null, null, null, null, 301, 1, null, 1, 1, 0, '1234'),
    (40301, 403, 1, 1, current_date, current_date - 2, 150, 'UN', 'P', null, null, null, null, 303, 1, null, 1, 1, 0, '1234'),
    (40401, 404, 1, 1, current_date, current_date - 2, 250, 'UN', 'A', null, null, null, null, 301, 1, null, 1, 1, 0, '1234'),
    (40501, 405, 1, 1, current_date - 1, current_date - 3, 300, 'UN', 'A', null, null, null, null, 302, 1, null, 1, 1, 0, '1234'),
    -- Miúdos
    (50101, 501, 1, 1, current_date, current_date - 1, 250, 'KG', 'P', null, null, null, 1, 401, 1, null, 1, 0, 0, '1234'),
    (50102, 501, 1, 1, current_date, current_date - 1, 80,  'UN', 'P', null, null, null, 1, 402, 1, null, 1, 0, 0, '1234'),
    (50103, 501, 1, 1, current_date, current_date - 1, 90,  'KG', 'P', null, null, null, 1, 403, 1, null, 1, 0, 0, '1234'),
    -- Filial (orders assigned to terminals)
    (60101, 601, 3, 2, current_date, current_date - 2, 180, 'KG', 'P', 'FIL2A34', null, 'CERT-0601', 1, 101, 4, null, 1, 0, 0, '4321'),
    (60102, 601, 3, 2, current_date, current_date - 2, 400, 'KG', 'P', 'FIL2A34', null, 'CERT-0601', 1, 103, 4, null, 1, 0, 0, '4321'),
    (60201, 602, 3, 2, current_date, current_date - 2, 300, 'KG', 'P', 'FIL2A34', null, 'CERT-0602', 1, 109, 4, null, 1, 0, 0, '4321')
on conflict (id_ordem_producao) do update
    set data = excluded.data, data_abate = excluded.data_abate, situacao = excluded.situacao;

insert into korva_pcp.ordem_producao_procedencia (id_ordem_producao, id_destino_abate) values
    (10101, 1), (10102, 1), (10103, 1), (10201, 2), (10202, 2), (10203, 2), (20101, 1), (30101, 1)
on conflict do nothing;

insert into korva_pcp.ordem_producao_lote (id_ordem_producao, id_lote_abate) values
    (10101, 1), (10102, 1), (10201, 2), (30101, 1), (30102, 1)
on conflict do nothing;

-- Filial: DEMO-TERMINAL sees Picanha and Alcatra of table 601; TESTE sees all of the Filial.
insert into korva_pcp.ordem_producao_terminal (id_ordem_producao, id_parametro_balanca) values
    (60101, 2), (60102, 2), (60101, 4), (60102, 4), (60201, 4)
on conflict do nothing;

-- Realised weighings, so quantities show ----------------------------------------------------------
-- Piece weights vary around the product's average; KG orders sum weights, UN orders count pieces.

delete from korva_pec.pesagem_desossa where id_ordem_producao between 10101 and 69999;
insert into korva_pec.pesagem_desossa (id_pesagem_desossa, numero, id_ordem_producao, peso, sequencial_produto,
                                       id_especie_gado, id_tipificacao_gado, id_qualidade_carcaca, usuario,
                                       id_parametro_lote, data_movimento, id_local_producao, forma_entrada,
                                       tara_gancheira, tara_carretilha, tara_gancheira_produto, tara_carretilha_produto,
                                       tara_balancim, nome_terminal, qtde_vara, tara_total_vara)
select nextval('korva_pec.sq_pesagem_desossa'), s.n, o.id_ordem_producao,
       round(p.peso_bruto * (0.85 + ((s.n * 37) % 31) / 100.0), 3),
       o.sequencial_produto, 1, 2, 1, 'operador', o.id_parametro_lote,
       o.data + time '07:00' + s.n * interval '2 minutes',
       case when o.codigo_empresa = 2 then 1 end, 'B', 0, 0, 0, 0, 0, 'DEMO-TERMINAL', 0, 0
  from (values (10101, 24), (10102, 18), (10103, 9), (10104, 30), (10301, 35), (10302, 12), (10401, 40),
               (20101, 20), (20102, 15), (20104, 45), (20201, 50), (30101, 6),
               (40201, 60), (40202, 25), (40301, 10), (40401, 250), (40501, 310),
               (50101, 14), (60101, 11)) w(id_ordem_producao, pecas)
  join korva_pcp.ordem_producao o on o.id_ordem_producao = w.id_ordem_producao
  join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
 cross join lateral generate_series(1, w.pecas) s(n);

-- Raw-material boxes in the chamber, readable by their labels (box number + plant code 001).
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tipo_movimento,
                                    especie_movimento, data_producao, data_validade, data_impressa, data_abate,
                                    tipo_embalagem, tara_total, reimpressao, producao, reprocessamento, quarteio, desossa,
                                    origem, codigo_sif, codigo_almoxarifado, id_endereco_almoxarifado, nome_terminal,
                                    id_tabela_pcp, id_linha_producao, id_parametro_lote, procedencia,
                                    liberado, bloqueado, expedido, cancelado, segunda_via, usuario_criacao)
select b.id, to_char(b.id, 'FM000000000'), b.produto, b.peso, 1, 1, 'ENT',
       current_date - 1, current_date + 6, current_date - 1, current_date - 2,
       1, 1.200, 0, 1, 0, 1, 0, 'QA', '1234', 10, 101, 'DEMO-TERMINAL', 301, 3, 1, 1,
       1, b.bloqueado, 0, 0, 0, 'operador'
  from (values (101, 201, 108.450, 0), (102, 201, 111.200, 0), (103, 201, 106.900, 0),
               (104, 202, 88.300, 0),  (105, 202, 91.750, 0),  (106, 203, 39.800, 1)) b(id, produto, peso, bloqueado)
on conflict (id_lote_entrada) do update
    set data_producao = excluded.data_producao, data_validade = excluded.data_validade,
        data_impressa = excluded.data_impressa, data_abate = excluded.data_abate,
        cancelado = 0, expedido = 0, data_cancelamento = null, usuario_cancelamento = null;

insert into korva_pcp.historico_bloqueio_lote_entrada (id_lote_entrada, codigo_setor, descricao_setor, codigo_motivo,
                                                       descricao_motivo, usuario_bloqueio)
select 106, 3, 'Garantia da Qualidade', 12, 'Temperatura acima do limite na recepção', 'supervisor'
 where not exists (select 1 from korva_pcp.historico_bloqueio_lote_entrada h where h.id_lote_entrada = 106);

-- Keep the sequences ahead of the demo's fixed ids.
do $$
begin
    perform setval('korva_pcp.sq_lote_entrada',
                   greatest((select max(id_lote_entrada) from korva_pcp.lote_entrada), 1000));
    perform setval('korva_pcp.sq_numero_caixa', greatest(nextval('korva_pcp.sq_numero_caixa'), 1000));
end $$;

commit;

-- Production report demo ---------------------------------------------------------------------
-- A closed order of today's Traseiro table whose weighings span two species, three cuts and
-- the three carcass qualities, so the production report shows every group and subtotal
-- (Alcatra without tares: average tare zero). Rerunning recreates its weighings.

begin;

insert into korva_pec.especie_gado (id_especie_gado, descricao_especie_gado) values (2, 'Bubalino')
on conflict do nothing;

insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, data, data_abate,
                                      quantidade, codigo_unidade_medida, situacao, placa, observacao, numero_certificado,
                                      id_lote_abate, sequencial_produto, id_parametro_lote, id_processo,
                                      ignora_leitura_etiqueta, ignora_pesagem_conferencia, sobra, sif) values
    (10105, 101, 1, 1, current_date, current_date - 2, 350, 'KG', 'A', 'QKA1B23', 'Resumo para o relatório de pesagens.',
     'CERT-0105', 1, 101, 1, null, 1, 0, 0, '1234')
on conflict (id_ordem_producao) do update
    set data = excluded.data, data_abate = excluded.data_abate, situacao = excluded.situacao;

delete from korva_pec.pesagem_desossa where id_ordem_producao = 10105;
insert into korva_pec.pesagem_desossa (id_pesagem_desossa, numero, id_ordem_producao, peso, sequencial_produto,
                                       id_especie_gado, id_tipificacao_gado, id_qualidade_carcaca, usuario,
                                       id_parametro_lote, data_movimento, forma_entrada, tara_gancheira,
                                       tara_carretilha, tara_balancim, nome_terminal, qtde_vara, tara_total_vara)
select nextval('korva_pec.sq_pesagem_desossa'), row_number() over (order by w.especie, w.produto, w.qualidade, s.n),
       10105, round(p.peso_bruto * (0.85 + ((s.n * 37 + w.produto) % 31) / 100.0), 3),
       w.produto, w.especie, 2, w.qualidade, 'operador', 1,
       current_date + time '08:00' + s.n * interval '3 minutes', 'B',
       w.tara_gancheira, w.tara_carretilha, w.tara_balancim, 'DEMO-TERMINAL', 0, 0
  from (values (1, 101, 1, 8, 1.200, 0.500, 0.000), (1, 101, 2, 5, 1.200, 0.500, 0.800),
               (1, 101, 3, 2, 1.200, 0.500, 0.000), (1, 103, 1, 6, null, null, null),
               (1, 103, 2, 3, null, null, null), (2, 101, 1, 4, 1.000, 0.450, 0.000),
               (2, 105, 2, 7, 0.900, 0.450, 0.000))
       w(especie, produto, qualidade, pecas, tara_gancheira, tara_carretilha, tara_balancim)
  join korva_ven.produto p on p.sequencial_produto = w.produto
 cross join lateral generate_series(1, w.pecas) s(n);

commit;
