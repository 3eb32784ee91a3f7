-- Demo plant: destination markets with pH, maturation, chronology and Chile rules. Run after
-- demo_data.sql; safe to load again.
--
-- The chamber-opening history gives the demo's slaughter records 1000000000001..3 a pH read
-- in a matured chamber, so the European Union sales order of table 101 finds their pH.
--
-- Table 901 "Desossa Exportação" (line Desossa Traseiro, started today) sells to the European
-- Union (pH 5.5 to 6.0, 24 h maturation, same slaughter date, 0 to 30 months), Russia (pH 5.4
-- to 5.8, 24 to 48 months) and Chile (Chile classifications V, U, N): its carcasses must have a
-- pH of 5.5 to 5.8 (5.4 to 5.8 matured), be 24 to 30 months old and, for Chile, be classified
-- V, U or N on the side read. Its order 90101 (Picanha) reads the traceability labels
-- (R + record + band + piece) of these carcasses, slaughtered two days ago:
--   R100000000090111  accepted (pH 5.6 after 28 h in a matured chamber, 24-30 months, V/U)
--   R100000000090211  refused: pH 5.9 outside 5.4 to 5.8
--   R100000000090311  accepted on side A (V) / R100000000090321 refused on side B (X)
--   R100000000090411  refused: 25-36 months against 24 to 30
--   R100000000090511  refused: no pH typed for the carcass
--   R100000000090611  refused: its slaughter lot is disqualified for the European Union
--   R100000000090711  refused: Russia does not take carcasses of the Chile procedence

\set ON_ERROR_STOP 1
set client_min_messages = warning;
begin;

-- pH of the demo's first carcasses: chamber 2 matured them for 28 hours.
insert into korva_pec.historico_abertura_camara (id_historico_abertura_camara, id_camara, data_fechamento, data_abertura,
                                                 maturacao) values
    (901, 2, current_date - 2 + time '08:00', current_date - 1 + time '12:00', 1)
on conflict (id_historico_abertura_camara) do update
    set data_fechamento = excluded.data_fechamento, data_abertura = excluded.data_abertura;

delete from korva_pec.historico_abertura_camara_item where id_historico_abertura_camara = 901;
insert into korva_pec.historico_abertura_camara_item (id_historico_abertura_camara, id_registro_abate, valor_ph,
                                                      resultado_classificacao) values
    (901, 1000000000001, 5.60, 'EX'),
    (901, 1000000000002, 5.70, 'EX'),
    (901, 1000000000003, 5.65, 'EX');

-- Russia, and the export table's sales orders.
insert into korva_pec.destino_abate (id_destino_abate, sigla, descricao, layout_etiqueta, imprime_etiqueta, data_abate, ph,
                                     tempo_maturacao, qtde_tempo_maturacao, classificado_abate, modelo_rastreabilidade,
                                     exigencia_cronologia, mes_minino_cronologia, mes_maximo_cronologia,
                                     minimo_ph_maturado, maximo_ph_maturado, minimo_ph, maximo_ph, mercado_interno,
                                     tipo_destino, classificacoes_permitidas, exige_classificacao_chile) values
    (901, 'RU', 'Rússia', null, 0, 0, 1, 0, null, 0, 'S', 1, 24, 48, 5.40, 5.80, 5.40, 5.80, 0, 'E', null, 0)
on conflict do nothing;

insert into korva_pec.destino_abate_procedencia (id_destino_abate, id_destino_procedencia, permitir) values
    (901, 2, 1), (901, 3, 0), (2, 3, 1)
on conflict do nothing;

insert into korva_ven.ordem_venda (id_ordem_venda, id_destino_abate) values (901, 901), (902, 2), (903, 3)
on conflict do nothing;

insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, prioridade, id_familia,
                                  origem, operacao, lote_abate_etiqueta, situacao, data_encerramento) values
    (901, 1, 'Desossa Exportação - UE, Rússia e Chile', current_date, 3, 1, 'P', 'C', 0, null, null)
on conflict (id_tabela_pcp) do update set data_programacao = excluded.data_programacao;

delete from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 901;
insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, situacao, data_inicio, data_fim, motivo_parada, usuario)
values (901, 'A', current_date + time '06:00', null, null, 'supervisor');

insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, id_ordem_venda, sequencial_produto, situacao,
                                       quantidade_produzida, quantidade_produzir, tolerancia, fator_rastreabilidade_desossa,
                                       id_idioma) values
    (9011, 901, 901, 101, 'A', 0, 100, 5, 1, 1),
    (9012, 901, 902, 101, 'A', 0, 100, 5, 1, 1),
    (9013, 901, 903, 101, 'A', 0, 100, 5, 1, 1)
on conflict do nothing;

insert into korva_pec.idade (id_idade, meses_inicio, meses_fim) values (901, 24, 30)
on conflict do nothing;

insert into korva_pec.lote_abate (id_lote_abate, numero_lote, sequencia, id_destino_abate) values
    (901, 2690, 1, null),
    (902, 2691, 1, null)
on conflict do nothing;

insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, data, data_abate,
                                      quantidade, codigo_unidade_medida, situacao, placa, observacao, numero_certificado,
                                      id_lote_abate, sequencial_produto, id_parametro_lote, id_processo,
                                      ignora_leitura_etiqueta, ignora_pesagem_conferencia, sobra, sif) values
    (90101, 901, 1, 1, current_date, current_date - 2, 100, 'KG', 'P', 'EXP9R01', 'Picanha para exportação.',
     'CERT-0901', 901, 101, 1, null, 0, 0, 0, '1234')
on conflict (id_ordem_producao) do update
    set data = excluded.data, data_abate = excluded.data_abate, situacao = excluded.situacao;

insert into korva_pcp.ordem_producao_procedencia (id_ordem_producao, id_destino_abate) values (90101, 2), (90101, 3)
on conflict do nothing;
insert into korva_pcp.ordem_producao_lote (id_ordem_producao, id_lote_abate) values (90101, 901), (90101, 902)
on conflict do nothing;

-- The export table's carcasses (see the labels above).
insert into korva_pec.registro_abate (id_registro_abate, id_carcaca_pesagem, id_lote_abate, data_abate, sequencia_abate,
                                      procedencia_final, procedencia_final_b, numero_brinco, id_dia, id_idade,
                                      id_especie_gado, id_tipificacao_gado, id_qualidade_carcaca, id_endereco_almoxarifado,
                                      resultado_classificacao, classificacao_chile_a, classificacao_chile_b,
                                      a1, a2, a3, b1, b2, b3, cracha, codigo_empresa, imprimiu) values
    (1000000000901, 5901, 901, current_date - 2, 901, 2, 2, 'BR0901', 1, 901, 1, 2, 1, 101, 'EX', 'V', 'U', 0, 0, 0, 0, 0, 0, '0901', 1, 0),
    (1000000000902, 5902, 901, current_date - 2, 902, 2, 2, 'BR0902', 1, 901, 1, 2, 1, 101, 'EX', 'V', 'U', 0, 0, 0, 0, 0, 0, '0901', 1, 0),
    (1000000000903, 5903, 901, current_date - 2, 903, 2, 2, 'BR0903', 1, 901, 1, 2, 1, 101, 'EX', 'V', 'X', 0, 0, 0, 0, 0, 0, '0901', 1, 0),
    (1000000000904, 5904, 901, current_date - 2, 904, 2, 2, 'BR0904', 1, 2,   1, 2, 1, 101, 'EX', 'V', 'U', 0, 0, 0, 0, 0, 0, '0901', 1, 0),
    (1000000000905, 5905, 901, current_date - 2, 905, 2, 2, 'BR0905', 1, 901, 1, 2, 1, 101, 'EX', 'V', 'U', 0, 0, 0, 0, 0, 0, '0901', 1, 0),
    (1000000000906, 5906, 902, current_date - 2, 906, 2, 2, 'BR0906', 1, 901, 1, 2, 1, 101, 'EX', 'V', 'U', 0, 0, 0, 0, 0, 0, '0901', 1, 0),
    (1000000000907, 5907, 901, current_date - 2, 907, 3, 3, 'BR0907', 1, 901, 1, 2, 1, 101, 'EX', 'V', 'U', 0, 0, 0, 0, 0, 0, '0901', 1, 0)
on conflict (id_registro_abate) do update
    set data_abate = excluded.data_abate, a1 = 0, a2 = 0, a3 = 0, b1 = 0, b2 = 0, b3 = 0;

insert into korva_pec.historico_abertura_camara (id_historico_abertura_camara, id_camara, data_fechamento, data_abertura,
                                                 maturacao) values
    (902, 2, current_date - 2 + time '08:00', current_date - 1 + time '12:00', 1)
on conflict (id_historico_abertura_camara) do update
    set data_fechamento = excluded.data_fechamento, data_abertura = excluded.data_abertura;

delete from korva_pec.historico_abertura_camara_item where id_historico_abertura_camara = 902;
insert into korva_pec.historico_abertura_camara_item (id_historico_abertura_camara, id_registro_abate, valor_ph,
                                                      resultado_classificacao) values
    (902, 1000000000901, 5.60, 'EX'),
    (902, 1000000000902, 5.90, 'EX'),
    (902, 1000000000903, 5.70, 'EX'),
    (902, 1000000000904, 5.60, 'EX'),
    (902, 1000000000906, 5.60, 'EX'),
    (902, 1000000000907, 5.60, 'EX');

-- A bruise on carcass 906 disqualifies its lot for the European Union.
delete from korva_pec.historico_anomalia where id_registro_abate = 1000000000906;
insert into korva_pec.historico_anomalia (id_registro_abate, banda, id_motivo) values (1000000000906, 'AB', 1);

commit;
