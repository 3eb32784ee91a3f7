-- Undo of the station's last weighing of an order (and production local, 0 = any). Only a
-- weighing that neither read a label nor consumed a box is removed here: the others go back
-- through the label reversal. resultado: OK, VAZIO (no weighing), GANCHEIRA (the label's box
-- belongs to a hook rack), ETIQUETA (a label or box to reverse).
create or replace function korva_pec.estornar_ultima_pesagem(p_id_ordem_producao bigint, p_id_local_producao bigint,
                                                             p_usuario text,
                                                             out resultado text, out id_pesagem_desossa bigint,
                                                             out id_gancheira bigint, out numero_caixa text)
language plpgsql as $$
declare
    v_pesagem korva_pec.pesagem_desossa%rowtype;
begin
    -- the order row serialises this with the confirmations of other terminals
    perform 1 from korva_pcp.ordem_producao o where o.id_ordem_producao = p_id_ordem_producao for update;
    select p.* into v_pesagem
      from korva_pec.pesagem_desossa p
     where p.id_ordem_producao = p_id_ordem_producao
       and (coalesce(p_id_local_producao, 0) = 0 or coalesce(p.id_local_producao, 0) = p_id_local_producao)
     order by p.numero desc nulls last, p.id_pesagem_desossa desc
     limit 1;
    if not found then
        resultado := 'VAZIO';
        return;
    end if;
    id_pesagem_desossa := v_pesagem.id_pesagem_desossa;
    if coalesce(v_pesagem.etiqueta_rastreabilidade, '') <> '' then
        select l.id_gancheira, l.numero_caixa into id_gancheira, numero_caixa
          from korva_pcp.lote_entrada l
         where l.numero_caixa = v_pesagem.etiqueta_rastreabilidade and l.id_gancheira is not null
         order by l.id_lote_entrada desc
         limit 1;
        if id_gancheira is not null then
            resultado := 'GANCHEIRA';
            return;
        end if;
    end if;
    if v_pesagem.id_lote_entrada is not null or coalesce(v_pesagem.etiqueta_rastreabilidade, '') <> '' then
        select l.numero_caixa into numero_caixa from korva_pcp.lote_entrada l
         where l.id_lote_entrada = v_pesagem.id_lote_entrada;
        numero_caixa := coalesce(numero_caixa, v_pesagem.etiqueta_rastreabilidade);
        resultado := 'ETIQUETA';
        return;
    end if;
    delete from korva_pec.pesagem_desossa p where p.id_pesagem_desossa = v_pesagem.id_pesagem_desossa;
    resultado := 'OK';
end $$;
