-- Foreign keys that cross schemas (or point forward within one), added once each.
-- Only reference and configuration data is tied down: boxes, weighings, quarterings and ledger
-- rows are deleted, split and relinked by the floor and keep plain id columns.

do $$
declare
    fk text[];
    fks text[][] := array[
        -- name, table, definition
        ['almoxarifado_empresa_fk', 'korva_mat.almoxarifado', 'foreign key (codigo_empresa) references korva_fis.empresa'],
        ['material_layout_exp_fk', 'korva_mat.material', 'foreign key (id_layout_exp) references korva_ven.layout_exp'],
        ['linha_producao_empresa_fk', 'korva_pcp.linha_producao', 'foreign key (codigo_empresa) references korva_fis.empresa'],
        ['linha_producao_tp_mov_retorno_fk', 'korva_pcp.linha_producao', 'foreign key (tp_mov_entrada_retorno_des) references korva_mat.tipo_movimentacao'],
        ['linha_producao_layout_fk', 'korva_pcp.linha_producao', 'foreign key (id_layout_etq_entrada_desossa) references korva_ven.layout_exp'],
        ['linha_producao_almoxarifado_fk', 'korva_pcp.linha_producao', 'foreign key (codigo_almoxarifado_producao) references korva_mat.almoxarifado'],
        ['linha_producao_endereco_fk', 'korva_pcp.linha_producao', 'foreign key (id_endereco_almoxarifado) references korva_mat.endereco_almoxarifado'],
        ['parametros_empresa_fk', 'korva_pcp.parametros', 'foreign key (codigo_empresa) references korva_fis.empresa'],
        ['parametros_tp_mov_quarteio_fk', 'korva_pcp.parametros', 'foreign key (tipo_mov_quarteio_entrada) references korva_mat.tipo_movimentacao'],
        ['parametro_balanca_empresa_fk', 'korva_pcp.parametro_balanca', 'foreign key (codigo_empresa) references korva_fis.empresa'],
        ['parametro_lote_empresa_fk', 'korva_pcp.parametro_lote', 'foreign key (codigo_empresa) references korva_fis.empresa'],
        ['parametro_numero_etiqueta_empresa_fk', 'korva_pcp.parametro_numero_etiqueta', 'foreign key (codigo_empresa) references korva_fis.empresa'],
        ['familia_lote_parametro_lote_fk', 'korva_pcp.familia_lote', 'foreign key (id_parametro_lote) references korva_pcp.parametro_lote on delete cascade'],
        ['familia_materia_prima_material_fk', 'korva_pcp.familia_materia_prima', 'foreign key (codigo_material) references korva_mat.material'],
        ['ficha_tecnica_item_sub_material_fk', 'korva_pcp.ficha_tecnica_item_sub', 'foreign key (codigo_material) references korva_mat.material'],
        ['ficha_tecnica_item_sub_substituido_fk', 'korva_pcp.ficha_tecnica_item_sub', 'foreign key (codigo_material_substituido) references korva_mat.material'],
        ['parametro_lote_especie_especie_fk', 'korva_pcp.parametro_lote_especie', 'foreign key (id_especie_gado) references korva_pec.especie_gado'],
        ['ordem_producao_empresa_fk', 'korva_pcp.ordem_producao', 'foreign key (codigo_empresa) references korva_fis.empresa'],
        ['ordem_producao_produto_fk', 'korva_pcp.ordem_producao', 'foreign key (sequencial_produto) references korva_ven.produto'],
        ['ordem_producao_lote_abate_fk', 'korva_pcp.ordem_producao', 'foreign key (id_lote_abate) references korva_pec.lote_abate'],
        ['ordem_producao_recepcao_fk', 'korva_pcp.ordem_producao', 'foreign key (id_recepcao_produto) references korva_ven.recepcao_produto'],
        ['ordem_producao_lote_lote_abate_fk', 'korva_pcp.ordem_producao_lote', 'foreign key (id_lote_abate) references korva_pec.lote_abate'],
        ['ordem_producao_procedencia_destino_fk', 'korva_pcp.ordem_producao_procedencia', 'foreign key (id_destino_abate) references korva_pec.destino_abate'],
        ['item_tabela_pcp_ordem_venda_fk', 'korva_pcp.item_tabela_pcp', 'foreign key (id_ordem_venda) references korva_ven.ordem_venda'],
        ['item_tabela_pcp_produto_fk', 'korva_pcp.item_tabela_pcp', 'foreign key (sequencial_produto) references korva_ven.produto'],
        ['recepcao_item_rastreado_recepcao_fk', 'korva_pcp.recepcao_item_rastreado', 'foreign key (id_recepcao_produto) references korva_ven.recepcao_produto'],
        ['prateleira_produto_fk', 'korva_pcp.prateleira', 'foreign key (sequencial_produto) references korva_ven.produto'],
        ['gancheira_produto_fk', 'korva_pcp.gancheira', 'foreign key (sequencial_produto) references korva_ven.produto'],
        ['regra_quarteio_automatico_produto_fk', 'korva_pcp.regra_quarteio_automatico', 'foreign key (sequencial_produto) references korva_ven.produto on delete cascade'],
        ['destino_abate_layout_fk', 'korva_pec.destino_abate', 'foreign key (layout_etiqueta) references korva_ven.layout_exp'],
        ['pec_parametros_empresa_fk', 'korva_pec.parametros', 'foreign key (codigo_empresa) references korva_fis.empresa'],
        ['historico_abertura_camara_camara_fk', 'korva_pec.historico_abertura_camara', 'foreign key (id_camara) references korva_mat.camara'],
        ['produto_material_fk', 'korva_ven.produto', 'foreign key (codigo_material) references korva_mat.material'],
        ['layout_exp_grf_pacote_fk', 'korva_ven.layout_exp_grf', 'foreign key (id_pacote_grf) references korva_pcp.pacote_grf on delete cascade'],
        ['ordem_venda_destino_fk', 'korva_ven.ordem_venda', 'foreign key (id_destino_abate) references korva_pec.destino_abate'],
        ['recepcao_produto_destino_fk', 'korva_ven.recepcao_produto', 'foreign key (id_destino_abate) references korva_pec.destino_abate'],
        ['item_recepcao_material_material_fk', 'korva_ven.item_recepcao_material', 'foreign key (codigo_material) references korva_mat.material'],
        ['item_pedido_lote_item_pedido_fk', 'korva_ven.item_pedido_lote', 'foreign key (id_item_pedido) references korva_ven.item_pedido']
    ];
begin
    foreach fk slice 1 in array fks loop
        if not exists (select 1 from pg_constraint c
                        where c.conname = fk[1] and c.conrelid = fk[2]::regclass) then
            execute format('alter table %s add constraint %I %s', fk[2], fk[1], fk[3]);
        end if;
    end loop;
end $$;
