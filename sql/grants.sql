-- The application role. Terminals connect with their own login and SET ROLE korva_user;
-- it owns nothing and has no password. The installing user becomes a member so the same
-- connection can take the role. Logins of replication processes are members of
-- korva_replicacao (replication mode, korva_direitos.sql).
--
-- Least privilege: korva_user reads the module's tables and writes only those the module's
-- statements write (the table below), log tables by insert only; session-private rows only
-- through their views; installation settings, rights and authorisations not at all. Routines
-- that need more are SECURITY DEFINER with a fixed search_path (end of this file). DDL,
-- TRUNCATE, role secrets and file access stay refused (korva_user gets none of them).

do $$
begin
    if not exists (select 1 from pg_roles where rolname = 'korva_user') then
        create role korva_user nologin;
    end if;
    if not exists (select 1 from pg_roles where rolname = 'korva_replicacao') then
        create role korva_replicacao nologin;
    end if;
    if not exists (select 1
                     from pg_auth_members m
                    where m.roleid = to_regrole('korva_user')
                      and m.member = to_regrole(current_user)) then
        execute format('grant korva_user to %I', current_user);
    end if;
end $$;

do $$
declare
    v_schema text;
    v_linha  text[];
    -- table, rights beyond SELECT (a new table the module writes gets a line here)
    v_escrita text[] := array[
        array['korva.clausula_in',                          'insert, update, delete'],
        array['korva.korva_session',                        'insert, update, delete'],
        array['korva_fis.inconsistencia_contabilizacao',    'insert, delete'],
        array['korva_pcp.controle_parada_producao',         'insert, update'],
        array['korva_pcp.lote_entrada',                     'insert, update, delete'],
        array['korva_pcp.lote_entrada_lote_abate',          'insert, update, delete'],
        array['korva_pcp.lote_entrada_nao_impresso',        'insert'],
        array['korva_pcp.quarteio',                         'insert, update'],
        array['korva_pcp.item_prateleira',                  'update'],
        array['korva_pcp.item_tabela_pcp',                  'update'],
        array['korva_pcp.conta_corrente_lote',              'insert, delete'],
        array['korva_pcp.etiqueta_interna',                 'insert, update'],
        array['korva_pcp.producao_automatica',              'insert, delete'],
        array['korva_pcp.segunda_via',                      'insert'],
        array['korva_pcp.arquivos_grf_impressao',           'insert'],
        array['korva_pcp.tag_rfid',                         'insert, update'],
        array['korva_pcp.gancheira',                        'insert, update'],
        array['korva_pcp.ordem_producao',                   'update'],
        array['korva_pec.pesagem_desossa',                  'insert, update, delete'],
        array['korva_pec.pesagem_desossa_log',              'insert'],
        array['korva_pec.pesagem_desossa_saida_auto',       'insert, delete'],
        array['korva_pec.entrada_desossa_retorno',          'insert, update, delete'],
        array['korva_pec.registro_abate',                   'update'],
        array['korva_ven.conta_corrente_produto',           'insert, delete'],
        array['korva_ven.item_pedido_lote',                 'insert, delete'],
        array['korva_ven.item_recepcao_produto',            'insert, update, delete']];
begin
    foreach v_schema in array array['korva', 'korva_fis', 'korva_mat', 'korva_rh',
                                    'korva_pcp', 'korva_pec', 'korva_ven'] loop
        execute format('grant usage on schema %I to korva_user', v_schema);
        -- start from nothing, so a second install also takes rights away
        execute format('revoke all on all tables in schema %I from korva_user, public', v_schema);
        execute format('grant select on all tables in schema %I to korva_user', v_schema);
        execute format('grant usage, select on all sequences in schema %I to korva_user', v_schema);
        execute format('grant execute on all functions in schema %I to korva_user', v_schema);
        -- objects the installing user adds later: readable, nothing more until listed above
        execute format('alter default privileges in schema %I revoke insert, update, delete, truncate, references, trigger on tables from korva_user', v_schema);
        execute format('alter default privileges in schema %I grant select on tables to korva_user', v_schema);
        execute format('alter default privileges in schema %I grant usage, select on sequences to korva_user', v_schema);
        execute format('alter default privileges in schema %I grant execute on functions to korva_user', v_schema);
    end loop;

    -- session-private rows, rights and authorisations: only through views and routines
    revoke all on korva.clausula_in_dados, korva.korva_session_dados,
                  korva_fis.inconsistencia_contabilizacao_dados,
                  korva.direito_usuario, korva.autorizacao_transacao from korva_user, public;

    foreach v_linha slice 1 in array v_escrita loop
        if to_regclass(v_linha[1]) is not null then
            execute format('grant %s on %s to korva_user', v_linha[2], v_linha[1]);
        end if;
    end loop;
end $$;

-- Routines that need more than korva_user has. A fixed search_path keeps a caller's objects
-- from standing in for ours; the few that only the module's own routines may call are not
-- executable by korva_user at all.
do $$
declare
    v_func text;
begin
    foreach v_func in array array[
        'korva.nova_sessao()',
        'korva.autorizado(text)',
        'korva.direito_negado(text)',
        'korva.permissao_empresa(numeric)',
        'korva.pkg_rpl_enable_replication_mode()',
        'korva.pkg_rpl_disable_replication_mode()',
        'korva_pcp.pkg_ordem_producao_encerramento_manual(bigint, text)',
        'korva_pcp.pkg_historico_horas_tabela_pcp_ativa_desativa(bigint, text, character varying)',
        'korva_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca(numeric, character varying)',
        'korva_pcp.pkg_pallet_desmontar_pallet(bigint, integer)',
        'korva_ven.pkg_item_pedido_lote_atualiza_item_pedido(bigint)',
        'korva_ven.pkg_layout_exp_setar_data_utilizacao(numeric)'] loop
        if to_regprocedure(v_func) is null then
            raise exception 'grants.sql: routine % not found', v_func;
        end if;
        execute format('alter function %s security definer set search_path = pg_catalog, pg_temp', v_func);
        execute format('revoke all on function %s from public', v_func);
        execute format('grant execute on function %s to korva_user', v_func);
    end loop;
    foreach v_func in array array['korva.autoriza(text)', 'korva.desautoriza(text)'] loop
        execute format('revoke all on function %s from public, korva_user', v_func);
    end loop;
end $$;
