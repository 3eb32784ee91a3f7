// The reversal dialog's construction: reader and manual entry, port lamp, label details.
#include "labels/TF_PesagemDesossaDetalheEstorno.h"
#include "devices/PacketSplitter.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "forms/Guard.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// The serial link and packet splitter are Qt children of the dialog. Reader mode starts checked,
// and the configure button stays hidden until FormFirstShow finds a serial reader and opens the
// port.
TF_PesagemDesossaDetalheEstorno::TF_PesagemDesossaDetalheEstorno(Estorno::TEtiqueta& etiqueta, qint64 idOrdemProducao,
                                                                 Estornar estornar, QWidget* parent)
    : TFilter5(parent), m_etiqueta(etiqueta), m_idOrdemProducao(idOrdemProducao), m_estornar(std::move(estornar))
{
    setObjectName(QStringLiteral("F_PesagemDesossaDetalheEstorno"));
    ComPort1 = new SerialLink(this);
    ComDataPacket1 = new PacketSplitter(this);

    auto* leitura = new QGroupBox(body());
    auto* linha = new QHBoxLayout(leitura);
    chkLeitor = new QRadioButton(leitura);
    chkLeitor->setObjectName(QStringLiteral("chkLeitor"));
    chkManual = new QRadioButton(leitura);
    chkManual->setObjectName(QStringLiteral("chkManual"));
    // The button group makes the two radio buttons exclusive. Because toggled fires on both check
    // and uncheck of chkLeitor, choosing Manual also runs chkLeitorClick.
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(chkLeitor);
    grupo->addButton(chkManual);
    chkLeitor->setChecked(true);
    edtEtiqueta = new QLineEdit(leitura);
    edtEtiqueta->setObjectName(QStringLiteral("edtEtiqueta"));
    edtEtiqueta->setMinimumWidth(220);
    shpPorta = new QLabel(leitura);
    shpPorta->setObjectName(QStringLiteral("shpPorta"));
    shpPorta->setFixedSize(16, 16);
    shpPorta->setAutoFillBackground(true);
    btnConfigurar = new QToolButton(leitura);
    btnConfigurar->setObjectName(QStringLiteral("btnConfigurar"));
    btnConfigurar->setVisible(false);
    linha->addWidget(chkLeitor);
    linha->addWidget(chkManual);
    linha->addWidget(edtEtiqueta, 1);
    linha->addWidget(shpPorta);
    linha->addWidget(btnConfigurar);

    grpDetalhes = new QGroupBox(body());
    auto* form = new QFormLayout(grpDetalhes);
    // The detail fields get NoFocus so Tab never lands on them. Their labels are kept in m_rotulos
    // so retranslateUi can set the texts later.
    for (int i = 0; i < NDetalhes; ++i) {
        m_detalhes[i] = new QLineEdit(grpDetalhes);
        m_detalhes[i]->setReadOnly(true);
        m_detalhes[i]->setFocusPolicy(Qt::NoFocus);
        m_rotulos[i] = new QLabel(grpDetalhes);
        form->addRow(m_rotulos[i], m_detalhes[i]);
    }

    auto* corpo = new QVBoxLayout(body());
    corpo->addWidget(leitura);
    corpo->addWidget(grpDetalhes);

    // OK stays disabled until a label or hook-rack lookup succeeds and enables it.
    SpeedButton2->setEnabled(false);
    // The filter sends manually typed text when the field loses focus.
    edtEtiqueta->installEventFilter(this);
    guardedConnect(chkLeitor, &QRadioButton::toggled, this, [this](bool) { chkLeitorClick(); });
    guardedConnect(btnConfigurar, &QToolButton::clicked, this, [this](bool) { btnConfigurarClick(); });
    guardedConnect(ComDataPacket1, &PacketSplitter::packet, this, [this](const QString& s) { ComDataPacket1Packet(s); });
    guardedConnect(ComPort1, &LinkInterface::connected, this, [this] { atualizaLampada(); });
    guardedConnect(ComPort1, &LinkInterface::disconnected, this, [this] { atualizaLampada(); });
    // Applies the reader-mode look and the red or green lamp before the first show, since the
    // toggled signal has not fired yet.
    chkLeitorClick();
    atualizaLampada();
    // The qualified call makes sure this class's version runs here, which sets the texts of both
    // the base widgets and this dialog's own widgets.
    TF_PesagemDesossaDetalheEstorno::retranslateUi();
}

TF_PesagemDesossaDetalheEstorno::~TF_PesagemDesossaDetalheEstorno()
{
    // The splitter is detached before the port closes, so it no longer takes data from the link
    // that is being shut.
    ComDataPacket1->detach();
    if (ComPort1->isOpen())
        ComPort1->close();
}

void TF_PesagemDesossaDetalheEstorno::retranslateUi()
{
    TFilter5::retranslateUi();
    setWindowTitle(tr("Informe o Número da Etiqueta...."));
    SpeedButton2->setText(tr("<F5> &OK"));
    SpeedButton1->setText(tr("<F4> &Cancel"));
    btnConfigurar->setText(tr("<F8> Configurar"));
    chkLeitor->setText(tr("Leitor"));
    chkManual->setText(tr("Manual"));
    grpDetalhes->setTitle(tr("Detalhes da Etiqueta"));
    // The titles must follow the Detalhe enum order, because title i labels field i. For example,
    // index 1 is DataProducao and reads "Data de Produção".
    const QString titulos[NDetalhes] = {tr("Produto"),    tr("Data de Produção"), tr("Quantidade"),
                                        tr("Número de Série"), tr("Peso Bruto"),   tr("Tara"),
                                        tr("Peso Líquido"), tr("Lote"),            tr("Usuário"),
                                        tr("Etiqueta")};
    for (int i = 0; i < NDetalhes; ++i)
        m_rotulos[i]->setText(titulos[i]);
}

bool TF_PesagemDesossaDetalheEstorno::portaAberta() const { return ComPort1->isOpen(); }

void TF_PesagemDesossaDetalheEstorno::atualizaLampada()
{
    QPalette p = shpPorta->palette();
    // The lamp is green while the port is open and red otherwise. It is refreshed on connect and
    // disconnect signals and after each open attempt.
    p.setColor(QPalette::Window, portaAberta() ? Qt::green : Qt::red);
    shpPorta->setPalette(p);
}

// Reader mode: the field only shows what the reader sent; manual mode: the operator types.
void TF_PesagemDesossaDetalheEstorno::chkLeitorClick()
{
    const bool leitor = chkLeitor->isChecked();
    edtEtiqueta->setReadOnly(leitor);
    QPalette p = edtEtiqueta->palette();
    // In reader mode the field takes the button colour to show it cannot be typed in. In manual
    // mode it turns white and editable.
    p.setColor(QPalette::Base, leitor ? palette().color(QPalette::Button) : QColor(Qt::white));
    edtEtiqueta->setPalette(p);
    // The isVisible check keeps the constructor's call, made before the dialog is shown, from
    // moving focus.
    if (!leitor && isVisible())
        edtEtiqueta->setFocus();
}

void TF_PesagemDesossaDetalheEstorno::limpaDetalhes()
{
    // Only the texts are cleared. The enabled state of OK is left to the callers.
    for (QLineEdit* d : m_detalhes)
        d->clear();
}
