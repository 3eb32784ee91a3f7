// Link health of the station's scale and reader: what each link is doing, shown in one strip
// under the weight; a silent or dropped scale greys the weight and records nothing; dropped
// links are reopened by their watchers without the operator.
#include "devices/EnlaceRegras.h"
#include "devices/LinkInterface.h"
#include "devices/SerialLink.h"
#include "devices/TcpLink.h"
#include "devices/VigiaEnlace.h"
#include "forms/Guard.h"
#include "station/EstacaoDados.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace EstacaoDados;

namespace {
QColor corDaSituacao(Enlace::Situacao s)
{
    switch (s) {
    case Enlace::Situacao::Recebendo: return QColor(0, 128, 0);
    case Enlace::Situacao::Aguardando: return QColor(200, 120, 0);
    case Enlace::Situacao::Fechado: return QColor(110, 110, 110);
    default: return QColor(204, 0, 0);
    }
}

void pinta(QLabel* l, const QColor& c)
{
    if (l->palette().color(QPalette::WindowText) == c)
        return;
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

void mostraEnlace(QLabel* l, VigiaEnlace* v, const QString& dispositivo)
{
    const Enlace::Situacao s = v ? v->situacao() : Enlace::Situacao::Fechado;
    const QDateTime hora = v ? v->ultimaRecepcao() : QDateTime();
    const QString texto = Enlace::textoSituacao(dispositivo, s, hora.isValid() ? hora.toString(QStringLiteral("HH:mm:ss")) : QString(),
                                                v ? v->estado().falhas : 0);
    if (l->text() != texto)
        l->setText(texto);
    pinta(l, corDaSituacao(s));
}

const QColor CinzaSemSinal(110, 110, 110);

// The link texts share one translation context with the link rules.
QString te(const char* t) { return QCoreApplication::translate("Enlace", t); }
}

void TF_PesagemDesossaDetalhe::montaEnlaces()
{
    pnlEnlace = new QFrame(body());
    pnlEnlace->setObjectName(QStringLiteral("pnlEnlace"));
    auto* linha = new QHBoxLayout(pnlEnlace);
    linha->setContentsMargins(4, 0, 4, 0);
    lblEnlaceBalanca = new QLabel(pnlEnlace);
    lblEnlaceBalanca->setObjectName(QStringLiteral("lblEnlaceBalanca"));
    lblEnlaceLeitor = new QLabel(pnlEnlace);
    lblEnlaceLeitor->setObjectName(QStringLiteral("lblEnlaceLeitor"));
    linha->addWidget(lblEnlaceBalanca);
    linha->addStretch(1);
    linha->addWidget(lblEnlaceLeitor);
    if (auto* corpo = qobject_cast<QVBoxLayout*>(body()->layout()))
        corpo->insertWidget(corpo->indexOf(Panel9) + 1, pnlEnlace);

    lblBalancaSemSinal = new QLabel(Panel9);
    lblBalancaSemSinal->setObjectName(QStringLiteral("lblBalancaSemSinal"));
    QFont f = lblBalancaSemSinal->font();
    f.setPointSize(16);
    f.setBold(true);
    lblBalancaSemSinal->setFont(f);
    pinta(lblBalancaSemSinal, QColor(255, 80, 80));
    lblBalancaSemSinal->setVisible(false);
    if (auto* cab = qobject_cast<QGridLayout*>(Panel9->layout()))
        cab->addWidget(lblBalancaSemSinal, 3, 0, 1, 4, Qt::AlignCenter);

    vigiaLeitor = new VigiaEnlace(ComPortLeitor, QStringLiteral("reader"), this);
    vigiaLeitor->setPolitica(Enlace::politicaDoLeitor());
    connect(vigiaLeitor, &VigiaEnlace::situacaoMudou, this, [this] { Guard::run([this] { atualizaEnlaces(); }); });

    // The last reception's time moves every second; the situation itself comes by signal.
    m_timerEnlaces = new QTimer(this);
    m_timerEnlaces->setInterval(1000);
    connect(m_timerEnlaces, &QTimer::timeout, this, [this] { Guard::run([this] { atualizaEnlaces(); }); });
    m_timerEnlaces->start();
    atualizaEnlaces();
}

void TF_PesagemDesossaDetalhe::vigiarBalanca(LinkInterface* porta)
{
    const TParametrizacaoPeriferico& p = parametroPeriferico; // the item this port was made for
    const QString nome = p.balancaComunicacao == QLatin1String("I")
        ? QStringLiteral("scale %1:%2").arg(p.balancaIP).arg(p.balancaIpPorta)
        : QStringLiteral("scale %1").arg(p.PortaComunicacao);
    auto* v = new VigiaEnlace(porta, nome, this);
    v->setPolitica(Enlace::politicaDaBalanca(p.TempoSilencioBalanca, p.protocoloBalancaPrix == 1));
    connect(v, &VigiaEnlace::situacaoMudou, this, [this] { Guard::run([this] { atualizaEnlaces(); }); });
    m_vigiasBalanca << v;
}

VigiaEnlace* TF_PesagemDesossaDetalhe::vigiaDaBalanca(const LinkInterface* link) const
{
    for (VigiaEnlace* v : m_vigiasBalanca)
        if (v->link() == link)
            return v;
    return nullptr;
}

VigiaEnlace* TF_PesagemDesossaDetalhe::vigiaBalancaAtual() const
{
    if (!qryBalanca.isActive() || qryBalanca.isEmpty())
        return nullptr;
    return vigiaDaBalanca(portaDaBalanca(inteiro(const_cast<Query&>(qryBalanca), "INDICE")));
}

// The weighing takes its weight from the scale's link (not typed, not asked of a Prix scale).
bool TF_PesagemDesossaDetalhe::balancaEmUso() const
{
    const int modo = formaEntrada();
    return (modo == ModoBalanca || modo == ModoLeitorBalanca) && !ChkPesagemManual->isChecked() && !m_protocoloPrix;
}

bool TF_PesagemDesossaDetalhe::balancaComSinal() const
{
    if (!balancaEmUso())
        return true;
    const VigiaEnlace* v = vigiaBalancaAtual();
    // A link never opened here gives no weight either; only one that went quiet or away is held.
    if (!v || !v->estado().ativo)
        return true;
    return Enlace::aoVivo(v->situacao());
}

void TF_PesagemDesossaDetalhe::atualizaEnlaces()
{
    VigiaEnlace* balanca = vigiaBalancaAtual();
    mostraEnlace(lblEnlaceBalanca, balanca, te("Balança"));
    lblEnlaceLeitor->setVisible(parametroPeriferico.TipoLeitor == QLatin1String("S"));
    if (lblEnlaceLeitor->isVisibleTo(pnlEnlace))
        mostraEnlace(lblEnlaceLeitor, vigiaLeitor, te("Leitor"));

    const Enlace::Situacao s = balanca ? balanca->situacao() : Enlace::Situacao::Fechado;
    const bool semSinal = balancaEmUso() && balanca && balanca->estado().ativo
        && (s == Enlace::Situacao::Silencioso || s == Enlace::Situacao::Reconectando);
    if (semSinal == m_semSinalExibido) {
        if (semSinal)
            lblBalancaSemSinal->setText(s == Enlace::Situacao::Silencioso ? te("BALANÇA SEM SINAL")
                                                                           : te("BALANÇA DESCONECTADA"));
        return;
    }
    m_semSinalExibido = semSinal;
    lblBalancaSemSinal->setVisible(semSinal);
    if (semSinal) {
        // The last reading stays readable but no longer looks live, and cannot be confirmed.
        lblBalancaSemSinal->setText(s == Enlace::Situacao::Silencioso ? te("BALANÇA SEM SINAL")
                                                                       : te("BALANÇA DESCONECTADA"));
        pinta(Label8, CinzaSemSinal);
        pinta(Label22, CinzaSemSinal);
        confirmaHabilitado();
    } else {
        pinta(Label8, Qt::white); // the net's colour comes back with the next reading
    }
}

void TF_PesagemDesossaDetalhe::verificaEnlaces()
{
    for (VigiaEnlace* v : std::as_const(m_vigiasBalanca))
        v->verifica();
    vigiaLeitor->verifica();
    atualizaEnlaces();
}

void TF_PesagemDesossaDetalhe::setRelogioEnlaces(const std::function<qint64()>& relogio)
{
    for (VigiaEnlace* v : std::as_const(m_vigiasBalanca))
        v->setRelogio(relogio);
    vigiaLeitor->setRelogio(relogio);
}

// Closing the station lets go of every link, the dropped ones too: nothing reopens behind it.
void TF_PesagemDesossaDetalhe::pararEnlaces()
{
    for (VigiaEnlace* v : std::as_const(m_vigiasBalanca))
        v->para();
    if (vigiaLeitor)
        vigiaLeitor->para();
}
