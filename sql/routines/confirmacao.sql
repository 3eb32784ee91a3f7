-- Weighing confirmation: one call writes one piece of a weighing (checks of the piece, the
-- composite-product ledger row, automatic quartering with its new box, the rack-of-labels tare,
-- the weighing row, the box consumption and the capote routine). It runs inside the caller's
-- transaction; a refusal returns its code before anything of the piece is written.

-- Consumes a stock box: cancelled today by the current user, with replication mode and the
-- box package's "setting shipped/cancelled" flag on only for the update. Both are
-- transaction-local settings: a failing update aborts the transaction (or the caller's
-- savepoint), and that undoes them as well.
create or replace function korva_pcp.consumir_lote_entrada(p_id_lote_entrada bigint)
returns void
language plpgsql as $$
begin
    perform korva.pkg_rpl_enable_replication_mode(),
            set_config('korva_pcp.v_setando_expedido_cancelado', '1', true);
    update korva_pcp.lote_entrada
       set data_cancelamento = current_date,
           usuario_cancelamento = trim(current_user),
           cancelado = 1
     where id_lote_entrada = p_id_lote_entrada;
    perform set_config('korva_pcp.v_setando_expedido_cancelado', '0', true),
            korva.pkg_rpl_disable_replication_mode();
end $$;

-- Labels and boxes the current transaction has weighed: the pieces of one weighing share their
-- box and label, a later confirmation must not take them again. A transaction-local setting, so
-- a rollback (also to a savepoint) forgets them together with the rows.
create or replace function korva_pec.lido_na_transacao(p_chave text)
returns boolean
language plpgsql stable as $$
begin
    return position(',' || p_chave || ',' in coalesce(current_setting('korva_pec.lidos_na_transacao', true), '')) > 0;
end $$;

create or replace function korva_pec.marcar_lido_na_transacao(p_chave text)
returns void
language plpgsql as $$
begin
    perform set_config('korva_pec.lidos_na_transacao',
                       coalesce(nullif(current_setting('korva_pec.lidos_na_transacao', true), ''), ',') || p_chave || ',',
                       true);
end $$;

-- resultado: 'OK' or the refusal of the piece ('TARA_PRODUTO_NEGATIVA', 'TARA_GANCHEIRA_NEGATIVA',
-- 'TARA_CARRETILHA_NEGATIVA', 'LOTE_ESPECIE', 'FAMILIA_PECA', 'FAMILIA', 'EXPEDIDA', 'CAIXA_LIDA',
-- 'ETIQUETA_LIDA', or 'JA_GRAVADA': the reserved id is already written, detalhe its weight);
-- detalhe carries what the refusal's text names. proximo_numero is the order's next NUMERO.
create or replace function korva_pec.confirmar_pesagem_peca(
    p_id_pesagem_desossa       bigint,   -- reserved id; null takes the next one
    p_id_ordem_producao        bigint,
    p_peso                     numeric,
    p_forma_entrada_indice     integer,  -- 0 B, 1 M, 2 L, 3 A; -1 none
    p_id_qualidade_carcaca     bigint,
    p_id_tipificacao_gado      bigint,
    p_id_especie_gado          bigint,
    p_usuario                  varchar,
    p_sequencial_produto       bigint,
    p_controle_rendimento      integer,
    p_id_parametro_lote        bigint,
    p_hora_inicio_dia          varchar,
    p_id_local_producao        bigint,
    p_id_lote_entrada          bigint,   -- the read label's box (0 none)
    p_id_endereco_almoxarifado bigint,
    p_id_registro_abate        bigint,
    p_etiqueta                 varchar,
    p_banda                    integer,
    p_tipo_peca                integer,
    p_id_carcaca_pesagem       bigint,
    p_tara_gancheira           numeric,  -- the piece's hook-rack tare (null: none)
    p_gancheira_etiquetas      integer,  -- 1: a rack of labels (its tare goes to the box)
    p_tara_carretilha          numeric,
    p_tara_gancheira_produto   numeric,
    p_tara_carretilha_produto  numeric,
    p_tara_balancim            numeric,
    p_tara_total               numeric,  -- the station's total tare
    p_nome_terminal            varchar,
    p_id_recipiente_industrial bigint,
    p_peso_recipiente          numeric,
    p_qtde_vara                integer,
    p_tara_total_vara          numeric,
    p_id_linha_producao        bigint,
    p_forma_movimentacao       varchar,
    p_data_producao            date,
    p_produto_composto         integer,
    p_id_lote_entrada_composto bigint,
    p_id_tabela_pcp_tendal     bigint,
    p_id_familia               bigint,   -- the order's family (0 none)
    p_operacao                 varchar)  -- the order's operation
returns table (resultado text, detalhe text, id_pesagem_desossa bigint, numero integer,
               id_lote_entrada bigint, id_quarteio bigint, numero_caixa text, proximo_numero integer)
language plpgsql as $$
declare
    v_empresa        integer := korva.pkg_korva_get_empresa();
    v_modo_etiqueta  boolean := p_forma_entrada_indice in (2, 3);
    v_box            bigint  := coalesce(p_id_lote_entrada, 0);
    v_quarteio_lido  bigint;
    v_box_quarteio   bigint;
    v_regra          integer := 0;
    v_insere         boolean := false;
    v_id_quarteio    bigint;
    v_box_novo       bigint;
    v_numero_caixa   text;
    v_numero         integer;
    v_id             bigint;
    v_endereco       bigint  := nullif(p_id_endereco_almoxarifado, 0);
    v_data_mov       timestamp(0) := localtimestamp(0);
    v_material       bigint;
    v_dias_validade  integer;
    v_almoxarifado   bigint;
    v_endereco_linha bigint;
    v_tara_total     numeric;
    v_tara_embalagem numeric;
    v_tara_caixa     numeric;
    v_tipo_mov       bigint;
    v_especie_mov    varchar(3);
    v_referencia     integer;
    v_familia        text;
    v_composto       korva_pcp.lote_entrada%rowtype;
    v_registro       bigint := nullif(p_id_registro_abate, 0);
    v_traco          boolean;
    v_consome        bigint;
begin
    -- Two terminals weighing one order take their numbers one after the other.
    perform 1 from korva_pcp.ordem_producao o where o.id_ordem_producao = p_id_ordem_producao for update;

    -- A weighing repeated after its COMMIT went unanswered brings the id reserved for it: the
    -- lock waits until the lost attempt's transaction has ended, and a row under that id means
    -- it was written after all, so nothing is written again.
    if nullif(p_id_pesagem_desossa, 0) is not null then
        perform pg_advisory_xact_lock(hashtext('korva_pec.pesagem_desossa'),
                                      (p_id_pesagem_desossa % 2147483647)::integer);
        return query
            select 'JA_GRAVADA'::text, p.peso::text, p.id_pesagem_desossa, p.numero, p.id_lote_entrada,
                   null::bigint, null::text,
                   (select coalesce(max(o.numero), 0) + 1 from korva_pec.pesagem_desossa o
                     where o.id_ordem_producao = p_id_ordem_producao)
              from korva_pec.pesagem_desossa p
             where p.id_pesagem_desossa = p_id_pesagem_desossa;
        if found then
            return;
        end if;
    end if;

    -- quartering of the label's carcass quarter still in stock
    if v_registro is not null then
        select q.id_quarteio, q.id_lote_entrada into v_quarteio_lido, v_box_quarteio
          from korva_pcp.quarteio q
          join korva_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada
         where q.id_registro_abate = v_registro and q.tipo_peca = p_tipo_peca and q.banda = p_banda
           and q.data_estorno is null and q.usuario_estorno is null
           and coalesce(l.expedido, 0) = 0 and coalesce(l.cancelado, 0) = 0
         order by q.id_quarteio desc
         limit 1;
    end if;
    if p_forma_entrada_indice = 0 then
        v_box := 0;
    end if;
    if v_box = 0 and v_quarteio_lido is not null then
        v_box := coalesce(v_box_quarteio, 0);
    end if;

    select p.codigo_material, p.dias_validade,
           coalesce(p.tara_embalagem_individual, 0) * 1 + coalesce(p.tara_embalagem_coletiva, 0),
           l.codigo_almoxarifado_producao, l.id_endereco_almoxarifado,
           case when (select c.gerar_estoque_abate from korva.config_korva c limit 1) = 'X'
                then korva_pcp.pkg_regra_quarteio_automatico_produto_quarteio_automatico(p_sequencial_produto)
                else 0 end
      into v_material, v_dias_validade, v_tara_embalagem, v_almoxarifado, v_endereco_linha, v_regra
      from (select 1) k
      left join korva_ven.produto p on p.sequencial_produto = p_sequencial_produto
      left join korva_pcp.linha_producao l on l.id_linha_producao = p_id_linha_producao;
    v_insere := v_quarteio_lido is null and v_regra = 1 and coalesce(p_forma_movimentacao, '') <> 'S';

    -- Another terminal may have weighed the label between this one's label check and now. The
    -- label's rows are locked (carcass, box, composite box, in that order on every terminal),
    -- so of two terminals confirming one label the second waits and then sees the first's
    -- weighing, and is refused as the label check would have refused it.
    v_traco := v_modo_etiqueta and v_registro is not null and coalesce(p_etiqueta, '') like 'R%';
    if v_traco then
        perform 1 from korva_pec.registro_abate r where r.id_registro_abate = v_registro for update;
        if not korva_pec.lido_na_transacao('R' || p_etiqueta)
           and exists (select 1 from korva_pec.pesagem_desossa p where p.etiqueta_rastreabilidade = p_etiqueta) then
            return query select 'ETIQUETA_LIDA'::text, null::text, null::bigint, null::integer,
                                null::bigint, null::bigint, null::text, null::integer;
            return;
        end if;
    end if;
    v_consome := case when v_insere and not (v_modo_etiqueta and v_box <> 0) then 0 else v_box end;
    if v_consome <> 0 then
        perform 1 from korva_pcp.lote_entrada l where l.id_lote_entrada = v_consome for update;
        if not korva_pec.lido_na_transacao('L' || v_consome)
           and exists (select 1 from korva_pec.pesagem_desossa p where p.id_lote_entrada = v_consome) then
            return query select 'CAIXA_LIDA'::text, null::text, null::bigint, null::integer,
                                null::bigint, null::bigint, null::text, null::integer;
            return;
        end if;
    end if;
    if p_produto_composto = 1 then
        perform 1 from korva_pcp.lote_entrada l where l.id_lote_entrada = p_id_lote_entrada_composto for update;
        if not korva_pec.lido_na_transacao('L' || p_id_lote_entrada_composto)
           and exists (select 1 from korva_pcp.lote_entrada l
                        where l.id_lote_entrada = p_id_lote_entrada_composto and l.cancelado = 1) then
            return query select 'CAIXA_LIDA'::text, null::text, null::bigint, null::integer,
                                null::bigint, null::bigint, null::text, null::integer;
            return;
        end if;
    end if;
    if v_insere then
        v_tara_total := korva_ven.peso_bruto_produto(p_sequencial_produto, 0, 1, 1);
        if v_tara_total < 0 then
            return query select 'TARA_PRODUTO_NEGATIVA'::text, null::text, null::bigint, null::integer,
                                null::bigint, null::bigint, null::text, null::integer;
            return;
        end if;
    end if;

    if p_tara_gancheira < 0 then
        return query select 'TARA_GANCHEIRA_NEGATIVA'::text, null::text, null::bigint, null::integer,
                            null::bigint, null::bigint, null::text, null::integer;
        return;
    end if;
    if p_tara_carretilha < 0 then
        return query select 'TARA_CARRETILHA_NEGATIVA'::text, null::text, null::bigint, null::integer,
                            null::bigint, null::bigint, null::text, null::integer;
        return;
    end if;

    if p_controle_rendimento = 1 then
        if p_gancheira_etiquetas = 1
           and not exists (select 1 from korva_pcp.parametro_lote_especie e
                            where e.id_parametro_lote = p_id_parametro_lote and e.id_especie_gado = p_id_especie_gado) then
            return query select 'LOTE_ESPECIE'::text, p_id_especie_gado::text, null::bigint, null::integer,
                                null::bigint, null::bigint, null::text, null::integer;
            return;
        end if;
        if p_forma_entrada_indice = 3 and coalesce(p_tipo_peca, 0) <> 0 then
            v_referencia := case when p_tipo_peca = 9 then 2 else p_tipo_peca end;
            if not exists (select 1 from korva_pcp.familia f
                             join korva_pcp.familia_materia_prima m on m.id_familia = f.id_familia
                            where f.referencia_rastreabilidade = v_referencia
                              and m.codigo_material = v_material) then
                return query select 'FAMILIA_PECA'::text, v_referencia::text, null::bigint, null::integer,
                                    null::bigint, null::bigint, null::text, null::integer;
                return;
            end if;
        elsif coalesce(p_id_familia, 0) <> 0 and coalesce(p_operacao, '') <> 'R'
              and coalesce(p_forma_movimentacao, '') <> 'S'
              and not exists (select 1 from korva_pcp.lote_entrada l
                               where l.id_lote_entrada = nullif(p_id_lote_entrada, 0)
                                 and l.id_item_tabela_pcp is not null)
              and not exists (select 1 from korva_pcp.familia_materia_prima m
                               where m.id_familia = p_id_familia and m.codigo_material = v_material) then
            select f.desc_familia into v_familia from korva_pcp.familia f where f.id_familia = p_id_familia;
            return query select 'FAMILIA'::text, v_familia, null::bigint, null::integer,
                                null::bigint, null::bigint, null::text, null::integer;
            return;
        end if;
        if to_char(localtimestamp, 'HH24:MI') < coalesce(p_hora_inicio_dia, '00:00') then
            v_data_mov := v_data_mov - interval '1 day';
        end if;
    end if;

    if v_registro is not null
       and exists (select 1
                     from korva_pcp.quarteio q
                     join korva_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada
                     join korva_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado
                    where q.id_registro_abate = v_registro and q.banda = p_banda and q.tipo_peca = p_tipo_peca
                      and q.usuario_estorno is null and a.codigo_empresa = v_empresa
                      and l.expedido = 1 and coalesce(l.cancelado, 0) = 0
                      and (not v_modo_etiqueta or l.id_lote_entrada = nullif(p_id_lote_entrada, 0))) then
        return query select 'EXPEDIDA'::text, null::text, null::bigint, null::integer,
                            null::bigint, null::bigint, null::text, null::integer;
        return;
    end if;

    -- The write block ------------------------------------------------------------------------
    if p_produto_composto = 1 then
        update korva_pcp.lote_entrada l set cancelado = 1
         where l.id_lote_entrada = p_id_lote_entrada_composto
        returning l.* into v_composto;
        perform korva_pcp.pkg_lote_entrada_incluir_conta_corrente(
            localtimestamp(0), v_composto.especie_movimento, v_composto.id_lote_entrada, v_composto.peso,
            p_sequencial_produto, v_composto.tipo_movimento, v_composto.numero_caixa, 0, 0, 0, v_empresa,
            v_composto.id_parametro_lote, v_composto.quantidade, v_composto.id_linha_producao,
            v_composto.codigo_almoxarifado, 0, 0, 'S', null);
    end if;

    if v_insere then
        v_endereco := v_endereco_linha;
        select pr.tipo_mov_quarteio_entrada, t.especie_relacionada into v_tipo_mov, v_especie_mov
          from korva_pcp.parametros pr
          left join korva_mat.tipo_movimentacao t on t.codigo_tipo_movimentacao = pr.tipo_mov_quarteio_entrada
         where pr.codigo_empresa = v_empresa;
        select coalesce(max(e.peso), 0) into v_tara_caixa
          from korva_ven.embalagem e where e.sequencial_produto = p_sequencial_produto;
        v_id_quarteio := nextval('korva_pcp.sq_quarteio');
        v_box_novo := nextval('korva_pcp.sq_lote_entrada');
        v_numero_caixa := korva_pcp.pkg_lote_entrada_gera_numero_caixa(p_id_linha_producao);
        insert into korva_pcp.quarteio
               (id_quarteio, codigo_almoxarifado, id_endereco_almoxarifado, sequencial_produto,
                id_carcaca_pesagem, data_movimentacao, peso, tara, usuario_criacao, id_linha_producao,
                forma_pesagem, tipo_peca, id_registro_abate, banda, origem, nome_terminal, id_tabela_pcp)
        values (v_id_quarteio, v_almoxarifado, v_endereco, p_sequencial_produto,
                nullif(p_id_carcaca_pesagem, 0), localtimestamp(0), p_peso, -coalesce(p_tara_total, 0),
                trim(current_user), p_id_linha_producao, 'Q', p_tipo_peca, v_registro, p_banda, 'D',
                p_nome_terminal, nullif(p_id_tabela_pcp_tendal, 0));
        insert into korva_pcp.lote_entrada
               (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,
                especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total, reimpressao,
                producao, reprocessamento, tara_embalagem, tara_caixa, data_impressa, codigo_sif,
                codigo_almoxarifado, id_endereco_almoxarifado, quarteio, desossa, origem, data_etiqueta,
                nome_terminal, id_tabela_pcp, liberado)
        values (v_box_novo, v_numero_caixa, current_date, p_sequencial_produto, p_peso, v_tipo_mov,
                v_especie_mov, (p_data_producao + coalesce(v_dias_validade, 0))::date, 1, 1,
                v_tara_total, 0, 1, 0, v_tara_embalagem, v_tara_caixa, current_date,
                (select e.sif from korva_fis.empresa e where e.codigo_empresa = v_empresa),
                v_almoxarifado, v_endereco, 1, 1, 'QA', localtimestamp(0),
                p_nome_terminal, nullif(p_id_tabela_pcp_tendal, 0), 0);
        update korva_pcp.quarteio q set id_lote_entrada = v_box_novo where q.id_quarteio = v_id_quarteio;
        perform korva_pcp.pkg_quarteio_gerar_quarteio_automatico(v_registro, p_banda, v_id_quarteio,
                                                                 p_sequencial_produto);
    elsif p_gancheira_etiquetas = 1 then
        update korva_pcp.lote_entrada l set tara_total = coalesce(p_tara_gancheira, 0)
         where l.id_lote_entrada = nullif(v_box, 0);
    end if;

    -- the record's box: the label's, else the new automatic one, else the station's
    if not (v_modo_etiqueta and v_box <> 0) and v_box_novo is not null then
        v_box := v_box_novo;
    end if;

    select coalesce(max(p.numero), 0) + 1 into v_numero
      from korva_pec.pesagem_desossa p where p.id_ordem_producao = p_id_ordem_producao;
    v_id := coalesce(nullif(p_id_pesagem_desossa, 0), nextval('korva_pec.sq_pesagem_desossa'));

    insert into korva_pec.pesagem_desossa
           (numero, peso, id_pesagem_desossa, id_ordem_producao, id_qualidade_carcaca, id_tipificacao_gado,
            id_especie_gado, usuario, sequencial_produto, id_parametro_lote, data_movimento, id_local_producao,
            forma_entrada, id_lote_entrada, id_endereco_almoxarifado, id_registro_abate,
            etiqueta_rastreabilidade, banda, tara_gancheira, tara_carretilha, tara_gancheira_produto,
            tara_carretilha_produto, nome_terminal, id_recipiente_industrial, peso_recipiente, qtde_vara,
            tara_total_vara, tara_balancim)
    values (v_numero, p_peso, v_id, p_id_ordem_producao, nullif(p_id_qualidade_carcaca, 0),
            nullif(p_id_tipificacao_gado, 0), nullif(p_id_especie_gado, 0), p_usuario, p_sequencial_produto,
            case when p_controle_rendimento = 1 then nullif(p_id_parametro_lote, 0) end, v_data_mov,
            nullif(p_id_local_producao, 0),
            coalesce((array['B', 'M', 'L', 'A'])[p_forma_entrada_indice + 1], 'B'),
            nullif(v_box, 0), v_endereco,
            case when v_modo_etiqueta then v_registro end,
            case when v_modo_etiqueta then nullif(p_etiqueta, '') end,
            case when p_banda in (1, 2) then p_banda end,
            coalesce(p_tara_gancheira, 0), coalesce(p_tara_carretilha, 0),
            coalesce(p_tara_gancheira_produto, 0), coalesce(p_tara_carretilha_produto, 0),
            p_nome_terminal, nullif(p_id_recipiente_industrial, 0), p_peso_recipiente, p_qtde_vara,
            p_tara_total_vara, p_tara_balancim);

    if v_box <> 0 then
        perform korva_pcp.consumir_lote_entrada(v_box);
    end if;

    perform korva_pec.pkg_pesagem_desossa_inserir_registro_capote(v_id);
    if v_traco then
        perform korva_pec.marcar_lido_na_transacao('R' || p_etiqueta);
    end if;
    if v_box <> 0 then
        perform korva_pec.marcar_lido_na_transacao('L' || v_box);
    end if;
    if p_produto_composto = 1 then
        perform korva_pec.marcar_lido_na_transacao('L' || p_id_lote_entrada_composto);
    end if;

    return query select 'OK'::text, null::text, v_id, v_numero, nullif(v_box, 0), v_id_quarteio,
                        v_numero_caixa, v_numero + 1;
end $$;
