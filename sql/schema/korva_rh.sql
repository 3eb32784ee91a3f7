-- Schema korva_rh: employees and their weighing rights.

create schema if not exists korva_rh;

-- Matched by database user name; user names are kept lower case like PostgreSQL role names.
create table if not exists korva_rh.funcionario (
    username                       varchar(128) primary key,
    permite_pesagem_desossa_manual smallint,
    permitir_pesagem_desossa_aut   smallint,
    pesagem_desossa_manual         smallint,
    pesagem_desossa_leitor         smallint,
    permite_impressao_2_via        smallint
);
