-- Return weighing of raw material: the confirmation writes a new stock box and the return row
-- linking it to the box read; the reversal removes both. Each runs inside the caller's
-- transaction, so a failure leaves nothing behind.

-- Box number of a return: the company's numbering with the line's plant code as suffix. A
-- plant code that is not a number cannot be printed in the box number, so it is refused
-- rather than giving an empty or partial number.
create or replace function korva_pcp.numero_caixa_linha_fabrica(p_id_linha_producao bigint)
returns text
language plpgsql as $$
declare
    v_empresa bigint;
    v_fabrica text;
    v_imprime smallint;
begin
    select l.codigo_empresa, btrim(l.codigo_fabrica) into v_empresa, v_fabrica
      from korva_pcp.linha_producao l
     where l.id_linha_producao = p_id_linha_producao;
    if not found then
        raise exception 'KORVA: Linha de produção % não encontrada.', p_id_linha_producao;
    end if;
    select n.imprime_empresa into v_imprime
      from korva_pcp.parametro_numero_etiqueta n
     where n.codigo_empresa = v_empresa;
    if v_imprime = 1 and coalesce(v_fabrica, '') !~ '^[0-9]+$' then
        raise exception 'KORVA: Código de fábrica "%" da linha % não é numérico.', coalesce(v_fabrica, ''),
                        p_id_linha_producao;
    end if;
    return korva_pcp.proximo_numero_caixa(v_empresa, case when v_fabrica ~ '^[0-9]+$' then v_fabrica::bigint end);
end $$;

-- resultado: 'OK', or 'PESO_EXCEDIDO' when the box read, locked here, already had so much
-- returned (retornado) that this weight would pass its deboning weight: two terminals
-- returning from the same box cannot both pass the screen's check.
create or replace function korva_pec.confirmar_retorno_desossa(
    p_id_ordem_producao        bigint,
    p_id_linha_producao        bigint,
    p_id_lote_entrada_lido     bigint,
    p_peso_desossa             numeric,
    p_peso                     numeric,
    p_quantidade               numeric,
    p_tara                     numeric,
    p_nome_terminal            varchar,
    p_id_tabela_pcp            bigint,     -- the label's production table (0 none)
    p_sequencial_produto       bigint,
    p_data_producao            timestamp,
    p_data_validade            timestamp,
    p_data_impressa            timestamp,
    p_tipo_embalagem           bigint,
    p_codigo_sif               varchar,
    p_origem                   varchar,
    p_id_item_recepcao_produto bigint)
returns table (resultado text, retornado numeric, id_entrada_desossa_retorno bigint,
               id_lote_entrada bigint, numero_caixa text)
language plpgsql as $$
#variable_conflict use_column
declare
    v_linha record;
    v_lote  bigint;
    v_ret   bigint;
    v_caixa text;
    v_soma  numeric;
begin
    perform 1 from korva_pcp.lote_entrada l where l.id_lote_entrada = p_id_lote_entrada_lido for update;
    if not found then
        raise exception 'KORVA: Lote de entrada % não encontrado.', p_id_lote_entrada_lido;
    end if;
    select coalesce(sum(r.peso_retorno), 0) into v_soma
      from korva_pec.entrada_desossa_retorno r
     where r.id_lote_entrada_lido = p_id_lote_entrada_lido;
    if v_soma + p_peso > coalesce(p_peso_desossa, 0) then
        return query select 'PESO_EXCEDIDO'::text, v_soma, null::bigint, null::bigint, null::text;
        return;
    end if;

    select l.codigo_almoxarifado_producao, l.id_endereco_almoxarifado, l.tp_mov_entrada_retorno_des,
           t.especie_relacionada
      into v_linha
      from korva_pcp.linha_producao l
      left join korva_mat.tipo_movimentacao t on t.codigo_tipo_movimentacao = l.tp_mov_entrada_retorno_des
     where l.id_linha_producao = p_id_linha_producao;
    if not found then
        raise exception 'KORVA: Linha de produção % não encontrada.', p_id_linha_producao;
    end if;

    v_lote := nextval('korva_pcp.sq_lote_entrada');
    v_caixa := korva_pcp.numero_caixa_linha_fabrica(p_id_linha_producao);
    insert into korva_pcp.lote_entrada
           (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, tipo_embalagem, codigo_sif,
            origem, id_item_recepcao_produto, data_impressa, data_validade, peso, tipo_movimento,
            especie_movimento, quantidade, tara_total, tara_embalagem, tara_caixa, reimpressao, producao,
            reprocessamento, quarteio, desossa, data_etiqueta, codigo_almoxarifado,
            id_endereco_almoxarifado, nome_terminal, id_tabela_pcp)
    values (v_lote, v_caixa, p_data_producao, p_sequencial_produto, p_tipo_embalagem, p_codigo_sif,
            p_origem, p_id_item_recepcao_produto, p_data_impressa, date_trunc('day', p_data_validade), p_peso,
            v_linha.tp_mov_entrada_retorno_des, v_linha.especie_relacionada, p_quantidade, p_tara, 0, 0, 0, 1,
            0, 1, 1, localtimestamp(0), v_linha.codigo_almoxarifado_producao,
            v_linha.id_endereco_almoxarifado, p_nome_terminal, p_id_tabela_pcp);

    v_ret := nextval('korva_pec.sq_entrada_desossa_retorno');
    insert into korva_pec.entrada_desossa_retorno
           (id_entrada_desossa_retorno, id_ordem_producao, id_lote_entrada_lido, peso_retorno,
            qtde_pecas_retorno, id_lote_entrada_retorno, id_item_recepcao_produto)
    values (v_ret, p_id_ordem_producao, p_id_lote_entrada_lido, p_peso, p_quantidade, v_lote,
            p_id_item_recepcao_produto);

    return query select 'OK'::text, v_soma, v_ret, v_lote, v_caixa;
end $$;

-- resultado: 'OK', 'INEXISTENTE' (no such return), 'EXPEDIDO' (its new box was shipped) or
-- 'CANCELADO' (its new box was cancelled or used in deboning). The new box is locked first,
-- so a box being shipped meanwhile is never deleted.
create or replace function korva_pec.estornar_retorno_desossa(p_id_entrada_desossa_retorno bigint,
                                                               p_codigo_empresa numeric)
returns text
language plpgsql as $$
declare
    v_lote      bigint;
    v_expedido  smallint;
    v_cancelado smallint;
begin
    select r.id_lote_entrada_retorno into v_lote
      from korva_pec.entrada_desossa_retorno r
     where r.id_entrada_desossa_retorno = p_id_entrada_desossa_retorno
       for update;
    if not found then
        return 'INEXISTENTE';
    end if;
    select l.expedido, l.cancelado into v_expedido, v_cancelado
      from korva_pcp.lote_entrada l
     where l.id_lote_entrada = v_lote
       for update;
    if v_expedido = 1 then
        return 'EXPEDIDO';
    end if;
    if v_cancelado = 1 then
        return 'CANCELADO';
    end if;
    perform korva.pkg_korva_set_empresa(p_codigo_empresa);
    delete from korva_pec.entrada_desossa_retorno r where r.id_entrada_desossa_retorno = p_id_entrada_desossa_retorno;
    delete from korva_pcp.lote_entrada l where l.id_lote_entrada = v_lote;
    return 'OK';
end $$;
