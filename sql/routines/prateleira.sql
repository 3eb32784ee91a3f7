-- Shelf slot of a new box. Two terminals storing boxes of the same kind at once would pick the
-- same free slot: the candidate shelves are locked first, in one order, so the second waits
-- for the first's slot to be taken and then sees it. Runs inside the caller's transaction.
-- p_tipo_prateleira 'P': the product's shelves; 'A': the loose shelves (no product); any other
-- kind stores nothing. Returns the slot taken, null when none.
create or replace function korva_pcp.atualizar_prateleira(p_tipo_prateleira varchar, p_sequencial_produto bigint,
                                                          p_numero_caixa varchar)
returns bigint
language plpgsql as $$
declare
    v_cheia boolean;
    v_ordem integer;
    v_slot  bigint;
    v_lote  bigint;
begin
    if coalesce(p_tipo_prateleira, '') not in ('P', 'A') then
        return null;
    end if;
    perform 1
       from korva_pcp.prateleira p
      where (p_tipo_prateleira = 'P' and p.sequencial_produto = p_sequencial_produto)
         or (p_tipo_prateleira = 'A' and p.sequencial_produto is null)
      order by p.id_prateleira
        for update;

    -- a shelf is full up to its end when its slot with the highest id is taken
    select exists (
           select 1
             from korva_pcp.prateleira p
             join lateral (select i.id_lote_entrada from korva_pcp.item_prateleira i
                            where i.id_prateleira = p.id_prateleira
                            order by i.id_item_prateleira desc limit 1) ultimo on true
            where ((p_tipo_prateleira = 'P' and p.sequencial_produto = p_sequencial_produto)
                or (p_tipo_prateleira = 'A' and p.sequencial_produto is null))
              and ultimo.id_lote_entrada is not null)
      into v_cheia;

    if v_cheia then
        select i.id_item_prateleira into v_slot
          from korva_pcp.prateleira p
          join korva_pcp.item_prateleira i on i.id_prateleira = p.id_prateleira
         where ((p_tipo_prateleira = 'P' and p.sequencial_produto = p_sequencial_produto)
             or (p_tipo_prateleira = 'A' and p.sequencial_produto is null))
           and i.id_lote_entrada is null
           and i.ordem = (select min(i2.ordem) from korva_pcp.item_prateleira i2
                           where i2.id_prateleira = p.id_prateleira and i2.id_lote_entrada is null)
         order by p.corredor, p.numero_prateleira, i.id_item_prateleira
         limit 1;
    else
        select coalesce(max(i.ordem), 0) + 1 into v_ordem
          from korva_pcp.prateleira p
          join korva_pcp.item_prateleira i on i.id_prateleira = p.id_prateleira
         where ((p_tipo_prateleira = 'P' and p.sequencial_produto = p_sequencial_produto)
             or (p_tipo_prateleira = 'A' and p.sequencial_produto is null))
           and i.id_lote_entrada is not null;
        select i.id_item_prateleira into v_slot
          from korva_pcp.prateleira p
          join korva_pcp.item_prateleira i on i.id_prateleira = p.id_prateleira
         where ((p_tipo_prateleira = 'P' and p.sequencial_produto = p_sequencial_produto)
             or (p_tipo_prateleira = 'A' and p.sequencial_produto is null))
           and i.id_lote_entrada is null
           and i.ordem = v_ordem
         order by p.corredor, p.numero_prateleira, i.id_item_prateleira
         limit 1;
    end if;
    if v_slot is null then
        return null;
    end if;
    select max(l.id_lote_entrada) into v_lote from korva_pcp.lote_entrada l where l.numero_caixa = p_numero_caixa;
    update korva_pcp.item_prateleira set id_lote_entrada = v_lote where id_item_prateleira = v_slot;
    return v_slot;
end $$;
