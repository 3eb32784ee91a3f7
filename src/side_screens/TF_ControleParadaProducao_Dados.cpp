// The stop control's reads and writes.
#include "side_screens/TF_ControleParadaProducao.h"
#include "db/DbError.h"
#include "db/DbRoutines.h"
#include "db/Query.h"
#include "db/TextRoutines.h"
#include "forms/MessageService.h"
#include "side_screens/ParadaRegras.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace {
const char* const SqlParadasAbertas = R"(
select c.id_controle_parada_producao, c.id_linha_producao, c.id_tabela_pcp, c.estacao_trabalho,
       c.data_hora_inicio, c.operador, c.origem_parada, c.data_hora_final, c.id_categoria_parada_motivo,
       l.descricao descricao_linha_producao,
       (select max(pb.nome_alias)
          from korva_pcp.parametro_balanca pb
         where pb.estacao = c.estacao_trabalho
           and pb.codigo_empresa = l.codigo_empresa) descricao_estacao_trabalho
  from korva_pcp.controle_parada_producao c
  left join korva_pcp.linha_producao l on l.id_linha_producao = c.id_linha_producao
 where c.estacao_trabalho = :ESTACAO
   and c.data_hora_final is null
 order by c.data_hora_inicio desc, c.id_controle_parada_producao desc)";

// Newest production table of the line weighed on this terminal: today's when no table is
// given, else only that table.
const char* const SqlOrdemAtivaEntrada = R"(
select t.id_tabela_pcp, t.id_linha_producao
  from korva_pcp.tabela_pcp t
  join korva_pcp.ordem_producao o on o.id_tabela_pcp = t.id_tabela_pcp
  join korva_pec.pesagem_desossa p on p.id_ordem_producao = o.id_ordem_producao
 where t.data_encerramento is null
   and t.id_linha_producao = cast(:ID_LINHA_PRODUCAO as bigint)
   and p.nome_terminal = :NOME_TERMINAL
   and ((cast(:ID_TABELA_PCP as bigint) = 0
         and p.data_movimento >= current_date and p.data_movimento < current_date + 1)
        or t.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint))
 order by p.data_movimento desc
 limit 1)";

const char* const SqlOrdemAtivaSaida = R"(
select t.id_tabela_pcp, t.id_linha_producao
  from korva_pcp.tabela_pcp t
  join korva_pcp.lote_entrada le on le.id_tabela_pcp = t.id_tabela_pcp
 where t.data_encerramento is null
   and t.id_linha_producao = cast(:ID_LINHA_PRODUCAO as bigint)
   and le.id_linha_producao = t.id_linha_producao
   and le.nome_terminal = :NOME_TERMINAL
   and ((cast(:ID_TABELA_PCP as bigint) = 0
         and le.data_producao >= current_date and le.data_producao < current_date + 1)
        or t.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint))
 order by le.data_producao desc
 limit 1)";
}

void TF_ControleParadaProducao::gerenciarParada(TPrograma programa, double linhaProducaoDefault)
{
    m_nomeTerminal = NomeTerminal().trimmed();
    m_programa = programa;
    m_idLinha = qint64(linhaProducaoDefault);

    Query p;
    p.setSql(QStringLiteral("select tempo_ocioso_ctrl_paradas from korva_pcp.parametros where codigo_empresa = :EMPRESA"));
    p.setParam(QStringLiteral("EMPRESA"), EmpresaAtual());
    p.open();
    TimerOcioso->setInterval(intervaloOciosoMs(p.isEmpty() ? QVariant() : p.field(0).value()));

    m_gerenciando = true;
    TimerOcioso->start();

    if (!abreParadaAberta())
        return;
    // a stop left open (a crash, a log-off) comes back with its first start
    Query u;
    u.setSql(QStringLiteral("update korva_pcp.controle_parada_producao set operador = :OPERADOR "
                            "where id_controle_parada_producao = :ID"));
    u.setParam(QStringLiteral("OPERADOR"), UsuarioBanco());
    u.setParam(QStringLiteral("ID"), m_idParada);
    u.execSql();
    mostraTela();
}

bool TF_ControleParadaProducao::abreParadaAberta()
{
    Query q;
    q.setSql(QString::fromUtf8(SqlParadasAbertas));
    q.setParam(QStringLiteral("ESTACAO"), m_nomeTerminal);
    q.open();
    if (q.isEmpty()) {
        m_idParada = 0;
        return false;
    }
    m_idParada = q.field(QStringLiteral("id_controle_parada_producao")).asInteger();
    m_dataInicial = q.field(QStringLiteral("data_hora_inicio")).asDateTime();
    lblEstacao->setText(q.field(QStringLiteral("descricao_estacao_trabalho")).asString());
    lblLinha->setText(q.field(QStringLiteral("descricao_linha_producao")).asString());
    return true;
}

void TF_ControleParadaProducao::registrarParada(bool mensagem)
{
    if (m_nomeTerminal.isEmpty())
        m_nomeTerminal = NomeTerminal().trimmed();
    qint64 idTabela = 0, idLinha = 0;
    if (!localizaOrdemAtiva(idTabela, idLinha)) {
        if (mensagem)
            Msg::warning(tr("ATENÇÃO! Não existe Ordem de Produção Ativa."));
        return;
    }
    try {
        insereParada(idTabela, idLinha);
    } catch (const DbError&) {
        Msg::warning(tr("Erro na inserção da Parada!"));
        return;
    }
    abreParadaAberta();
    mostraTela();
}

bool TF_ControleParadaProducao::localizaOrdemAtiva(qint64& idTabela, qint64& idLinha)
{
    Query q;
    q.setSql(QString::fromUtf8(m_programa == TPrograma::EntradaProducao ? SqlOrdemAtivaEntrada : SqlOrdemAtivaSaida));
    q.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), m_idLinha);
    q.setParam(QStringLiteral("NOME_TERMINAL"), m_nomeTerminal);
    q.setParam(QStringLiteral("ID_TABELA_PCP"), m_idTabelaPcp);
    q.open();
    if (q.isEmpty())
        return false;
    idTabela = q.field(QStringLiteral("id_tabela_pcp")).asInteger();
    idLinha = q.field(QStringLiteral("id_linha_producao")).asInteger();
    return true;
}

void TF_ControleParadaProducao::insereParada(qint64 idTabela, qint64 idLinha)
{
    Query q;
    q.setSql(QStringLiteral(
        "insert into korva_pcp.controle_parada_producao (id_controle_parada_producao, id_linha_producao, "
        "id_tabela_pcp, estacao_trabalho, data_hora_inicio, operador, origem_parada) "
        "values (nextval('korva_pcp.sq_controle_parada_producao'), :ID_LINHA_PRODUCAO, :ID_TABELA_PCP, "
        ":ESTACAO_TRABALHO, :DATA_HORA_INICIO, :OPERADOR, :ORIGEM_PARADA)"));
    q.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), idLinha);
    q.setParam(QStringLiteral("ID_TABELA_PCP"), idTabela);
    q.setParam(QStringLiteral("ESTACAO_TRABALHO"), m_nomeTerminal);
    q.setParam(QStringLiteral("DATA_HORA_INICIO"), m_dataInicial);
    q.setParam(QStringLiteral("OPERADOR"), UsuarioBanco());
    q.setParam(QStringLiteral("ORIGEM_PARADA"), m_programa == TPrograma::EntradaProducao ? 0 : 1);
    q.execSql();
}

void TF_ControleParadaProducao::carregaCategorias()
{
    grdCategoria->blockSignals(true);
    grdCategoria->clear();
    Query q;
    q.setSql(QStringLiteral("select id_categoria_parada, descricao from korva_pcp.categoria_parada order by descricao"));
    q.open();
    for (; !q.eof(); q.next()) {
        auto* item = new QListWidgetItem(q.field(1).asString(), grdCategoria);
        item->setData(Qt::UserRole, q.field(0).asInteger());
    }
    grdCategoria->blockSignals(false);
    grdCategoria->setCurrentRow(grdCategoria->count() > 0 ? 0 : -1);
    carregaMotivos();
}

void TF_ControleParadaProducao::carregaMotivos()
{
    grdMotivo->clear();
    const QListWidgetItem* cat = grdCategoria->currentItem();
    if (!cat)
        return;
    Query q;
    q.setSql(QStringLiteral("select id_categoria_parada_motivo, descricao from korva_pcp.categoria_parada_motivo "
                            "where id_categoria_parada = :ID_CATEGORIA_PARADA order by descricao"));
    q.setParam(QStringLiteral("ID_CATEGORIA_PARADA"), cat->data(Qt::UserRole));
    q.open();
    for (; !q.eof(); q.next()) {
        auto* item = new QListWidgetItem(q.field(1).asString(), grdMotivo);
        item->setData(Qt::UserRole, q.field(0).asInteger());
        if (q.field(0).asInteger() == vUltimoMotivoParadaSelecioado)
            item->setBackground(QColor(Qt::yellow));
    }
}

void TF_ControleParadaProducao::gravaMotivo(bool encerrar)
{
    Query q;
    q.setSql(QStringLiteral(
        "update korva_pcp.controle_parada_producao set operador = :OPERADOR, "
        "data_hora_final = case when :ENCERRAR = 1 then localtimestamp(0) else data_hora_final end, "
        "id_categoria_parada_motivo = :ID_CATEGORIA_PARADA_MOTIVO "
        "where id_controle_parada_producao = :ID"));
    q.setParam(QStringLiteral("OPERADOR"), UsuarioBanco());
    q.setParam(QStringLiteral("ENCERRAR"), encerrar ? 1 : 0);
    q.setParam(QStringLiteral("ID_CATEGORIA_PARADA_MOTIVO"),
               vUltimoMotivoParadaSelecioado ? QVariant(vUltimoMotivoParadaSelecioado) : QVariant());
    q.setParam(QStringLiteral("ID"), m_idParada);
    q.execSql();
}
