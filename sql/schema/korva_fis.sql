-- Schema korva_fis: companies and accounting-integration inconsistencies.

create schema if not exists korva_fis;

create table if not exists korva_fis.empresa (
    codigo_empresa bigint primary key,
    razao_social   varchar(150),
    logotipo       bytea,
    sif            varchar(20)
);

-- Backing rows of korva_fis.inconsistencia_contabilizacao: private to the session that
-- recorded them, like the IN-clause lists, so emptying the list never touches another
-- terminal's (or company's) rows.
create table if not exists korva_fis.inconsistencia_contabilizacao_dados (
    sessao         bigint not null default korva.sessao_id(),
    codigo_empresa bigint,
    data           timestamp(0),
    chave          varchar(100),
    especie        varchar(20),
    documento      varchar(60),
    descricao_erro varchar(4000)
);
create index if not exists inconsistencia_contabilizacao_dados_sessao_idx
    on korva_fis.inconsistencia_contabilizacao_dados (sessao);

-- Databases installed before it became session-private had a plain table; its rows only ever
-- live while one error is shown, so it is simply replaced.
do $$
begin
    if exists (select 1 from pg_class c join pg_namespace n on n.oid = c.relnamespace
                where n.nspname = 'korva_fis' and c.relname = 'inconsistencia_contabilizacao' and c.relkind = 'r') then
        drop table korva_fis.inconsistencia_contabilizacao;
    end if;
end $$;

create or replace view korva_fis.inconsistencia_contabilizacao as
select codigo_empresa, data, chave, especie, documento, descricao_erro
  from korva_fis.inconsistencia_contabilizacao_dados
 where sessao = korva.sessao_id();
