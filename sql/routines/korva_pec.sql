-- Server routines of schema korva_pec: carcass quarters, weighings, slaughter-lot checks.

-- Sets (p_valor 1) or clears (0) the "quarter already read" flag of a carcass: band 1 = A,
-- 2 = B, piece 1..3. Anything outside those ranges changes nothing.
create or replace function korva_pec.marcar_quarto_registro_abate(
    p_id_registro_abate bigint, p_banda integer, p_tipo_peca integer, p_valor integer)
returns void
language plpgsql as $$
begin
    if p_id_registro_abate is null or p_banda not in (1, 2) or p_tipo_peca not in (1, 2, 3) then
        return;
    end if;
    update korva_pec.registro_abate r
       set a1 = case when p_banda = 1 and p_tipo_peca = 1 then p_valor else r.a1 end,
           a2 = case when p_banda = 1 and p_tipo_peca = 2 then p_valor else r.a2 end,
           a3 = case when p_banda = 1 and p_tipo_peca = 3 then p_valor else r.a3 end,
           b1 = case when p_banda = 2 and p_tipo_peca = 1 then p_valor else r.b1 end,
           b2 = case when p_banda = 2 and p_tipo_peca = 2 then p_valor else r.b2 end,
           b3 = case when p_banda = 2 and p_tipo_peca = 3 then p_valor else r.b3 end
     where r.id_registro_abate = p_id_registro_abate;
end $$;

-- Runs after each weighing: a weighing of a traceability label ("R" + 13-digit carcass +
-- band digit + piece digit) marks that quarter of its carcass as read. Other weighings are
-- left alone.
create or replace function korva_pec.pkg_pesagem_desossa_inserir_registro_capote(p_id_pesagem_desossa bigint)
returns void
language plpgsql as $$
declare
    v_registro bigint;
    v_banda    integer;
    v_etiqueta text;
    v_peca     integer;
begin
    select p.id_registro_abate, p.banda, p.etiqueta_rastreabilidade
      into v_registro, v_banda, v_etiqueta
      from korva_pec.pesagem_desossa p
     where p.id_pesagem_desossa = p_id_pesagem_desossa;
    if not found or v_etiqueta is null or v_etiqueta !~ '^R[0-9]{13}[12][1-3]' then
        return;
    end if;
    v_registro := coalesce(v_registro, substr(v_etiqueta, 2, 13)::bigint);
    v_banda := coalesce(v_banda, substr(v_etiqueta, 15, 1)::integer);
    v_peca := substr(v_etiqueta, 16, 1)::integer;
    perform korva_pec.marcar_quarto_registro_abate(v_registro, v_banda, v_peca, 1);
end $$;

-- Market for which a slaughter lot is disqualified for a production order: the first
-- destination of the order (its allowed procedences and the destinations of its table's sales
-- orders) for which a carcass of the lot has an anomaly that destination disqualifies.
-- Null when none.
create or replace function korva_pec.desclassifica_destino_abate(p_id_lote_abate bigint, p_id_ordem_producao bigint)
returns text
language sql stable as $$
    select coalesce(d.descricao, d.sigla)
      from korva_pec.destino_abate d
     where d.id_destino_abate in (
               select opp.id_destino_abate
                 from korva_pcp.ordem_producao_procedencia opp
                where opp.id_ordem_producao = p_id_ordem_producao
               union
               select ov.id_destino_abate
                 from korva_pcp.ordem_producao op
                 join korva_pcp.item_tabela_pcp it on it.id_tabela_pcp = op.id_tabela_pcp
                 join korva_ven.ordem_venda ov on ov.id_ordem_venda = it.id_ordem_venda
                where op.id_ordem_producao = p_id_ordem_producao)
       and exists (select 1
                     from korva_pec.registro_abate r
                     join korva_pec.historico_anomalia h on h.id_registro_abate = r.id_registro_abate
                     join korva_pec.destino_abate_motivo m
                       on m.id_destino_abate = d.id_destino_abate and m.id_motivo = h.id_motivo
                    where r.id_lote_abate = p_id_lote_abate and m.desclassifica = 1)
     order by d.descricao, d.id_destino_abate
     limit 1;
$$;
