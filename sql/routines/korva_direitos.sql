-- What an operator's login may do is decided on the server, not by settings the operator can
-- change with a plain SET:
--   * screen rights and permitted companies come from korva.direito_usuario (kept by the
--     administrator); the session settings korva.no_insert/no_update/no_delete and
--     korva.empresas_permitidas can only narrow them further;
--   * replication mode and the manual close of a production order are authorised for one
--     transaction by SECURITY DEFINER routines, in a table no operator can write;
--   * session ids must belong to the backend that uses them.
-- Every routine here that needs more rights than korva_user is SECURITY DEFINER with a fixed
-- search_path (see grants.sql).

create table if not exists korva.direito_usuario (
    usuario             name primary key,
    empresas_permitidas text,               -- comma list of company codes; null: every company
    no_insert           smallint not null default 0,
    no_update           smallint not null default 0,
    no_delete           smallint not null default 0
);

-- Authorisations of one transaction of one backend (see korva.autorizado).
create table if not exists korva.autorizacao_transacao (
    pid   integer not null,
    txid  bigint not null,
    acao  varchar(30) not null,
    primary key (pid, txid, acao)
);

create or replace function korva.autorizado(p_acao text) returns boolean
language sql stable as $$
    select exists (select 1 from korva.autorizacao_transacao a
                    where a.pid = pg_backend_pid() and a.txid = txid_current_if_assigned() and a.acao = p_acao);
$$;

create or replace function korva.autoriza(p_acao text) returns void
language plpgsql as $$
begin
    delete from korva.autorizacao_transacao a
     where a.pid = pg_backend_pid() and a.acao = p_acao and a.txid <> txid_current();
    insert into korva.autorizacao_transacao (pid, txid, acao) values (pg_backend_pid(), txid_current(), p_acao)
    on conflict do nothing;
end $$;

create or replace function korva.desautoriza(p_acao text) returns void
language sql as $$
    delete from korva.autorizacao_transacao a where a.pid = pg_backend_pid() and a.acao = p_acao;
$$;

-- Rights: the administrator's row for the login, narrowed by the session's settings.
create or replace function korva.direito_negado(p_coluna text) returns integer
language plpgsql stable as $$
declare
    v_tabela smallint;
begin
    select case p_coluna when 'no_insert' then d.no_insert when 'no_update' then d.no_update
                         when 'no_delete' then d.no_delete end
      into v_tabela
      from korva.direito_usuario d
     where d.usuario = session_user;
    if coalesce(v_tabela, 0) = 1 or current_setting('korva.' || p_coluna, true) = '1' then
        return 1;
    end if;
    return 0;
end $$;

create or replace function korva.pkg_korva_get_no_insert() returns integer
language sql stable as $$ select korva.direito_negado('no_insert') $$;

create or replace function korva.pkg_korva_get_no_update() returns integer
language sql stable as $$ select korva.direito_negado('no_update') $$;

create or replace function korva.pkg_korva_get_no_delete() returns integer
language sql stable as $$ select korva.direito_negado('no_delete') $$;

-- 1 when the company exists and both the administrator's list for the login (when it has one)
-- and the session's korva.empresas_permitidas (when set) hold it.
create or replace function korva.permissao_empresa(p_codigo_empresa numeric) returns integer
language plpgsql stable as $$
declare
    v_sessao text := nullif(btrim(coalesce(current_setting('korva.empresas_permitidas', true), '')), '');
    v_tabela text;
begin
    if p_codigo_empresa is null
       or not exists (select 1 from korva_fis.empresa e where e.codigo_empresa = p_codigo_empresa) then
        return 0;
    end if;
    select nullif(btrim(d.empresas_permitidas), '') into v_tabela
      from korva.direito_usuario d where d.usuario = session_user;
    if v_tabela is not null
       and not (p_codigo_empresa::text = any (string_to_array(replace(v_tabela, ' ', ''), ','))) then
        return 0;
    end if;
    if v_sessao is not null
       and not (p_codigo_empresa::text = any (string_to_array(replace(v_sessao, ' ', ''), ','))) then
        return 0;
    end if;
    return 1;
end $$;

-- Replication mode for the rest of the transaction: only for members of korva_replicacao.
-- The triggers ask korva.modo_replicacao(); the old setting korva.replication_mode is ignored.
create or replace function korva.pkg_rpl_enable_replication_mode() returns void
language plpgsql as $$
begin
    if not pg_has_role(session_user, 'korva_replicacao', 'MEMBER') then
        raise exception using errcode = '42501',
              message = 'KORVA: Modo de replicação não permitido para este usuário.';
    end if;
    perform korva.autoriza('replicacao');
end $$;

create or replace function korva.pkg_rpl_disable_replication_mode() returns void
language plpgsql as $$
begin
    perform korva.desautoriza('replicacao');
end $$;

create or replace function korva.modo_replicacao() returns boolean
language sql stable as $$ select korva.autorizado('replicacao') $$;

-- The manual close of a production order, with its log row, in one step: the order's
-- situation only becomes 'A' through here (trigger below), and the log row (which no
-- operator may change or delete) always names the login. The release itself is checked by
-- the client before it calls this.
create or replace function korva_pcp.pkg_ordem_producao_encerramento_manual(
    p_id_ordem_producao bigint, p_descricao text)
returns void
language plpgsql as $$
begin
    perform korva.autoriza('encerramento');
    insert into korva_pec.pesagem_desossa_log
           (id_pesagem_desossa_log, id_pesagem_desossa, data, username, descricao, liberacao, id_ordem_producao)
    values (nextval('korva_pec.sq_pesagem_desossa_log'), 0, localtimestamp(0), session_user,
            left(p_descricao, 250), 0, p_id_ordem_producao);
    update korva_pcp.ordem_producao set situacao = 'A' where id_ordem_producao = p_id_ordem_producao;
    perform korva.desautoriza('encerramento');
end $$;

create or replace function korva_pcp.ordem_producao_situacao_bu() returns trigger
language plpgsql as $$
begin
    -- the tables' owner (installation, demo data, administration) is not an operator
    if new.situacao = 'A' and old.situacao is distinct from 'A'
       and not korva.autorizado('encerramento') and not korva.modo_replicacao()
       and not pg_has_role(session_user, (select c.relowner from pg_class c where c.oid = tg_relid), 'MEMBER') then
        raise exception using errcode = '42501',
              message = 'KORVA: A Ordem de Produção só é encerrada pelo encerramento com liberação.';
    end if;
    return new;
end $$;

create or replace trigger ordem_producao_situacao_bu
    before update of situacao on korva_pcp.ordem_producao
    for each row execute function korva_pcp.ordem_producao_situacao_bu();
