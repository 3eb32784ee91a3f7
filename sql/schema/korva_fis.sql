-- Schema korva_fis: companies and accounting-integration inconsistencies.

create schema if not exists korva_fis;

create table if not exists korva_fis.empresa (
    codigo_empresa bigint primary key,
    razao_social   varchar(150),
    logotipo       bytea,
    sif            varchar(20)
);

create table if not exists korva_fis.inconsistencia_contabilizacao (
    codigo_empresa bigint,
    data           timestamp(0),
    chave          varchar(100),
    especie        varchar(20),
    documento      varchar(60),
    descricao_erro varchar(4000)
);
