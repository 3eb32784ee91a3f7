// Statements of the destination-market check: the demands of the order's destinations, the
// carcass behind a label, its pH history, origins and disqualifications.
#include "station/ExigenciasDestinoSql.h"

namespace ExigenciasDestinoSql {

// Q_VerificaDestino, one row per destination of the order's sales orders; the rules combine
// them (the strictest demand wins).
const char* const VerificaDestino = R"(
select d.id_destino_abate, d.data_abate, d.ph, d.tempo_maturacao, d.classificado_abate, d.imprime_etiqueta,
       d.layout_etiqueta as layout, d.qtde_tempo_maturacao, d.modelo_rastreabilidade, d.exigencia_cronologia,
       d.mes_minino_cronologia, d.mes_maximo_cronologia, d.minimo_ph_maturado, d.maximo_ph_maturado,
       d.minimo_ph, d.maximo_ph, l.ativo, o.data_abate as data_abate_op
  from korva_pcp.ordem_producao o
  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = o.id_tabela_pcp
  join korva_ven.ordem_venda v on v.id_ordem_venda = i.id_ordem_venda
  join korva_pec.destino_abate d on d.id_destino_abate = v.id_destino_abate
  left join korva_ven.layout_exp l on l.id_layout_exp = d.layout_etiqueta
 where o.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint)
 order by d.id_destino_abate)";

// The label's box as the stock query reads it (live boxes of the company's storerooms).
const char* const LoteEntrada = R"(
select le.id_lote_entrada, le.numero_caixa, le.id_item_tabela_pcp, le.id_item_recepcao_produto, le.procedencia,
       (select q.id_quarteio from korva_pcp.quarteio q
         where q.id_lote_entrada = le.id_lote_entrada
         order by q.id_quarteio desc limit 1) as id_quarteio
  from korva_pcp.lote_entrada le
  join korva_mat.almoxarifado a on a.codigo_almoxarifado = le.codigo_almoxarifado
 where le.id_lote_entrada = cast(:ID_LOTE_ENTRADA as bigint)
   and a.codigo_empresa = cast(:CODIGO_EMPRESA as bigint)
   and coalesce(le.cancelado, 0) = 0
   and coalesce(le.expedido, 0) = 0
   and le.id_item_pedido_lote is null)";

// The carcass of a box number through its quartering.
const char* const CarcacaDoQuarteio = R"(
select r.id_registro_abate, r.id_carcaca_pesagem
  from korva_pcp.lote_entrada le
  join korva_pcp.quarteio q on q.id_lote_entrada = le.id_lote_entrada
  join korva_pec.registro_abate r on r.id_registro_abate = q.id_registro_abate
 where le.numero_caixa = cast(:NUMERO_CAIXA as varchar)
 order by q.id_quarteio desc
 limit 1)";

// Q_RegistroAbate: the record of the carcass weighing, then the record of the box's
// quartering. The procedence: the box's, else the band's final one, else the slaughter lot's
// destination, else (for a quartered box) the destination of the reception it was traced from.
const char* const RegistroAbate = R"(
select x.*, to_char(x.sequencia_abate, 'FM0000') as lote_etiqueta,
       coalesce(cast(dia.numero_dia as varchar), x.numero_brinco) as dia,
       coalesce(ida.meses_inicio, 0) as idade_minima, coalesce(ida.meses_fim, 0) as idade_maxima
  from (select r.*, la.numero_lote, la.sequencia,
               coalesce(le.procedencia,
                        case when cast(:BANDA as varchar) = 'B' then r.procedencia_final_b else r.procedencia_final end,
                        la.id_destino_abate) as id_destino_procedencia,
               1 as parte
          from korva_pec.registro_abate r
          left join korva_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
          left join korva_pcp.lote_entrada le on le.id_lote_entrada = cast(:ID_LOTE_ENTRADA as bigint)
         where r.id_carcaca_pesagem = cast(:ID_CARCACA_PESAGEM as bigint)
        union all
        select r.*, la.numero_lote, la.sequencia,
               coalesce(le.procedencia,
                        case when cast(:BANDA as varchar) = 'B' then r.procedencia_final_b else r.procedencia_final end,
                        la.id_destino_abate,
                        (select rp.id_destino_abate
                           from korva_ven.item_recepcao_produto irp
                           join korva_pcp.recepcao_item_rastreado rir
                             on rir.id_recepcao_item_rastreado = irp.id_recepcao_item_rastreado
                           join korva_ven.recepcao_produto rp on rp.id_recepcao_produto = rir.id_recepcao_produto
                          where irp.id_item_recepcao_produto = le.id_item_recepcao_produto)) as id_destino_procedencia,
               2 as parte
          from korva_pcp.lote_entrada le
          join korva_pcp.quarteio q on q.id_lote_entrada = le.id_lote_entrada
          join korva_pec.registro_abate r on r.id_registro_abate = q.id_registro_abate
          left join korva_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
         where le.id_lote_entrada = cast(:ID_LOTE_ENTRADA as bigint)) x
  left join korva_pec.dia dia on dia.id_dia = x.id_dia
  left join korva_pec.idade ida on ida.id_idade = x.id_idade
 order by x.parte)";

const char* const DesclassificacaoLote = R"(
select korva_pec.desclassifica_destino_abate(cast(:ID_LOTE_ABATE as bigint),
                                             cast(:ID_ORDEM_PRODUCAO as bigint)) as desclassifica_lote)";

// The destination/procedence pairs of the carcass's procedence for the order's destinations,
// and the domestic destination when an item of the order has no sales order.
const char* const Procedencias = R"(
select d.sigla as sigla_destino, d.descricao as descricao_destino, p.sigla as sigla_procedencia,
       p.descricao as descricao_procedencia, dp.permitir, d.exige_classificacao_chile, dp.id_destino_procedencia,
       dp.id_destino_abate
  from korva_pec.destino_abate_procedencia dp
  join korva_pec.destino_abate d on d.id_destino_abate = dp.id_destino_abate
  join korva_pec.destino_abate p on p.id_destino_abate = dp.id_destino_procedencia
 where dp.id_destino_procedencia = cast(:ID_DESTINO_PROCEDENCIA as bigint)
   and (dp.id_destino_abate in (select v.id_destino_abate
                                  from korva_pcp.ordem_producao o
                                  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = o.id_tabela_pcp
                                  join korva_ven.ordem_venda v on v.id_ordem_venda = i.id_ordem_venda
                                 where o.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint))
        or (d.mercado_interno = 1 and d.tipo_destino = 'D'
            and exists (select 1
                          from korva_pcp.ordem_producao o
                          join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = o.id_tabela_pcp
                         where o.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint)
                           and i.id_ordem_venda is null)))
 order by dp.id_destino_abate)";

// Q_ClassificacaoChile: the Chile classifications a destination accepts.
const char* const ClassificacaoChile = R"(
select d.classificacoes_permitidas
  from korva_pec.destino_abate d
 where d.id_destino_abate = cast(:ID_DESTINO_ABATE as bigint))";

// Q_VerificaPH: the record's chamber openings (latest first), then the traced receptions of
// the boxes quartered from it.
const char* const VerificaPH = R"(
select x.camara, x.resultado_classificacao, x.horas, x.maturacao, x.valor_ph
  from (select 1 as parte, h.data_abertura as ordem_data, i.id_historico_abertura_camara_item as ordem_id,
               c.numero_camara || ' - ' || c.descricao as camara, i.resultado_classificacao,
               trunc(korva.horas(korva.diferenca_data_hora(h.data_fechamento, h.data_abertura))) as horas,
               h.maturacao, i.valor_ph
          from korva_pec.historico_abertura_camara_item i
          join korva_pec.historico_abertura_camara h
            on h.id_historico_abertura_camara = i.id_historico_abertura_camara
          left join korva_mat.camara c on c.id_camara = h.id_camara
         where i.id_registro_abate = cast(:ID_REGISTRO_ABATE as bigint)
        union all
        select 2, null, rir.id_recepcao_item_rastreado, null, null, rir.maturacao_sanitaria,
               case when rir.maturacao_sanitaria is not null then 1 else 0 end, rir.valor_ph
          from korva_pcp.quarteio q
          join korva_pcp.lote_entrada le on le.id_lote_entrada = q.id_lote_entrada
          left join korva_ven.item_recepcao_produto irp on irp.id_item_recepcao_produto = le.id_item_recepcao_produto
          join korva_pcp.recepcao_item_rastreado rir
            on rir.id_recepcao_item_rastreado = coalesce(irp.id_recepcao_item_rastreado, le.id_rastreio_origem)
         where q.id_registro_abate = cast(:ID_REGISTRO_ABATE as bigint)) x
 order by x.parte, x.ordem_data desc nulls last, x.ordem_id)";

// Q_VerificaDesclassificacao: the reasons that disqualify the carcass (the whole carcass or the
// band's side) for the order's destinations or the domestic one.
const char* const VerificaDesclassificacao = R"(
select d.sigla, m.descricao
  from korva_pec.destino_abate_motivo m
  join korva_pec.destino_abate d on d.id_destino_abate = m.id_destino_abate
 where m.desclassifica = 1
   and (m.id_destino_abate in (select v.id_destino_abate
                                 from korva_pcp.ordem_producao o
                                 join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = o.id_tabela_pcp
                                 join korva_ven.ordem_venda v on v.id_ordem_venda = i.id_ordem_venda
                                where o.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint))
        or (d.mercado_interno = 1 and d.tipo_destino = 'D'))
   and exists (select 1
                 from korva_pec.historico_anomalia h
                where h.id_registro_abate = cast(:ID_REGISTRO_ABATE as bigint)
                  and h.id_motivo = m.id_motivo
                  and h.banda in ('AB', cast(:BANDA as varchar)))
 order by d.id_destino_abate, m.id_motivo)";

// The domestic destination's slaughter-date demand.
const char* const DataAbateDestinoInterno = R"(
select count(*) as destinos, coalesce(max(d.data_abate), 0) as data_abate
  from korva_pec.destino_abate d
 where d.mercado_interno = 1 and d.tipo_destino = 'D')";
}
