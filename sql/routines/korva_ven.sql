-- Server routines and triggers of schema korva_ven: tares, box numbers of receptions, order
-- items, layout use, the stock box of a received product.

-- Gross weight of a product: the net weight plus the packaging tares (individual tare per
-- piece; collective tare and box tare per box). With p_peso 0 it is the total tare.
create or replace function korva_ven.peso_bruto_produto(
    p_sequencial_produto bigint, p_peso numeric, p_pecas numeric, p_caixas numeric)
returns numeric
language sql stable as $$
    select round(coalesce(p_peso, 0)
                 + coalesce(p_pecas, 0) * coalesce(p.tara_embalagem_individual, 0)
                 + coalesce(p_caixas, 0) * (coalesce(p.tara_embalagem_coletiva, 0)
                                            + coalesce((select max(e.peso) from korva_ven.embalagem e
                                                         where e.sequencial_produto = p.sequencial_produto), 0)),
                 3)
      from (select p_sequencial_produto as sequencial_produto) k
      left join korva_ven.produto p on p.sequencial_produto = k.sequencial_produto;
$$;

-- Box number of a received product: the company's format, the company code as suffix.
create or replace function korva_ven.pkg_item_recepcao_produto_gera_numero_caixa(p_codigo_empresa bigint)
returns text
language plpgsql as $$
begin
    -- plpgsql: the shared routine is created after this file
    return korva_pcp.proximo_numero_caixa(p_codigo_empresa, p_codigo_empresa);
end $$;

-- Recomputes what a sales-order item has been served: boxes (pieces) and weight of the live
-- boxes linked to it through korva_ven.item_pedido_lote.
create or replace function korva_ven.pkg_item_pedido_lote_atualiza_item_pedido(p_id_item_pedido bigint)
returns void
language plpgsql as $$
begin
    update korva_ven.item_pedido ip
       set quantidade_atendida = s.quantidade,
           peso_atendido = s.peso,
           data_atualizacao = localtimestamp(0)
      from (select coalesce(sum(coalesce(le.quantidade, 1)), 0) as quantidade,
                   coalesce(sum(le.peso), 0) as peso
              from korva_ven.item_pedido_lote ipl
              join korva_pcp.lote_entrada le on le.id_item_recepcao_produto = ipl.id_item_recepcao_produto
             where ipl.id_item_pedido = p_id_item_pedido
               and coalesce(le.cancelado, 0) = 0) s
     where ip.id_item_pedido = p_id_item_pedido;
end $$;

-- Records that a label layout was used now.
create or replace function korva_ven.pkg_layout_exp_setar_data_utilizacao(p_id_layout_exp numeric)
returns void
language plpgsql as $$
begin
    update korva_ven.layout_exp
       set data_utilizacao = localtimestamp(0)
     where id_layout_exp = p_id_layout_exp::bigint;
end $$;

-- A received product is a stock box: before insert it gets a box number when it has none,
-- after insert its korva_pcp.lote_entrada row is created (live, released, quantity 1 unless
-- given). Deleting the item removes its boxes that are still in stock.
create or replace function korva_ven.item_recepcao_produto_lote_entrada() returns trigger
language plpgsql as $$
begin
    if tg_op = 'INSERT' and tg_when = 'BEFORE' then
        if nullif(btrim(new.numero_caixa), '') is null then
            new.numero_caixa := korva_ven.pkg_item_recepcao_produto_gera_numero_caixa(
                                    coalesce(new.codigo_empresa, korva.pkg_korva_get_empresa()));
        end if;
        return new;
    elsif tg_op = 'INSERT' then
        insert into korva_pcp.lote_entrada
               (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade,
                tipo_movimento, especie_movimento, data_producao, data_validade, data_abate,
                data_etiqueta, tara_total, codigo_sif, codigo_almoxarifado, id_endereco_almoxarifado,
                id_item_recepcao_produto, id_rastreio_origem, id_recepcao_origem, procedencia,
                origem, reimpressao, producao, reprocessamento, quarteio, desossa,
                liberado, bloqueado, expedido, cancelado, segunda_via, usuario_criacao)
        values (nextval('korva_pcp.sq_lote_entrada'), new.numero_caixa, new.sequencial_produto,
                new.peso, coalesce(new.quantidade, 1), new.tipo_movimento, new.especie_movimento,
                coalesce(new.data_producao, localtimestamp(0)), new.data_validade, new.data_abate,
                localtimestamp(0), greatest(coalesce(new.peso_bruto, new.peso, 0) - coalesce(new.peso, 0), 0),
                new.codigo_sif, new.codigo_almoxarifado, new.id_endereco_almoxarifado,
                new.id_item_recepcao_produto, new.id_recepcao_item_rastreado, new.id_recepcao_produto,
                new.procedencia, 'RP', 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                coalesce(new.usuario_criacao, session_user));
        return new;
    else
        delete from korva_pcp.lote_entrada le
         where le.id_item_recepcao_produto = old.id_item_recepcao_produto
           and coalesce(le.cancelado, 0) = 0 and coalesce(le.expedido, 0) = 0;
        return old;
    end if;
end $$;

create or replace trigger item_recepcao_produto_bi
    before insert on korva_ven.item_recepcao_produto
    for each row execute function korva_ven.item_recepcao_produto_lote_entrada();

create or replace trigger item_recepcao_produto_ai
    after insert on korva_ven.item_recepcao_produto
    for each row execute function korva_ven.item_recepcao_produto_lote_entrada();

create or replace trigger item_recepcao_produto_ad
    after delete on korva_ven.item_recepcao_produto
    for each row execute function korva_ven.item_recepcao_produto_lote_entrada();
