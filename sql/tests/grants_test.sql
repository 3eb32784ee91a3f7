-- Least privilege, checked as a real login role that is only a member of korva_user (psql
-- variable "papel", created by run.sh), acting on its own: everything it should not be able
-- to do is refused by the server, and what the module's statements need still works.
-- Runs in one transaction that is rolled back.

\set ON_ERROR_STOP 1
set client_min_messages = warning;
begin;

-- Another live backend stands for another terminal (rows of gone backends are cleaned up).
select 7 * 10000000 + min(pid) as outra_sessao from pg_stat_activity where pid <> pg_backend_pid() \gset

-- Fixtures as the installing user.
insert into korva_fis.empresa (codigo_empresa, razao_social) values (99001, 'Permitida'), (99002, 'Outra');
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, tipo_processo, ativa)
values (99001, 99001, 'Linha', 'D', 1);
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao)
values (99101, 99001, 'Tabela', current_date);
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, situacao)
values (99101, 99101, 99001, 'P'), (99102, 99101, 99001, 'P');
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao) values (99201, '99201', 'Produto');
insert into korva_pec.pesagem_desossa_log (id_pesagem_desossa, descricao, id_ordem_producao) values (0, 'antes', 99101);
insert into korva.direito_usuario (usuario, empresas_permitidas, no_insert) values (:'papel', '99001', 1);
-- another terminal's hand-over row and accounting inconsistency (a backend id that is not ours)
insert into korva.korva_session_dados (sessao, name, c_value) values (:outra_sessao, 'OUTRA', 'x');
insert into korva_fis.inconsistencia_contabilizacao_dados (sessao, codigo_empresa, chave)
values (:outra_sessao, 99002, 'OUTRA');

-- Runs a statement as the operator and expects the server to refuse it with this SQLSTATE.
create function pg_temp.recusa(p_sql text, p_estado text default '42501') returns void
language plpgsql as $$
begin
    begin
        execute p_sql;
    exception when others then
        if sqlstate <> p_estado then
            raise exception 'refused with % instead of %: % (%)', sqlstate, p_estado, p_sql, sqlerrm;
        end if;
        return;
    end;
    raise exception 'not refused: %', p_sql;
end $$;

set session authorization :'papel';
do $$
begin
    assert session_user = current_user and not pg_has_role(session_user, 'korva_replicacao', 'MEMBER');

    -- the release audit log: insert only
    perform pg_temp.recusa('delete from korva_pec.pesagem_desossa_log');
    perform pg_temp.recusa('update korva_pec.pesagem_desossa_log set descricao = ''x''');
    -- installation settings, master data, rights, authorisations
    perform pg_temp.recusa('update korva.config_korva set utiliza_rendimento = 1');
    perform pg_temp.recusa('delete from korva_fis.empresa where codigo_empresa = 99002');
    perform pg_temp.recusa('update korva_pcp.tabela_pcp set situacao = ''C''');
    perform pg_temp.recusa('update korva_pcp.parametro_balanca_item set porta = ''x''');
    perform pg_temp.recusa('insert into korva.direito_usuario (usuario) values (''outro'')');
    perform pg_temp.recusa('update korva.direito_usuario set no_insert = 0');
    perform pg_temp.recusa('insert into korva.autorizacao_transacao values (pg_backend_pid(), txid_current(), ''encerramento'')');
    perform pg_temp.recusa('select korva.autoriza(''encerramento'')');
    perform pg_temp.recusa('select korva.pkg_rpl_enable_replication_mode()');
    -- closing an order without the close routine
    perform pg_temp.recusa('update korva_pcp.ordem_producao set situacao = ''A'' where id_ordem_producao = 99101');
    -- session-private rows only through their views
    perform pg_temp.recusa('select * from korva.korva_session_dados');
    perform pg_temp.recusa('update korva.korva_session_dados set c_value = ''y''');
    perform pg_temp.recusa('delete from korva.clausula_in_dados');
    perform pg_temp.recusa('delete from korva_fis.inconsistencia_contabilizacao_dados');
    -- what was refused stays refused: DDL, TRUNCATE, role secrets, files
    perform pg_temp.recusa('create table korva.x (a integer)');
    perform pg_temp.recusa('alter table korva_pec.pesagem_desossa add column x integer');
    perform pg_temp.recusa('drop table korva_pec.pesagem_desossa_log');
    perform pg_temp.recusa('truncate korva_pec.pesagem_desossa');
    perform pg_temp.recusa('truncate korva_pec.pesagem_desossa_log');
    perform pg_temp.recusa('select rolpassword from pg_authid');
    perform pg_temp.recusa('select pg_read_file(''/etc/hostname'')');
    perform pg_temp.recusa('copy korva_pec.pesagem_desossa to ''/tmp/korva_grants_test''');
    perform pg_temp.recusa('create function korva.f() returns integer language sql as ''select 1''');
end $$;

-- Settings a plain SET changes cannot widen rights, replication mode or the session id.
set korva_teste.outra_sessao = :'outra_sessao';
set korva.empresas_permitidas = '';
set korva.no_insert = '0';
set korva.replication_mode = '1';
do $$
declare
    v_box bigint := nextval('korva_pcp.sq_lote_entrada');
begin
    assert korva.permissao_empresa(99001) = 1, 'permitted company refused';
    assert korva.permissao_empresa(99002) = 0, 'a SET widened the permitted companies';
    assert korva.pkg_korva_get_no_insert() = 1, 'a SET gave back the insert right';
    perform set_config('korva.empresas_permitidas', '99002', false);
    assert korva.permissao_empresa(99001) = 0, 'the session setting no longer narrows';

    insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, cancelado, expedido)
    values (v_box, 'G1', 99201, 10, 0, 0);
    update korva_pcp.lote_entrada set cancelado = 1 where id_lote_entrada = v_box;
    assert (select usuario_cancelamento = session_user from korva_pcp.lote_entrada where id_lote_entrada = v_box),
           'a SET turned replication mode on';

    perform set_config('korva.sessao_id', current_setting('korva_teste.outra_sessao'), false);
    assert (select count(*) from korva.korva_session) = 0, 'another terminal''s hand-over rows are visible';
    delete from korva.korva_session;
    assert (select count(*) from korva_fis.inconsistencia_contabilizacao) = 0, 'another terminal''s inconsistencies are visible';
    delete from korva_fis.inconsistencia_contabilizacao;
end $$;

-- What the module's statements need still works.
do $$
begin
    insert into korva_pec.pesagem_desossa (id_ordem_producao, peso, nome_terminal, data_movimento)
    values (99102, 12.5, 'TESTE', localtimestamp(0));
    update korva_pec.pesagem_desossa set peso = 12.4 where id_ordem_producao = 99102;
    insert into korva_pcp.quarteio (tipo_peca, origem) values (1, 'D');
    insert into korva_pec.pesagem_desossa_log (id_pesagem_desossa, descricao, id_ordem_producao) values (0, 'peso recusado', 99102);
    insert into korva.clausula_in (chave, numero) values (33, 1);
    delete from korva.clausula_in where chave = 33;
    insert into korva.korva_session (name, c_value) values ('*BDE*LANGUAGE', '1');
    delete from korva.korva_session where name like '*BDE*%';
    insert into korva_pcp.controle_parada_producao (id_linha_producao, id_tabela_pcp, estacao_trabalho, data_hora_inicio, operador, origem_parada)
    values (99001, 99101, 'TESTE', localtimestamp(0), session_user, 0);
    perform korva_pcp.pkg_historico_horas_tabela_pcp_ativa_desativa(99101, null, 'A');
    perform korva_pcp.pkg_ordem_producao_encerramento_manual(99101, 'ENCERRAMENTO MANUAL - SITUACAO ANTERIOR: P ');
    assert (select situacao from korva_pcp.ordem_producao where id_ordem_producao = 99101) = 'A', 'close routine did not close';
    assert (select count(*) from korva_pec.pesagem_desossa_log where id_ordem_producao = 99101 and username = session_user
             and liberacao = 0 and id_pesagem_desossa = 0 and data is not null) = 1, 'close left no log row';
    -- the close's authorisation ends with the routine
    perform pg_temp.recusa('update korva_pcp.ordem_producao set situacao = ''A'' where id_ordem_producao = 99102');
end $$;

reset session authorization;
do $$
begin
    assert (select count(*) from korva.korva_session_dados where name = 'OUTRA') = 1, 'another terminal''s hand-over row deleted';
    assert (select count(*) from korva_fis.inconsistencia_contabilizacao_dados where chave = 'OUTRA') = 1,
           'another terminal''s inconsistency deleted';
    assert (select count(*) from korva_pec.pesagem_desossa_log where id_ordem_producao = 99101 and descricao = 'antes') = 1,
           'log row changed';
end $$;
rollback;
\echo grants_test: ok
