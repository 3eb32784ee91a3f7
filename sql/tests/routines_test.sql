-- Checks of the server routines and triggers, run as korva_user inside one transaction that is
-- rolled back, on a database where install.sql ran (demo data not needed).
-- Any failed check stops psql (ON_ERROR_STOP) with the assertion's message.

\set ON_ERROR_STOP 1
set client_min_messages = warning;
begin;
-- Fixtures as the installing user (korva_user cannot write master data); checks as korva_user.
insert into korva_fis.empresa (codigo_empresa, razao_social) values (901, 'Empresa Teste A'), (902, 'Empresa Teste B');
insert into korva_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa)
values (901, '0000000', 1), (902, null, 0);
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, tipo_processo, ativa)
values (9001, 901, 'Linha Teste', 'D', 1), (9002, 902, 'Linha Teste B', 'D', 1);
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao)
values (9101, 9001, 'Tabela Teste', current_date);
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, tara_embalagem_individual, tara_embalagem_coletiva)
values (9201, '92010', 'Picanha Teste', 0.010, 0.100);
insert into korva_ven.embalagem (sequencial_produto, peso) values (9201, 0.500);
insert into korva_ven.recepcao_produto (id_recepcao_produto, tipo_recepcao) values (9301, 'R');
insert into korva_pec.registro_abate (id_registro_abate, a1, a2, a3, b1, b2, b3)
values (1234567890123, 0, 0, 0, 0, 0, 0);
set local role korva_user;

-- IN-clause lists: another session's rows (same key) are invisible and untouched.
do $$
declare
    v_minha bigint := korva.sessao_id();
begin
    insert into korva.clausula_in (chave, numero) values (33, 1), (33, 2);
    perform set_config('korva.sessao_id', (v_minha + 10000000)::text, false);  -- act as another session
    assert (select count(*) from korva.clausula_in where chave = 33) = 0, 'other session sees my IN-clause rows';
    insert into korva.clausula_in (chave, caracter) values (33, 'outra');
    delete from korva.clausula_in where chave = 33;
    perform set_config('korva.sessao_id', v_minha::text, false);
    assert (select count(*) from korva.clausula_in where chave = 33) = 2, 'another session deleted my IN-clause rows';
end $$;
reset role;
do $$ begin assert (select count(*) from korva.clausula_in_dados where chave = 33) = 2, 'IN-clause rows left behind'; end $$;
set local role korva_user;

-- Company and rights settings.
do $$
begin
    assert korva.pkg_korva_get_empresa() = 1, 'default company is not 1';
    perform korva.pkg_korva_set_empresa(901.0);
    assert korva.pkg_korva_get_empresa() = 901, 'company not kept';
    assert korva.pkg_korva_get_no_update() = 0, 'update right missing by default';
    perform set_config('korva.no_update', '1', true);
    assert korva.pkg_korva_get_no_update() = 1, 'korva.no_update not honoured';
    assert korva.permissao_empresa(901) = 1 and korva.permissao_empresa(903) = 0, 'company permission wrong';
    perform set_config('korva.empresas_permitidas', '902', true);
    assert korva.permissao_empresa(901) = 0 and korva.permissao_empresa(902) = 1, 'permitted-company list ignored';
end $$;

-- Day/month/year dates after the language settings.
do $$
begin
    perform korva.set_nls_parameters();
    assert '05/03/2024'::timestamp = timestamp '2024-03-05', 'dates are not read day first';
    assert trunc(korva.horas(timestamp '2024-03-05 18:00', timestamp '2024-03-04 06:30')) = 35, 'hours between dates wrong';
    assert korva.to_char_nls(1234567.891, 'FM999G999G990D000', ',.') = '1.234.567,891', 'NLS number format wrong';
end $$;

-- Production-table states through a start, a "Finalizar" and a restart.
do $$
begin
    assert korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(9101) = 'Programada', 'new table is not Programada';
    assert korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(9101) is null, 'new table has a history letter';
    perform korva_pcp.pkg_historico_horas_tabela_pcp_ativa_desativa(9101, null, 'A');
    assert korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(9101) = 'Iniciada', 'started table is not Iniciada';
    assert korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(9101) = 'A', 'started table is not active';
    perform korva_pcp.pkg_historico_horas_tabela_pcp_ativa_desativa(9101, 'Produção Finalizada', 'E');
    assert korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(9101) = 'S', 'Finalizar did not stop the entry';
    assert (select count(*) from korva_pcp.historico_horas_tabela_pcp
             where id_tabela_pcp = 9101 and data_fim is null) = 1, 'more than one open history row';
    assert (select motivo_parada from korva_pcp.historico_horas_tabela_pcp
             where id_tabela_pcp = 9101 and situacao = 'A') = 'Produção Finalizada', 'reason not recorded';
    perform korva_pcp.pkg_historico_horas_tabela_pcp_ativa_desativa(9101, null, 'E');
    assert korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(9101) = 'E', 'restart for entry not recorded';
end $$;
reset role;
update korva_pcp.tabela_pcp set situacao = 'C', data_encerramento = localtimestamp(0) - interval '3 days' where id_tabela_pcp = 9101;
set local role korva_user;
do $$
begin
    assert korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(9101) = 'Finalizada', 'concluded table not Finalizada';
    assert korva_pcp.pkg_linha_producao_visualizaopturno(9101, 9001, 'M') = 0, 'table closed days ago still shown';
end $$;

-- Box numbers: company format, line or company code appended when asked.
do $$
declare
    v text;
begin
    v := korva_pcp.pkg_lote_entrada_gera_numero_caixa(9001);
    assert v ~ '^[0-9]{7}9001$', 'line box number: ' || v;
end $$;
reset role;
update korva_pcp.linha_producao set id_linha_producao = 97 where id_linha_producao = 9002;
update korva_pcp.parametro_numero_etiqueta set imprime_empresa = 1 where codigo_empresa = 902;
set local role korva_user;
do $$
declare
    v text;
begin
    v := korva_pcp.pkg_lote_entrada_gera_numero_caixa(97);
    assert v ~ '^[0-9]{8}097$', 'line id not appended as three digits: ' || v;
end $$;
reset role;
update korva_pcp.parametro_numero_etiqueta set imprime_empresa = 0 where codigo_empresa = 902;
set local role korva_user;
do $$
declare
    v text;
begin
    v := korva_ven.pkg_item_recepcao_produto_gera_numero_caixa(902);
    assert v ~ '^[0-9]{8}$', 'default box number format: ' || v;
end $$;

-- A received product becomes a live stock box; deleting it takes the box away.
do $$
declare
    v_item bigint;
begin
    insert into korva_ven.item_recepcao_produto (id_recepcao_produto, sequencial_produto, peso, peso_bruto, codigo_empresa)
    values (9301, 9201, 20, 21.5, 902) returning id_item_recepcao_produto into v_item;
    assert (select count(*) from korva_pcp.lote_entrada le
              join korva_ven.item_recepcao_produto i on i.id_item_recepcao_produto = le.id_item_recepcao_produto
             where le.id_item_recepcao_produto = v_item and le.numero_caixa = i.numero_caixa
               and le.peso = 20 and le.tara_total = 1.5 and le.cancelado = 0 and le.sequencial_produto = 9201) = 1,
           'reception item did not create its stock box';
    delete from korva_ven.item_recepcao_produto where id_item_recepcao_produto = v_item;
    assert not exists (select 1 from korva_pcp.lote_entrada where id_item_recepcao_produto = v_item),
           'stock box of a deleted reception item remains';
end $$;

-- Ledger, tare and lote_entrada triggers.
do $$
declare
    v_box bigint := nextval('korva_pcp.sq_lote_entrada');
begin
    insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, cancelado, expedido)
    values (v_box, 'T1', 9201, 10, 0, 0);
    perform korva_pcp.pkg_lote_entrada_incluir_conta_corrente(localtimestamp(0), 'ENT', v_box, 10, 9201, 0, 'T1',
            0, 0, 0, korva.pkg_korva_get_empresa(), 0, 1, 9001, 0, 0, 0, 'S', null);
    assert (select count(*) from korva_ven.conta_corrente_produto
             where id_lote_entrada = v_box and operacao = 'S' and quantidade = 10 and historico = 'T1'
               and codigo_empresa = 901 and tipo_movimento is null) = 1, 'ledger row not written as given';
    perform korva_pcp.pkg_conta_corrente_lote_incluir(v_box, null, 9201, 0, 'T1', localtimestamp(0), 10, v_box, 0, 'ENT', 'S', 0);
    assert (select data_criacao::date from korva_pcp.conta_corrente_lote where id_lote_entrada = v_box) = current_date,
           'lot ledger row not dated today';
    assert korva_ven.peso_bruto_produto(9201, 0, 1, 1) = 0.610, 'total tare wrong';
    assert korva_ven.peso_bruto_produto(9201, 10, 3, 2) = 11.230, 'gross weight wrong';

    update korva_pcp.lote_entrada set cancelado = 1 where id_lote_entrada = v_box;
    assert (select data_cancelamento is not null and usuario_cancelamento = session_user
              from korva_pcp.lote_entrada where id_lote_entrada = v_box), 'cancel not stamped';
    perform set_config('korva_pcp.v_cancelando_impressao', '1', true);
    perform set_config('korva_pcp.v_motivo_nao_impressao', '02-Falha na impressora', true);
    delete from korva_pcp.lote_entrada where id_lote_entrada = v_box;
    perform set_config('korva_pcp.v_cancelando_impressao', '0', true);
    assert (select motivo from korva_pcp.lote_entrada_nao_impresso where id_lote_entrada = v_box) = '02-Falha na impressora',
           'reason of the unprinted box not kept';
end $$;

-- Carcass quarters read and reversed.
do $$
declare
    v_q bigint;
begin
    insert into korva_pcp.quarteio (tipo_peca, origem) values (3, 'D') returning id_quarteio into v_q;
    perform korva_pcp.pkg_quarteio_gerar_quarteio_automatico(1234567890123, 2, v_q, 9201);
    assert (select b3 = 1 and a3 = 0 from korva_pec.registro_abate where id_registro_abate = 1234567890123),
           'quartering did not mark band B piece 3';
    update korva_pcp.quarteio set data_estorno = localtimestamp(0) where id_quarteio = v_q;
    perform korva_pcp.pkg_quarteio_estornar_quarteio_automatico(1234567890123, 2);
    assert (select b3 from korva_pec.registro_abate where id_registro_abate = 1234567890123) = 0,
           'reversal did not clear band B piece 3';
    insert into korva_pec.pesagem_desossa (numero, peso, etiqueta_rastreabilidade) values (1, 5, 'R123456789012311');
    perform korva_pec.pkg_pesagem_desossa_inserir_registro_capote(currval('korva_pec.sq_pesagem_desossa'));
    assert (select a1 from korva_pec.registro_abate where id_registro_abate = 1234567890123) = 1,
           'traceability weighing did not mark band A piece 1';
end $$;

-- Operator messages for database errors.
do $$
begin
    assert korva.pkg_erro_mensagem_erro(E'ERROR:  duplicate key value violates unique constraint "empresa_pkey"\nDETAIL:  Key (codigo_empresa)=(1) already exists.')
           = 'Registro já existe! Violação da restrição empresa_pkey.', 'unique violation';
    assert korva.pkg_erro_mensagem_erro('insert or update on table "x" violates foreign key constraint "x_fk"')
           like 'Registro pai não encontrado!%', 'foreign key on insert';
    assert korva.pkg_erro_mensagem_erro('ERROR:  update or delete on table "x" violates foreign key constraint "y_fk" on table "y"')
           like 'Registro possui dependentes!%', 'foreign key on delete';
    assert korva.pkg_erro_mensagem_erro('null value in column "descricao" of relation "x" violates not-null constraint')
           = 'Campo obrigatório não informado: descricao.', 'not-null violation';
    assert korva.pkg_erro_mensagem_erro(E'ERROR:  KORVA: Quarteio 5 não encontrado.\nCONTEXT:  PL/pgSQL function')
           = 'Quarteio 5 não encontrado.', 'own error text not cleaned';
    assert korva.pkg_erro_mensagem_erro('could not connect') = 'could not connect', 'other texts must pass unchanged';
end $$;

rollback;
\echo routines_test: ok
