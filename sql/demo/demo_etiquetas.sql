-- Demo plant: the field-by-field label layouts the weighing station prints after a weighing.
-- Layout 2 is the domestic-market destination's label (parameters LOTE, DIA, DATA_PRODUCAO,
-- DATA_ABATE); layout 1 the production line's entry label (parameter ID_ORDEM_PRODUCAO).
-- Plain ZPL lines, so a Zebra printer prints them as they come. Safe to load again.

update korva_ven.layout_exp set sql = $sql$
select cast(:LOTE as text) as lote, cast(:DIA as text) as dia,
       cast(:DATA_PRODUCAO as date) as data_producao, cast(:DATA_ABATE as date) as data_abate,
       'MERCADO INTERNO'::text as mercado$sql$
 where id_layout_exp = 2;

update korva_ven.layout_exp set sql = $sql$
select o.id_ordem_producao as ordem, coalesce(p.descricao, 'SEM PRODUTO') as produto,
       o.quantidade, o.data
  from korva_pcp.ordem_producao o
  left join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
 where o.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint)$sql$
 where id_layout_exp = 1;

insert into korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) values
    (201, 2, 1, 0), (202, 2, 2, 0), (203, 2, 3, 1), (204, 2, 4, 0), (205, 2, 5, 0),
    (101, 1, 1, 0), (102, 1, 2, 0), (103, 1, 3, 0), (104, 1, 4, 0)
on conflict do nothing;

insert into korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo, nome) values
    (2011, 201, 1, 'C', null, null, '^XA^CI27', 'Início'),
    (2021, 202, 1, 'C', null, null, '^FO40,30^A0N,40,40^FD', 'Texto'),
    (2022, 202, 2, 'V', null, null, 'MERCADO', 'Mercado'),
    (2023, 202, 3, 'C', null, null, '^FS', 'Fim do texto'),
    (2031, 203, 1, 'C', null, 21, '^FO40,90^A0N,30,30^FD', 'Texto'),
    (2032, 203, 2, 'C', null, 6, 'Lote ', 'Rótulo'),
    (2033, 203, 3, 'V', null, 6, 'LOTE', 'Lote'),
    (2034, 203, 4, 'C', null, 5, 'Dia ', 'Rótulo'),
    (2035, 203, 5, 'V', null, 4, 'DIA', 'Dia'),
    (2036, 203, 6, 'C', null, 3, '^FS', 'Fim do texto'),
    (2041, 204, 1, 'C', null, null, '^FO40,140^A0N,30,30^FDProdução ', 'Texto'),
    (2042, 204, 2, 'V', 'DD/MM/YYYY', null, 'DATA_PRODUCAO', 'Data de produção'),
    (2043, 204, 3, 'C', null, null, ' Abate ', 'Rótulo'),
    (2044, 204, 4, 'V', 'DD/MM/YYYY', null, 'DATA_ABATE', 'Data de abate'),
    (2045, 204, 5, 'C', null, null, '^FS', 'Fim do texto'),
    (2051, 205, 1, 'C', null, null, '^XZ', 'Fim'),
    (1011, 101, 1, 'C', null, null, '^XA^CI27', 'Início'),
    (1021, 102, 1, 'C', null, null, '^FO40,30^A0N,40,40^FDOP ', 'Texto'),
    (1022, 102, 2, 'V', 'FM000000', null, 'ORDEM', 'Ordem'),
    (1023, 102, 3, 'C', null, null, ' - ', 'Separador'),
    (1024, 102, 4, 'V', null, null, 'PRODUTO', 'Produto'),
    (1025, 102, 5, 'C', null, null, '^FS', 'Fim do texto'),
    (1031, 103, 1, 'C', null, null, '^FO40,90^A0N,30,30^FDQtde ', 'Texto'),
    (1032, 103, 2, 'V', 'FM9G999G990D000', null, 'QUANTIDADE', 'Quantidade'),
    (1033, 103, 3, 'C', null, null, ' em ', 'Rótulo'),
    (1034, 103, 4, 'V', 'DD/MM/YYYY', null, 'DATA', 'Data'),
    (1035, 103, 5, 'C', null, null, '^FS', 'Fim do texto'),
    (1041, 104, 1, 'C', null, null, '^XZ', 'Fim')
on conflict do nothing;
