-- Demo plant for pallet feeding, on the scale line of demo_estacao.sql (table 801, order 80101
-- of Picanha). In "Leitor e Balança" the station takes:
--   P9701                 a Tendal pallet of two hind quarters, weighed as one load;
--   P9702                 a pallet mixing Tendal and other products, read label by label;
--   OP00000080100010101   table 801's Picanha grouped by lot on pallets 9711 and 9712, of which
--                         the scale's weight is consumed (the boxes covering it are split).
-- Run after demo_estacao.sql; running it again puts the pallets and their boxes back.

\set ON_ERROR_STOP 1
set client_min_messages = warning;
begin;

insert into korva_pcp.pallet (id_pallet, desmontar_automatico) values (9701, 0), (9702, 0), (9711, 0), (9712, 0)
on conflict (id_pallet) do update set data_desmontagem = null, usuario_desmontagem = null;

insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tipo_movimento,
                                    especie_movimento, data_producao, data_validade, data_etiqueta, codigo_sif,
                                    codigo_almoxarifado, id_pallet, id_tabela_pcp, id_linha_producao, liberado,
                                    bloqueado, expedido, cancelado, usuario_criacao)
select b.id, 'PL' || b.id, b.produto, b.peso, 1, 1, 'ENT', current_date - b.dias, current_date + 20, current_date - b.dias,
       '1234', 10, b.pallet, b.tabela, 8, 1, 0, 0, 0, 'operador'
  from (values (970101, 201, 108.350, 9701, null::bigint, 1),
               (970102, 201, 111.650, 9701, null, 1),
               (970201, 202, 92.400, 9702, null, 1),
               (970202, 101, 10.250, 9702, null, 1),
               (971101, 101, 10.500, 9711, 801, 3),
               (971102, 101, 12.300, 9711, 801, 3),
               (971201, 101, 9.850, 9712, 801, 2)) b(id, produto, peso, pallet, tabela, dias)
on conflict (id_lote_entrada) do update
    set peso = excluded.peso, id_pallet = excluded.id_pallet, cancelado = 0, expedido = 0,
        data_cancelamento = null, usuario_cancelamento = null;

-- their stock entries in the product ledger
insert into korva_ven.conta_corrente_produto (operacao, id_lote_entrada, quantidade, quantidade2, usuario, historico,
                                             data_movimento, sequencial_produto, tipo_movimento, especie_movimento,
                                             codigo_empresa, codigo_almoxarifado)
select 'E', l.id_lote_entrada, l.peso, 1, 'operador', l.numero_caixa, l.data_producao, l.sequencial_produto, 1, 'ENT', 1, 10
  from korva_pcp.lote_entrada l
 where l.id_lote_entrada between 970101 and 971299
   and not exists (select 1 from korva_ven.conta_corrente_produto c where c.id_lote_entrada = l.id_lote_entrada);

-- a pallet's boxes not yet weighed again
delete from korva_pec.pesagem_desossa p where p.id_lote_entrada between 970101 and 971299;

commit;
