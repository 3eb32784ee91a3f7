-- Sales parameters of a company: the returns storeroom whose boxes the deboning may not read
-- until quality control moves them.
create table if not exists korva_ven.parametros_vendas (
    codigo_empresa         bigint primary key,
    almoxarifado_devolucao bigint
);
