-- Schema korva_mat: storerooms, chambers, materials, movement types.

create schema if not exists korva_mat;

create table if not exists korva_mat.almoxarifado (
    codigo_almoxarifado bigint primary key,
    codigo_empresa      bigint,
    devolucao           smallint,
    descricao           varchar(100)
);

create table if not exists korva_mat.camara (
    id_camara     bigint primary key,
    numero_camara integer,
    descricao     varchar(100)
);

create table if not exists korva_mat.endereco_almoxarifado (
    id_endereco_almoxarifado bigint primary key,
    codigo_almoxarifado      bigint references korva_mat.almoxarifado,
    busca                    varchar(100),
    descricao                varchar(100)
);

create table if not exists korva_mat.tipo_movimentacao (
    codigo_tipo_movimentacao bigint primary key,
    especie_relacionada      varchar(3),
    descricao                varchar(100) -- not read by the module; makes the rows readable
);

-- material.id_layout_exp references korva_ven.layout_exp: see foreign_keys.sql.
create table if not exists korva_mat.material (
    codigo_material     bigint primary key,
    id_layout_exp       bigint,
    codigo_almoxarifado bigint references korva_mat.almoxarifado,
    descricao           varchar(120) -- not read by the module; makes the rows readable
);
