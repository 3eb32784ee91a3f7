// The stop control's reads and writes.
#include "side_screens/TF_ControleParadaProducao.h"
#include "db/DbError.h"
#include "db/DbRoutines.h"
#include "db/Query.h"
#include "db/TextRoutines.h"
#include "forms/MessageService.h"
#include "side_screens/ParadaRegras.h"
#include "side_screens/ParadaSql.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>


void TF_ControleParadaProducao::gerenciarParada(TPrograma programa, double linhaProducaoDefault)
{
    m_nomeTerminal = NomeTerminal().trimmed();
    m_programa = programa;
    m_idLinha = qint64(linhaProducaoDefault);

    Query p;
    p.setSql(QString::fromUtf8(ParadaSql::TempoOcioso));
    p.setParam(QStringLiteral("EMPRESA"), EmpresaAtual());
    p.open();
    // When the company has no configured row, a null QVariant goes to intervaloOciosoMs instead of
    // a field value.
    TimerOcioso->setInterval(intervaloOciosoMs(p.isEmpty() ? QVariant() : p.field(0).value()));

    // m_gerenciando is set before the idle timer starts, so the flag is already true when the
    // timer first fires.
    m_gerenciando = true;
    TimerOcioso->start();

    // abreParadaAberta fills m_idParada, m_dataInicial and both labels. Only when it finds an open
    // stop is that stop taken over and the screen shown.
    if (!abreParadaAberta())
        return;
    // a stop left open (a crash, a log-off) comes back with its first start
    Query u;
    // The open stop is reassigned to the current database user before the screen appears, so the
    // operator who resumes it is the one recorded.
    u.setSql(QString::fromUtf8(ParadaSql::AssumeParada));
    u.setParam(QStringLiteral("OPERADOR"), UsuarioBanco());
    u.setParam(QStringLiteral("ID"), m_idParada);
    u.execSql();
    mostraTela();
}

// Only the first row the query returns is used. With no row, m_idParada drops to 0, but
// m_dataInicial and the labels keep whatever they held before.
bool TF_ControleParadaProducao::abreParadaAberta()
{
    Query q;
    q.setSql(QString::fromUtf8(ParadaSql::ParadasAbertas));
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

// mensagem controls only the "no active order" warning; an insert failure is always reported. The
// terminal name is filled here too, in case this runs before gerenciarParada has set it.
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
    // Only DbError is caught, and it stops the flow before the screen is shown. Any other
    // exception propagates to the caller.
    try {
        insereParada(idTabela, idLinha);
    } catch (const DbError&) {
        Msg::warning(tr("Erro na inserção da Parada!"));
        return;
    }
    // insereParada does not hand back the new id, so the open stop is read again to get m_idParada
    // and its start time. The return value is ignored, and the screen is shown either way.
    abreParadaAberta();
    mostraTela();
}

// The query is chosen by the active program. The out parameters are written only when a row is
// found, so the caller's zeros remain on failure.
bool TF_ControleParadaProducao::localizaOrdemAtiva(qint64& idTabela, qint64& idLinha)
{
    Query q;
    q.setSql(QString::fromUtf8(m_programa == TPrograma::EntradaProducao ? ParadaSql::OrdemAtivaEntrada
                                                                          : ParadaSql::OrdemAtivaSaida));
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

// The start time is m_dataInicial as it stands at the call. ORIGEM_PARADA is 0 for entry and 1 for
// exit.
void TF_ControleParadaProducao::insereParada(qint64 idTabela, qint64 idLinha)
{
    Query q;
    q.setSql(QString::fromUtf8(ParadaSql::InsereParada));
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
    // Signals are blocked while the list is cleared and refilled, so no selection-change signal
    // fires for each row. setCurrentRow then runs with signals restored.
    grdCategoria->blockSignals(true);
    grdCategoria->clear();
    Query q;
    q.setSql(QString::fromUtf8(ParadaSql::Categorias));
    q.open();
    for (; !q.eof(); q.next()) {
        // Column 0 is the id and is kept in UserRole; column 1 is the text shown.
        auto* item = new QListWidgetItem(q.field(1).asString(), grdCategoria);
        item->setData(Qt::UserRole, q.field(0).asInteger());
    }
    grdCategoria->blockSignals(false);
    // An empty category list leaves no current row. carregaMotivos then only clears the reasons
    // and returns.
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
    q.setSql(QString::fromUtf8(ParadaSql::Motivos));
    q.setParam(QStringLiteral("ID_CATEGORIA_PARADA"), cat->data(Qt::UserRole));
    q.open();
    for (; !q.eof(); q.next()) {
        auto* item = new QListWidgetItem(q.field(1).asString(), grdMotivo);
        item->setData(Qt::UserRole, q.field(0).asInteger());
        // The reason chosen last is painted yellow, so the operator sees the earlier pick when
        // coming back to its category.
        if (q.field(0).asInteger() == vUltimoMotivoParadaSelecioado)
            item->setBackground(QColor(Qt::yellow));
    }
}

void TF_ControleParadaProducao::gravaMotivo(bool encerrar)
{
    Query q;
    q.setSql(QString::fromUtf8(ParadaSql::GravaMotivo));
    q.setParam(QStringLiteral("OPERADOR"), UsuarioBanco());
    q.setParam(QStringLiteral("ENCERRAR"), encerrar ? 1 : 0);
    // A reason id of 0 is sent as NULL rather than 0. For example, saving before any reason is
    // picked writes a null reason.
    q.setParam(QStringLiteral("ID_CATEGORIA_PARADA_MOTIVO"),
               vUltimoMotivoParadaSelecioado ? QVariant(vUltimoMotivoParadaSelecioado) : QVariant());
    q.setParam(QStringLiteral("ID"), m_idParada);
    q.execSql();
}
