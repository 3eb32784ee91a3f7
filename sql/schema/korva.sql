-- Schema korva: session hand-over, IN-clause lists, installation switches.

create schema if not exists korva;

-- Session ids for per-session data (see korva.sessao_id() in routines/korva.sql).
-- An id is nextval * 10000000 + backend pid, so rows of sessions that are gone can be found.
create sequence if not exists korva.sq_sessao;

-- Backing rows of korva.clausula_in. Every session only ever sees its own rows through the view,
-- the way a global temporary table behaves; sessao is filled by its default.
create table if not exists korva.clausula_in_dados (
    sessao   bigint not null,
    chave    integer,
    numero   numeric,
    data     timestamp(0),
    caracter varchar(4000)
);
create index if not exists clausula_in_dados_sessao_chave_idx on korva.clausula_in_dados (sessao, chave);

-- Installation switches: a single row, one column per setting.
create table if not exists korva.config_korva (
    utiliza_rendimento      smallint,
    versao_controle_estoque smallint,
    arquivo_balanca_desossa varchar(260),
    imprimir_etq_quarteio   smallint,
    gerar_estoque_abate     varchar(1)
);
-- A second row would make every ValorConfig answer ambiguous.
create unique index if not exists config_korva_uma_linha_idx on korva.config_korva ((true));

-- Session id of the current backend, taken once and kept in a session setting.
-- Declared stable so that "sessao = korva.sessao_id()" can use the index; the id never
-- changes within a session once taken.
create or replace function korva.sessao_id() returns bigint
language plpgsql stable as $$
declare
    v_id text := current_setting('korva.sessao_id', true);
begin
    -- Only an id of this backend counts: another terminal's id set by hand yields a new one.
    if v_id ~ '^[0-9]{1,18}$' and (v_id::bigint % 10000000) = pg_backend_pid() then
        return v_id::bigint;
    end if;
    if current_setting('transaction_read_only') = 'on' then
        -- no rows of this session can exist yet, and a read-only transaction cannot take an id
        return -pg_backend_pid();
    end if;
    return korva.nova_sessao();
end $$;

-- Takes a new session id and, in passing, drops session rows of backends that are gone
-- (best effort: rows another session is holding are left for a later pass).
create or replace function korva.nova_sessao() returns bigint
language plpgsql volatile as $$
declare
    v_id bigint := nextval('korva.sq_sessao') * 10000000 + pg_backend_pid();
begin
    perform set_config('korva.sessao_id', v_id::text, false);
    begin
        delete from korva.clausula_in_dados d
         where d.ctid in (select x.ctid
                            from korva.clausula_in_dados x
                           where (x.sessao % 10000000)::integer
                                 not in (select a.pid from pg_stat_activity a where a.pid is not null)
                             for update skip locked);
        delete from korva.korva_session_dados d
         where d.ctid in (select x.ctid
                            from korva.korva_session_dados x
                           where (x.sessao % 10000000)::integer
                                 not in (select a.pid from pg_stat_activity a where a.pid is not null)
                             for update skip locked);
        delete from korva_fis.inconsistencia_contabilizacao_dados d
         where d.ctid in (select x.ctid
                            from korva_fis.inconsistencia_contabilizacao_dados x
                           where (x.sessao % 10000000)::integer
                                 not in (select a.pid from pg_stat_activity a where a.pid is not null)
                             for update skip locked);
    exception when others then
        null;
    end;
    return v_id;
end $$;

alter table korva.clausula_in_dados alter column sessao set default korva.sessao_id();

-- What every statement uses: only this session's rows; inserts get this session's id.
create or replace view korva.clausula_in as
select chave, numero, data, caracter
  from korva.clausula_in_dados
 where sessao = korva.sessao_id();

-- Rows the host leaves for the module right before handing its session over, consumed
-- (deleted) by the module in the same session. Private to the session like the IN-clause
-- lists, so terminals starting at the same moment never take each other's parameters.
create table if not exists korva.korva_session_dados (
    sessao  bigint not null default korva.sessao_id(),
    name    varchar(200),
    c_value varchar(4000),
    n_value numeric
);
create index if not exists korva_session_dados_sessao_idx on korva.korva_session_dados (sessao, name);

-- Databases installed before korva_session became session-private had it as a plain table;
-- its rows only ever live for one hand-over, so it is simply replaced.
do $$
begin
    if exists (select 1 from pg_class c join pg_namespace n on n.oid = c.relnamespace
                where n.nspname = 'korva' and c.relname = 'korva_session' and c.relkind = 'r') then
        drop table korva.korva_session;
    end if;
end $$;

create or replace view korva.korva_session as
select name, c_value, n_value
  from korva.korva_session_dados
 where sessao = korva.sessao_id();
