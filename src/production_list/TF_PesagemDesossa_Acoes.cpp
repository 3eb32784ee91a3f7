// The list's actions: start, stop, manual close, deactivation and print.
#include "production_list/TF_PesagemDesossa.h"
#include "db/Database.h"
#include "db/DbRoutines.h"
#include "forms/CampoData.h"
#include "db/TransactionScope.h"
#include "forms/MessageService.h"
#include "production_list/ListaRegras.h"
#include "production_list/ListaSql.h"
#include "production_list/TF_PesagemDesossaImpressao.h"
#include "side_screens/TF_ControleParadaProducao.h"
#include "side_screens/TF_LoginLiberacaoPesagemDesossa.h"

#include "forms/Guard.h"

#include <QFrame>
#include <QToolButton>

namespace {
// The weighing station registers itself when the module starts.
void semEstacao(TF_PesagemDesossa*) {}

// A function-local static holds the station opener. It starts as the no-op, so "Iniciar" does
// nothing until a station registers through setAbreEstacao.
TF_PesagemDesossa::AberturaTela& abreEstacao()
{
    static TF_PesagemDesossa::AberturaTela f = semEstacao;
    return f;
}

// The production report of the current order; tests replace it.
void imprimeOrdemAtual(TF_PesagemDesossa* lista)
{
    // Reads the list's current row; b_imprimeClick calls the opener only when the list is open and
    // has rows.
    Query& q = lista->Q_PesagemDesossa;
    ImprimePesagemDesossa(lista, q.field(QStringLiteral("CODIGO_EMPRESA")).value(),
                          q.field(QStringLiteral("ID_ORDEM_PRODUCAO")).value(), lista->edtData->date());
}

TF_PesagemDesossa::AberturaTela& abreRelatorio()
{
    // The default report opener; setAbreRelatorio replaces it and restores it when given an empty
    // function.
    static TF_PesagemDesossa::AberturaTela f = imprimeOrdemAtual;
    return f;
}

// Returns an empty string when the query is closed or has no rows, so callers can compare against
// literals without checking first.
QString texto(Query& q, const char* nome)
{
    return q.isActive() && !q.isEmpty() ? q.field(QString::fromLatin1(nome)).asString() : QString();
}
}

TF_PesagemDesossa::AberturaTela TF_PesagemDesossa::setAbreEstacao(AberturaTela f)
{
    // An empty function is replaced by the default, so the stored opener is never empty and
    // calling it is always valid.
    if (!f)
        f = semEstacao;
    // After the swap, f holds the previous opener, which is returned so a caller can put it back.
    std::swap(abreEstacao(), f);
    return f;
}

TF_PesagemDesossa::AberturaTela TF_PesagemDesossa::setAbreRelatorio(AberturaTela f)
{
    if (!f)
        f = imprimeOrdemAtual;
    // Same exchange as setAbreEstacao, with imprimeOrdemAtual as the fallback.
    std::swap(abreRelatorio(), f);
    return f;
}

void TF_PesagemDesossa::b_detalheClick()
{
    // Whatever happens, the list is searched again so the realised quantities are current.
    struct Refresca {
        TF_PesagemDesossa* f;
        // The refresh runs inside Guard::run from a destructor, so it happens on every return path
        // below, including both early refusals.
        ~Refresca() { Guard::run([this] { f->B_LocalizaClick(); }); }
    } refresca{this};

    if (texto(Q_PesagemDesossa, "SITUACAO_TABELA_PCP") != QLatin1String("Iniciada")) {
        Msg::warning(tr("Operação não permitida! Esta Ordem de Produção não foi iniciada pelo Controle da Produção. "));
        return;
    }
    // A LocalProducao of -1 comes from buscarLocalProducaoUsuario when the user has no production
    // place.
    if (UsandoLocalProducao && LocalProducao == -1) {
        Msg::error(mensagemSemLocalProducao(UsuarioBanco()));
        return;
    }
    abreEstacao()(this);
}

void TF_PesagemDesossa::btnPararClick()
{
    // Does nothing when stop control is off; FormShow hides pnlParar unless the company's
    // UTILIZA_CONTROLE_PARADAS is set.
    if (pnlParar->isHidden())
        return;
    // Sends 0 as the table id when no order row is current.
    m_parada->setIdTabelaPCP(Q_PesagemDesossa.isActive() && !Q_PesagemDesossa.isEmpty()
                                 ? Q_PesagemDesossa.field(QStringLiteral("ID_TABELA_PCP")).asFloat() : 0);
    m_parada->ativaParadaProducao();
}

void TF_PesagemDesossa::B_EncerraClick()
{
    if (!Q_PesagemDesossa.isActive() || Q_PesagemDesossa.isEmpty())
        return;
    // The situation, the log text and the order id are taken from the current row before the modal
    // login, which could otherwise find the list moved.
    const QString situacao = texto(Q_PesagemDesossa, "SITUACAO");
    const QString log = textoLogEncerramento(situacao);
    const QVariant ordem = Q_PesagemDesossa.field(QStringLiteral("ID_ORDEM_PRODUCAO")).value();

    TF_LoginLiberacaoPesagemDesossa login(this);
    ModalRunner::exec(&login);
    if (!login.Conected())
        return;
    // The "A" check comes only after a successful login, so an order that is already closed still
    // asks for the login first.
    if (situacao == QLatin1String("A")) {
        Msg::information(tr("Ordem Já Encerrada ou Finalizada Automaticamente!"));
        return;
    }
    // The log row and the close stand or fall together: one server routine writes both, and
    // the server takes an order's close from nowhere else.
    TransactionScope transacao(Q_Encerramento.database());
    Q_Encerramento.setSql(QString::fromUtf8(ListaSql::Encerramento));
    Q_Encerramento.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), ordem);
    Q_Encerramento.setParam(QStringLiteral("DESCRICAO"), log);
    Q_Encerramento.execSql();
    // The commit is reached only after execSql returns.
    transacao.commit();
    localiza(); // the closed order shows as closed and cannot be closed again
}

bool TF_PesagemDesossa::verificarSituacaoOrdem()
{
    Query q;
    q.setSql(QString::fromUtf8(ListaSql::SituacaoOrdem));
    q.setParam(QStringLiteral("ID_TABELA_PCP"), Q_PesagemDesossa.field(QStringLiteral("ID_TABELA_PCP")).value());
    q.open();
    // Compares the server's current state of the table with the state the list holds; they differ
    // when the table changed after the last search.
    return q.field(0).asString() == texto(Q_PesagemDesossa, "SITUACAO_TABELA_PCP");
}

void TF_PesagemDesossa::B_EncerrarOPClick()
{
    if (!Q_PesagemDesossa.isActive() || Q_PesagemDesossa.isEmpty())
        return;
    const QString op = texto(Q_PesagemDesossa, "ID_TABELA_PCP");
    if (!Msg::confirm(tr("Deseja desativar a Entrada da Produção da O.P. ") + op + QStringLiteral(" ? ")))
        return;
    if (!verificarSituacaoOrdem()) {
        Msg::warning(tr("Atenção!") + tr("A OP ") + op
                     + tr(" pode ter sido alterada por outro programa e não está com a situação correta! Para prosseguir é necessário atualizar a tela."));
        // The stale list is searched again so the operator sees the current state before retrying.
        B_LocalizaClick();
        return;
    }
    if (texto(Q_PesagemDesossa, "SITUACAO_TABELA_PCP") != QLatin1String("Iniciada")) {
        Msg::error(tr("Atenção! A O. P. ") + op + tr(" não esta iniciada. Por favor, verifique!"));
        return;
    }
    finalizarEntradaProducao();
    // After the deactivation, a fresh search shows the new state.
    B_LocalizaClick();
}

void TF_PesagemDesossa::finalizarEntradaProducao()
{
    Query q;
    q.setSql(QString::fromUtf8(ListaSql::FinalizarEntradaProducao));
    q.setParam(QStringLiteral("p_id_tabela_pcp"), Q_PesagemDesossa.field(QStringLiteral("ID_TABELA_PCP")).value());
    // Stored data, not a screen text: the same words whatever the terminal's language.
    q.setParam(QStringLiteral("p_motivo_parada"), QStringLiteral("Produção Finalizada"));
    q.open();
    // the server block commits its own work
    if (q.database().inTransaction())
        q.database().commit();
}

void TF_PesagemDesossa::b_imprimeClick()
{
    if (!Q_PesagemDesossa.isActive() || Q_PesagemDesossa.isEmpty())
        return;
    abreRelatorio()(this);
}
