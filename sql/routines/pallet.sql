-- Pallet feeding: a measured weight taken from a set of labels grouped by lot. The labels that
-- cover the weight are merged and split again into one consumed entry of exactly that weight
-- and, when they weighed more, one remainder entry. Both run inside the caller's transaction:
-- the station commits them together with the weighing that consumes the new entry.
--
-- The listed entries are locked and must all still be in stock: a label another terminal has
-- consumed meanwhile would otherwise come back to life in the copies. The merged entries'
-- ledger rows go with them (the copies carry the ledger from then on), so neither weight nor
-- ledger quantity is created or lost: consumed + remainder = the labels' total.

-- Locks the listed entries and checks them; returns their total weight and the newest one.
create or replace function korva_pcp.travar_lotes_divisao(
    p_novo_peso numeric, p_ids bigint[], out total_peso numeric, out ultimo_id bigint)
language plpgsql as $$
declare
    v_listados integer;
    v_vivos    integer;
begin
    select count(distinct x) into v_listados from unnest(p_ids) x where x is not null;
    if coalesce(v_listados, 0) = 0 then
        raise exception 'KORVA: Nenhuma etiqueta informada para a divisão.';
    end if;
    perform 1 from korva_pcp.lote_entrada l
      where l.id_lote_entrada = any(p_ids)
      order by l.id_lote_entrada
        for update;
    select count(*), sum(l.peso), max(l.id_lote_entrada) into v_vivos, total_peso, ultimo_id
      from korva_pcp.lote_entrada l
     where l.id_lote_entrada = any(p_ids)
       and coalesce(l.cancelado, 0) = 0 and coalesce(l.expedido, 0) = 0;
    if v_vivos <> v_listados then
        raise exception 'KORVA: Etiqueta(s) do agrupamento já consumida(s) ou inexistente(s). Leia a etiqueta novamente.';
    end if;
    if p_novo_peso is null or p_novo_peso <= 0 or p_novo_peso > total_peso then
        raise exception 'KORVA: Peso % fora do total das etiquetas (%).', p_novo_peso, total_peso;
    end if;
end $$;

-- Stock-entry split ("OP"): the listed entries become p_id_novo with p_novo_peso and, when they
-- weighed more, one remainder entry; both copy the newest listed entry with new box numbers.
create or replace function korva_pcp.dividir_lote_entrada(p_id_novo bigint, p_novo_peso numeric, p_ids bigint[])
returns void
language plpgsql as $$
declare
    v_total     numeric;
    v_ultimo    bigint;
    v_modelo    korva_pcp.lote_entrada%rowtype;
    v_linha     bigint;
    v_razao     korva_ven.conta_corrente_produto%rowtype;
    v_tem_razao boolean;
    v_pesagens  bigint[];
    v_indice    integer := 0;
    v_restante  numeric;
    v_id        bigint;
    v_peso      numeric;
    v_caixa     text;
begin
    if coalesce(p_id_novo, 0) <= 0 then
        raise exception 'KORVA: Identificador da nova etiqueta não informado.';
    end if;
    select t.total_peso, t.ultimo_id into v_total, v_ultimo from korva_pcp.travar_lotes_divisao(p_novo_peso, p_ids) t;

    select l.* into v_modelo from korva_pcp.lote_entrada l where l.id_lote_entrada = v_ultimo;
    select coalesce(t.id_linha_producao, v_modelo.id_linha_producao) into v_linha
      from (select 1) k left join korva_pcp.tabela_pcp t on t.id_tabela_pcp = v_modelo.id_tabela_pcp;
    select c.* into v_razao
      from korva_ven.conta_corrente_produto c
     where c.id_lote_entrada = v_ultimo
     order by c.id_conta_corrente_produto desc
     limit 1;
    v_tem_razao := found;

    select array_agg(s.id_pesagem_desossa order by s.id_pesagem_desossa_saida_auto) into v_pesagens
      from korva_pec.pesagem_desossa_saida_auto s
     where s.id_lote_entrada = any(p_ids);
    delete from korva_pec.pesagem_desossa_saida_auto s where s.id_lote_entrada = any(p_ids);
    delete from korva_ven.conta_corrente_produto c where c.id_lote_entrada = any(p_ids);
    delete from korva_pcp.lote_entrada l where l.id_lote_entrada = any(p_ids);

    v_restante := v_total;
    v_id := p_id_novo;
    while v_restante > 0 loop
        v_caixa := korva_pcp.pkg_lote_entrada_gera_numero_caixa(v_linha);
        if v_id = 0 then
            v_id := nextval('korva_pcp.sq_lote_entrada');
            v_peso := v_total - p_novo_peso;
        else
            v_peso := p_novo_peso;
        end if;
        v_restante := v_restante - v_peso;

        v_modelo.id_lote_entrada := v_id;
        v_modelo.numero_caixa := v_caixa;
        v_modelo.peso := v_peso;
        v_modelo.quantidade := 1;
        v_modelo.usuario_criacao := current_user;
        insert into korva_pcp.lote_entrada values (v_modelo.*);

        v_indice := v_indice + 1;
        if v_indice <= coalesce(cardinality(v_pesagens), 0) then
            insert into korva_pec.pesagem_desossa_saida_auto (id_pesagem_desossa_saida_auto, id_pesagem_desossa, id_lote_entrada)
            values (nextval('korva_pec.sq_pesagem_desossa_saida_auto'), v_pesagens[v_indice], v_id);
        end if;
        if v_tem_razao then
            v_razao.id_conta_corrente_produto := nextval('korva_ven.sq_conta_corrente_produto');
            v_razao.quantidade := v_peso;
            v_razao.quantidade2 := 1;
            v_razao.usuario := current_user;
            v_razao.id_lote_entrada := v_id;
            v_razao.historico := v_caixa;
            insert into korva_ven.conta_corrente_produto values (v_razao.*);
        end if;
        v_id := 0;
    end loop;
end $$;

-- Reception-item split ("RP"): the listed entries' reception items (export receptions also lose
-- their sales-order links) become the item p_id_novo with p_novo_peso and, when they weighed
-- more, one remainder item; both copy the newest item, and the database creates their entries.
create or replace function korva_ven.dividir_item_recepcao_produto(p_id_novo bigint, p_novo_peso numeric, p_ids bigint[])
returns void
language plpgsql as $$
declare
    v_total     numeric;
    v_ultimo    bigint;
    v_item      record;
    v_modelo    korva_ven.item_recepcao_produto%rowtype;
    v_tem       boolean := false;
    v_pedido    bigint;
    v_razao     korva_ven.conta_corrente_produto%rowtype;
    v_tem_razao boolean;
    v_pesagens  bigint[];
    v_indice    integer := 0;
    v_restante  numeric;
    v_id        bigint;
    v_peso      numeric;
    v_caixa     text;
    v_lote      korva_pcp.lote_entrada%rowtype;
begin
    if coalesce(p_id_novo, 0) <= 0 then
        raise exception 'KORVA: Identificador do novo item de recepção não informado.';
    end if;
    select t.total_peso, t.ultimo_id into v_total, v_ultimo from korva_pcp.travar_lotes_divisao(p_novo_peso, p_ids) t;
    if exists (select 1 from korva_pcp.lote_entrada l
                where l.id_lote_entrada = any(p_ids) and l.id_item_recepcao_produto is null) then
        raise exception 'KORVA: Etiqueta do agrupamento sem item de recepção.';
    end if;

    select c.* into v_razao
      from korva_ven.conta_corrente_produto c
     where c.id_lote_entrada = v_ultimo
     order by c.id_conta_corrente_produto desc
     limit 1;
    v_tem_razao := found;
    select array_agg(s.id_pesagem_desossa order by s.id_pesagem_desossa_saida_auto) into v_pesagens
      from korva_pec.pesagem_desossa_saida_auto s
     where s.id_lote_entrada = any(p_ids);
    delete from korva_pec.pesagem_desossa_saida_auto s where s.id_lote_entrada = any(p_ids);
    delete from korva_ven.conta_corrente_produto c where c.id_lote_entrada = any(p_ids);

    for v_item in
        select i.*, r.tipo_recepcao
          from korva_ven.item_recepcao_produto i
          left join korva_ven.recepcao_produto r on r.id_recepcao_produto = i.id_recepcao_produto
         where i.id_item_recepcao_produto in (select l.id_item_recepcao_produto from korva_pcp.lote_entrada l
                                                where l.id_lote_entrada = any(p_ids))
         order by i.id_item_recepcao_produto desc
           for update of i
    loop
        if not v_tem then
            select i.* into v_modelo from korva_ven.item_recepcao_produto i
             where i.id_item_recepcao_produto = v_item.id_item_recepcao_produto;
            v_tem := true;
        end if;
        if v_item.tipo_recepcao = 'X' then
            for v_pedido in
                delete from korva_ven.item_pedido_lote p
                 where p.id_item_recepcao_produto = v_item.id_item_recepcao_produto
                returning p.id_item_pedido
            loop
                perform korva_ven.pkg_item_pedido_lote_atualiza_item_pedido(v_pedido);
            end loop;
        end if;
        delete from korva_ven.item_recepcao_produto i where i.id_item_recepcao_produto = v_item.id_item_recepcao_produto;
    end loop;
    -- the item's trigger removes its entries still in stock; the listed ones go in any case
    delete from korva_pcp.lote_entrada l where l.id_lote_entrada = any(p_ids);

    v_restante := v_total;
    v_id := p_id_novo;
    while v_restante > 0 loop
        v_caixa := korva_ven.pkg_item_recepcao_produto_gera_numero_caixa(
                       coalesce(v_modelo.codigo_empresa, korva.pkg_korva_get_empresa()));
        if v_id = 0 then
            v_id := nextval('korva_ven.sq_item_recepcao_produto');
            v_peso := v_total - p_novo_peso;
        else
            v_peso := p_novo_peso;
        end if;
        v_restante := v_restante - v_peso;

        v_modelo.id_item_recepcao_produto := v_id;
        v_modelo.numero_caixa := v_caixa;
        v_modelo.peso := v_peso;
        v_modelo.peso_bruto := v_peso;
        insert into korva_ven.item_recepcao_produto values (v_modelo.*);
        select l.* into v_lote from korva_pcp.lote_entrada l
         where l.id_item_recepcao_produto = v_id
         order by l.id_lote_entrada desc
         limit 1;

        v_indice := v_indice + 1;
        if v_indice <= coalesce(cardinality(v_pesagens), 0) then
            insert into korva_pec.pesagem_desossa_saida_auto (id_pesagem_desossa_saida_auto, id_pesagem_desossa, id_lote_entrada)
            values (nextval('korva_pec.sq_pesagem_desossa_saida_auto'), v_pesagens[v_indice], v_lote.id_lote_entrada);
        end if;
        if v_tem_razao then
            v_razao.id_conta_corrente_produto := nextval('korva_ven.sq_conta_corrente_produto');
            v_razao.quantidade := v_peso;
            v_razao.quantidade2 := 1;
            v_razao.usuario := current_user;
            v_razao.id_lote_entrada := v_lote.id_lote_entrada;
            v_razao.historico := v_lote.numero_caixa;
            insert into korva_ven.conta_corrente_produto values (v_razao.*);
        end if;
        v_id := 0;
    end loop;
end $$;
