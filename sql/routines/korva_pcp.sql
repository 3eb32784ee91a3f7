-- Server routines and triggers of schema korva_pcp.
-- Flags the stock statements raise around a few statements are transaction-local settings:
--   korva_pcp.v_setando_expedido_cancelado  '1' while the caller sets the cancel columns itself
--   korva_pcp.v_cancelando_impressao        '1' while a box is deleted because its label failed
--   korva_pcp.v_motivo_nao_impressao        why that label failed ("01-" ... "06-" + message)

-- Production-control history -------------------------------------------------------------------

-- State of a production table: 'Finalizada' once concluded (situacao 'C' or closed),
-- 'Iniciada' once production control has started it (any history row), else 'Programada'.
-- Null for an unknown table.
create or replace function korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(p_id_tabela_pcp bigint)
returns text
language plpgsql stable as $$
declare
    v_situacao          varchar(1);
    v_data_encerramento timestamp(0);
begin
    select t.situacao, t.data_encerramento
      into v_situacao, v_data_encerramento
      from korva_pcp.tabela_pcp t
     where t.id_tabela_pcp = p_id_tabela_pcp;
    if not found then
        return null;
    end if;
    if v_situacao = 'C' or v_data_encerramento is not null then
        return 'Finalizada';
    end if;
    if exists (select 1 from korva_pcp.historico_horas_tabela_pcp h where h.id_tabela_pcp = p_id_tabela_pcp) then
        return 'Iniciada';
    end if;
    return 'Programada';
end $$;

-- Letter of the table's open history row ('A' active, 'E' active for production entry,
-- 'S' stopped); 'S' when all its rows are closed; null when it has no history.
create or replace function korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(p_id_tabela_pcp bigint)
returns text
language sql stable as $$
    select coalesce(
             (select h.situacao
                from korva_pcp.historico_horas_tabela_pcp h
               where h.id_tabela_pcp = p_id_tabela_pcp and h.data_fim is null
               order by h.data_inicio desc, h.id_historico_horas_tabela_pcp desc
               limit 1),
             (select 'S'
                from korva_pcp.historico_horas_tabela_pcp h
               where h.id_tabela_pcp = p_id_tabela_pcp
               limit 1));
$$;

-- Toggles a production table in production control. When it is active (open 'A' or 'E' row)
-- the open row is closed with the reason and a stopped row ('S') is opened: this is what
-- "Finalizar" does with p_acao 'E'. Otherwise any open row is closed and an active row is
-- opened, with letter p_acao when it is 'A' or 'E' ('A' otherwise). The caller commits.
create or replace function korva_pcp.pkg_historico_horas_tabela_pcp_ativa_desativa(
    p_id_tabela_pcp bigint, p_motivo_parada text default null, p_acao varchar default 'A')
returns void
language plpgsql as $$
declare
    v_agora timestamp(0) := localtimestamp(0);
    v_atual varchar(1);
begin
    -- one toggle at a time per table
    perform 1 from korva_pcp.tabela_pcp t where t.id_tabela_pcp = p_id_tabela_pcp for update;
    if not found then
        raise exception 'KORVA: Ordem de Produção % não encontrada.', p_id_tabela_pcp;
    end if;

    select h.situacao into v_atual
      from korva_pcp.historico_horas_tabela_pcp h
     where h.id_tabela_pcp = p_id_tabela_pcp and h.data_fim is null
     order by h.data_inicio desc, h.id_historico_horas_tabela_pcp desc
     limit 1;

    update korva_pcp.historico_horas_tabela_pcp h
       set data_fim = v_agora,
           motivo_parada = coalesce(left(p_motivo_parada, 200), h.motivo_parada)
     where h.id_tabela_pcp = p_id_tabela_pcp and h.data_fim is null;

    insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, situacao, data_inicio, usuario)
    values (p_id_tabela_pcp,
            case when v_atual in ('A', 'E') then 'S'
                 when upper(p_acao) in ('A', 'E') then upper(p_acao)
                 else 'A' end,
            v_agora, session_user);
end $$;

-- Lines, terminals -------------------------------------------------------------------------------

-- Whether a production table shows in the current shift: for the deboning list (p_tipo 'M') a
-- table closed before the current production day began (korva_pcp.parametros.hora_inicio_dia
-- of the line's company, midnight when unset) is hidden (0); everything else shows (1).
-- Null for an unknown table.
create or replace function korva_pcp.pkg_linha_producao_visualizaopturno(
    p_id_tabela_pcp bigint, p_id_linha_producao bigint, p_tipo varchar)
returns integer
language plpgsql stable as $$
declare
    v_encerramento timestamp(0);
    v_hora         text;
    v_inicio_dia   timestamp;
begin
    select t.data_encerramento, p.hora_inicio_dia
      into v_encerramento, v_hora
      from korva_pcp.tabela_pcp t
      left join korva_pcp.linha_producao l on l.id_linha_producao = coalesce(p_id_linha_producao, t.id_linha_producao)
      left join korva_pcp.parametros p on p.codigo_empresa = l.codigo_empresa
     where t.id_tabela_pcp = p_id_tabela_pcp;
    if not found then
        return null;
    end if;
    if coalesce(upper(p_tipo), 'M') <> 'M' or v_encerramento is null then
        return 1;
    end if;
    begin
        v_inicio_dia := current_date + coalesce(nullif(btrim(v_hora), ''), '00:00')::time;
    exception when others then
        v_inicio_dia := current_date;
    end;
    if localtimestamp < v_inicio_dia then
        v_inicio_dia := v_inicio_dia - interval '1 day';
    end if;
    return case when v_encerramento >= v_inicio_dia then 1 else 0 end;
end $$;

-- Keeps the serial port found for a terminal's scale; an empty name changes nothing.
create or replace function korva_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca(
    p_id_parametro_balanca_item numeric, p_porta varchar)
returns void
language plpgsql as $$
begin
    if nullif(btrim(p_porta), '') is null then
        return;
    end if;
    update korva_pcp.parametro_balanca_item
       set porta = btrim(p_porta)
     where id_parametro_balanca_item = p_id_parametro_balanca_item::bigint;
end $$;

-- Stock boxes ------------------------------------------------------------------------------------

-- Next box number from korva_pcp.sq_numero_caixa in the company's format (parametro_numero_etiqueta;
-- "00000000" when unset), followed by p_sufixo as at least three digits when the company's
-- imprime_empresa is 1. Shared by the box-number routines of production and reception.
create or replace function korva_pcp.proximo_numero_caixa(p_codigo_empresa bigint, p_sufixo bigint)
returns text
language plpgsql as $$
declare
    v_formato varchar(20);
    v_imprime smallint;
    v_numero  text;
begin
    select n.formato_numero_caixa, n.imprime_empresa
      into v_formato, v_imprime
      from korva_pcp.parametro_numero_etiqueta n
     where n.codigo_empresa = p_codigo_empresa;

    v_numero := korva.formata_numero(nextval('korva_pcp.sq_numero_caixa'),
                                     coalesce(nullif(btrim(v_formato), ''), '00000000'));
    if v_imprime = 1 then
        v_numero := v_numero || korva.formata_numero(p_sufixo, '000');
    end if;
    return v_numero;
end $$;

-- Box number of a production line: the line's company format, the line id as suffix.
create or replace function korva_pcp.pkg_lote_entrada_gera_numero_caixa(p_id_linha_producao bigint)
returns text
language sql as $$
    select korva_pcp.proximo_numero_caixa(
        (select l.codigo_empresa from korva_pcp.linha_producao l where l.id_linha_producao = p_id_linha_producao),
        p_id_linha_producao);
$$;

-- Books a box's stock movement in the product ledger (korva_ven.conta_corrente_produto):
-- p_operacao 'S' takes the box out of stock (consumed), 'E' puts it back (reversal).
-- Zeros stand for "none" in the id arguments.
create or replace function korva_pcp.pkg_lote_entrada_incluir_conta_corrente(
    p_data                     timestamp,
    p_especie_movimento        varchar,
    p_id_lote_entrada          bigint,
    p_peso                     numeric,
    p_sequencial_produto       bigint,
    p_tipo_movimento           bigint,
    p_numero_caixa             varchar,
    p_valor_unitario           numeric,
    p_valor_total              numeric,
    p_id_documento             bigint,
    p_codigo_empresa           bigint,
    p_id_parametro_lote        bigint,
    p_quantidade               numeric,
    p_id_linha_producao        bigint,
    p_codigo_almoxarifado      bigint,
    p_id_endereco_almoxarifado bigint,
    p_id_ordem_producao        bigint,
    p_operacao                 varchar,
    p_observacao               text)
returns void
language plpgsql as $$
begin
    if upper(coalesce(p_operacao, '')) not in ('E', 'S') then
        raise exception 'KORVA: Operação de estoque inválida: %.', coalesce(p_operacao, '(nula)');
    end if;
    insert into korva_ven.conta_corrente_produto
           (operacao, id_lote_entrada, quantidade, quantidade2, usuario, historico,
            data_movimento, sequencial_produto, tipo_movimento, especie_movimento, codigo_empresa,
            id_parametro_lote, id_linha_producao, codigo_almoxarifado, id_endereco_almoxarifado,
            id_documento, valor_unitario, valor_total, id_ordem_producao, observacao)
    values (upper(p_operacao), nullif(p_id_lote_entrada, 0), p_peso, p_quantidade, session_user,
            p_numero_caixa, coalesce(p_data, localtimestamp(0)), nullif(p_sequencial_produto, 0),
            nullif(p_tipo_movimento, 0), p_especie_movimento,
            coalesce(nullif(p_codigo_empresa, 0), korva.pkg_korva_get_empresa()),
            nullif(p_id_parametro_lote, 0), nullif(p_id_linha_producao, 0),
            nullif(p_codigo_almoxarifado, 0), nullif(p_id_endereco_almoxarifado, 0),
            nullif(p_id_documento, 0), p_valor_unitario, p_valor_total,
            nullif(p_id_ordem_producao, 0), left(p_observacao, 4000));
end $$;

-- Entry-lot ledger row dated now (korva_pcp.conta_corrente_lote); the label jobs undo the
-- latest one of today when a reprocessing label fails.
create or replace function korva_pcp.pkg_conta_corrente_lote_incluir(
    p_id_lote_entrada        bigint,
    p_id_documento           bigint,
    p_sequencial_produto     bigint,
    p_codigo_almoxarifado    bigint,
    p_numero_caixa           varchar,
    p_data_producao          timestamp,
    p_peso                   numeric,
    p_id_lote_entrada_origem bigint,
    p_tipo_movimento         bigint,
    p_especie_movimento      varchar,
    p_operacao               varchar,
    p_quantidade             numeric)
returns void
language plpgsql as $$
begin
    if upper(coalesce(p_operacao, '')) not in ('E', 'S') then
        raise exception 'KORVA: Operação de estoque inválida: %.', coalesce(p_operacao, '(nula)');
    end if;
    insert into korva_pcp.conta_corrente_lote
           (id_lote_entrada, data_criacao, id_documento, sequencial_produto, codigo_almoxarifado,
            numero_caixa, data_producao, peso, id_lote_entrada_origem, tipo_movimento,
            especie_movimento, operacao, quantidade, usuario)
    values (p_id_lote_entrada, localtimestamp(0), p_id_documento, p_sequencial_produto,
            nullif(p_codigo_almoxarifado, 0), p_numero_caixa, p_data_producao, p_peso,
            p_id_lote_entrada_origem, nullif(p_tipo_movimento, 0), p_especie_movimento,
            upper(p_operacao), p_quantidade, session_user);
end $$;

-- Dismantles a pallet: marks it dismantled now by the current user and, with p_flag 1,
-- releases its boxes (id_pallet cleared) so they are read one by one from then on.
create or replace function korva_pcp.pkg_pallet_desmontar_pallet(p_id_pallet bigint, p_flag integer)
returns void
language plpgsql as $$
begin
    update korva_pcp.pallet
       set data_desmontagem = localtimestamp(0),
           usuario_desmontagem = session_user
     where id_pallet = p_id_pallet;
    if p_flag = 1 then
        update korva_pcp.lote_entrada set id_pallet = null where id_pallet = p_id_pallet;
    end if;
end $$;

-- Quartering ---------------------------------------------------------------------------------

-- 1 when the product has an active automatic-quartering rule, else 0. PL/pgSQL keeps its plan
-- for the session; as SQL (its subquery prevents inlining) it was planned again on every call.
create or replace function korva_pcp.pkg_regra_quarteio_automatico_produto_quarteio_automatico(p_produto bigint)
returns integer
language plpgsql stable as $$
begin
    return case when exists (select 1 from korva_pcp.regra_quarteio_automatico r
                              where r.sequencial_produto = p_produto and r.ativo = 1)
                then 1 else 0 end;
end $$;

-- Completes an automatic quartering just written: fills the carcass, band and product the
-- quartering row lacks and marks that quarter of the carcass as read.
create or replace function korva_pcp.pkg_quarteio_gerar_quarteio_automatico(
    p_id_registro_abate bigint, p_banda integer, p_id_quarteio bigint, p_sequencial_produto bigint)
returns void
language plpgsql as $$
declare
    v_registro  bigint;
    v_banda     integer;
    v_tipo_peca integer;
begin
    update korva_pcp.quarteio q
       set id_registro_abate  = coalesce(q.id_registro_abate, p_id_registro_abate),
           banda              = coalesce(q.banda, p_banda),
           sequencial_produto = coalesce(q.sequencial_produto, p_sequencial_produto)
     where q.id_quarteio = p_id_quarteio
    returning q.id_registro_abate, q.banda, q.tipo_peca into v_registro, v_banda, v_tipo_peca;
    if not found then
        raise exception 'KORVA: Quarteio % não encontrado.', p_id_quarteio;
    end if;
    perform korva_pec.marcar_quarto_registro_abate(v_registro, v_banda, v_tipo_peca, 1);
end $$;

-- After the caller has reversed the quarterings of a carcass band: every quarter of that band
-- that no longer has a live quartering is marked unread again.
create or replace function korva_pcp.pkg_quarteio_estornar_quarteio_automatico(
    p_id_registro_abate bigint, p_banda integer)
returns void
language plpgsql as $$
declare
    v_peca integer;
begin
    for v_peca in 1..3 loop
        if not exists (select 1 from korva_pcp.quarteio q
                        where q.id_registro_abate = p_id_registro_abate and q.banda = p_banda
                          and q.tipo_peca = v_peca and q.data_estorno is null) then
            perform korva_pec.marcar_quarto_registro_abate(p_id_registro_abate, p_banda, v_peca, 0);
        end if;
    end loop;
end $$;

-- Triggers on lote_entrada ---------------------------------------------------------------

-- Keeps the cancel date and user in step with cancelado, unless the caller sets them itself
-- (korva_pcp.v_setando_expedido_cancelado) or replication mode is on (korva.modo_replicacao,
-- routines/korva_direitos.sql: a plain SET cannot turn it on).
create or replace function korva_pcp.lote_entrada_bu() returns trigger
language plpgsql as $$
begin
    if new.cancelado is distinct from old.cancelado
       and coalesce(current_setting('korva_pcp.v_setando_expedido_cancelado', true), '') <> '1'
       and not korva.modo_replicacao() then
        if new.cancelado = 1 then
            new.data_cancelamento := coalesce(new.data_cancelamento, localtimestamp(0));
            new.usuario_cancelamento := coalesce(new.usuario_cancelamento, session_user);
        else
            new.data_cancelamento := null;
            new.usuario_cancelamento := null;
        end if;
    end if;
    return new;
end $$;

create or replace trigger lote_entrada_bu
    before update on korva_pcp.lote_entrada
    for each row execute function korva_pcp.lote_entrada_bu();

-- A box deleted because its label was not printed leaves its reason behind.
create or replace function korva_pcp.lote_entrada_bd() returns trigger
language plpgsql as $$
begin
    if coalesce(current_setting('korva_pcp.v_cancelando_impressao', true), '') = '1' then
        insert into korva_pcp.lote_entrada_nao_impresso
               (id_lote_entrada, numero_caixa, sequencial_produto, peso, motivo, usuario, data)
        values (old.id_lote_entrada, old.numero_caixa, old.sequencial_produto, old.peso,
                left(nullif(current_setting('korva_pcp.v_motivo_nao_impressao', true), ''), 4000),
                session_user, localtimestamp(0));
    end if;
    return old;
end $$;

create or replace trigger lote_entrada_bd
    before delete on korva_pcp.lote_entrada
    for each row execute function korva_pcp.lote_entrada_bd();
