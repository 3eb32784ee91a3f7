/*
 * Records production stops at a terminal. A single-shot idle timer is restarted by operator
 * activity through an event filter. When it expires, a stop is registered with a start time set
 * back by the idle interval. mostraTela shows the form modally, with a one-second clock counting
 * from that start in server time, and it does not close until a category and a reason are picked
 * and written. Two flags tie the timers to the state: m_gerenciando allows restarts and m_exibindo
 * blocks idle stops while the form is shown. Logoff ends through a replaceable shutdown action.
 */
#include "side_screens/TF_ControleParadaProducao.h"
#include "db/Database.h"
#include "db/DbRoutines.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "side_screens/ParadaRegras.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

namespace {
// The shutdown action is a function-local static, so it lives for the whole program; by default it
// ends the event loop with code 0.
TF_ControleParadaProducao::Encerramento& encerramento()
{
    static TF_ControleParadaProducao::Encerramento f = [] { QCoreApplication::exit(0); };
    return f;
}

QLabel* rotulo(QWidget* parent, const char* name, int pointSize, bool bold)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
}

TF_ControleParadaProducao::TF_ControleParadaProducao(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ControleParadaProducao"));
    B_Sair->setVisible(false); // "Voltar" leaves this screen, under the same rules
    B_Voltar = addToolButton(QStringLiteral("B_Voltar"), QStyle::SP_ArrowBack);
    B_Logoff = addToolButton(QStringLiteral("B_Logoff"), QStyle::SP_DialogCloseButton);

    auto* grid = new QGridLayout(body());
    lblTitulo = rotulo(body(), "lblTitulo", 18, true);
    lblEstacao = rotulo(body(), "lblEstacao", 12, true);
    lblLinha = rotulo(body(), "lblLinha", 12, false);
    lblCronometro = rotulo(body(), "lblCronometro", 28, true);
    lblCronometro->setText(formataCronometro(0));
    grdCategoria = new QListWidget(body());
    grdCategoria->setObjectName(QStringLiteral("grdCategoria"));
    grdMotivo = new QListWidget(body());
    grdMotivo->setObjectName(QStringLiteral("grdMotivo"));
    grid->addWidget(lblTitulo, 0, 0, 1, 2);
    grid->addWidget(lblEstacao, 1, 0, 1, 2);
    grid->addWidget(lblLinha, 2, 0, 1, 2);
    grid->addWidget(lblCronometro, 3, 0, 1, 2);
    grid->addWidget(grdCategoria, 4, 0);
    grid->addWidget(grdMotivo, 4, 1);
    grid->setRowStretch(4, 1);

    TimerOcioso = new QTimer(this);
    TimerOcioso->setObjectName(QStringLiteral("TimerOcioso"));
    // Single-shot, so each expiry fires once; every path that should keep watching must call
    // start() again.
    TimerOcioso->setSingleShot(true);
    TimerOcioso->setInterval(30000);
    cronoTimer = new QTimer(this);
    cronoTimer->setObjectName(QStringLiteral("cronoTimer"));
    cronoTimer->setInterval(1000);

    guardedConnect(TimerOcioso, &QTimer::timeout, this, [this](auto&&...) { aoTimerOcioso(); });
    guardedConnect(cronoTimer, &QTimer::timeout, this, [this](auto&&...) { atualizaCronometro(); });
    guardedConnect(B_Voltar, &QToolButton::clicked, this, [this](bool) { close(); });
    guardedConnect(B_Logoff, &QToolButton::clicked, this, [this](bool) { B_LogoffClick(); });
    // A row change, by mouse or by keyboard, reloads the reasons, but only a click stores the
    // category id.
    guardedConnect(grdCategoria, &QListWidget::currentRowChanged, this, [this](int) { carregaMotivos(); });
    guardedConnect(grdCategoria, &QListWidget::itemClicked, this,
                   [this](QListWidgetItem* i) { selecionaItem(i, vUltimaCategoriaParadaSelecionada); });
    guardedConnect(grdMotivo, &QListWidget::itemClicked, this,
                   [this](QListWidgetItem* i) { selecionaItem(i, vUltimoMotivoParadaSelecioado); });

    resize(640, 480);
    TF_ControleParadaProducao::retranslateUi();
}

TF_ControleParadaProducao::~TF_ControleParadaProducao() { m_gerenciando = false; }

void TF_ControleParadaProducao::retranslateUi()
{
    TF_Single_Form5::retranslateUi();
    setWindowTitle(tr("Controle Parada Produção"));
    lblTitulo->setText(tr("Estação de Trabalho Parada"));
    B_Voltar->setText(tr("&Voltar"));
    B_Logoff->setText(tr("&Logoff"));
}

// An empty function becomes the default exit. The previous action is swapped out and returned, so
// the caller can put it back.
TF_ControleParadaProducao::Encerramento TF_ControleParadaProducao::setEncerrarAplicacao(Encerramento f)
{
    if (!f)
        f = [] { QCoreApplication::exit(0); };
    std::swap(encerramento(), f);
    return f;
}

int TF_ControleParadaProducao::intervaloOcioso() const { return TimerOcioso->interval(); }

// Restarting an active timer makes the new interval count from now; a stopped timer stays stopped.
void TF_ControleParadaProducao::setIntervaloOcioso(int ms)
{
    TimerOcioso->setInterval(ms);
    if (TimerOcioso->isActive())
        TimerOcioso->start();
}

bool TF_ControleParadaProducao::eventFilter(QObject* o, QEvent* e)
{
    // The application-wide hook: operator input restarts the idle count.
    if (m_gerenciando && eventoDeAtividade(o, e))
        TimerOcioso->start();
    // The event is always passed on to the base class, so counting activity never swallows input.
    return TF_Single_Form5::eventFilter(o, e);
}

void TF_ControleParadaProducao::atualizaLinhaProducao(double novaLinha)
{
    m_idLinha = qint64(novaLinha);
    TimerOcioso->stop();
    if (m_gerenciando)
        TimerOcioso->start(); // the count starts again from the change
}

void TF_ControleParadaProducao::setIdTabelaPCP(double idTabelaPCP) { m_idTabelaPcp = qint64(idTabelaPCP); }

void TF_ControleParadaProducao::ativaParadaProducao()
{
    m_dataInicial = DataHoraServidor();
    registrarParada(true);
}

namespace {
// The timers wait while the session is lost: only an operator's action tries to reconnect,
// and one error box about it is enough.
bool sessaoPerdida()
{
    const Database* db = Database::byName(QString::fromLatin1(Database::MainName));
    return db && db->connectionLost();
}
}

// While the form is shown, no idle stop is recorded and the timer is not re-armed; mostraTela
// re-arms it after the dialog ends. With the session lost, the timer only waits again. Otherwise
// the stop starts one interval earlier than now, because that is how long the terminal was already
// idle.
void TF_ControleParadaProducao::aoTimerOcioso()
{
    TimerOcioso->stop();
    if (m_exibindo)
        return;
    if (sessaoPerdida()) {
        if (m_gerenciando)
            TimerOcioso->start();
        return;
    }
    m_dataInicial = inicioParadaOciosa(DataHoraServidor(), TimerOcioso->interval());
    registrarParada(false);
    // The flags are checked again after registrarParada, and the timer is re-armed only if the
    // terminal is still being managed and the form is not up.
    if (m_gerenciando && !m_exibindo)
        TimerOcioso->start();
}

// Stops the idle count so no second stop is recorded while the form is open. It also clears both
// selections, so closing needs fresh picks. ModalRunner::exec blocks until the form closes, and
// then the clock stops and idle watching resumes.
void TF_ControleParadaProducao::mostraTela()
{
    m_exibindo = true;
    TimerOcioso->stop();
    vUltimaCategoriaParadaSelecionada = 0;
    vUltimoMotivoParadaSelecioado = 0;
    carregaCategorias();
    atualizaCronometro();
    cronoTimer->start();
    ModalRunner::exec(this);
    cronoTimer->stop();
    m_exibindo = false;
    if (m_gerenciando)
        TimerOcioso->start();
}

void TF_ControleParadaProducao::selecionaItem(QListWidgetItem* item, qint64& destino)
{
    if (!item)
        return;
    // a short flash tells the operator the click was taken
    item->setBackground(palette().color(QPalette::Dark));
    // Repaints the dark flash without taking user input in between. Every row's background is then
    // cleared, leaving only the clicked row yellow.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (int i = 0; i < item->listWidget()->count(); ++i)
        item->listWidget()->item(i)->setBackground(QBrush());
    item->setBackground(QColor(Qt::yellow));
    // The item's UserRole holds the id; a missing or non-numeric value stores 0, which
    // FormCloseQuery treats as not chosen.
    destino = item->data(Qt::UserRole).toLongLong();
}

void TF_ControleParadaProducao::atualizaCronometro()
{
    // The label keeps its last text until a start time exists, and while the session is lost.
    if (!m_dataInicial.isValid() || sessaoPerdida())
        return;
    // Seconds from the stop's start to the server's current time; 125 seconds after the start,
    // formataCronometro gets 125.
    lblCronometro->setText(formataCronometro(m_dataInicial.secsTo(DataHoraServidor())));
}

bool TF_ControleParadaProducao::FormCloseQuery()
{
    // With no open stop there is nothing to justify, so the form closes freely.
    if (m_idParada == 0)
        return true;
    if (vUltimaCategoriaParadaSelecionada == 0 || vUltimoMotivoParadaSelecioado == 0) {
        Msg::warning(tr("ATENÇÃO! É obrigatório informar o motivo da parada!"));
        return false;
    }
    try {
        gravaMotivo(true);
    } catch (...) {
        // the stop stays open and comes back on the next start of this terminal
        Msg::error(tr("Erro ao gravar o motivo da parada!"));
    }
    // Reached whether the write succeeded or not, so a failed write does not trap the operator on
    // this form.
    m_idParada = 0;
    cronoTimer->stop();
    return true;
}

void TF_ControleParadaProducao::B_LogoffClick()
{
    // The chosen reason is written before the confirmation, so it stays written even if the
    // operator then cancels the logoff.
    if (m_idParada != 0 && vUltimoMotivoParadaSelecioado != 0)
        gravaMotivo(false);
    if (!Msg::confirm(tr("Confirma o Logoff da Aplicação?")))
        return;
    m_gerenciando = false;
    TimerOcioso->stop();
    cronoTimer->stop();
    encerramento()();
}
