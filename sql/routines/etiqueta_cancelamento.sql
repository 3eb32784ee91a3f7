-- Label generator: a box whose label could not be completed is deleted with the reason, which
-- the lote_entrada delete trigger records (korva_pcp.lote_entrada_nao_impresso). What the label
-- job hung on the new box goes with it: its automatic production row, its slaughter-lot pieces
-- and the internal label's link, so a failed label leaves nothing behind.
create or replace function korva_pcp.pkg_lote_entrada_cancelar_impressao(p_id_lote_entrada bigint, p_motivo text)
returns void
language plpgsql as $$
begin
    perform set_config('korva_pcp.v_cancelando_impressao', '1', true);
    perform set_config('korva_pcp.v_motivo_nao_impressao', coalesce(p_motivo, ''), true);
    delete from korva_pcp.producao_automatica where id_lote_entrada = p_id_lote_entrada;
    delete from korva_pcp.lote_entrada_lote_abate where id_lote_entrada = p_id_lote_entrada;
    update korva_pcp.etiqueta_interna set id_lote_entrada = null where id_lote_entrada = p_id_lote_entrada;
    delete from korva_pcp.lote_entrada where id_lote_entrada = p_id_lote_entrada;
    perform set_config('korva_pcp.v_cancelando_impressao', '0', true);
exception when others then
    perform set_config('korva_pcp.v_cancelando_impressao', '0', true);
    raise;
end $$;
