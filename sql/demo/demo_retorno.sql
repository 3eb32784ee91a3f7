-- Demo of the return weighing: the scale line offers "Retornar Matéria-Prima", and its first
-- order consumed raw-material box 000000101 (Traseiro, 108.450 kg) in deboning, so part of it
-- can be weighed back. Typed box numbers of 9 digits are taken as they are. Run after
-- demo_estacao.sql; rerunning gives the same state (earlier demo returns are removed).

\set ON_ERROR_STOP 1
set client_min_messages = warning;
begin;

update korva_pcp.linha_producao set utiliza_retorno_materia_prima = 1 where id_linha_producao = 8;

insert into korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) values (9, 9)
on conflict do nothing;
insert into korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos) values
    (9, 9, 'NUMERO_CAIXA', 1, 9)
on conflict do nothing;

delete from korva_pcp.lote_entrada l
 using korva_pec.entrada_desossa_retorno r
 where r.id_lote_entrada_retorno = l.id_lote_entrada and r.id_ordem_producao = 80101;
delete from korva_pec.entrada_desossa_retorno where id_ordem_producao = 80101;

delete from korva_pec.pesagem_desossa where id_ordem_producao = 80101 and id_lote_entrada = 101;
insert into korva_pec.pesagem_desossa (id_pesagem_desossa, numero, id_ordem_producao, peso, sequencial_produto, usuario,
                                       data_movimento, forma_entrada, id_lote_entrada, nome_terminal)
select nextval('korva_pec.sq_pesagem_desossa'), coalesce(max(p.numero), 0) + 1, 80101, 108.450, 101, 'operador',
       current_date + time '06:30', 'L', 101, 'DEMO-TERMINAL'
  from korva_pec.pesagem_desossa p
 where p.id_ordem_producao = 80101;

commit;
