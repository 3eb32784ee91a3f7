-- Demo plant: the box labels of the label generator (return weighing and second copies).
-- Layout 10 is a ZPL template in the three printer resolutions; layout 11 the same label
-- built field by field. Both read the box by its number (parameter NUMERO_CAIXA) and the
-- label language (ID_IDIOMA). Cuts and offal print the ZPL label, processed products the
-- field layout. Safe to load again.

insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, tipo) values
    (10, 'Etiqueta Caixa ZPL', 1, 1, 'ETQ'),
    (11, 'Etiqueta Caixa Campos', 1, 0, 'ETQ')
on conflict (id_layout_exp) do update
   set descricao = excluded.descricao, ativo = excluded.ativo, novo_layout = excluded.novo_layout;

update korva_ven.layout_exp set sql = $sql$
select le.numero_caixa, p.codigo_produto, p.descricao as produto,
       to_char(le.peso, 'FM999990D000') as peso, to_char(le.quantidade, 'FM9990') as pecas,
       to_char(le.data_producao, 'DD/MM/YYYY') as producao, to_char(le.data_validade, 'DD/MM/YYYY') as validade,
       coalesce(le.codigo_sif, '') as sif, coalesce(cast(:ID_IDIOMA as text), '') as idioma
  from korva_pcp.lote_entrada le
  join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
 where le.numero_caixa = cast(:NUMERO_CAIXA as text)
 order by le.id_lote_entrada desc
 limit 1$sql$,
       layout_etiqueta = $zpl$^XA^CI28
^FO30,20^A0N,30,30^FD<<PRODUTO>>^FS
^FO30,60^A0N,24,24^FDCodigo <<CODIGO_PRODUTO>>  Pecas <<PECAS>>^FS
^FO30,95^A0N,24,24^FDProducao <<PRODUCAO>>  Validade <<VALIDADE>>^FS
^FO30,130^A0N,40,40^FDPeso liquido <<PESO>> kg^FS
^FO30,185^BY2^BCN,70,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ$zpl$,
       layout_etiqueta_300dpi = $zpl$^XA^CI28
^FO45,30^A0N,45,45^FD<<PRODUTO>>^FS
^FO45,90^A0N,36,36^FDCodigo <<CODIGO_PRODUTO>>  Pecas <<PECAS>>^FS
^FO45,140^A0N,36,36^FDProducao <<PRODUCAO>>  Validade <<VALIDADE>>^FS
^FO45,195^A0N,60,60^FDPeso liquido <<PESO>> kg^FS
^FO45,275^BY3^BCN,105,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ$zpl$,
       layout_etiqueta_600dpi = $zpl$^XA^CI28
^FO90,60^A0N,90,90^FD<<PRODUTO>>^FS
^FO90,180^A0N,72,72^FDCodigo <<CODIGO_PRODUTO>>  Pecas <<PECAS>>^FS
^FO90,280^A0N,72,72^FDProducao <<PRODUCAO>>  Validade <<VALIDADE>>^FS
^FO90,390^A0N,120,120^FDPeso liquido <<PESO>> kg^FS
^FO90,550^BY6^BCN,210,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ$zpl$
 where id_layout_exp = 10;

update korva_ven.layout_exp set sql = $sql$
select le.numero_caixa, p.codigo_produto, p.descricao as produto, le.peso, le.quantidade,
       le.data_producao, le.data_validade
  from korva_pcp.lote_entrada le
  join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
 where le.numero_caixa = cast(:NUMERO_CAIXA as text)
 order by le.id_lote_entrada desc
 limit 1$sql$
 where id_layout_exp = 11;

insert into korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) values
    (1101, 11, 1, 0), (1102, 11, 2, 0), (1103, 11, 3, 1), (1104, 11, 4, 0), (1105, 11, 5, 0), (1106, 11, 6, 0)
on conflict do nothing;

insert into korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo, nome, elimina_espaco_vazio) values
    (11011, 1101, 1, 'C', null, null, '^XA^CI27', 'Início', 0),
    (11021, 1102, 1, 'C', null, null, '^FO30,20^A0N,30,30^FD', 'Texto', 0),
    (11022, 1102, 2, 'V', null, null, 'PRODUTO', 'Produto', 1),
    (11023, 1102, 3, 'C', null, null, '^FS', 'Fim do texto', 0),
    (11031, 1103, 1, 'C', null, 22, '^FO30,60^A0N,24,24^FD', 'Texto', 0),
    (11032, 1103, 2, 'V', null, 10, 'CODIGO_PRODUTO', 'Código', 0),
    (11033, 1103, 3, 'C', null, 7, 'Pecas ', 'Rótulo', 0),
    (11034, 1103, 4, 'V', 'FM9990', 5, 'QUANTIDADE', 'Peças', 0),
    (11035, 1103, 5, 'C', null, 3, '^FS', 'Fim do texto', 0),
    (11041, 1104, 1, 'C', null, null, '^FO30,95^A0N,24,24^FDProducao ', 'Texto', 0),
    (11042, 1104, 2, 'V', 'DD/MM/YYYY', null, 'DATA_PRODUCAO', 'Produção', 0),
    (11043, 1104, 3, 'C', null, null, ' Validade ', 'Rótulo', 0),
    (11044, 1104, 4, 'V', 'DD/MM/YYYY', null, 'DATA_VALIDADE', 'Validade', 0),
    (11045, 1104, 5, 'C', null, null, '^FS^FO30,130^A0N,40,40^FDPeso liquido ', 'Texto', 0),
    (11046, 1104, 6, 'V', 'FM999990D000', null, 'PESO', 'Peso', 1),
    (11047, 1104, 7, 'C', null, null, ' kg^FS', 'Fim do texto', 0),
    (11051, 1105, 1, 'C', null, null, '^FO30,185^BY2^BCN,70,Y,N,N^FD', 'Código de barras', 0),
    (11052, 1105, 2, 'V', null, null, 'NUMERO_CAIXA', 'Caixa', 1),
    (11053, 1105, 3, 'C', null, null, '^FS', 'Fim do texto', 0),
    (11061, 1106, 1, 'C', null, null, '^XZ', 'Fim', 0)
on conflict do nothing;

update korva_mat.material set id_layout_exp = 10 where codigo_material in (1, 4);
update korva_mat.material set id_layout_exp = 11 where codigo_material = 3;
