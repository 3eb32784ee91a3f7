-- Reversal of one label's weighing: the composite stock put back, the ledger rows of the
-- weighings removed, the weighings removed, the automatic quartering reversed and the box
-- restored, in that order. One call is one unit: the caller's transaction commits it or
-- rolls all of it back.
--
-- p_codigo_barras is the weighing's traceability label (when any); the other values are the
-- station's label record. quarteio_automatico tells the station whether the product is
-- quartered automatically (the station then selects it again).
create or replace function korva_pec.estornar_etiqueta(
    p_codigo_barras           varchar,
    p_produto_composto        integer,
    p_id_lote_entrada         bigint,
    p_especie_movimento       varchar,
    p_numero_caixa            varchar,
    p_tipo_movimento          bigint,
    p_peso                    numeric,
    p_id_parametro_lote       bigint,
    p_quantidade              numeric,
    p_id_linha_producao       bigint,
    p_codigo_almoxarifado     bigint,
    p_sequencial_produto      bigint,
    p_desossa                 integer,
    p_id_quarteio             bigint,
    p_id_pesagem_desossa      bigint,
    p_versao_controle_estoque integer,
    out quarteio_automatico   integer,
    out pesagens_removidas    integer)
language plpgsql as $$
declare
    v_etiqueta     text    := coalesce(p_codigo_barras, '');
    v_rastreio     boolean := left(coalesce(p_codigo_barras, ''), 1) = 'R';
    v_box          bigint  := coalesce(p_id_lote_entrada, 0);
    v_ids          bigint[];
    v_removidas    integer;
    v_registro     text;
    v_banda        text;
begin
    -- 1. a composite product consumed from a box: its stock goes back
    if not v_rastreio and coalesce(p_produto_composto, 0) = 1 then
        update korva_pcp.lote_entrada l set cancelado = 0 where l.id_lote_entrada = v_box;
        perform korva_pcp.pkg_lote_entrada_incluir_conta_corrente(
            localtimestamp(0), p_especie_movimento, v_box, p_peso, p_sequencial_produto, p_tipo_movimento,
            p_numero_caixa, 0, 0, 0, korva.pkg_korva_get_empresa(), p_id_parametro_lote, p_quantidade,
            p_id_linha_producao, p_codigo_almoxarifado, 0, 0, 'E', null);
    end if;

    -- 2. a box weighed more than once by label: all those weighings lose their ledger rows
    select array_agg(p.id_pesagem_desossa order by p.id_pesagem_desossa) into v_ids
      from korva_pec.pesagem_desossa p
     where p.id_lote_entrada = v_box and p.forma_entrada = 'L';
    if coalesce(cardinality(v_ids), 0) <= 1 then
        v_ids := array[p_id_pesagem_desossa];
    end if;

    -- 3.-5. the ledger links, then the exit and entry rows
    update korva_pec.pesagem_desossa p
       set sq_conta_corrente_entrada = null, sq_conta_corrente_saida = null
     where p.id_pesagem_desossa = any (v_ids)
       and (p.sq_conta_corrente_saida is not null or p.sq_conta_corrente_entrada is not null);
    delete from korva_ven.conta_corrente_produto c where c.id_pesagem_desossa = any (v_ids) and c.operacao = 'S';
    delete from korva_ven.conta_corrente_produto c where c.id_pesagem_desossa = any (v_ids) and c.operacao = 'E';

    -- 6.-7. the weighing, and every weighing of its box
    delete from korva_pec.pesagem_desossa p where p.id_pesagem_desossa = p_id_pesagem_desossa;
    get diagnostics pesagens_removidas = row_count;
    if v_box <> 0 then
        delete from korva_pec.pesagem_desossa p where p.id_lote_entrada = v_box;
        get diagnostics v_removidas = row_count;
        pesagens_removidas := pesagens_removidas + v_removidas;
    end if;

    -- 8. automatic quartering
    quarteio_automatico := case
        when (select c.gerar_estoque_abate from korva.config_korva c limit 1) = 'X'
        then coalesce(korva_pcp.pkg_regra_quarteio_automatico_produto_quarteio_automatico(p_sequencial_produto), 0)
        else 0 end;
    if coalesce(p_versao_controle_estoque, 0) = 1 and quarteio_automatico = 1
       and (v_rastreio or coalesce(p_produto_composto, 0) = 1 or coalesce(p_desossa, 0) = 1) then
        update korva_pcp.quarteio q
           set data_estorno = localtimestamp(0), usuario_estorno = session_user
         where q.id_quarteio = p_id_quarteio and q.origem not in ('H', 'A', 'P');
        -- the carcass (positions 2-14) and band (15, "A"/"B" read as 1/2) of the label; a
        -- label that carries none (a box number) has no quarter to mark unread
        v_registro := substr(v_etiqueta, 2, 13);
        v_banda := translate(substr(v_etiqueta, 15, 1), 'AB', '12');
        if v_registro ~ '^[0-9]+$' and v_banda ~ '^[0-9]$' then
            perform korva_pcp.pkg_quarteio_estornar_quarteio_automatico(v_registro::bigint, v_banda::integer);
        end if;
    end if;

    -- 9. the box can be read again
    update korva_pcp.lote_entrada l
       set cancelado = 0, data_cancelamento = null, usuario_cancelamento = null
     where l.id_lote_entrada = v_box;
end $$;
