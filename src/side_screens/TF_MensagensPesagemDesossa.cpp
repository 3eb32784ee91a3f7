// The weighing message with its release login, and the question box.
#include "side_screens/TF_MensagensPesagemDesossa.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "forms/SomErro.h"
#include "side_screens/TF_LoginLiberacaoPesagemDesossa.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSoundEffect>
#include <QVBoxLayout>

TF_MensagensPesagemDesossa::TF_MensagensPesagemDesossa(QWidget* parent) : FormBase5(parent)
{
    setObjectName(QStringLiteral("F_MensagensPesagemDesossa"));
    auto* l = new QVBoxLayout(body());
    Label1 = new QLabel(body());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    l->addWidget(Label1, 1);
    auto* b = new QHBoxLayout;
    B_Continuar = new QPushButton(body());
    B_Continuar->setObjectName(QStringLiteral("B_Continuar"));
    B_Cancelar = new QPushButton(body());
    B_Cancelar->setObjectName(QStringLiteral("B_Cancelar"));
    b->addStretch(1);
    b->addWidget(B_Continuar);
    b->addWidget(B_Cancelar);
    l->addLayout(b);
    // Both buttons go through guardedConnect, so the click handlers run under the form's guard.
    guardedConnect(B_Continuar, &QPushButton::clicked, this, [this](bool) { B_ContinuarClick(); });
    guardedConnect(B_Cancelar, &QPushButton::clicked, this, [this](bool) { B_CancelarClick(); });
    resize(640, 300);
    TF_MensagensPesagemDesossa::retranslateUi();
}

void TF_MensagensPesagemDesossa::retranslateUi()
{
    FormBase5::retranslateUi();
    setWindowTitle(tr("Mensagem"));
    B_Continuar->setText(tr("&Continuar"));
    B_Continuar->setToolTip(tr("Liberação para Aceitar o Peso"));
    B_Cancelar->setText(tr("Cancela&r"));
    B_Cancelar->setToolTip(tr("Fecha a Janela"));
}

// liberavel false hides "&Continuar", which leaves cancelling as the only way out. The size is in
// points and applies to the whole label.
void TF_MensagensPesagemDesossa::setMensagem(const QString& texto, int tamanhoFonte, bool liberavel)
{
    Label1->setText(texto);
    QFont f = Label1->font();
    f.setPointSize(tamanhoFonte);
    Label1->setFont(f);
    B_Continuar->setVisible(liberavel);
}

// Both flags are reset on every showing, so a reused dialog does not carry over the last answer.
void TF_MensagensPesagemDesossa::showEvent(QShowEvent* e)
{
    FormBase5::showEvent(e);
    Cancelou = false;
    m_saindo = false;
}

void TF_MensagensPesagemDesossa::B_CancelarClick()
{
    Cancelou = true;
    // m_saindo is raised before the modal result, so FormCloseQuery treats this as a deliberate
    // exit.
    m_saindo = true;
    setModalResult(QDialog::Rejected);
    if (registrar)
        registrar();
}

void TF_MensagensPesagemDesossa::B_ContinuarClick()
{
    // The release login runs as a nested modal dialog on the stack and is destroyed when this
    // method returns.
    TF_LoginLiberacaoPesagemDesossa login(this);
    ModalRunner::exec(&login);
    if (!login.Conected())
        return; // the message stays for another try or a cancel
    // registrar runs only after a successful release, before the dialog is accepted.
    if (registrar)
        registrar();
    Cancelou = false;
    m_saindo = true;
    setModalResult(QDialog::Accepted);
}

// A close that came from neither button, such as the window's close, counts as a cancel. It does
// not call registrar, and the close is always allowed.
bool TF_MensagensPesagemDesossa::FormCloseQuery()
{
    if (!m_saindo)
        Cancelou = true;
    return true;
}

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QWidget* parent) : FormBase5(parent)
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The sound player is the form's only QSoundEffect child, which lets showEvent find it with
    // findChild.
    new QSoundEffect(this); // the error sound's player
    auto* l = new QVBoxLayout(body());
    Label1 = new QLabel(body());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    l->addWidget(Label1, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    // Each pair holds the address of a member pointer, so the loop assigns btnSim, btnNao and
    // btnOk in that order and adds them left to right.
    for (auto [botao, nome] : {std::pair{&btnSim, "btnSim"}, std::pair{&btnNao, "btnNao"}, std::pair{&btnOk, "btnOk"}}) {
        *botao = new QPushButton(body());
        (*botao)->setObjectName(QString::fromLatin1(nome));
        b->addWidget(*botao);
    }
    l->addLayout(b);
    guardedConnect(btnSim, &QPushButton::clicked, this, [this](bool) { btnSimClick(); });
    guardedConnect(btnNao, &QPushButton::clicked, this, [this](bool) { btnNaoClick(); });
    guardedConnect(btnOk, &QPushButton::clicked, this, [this](bool) { btnOkClick(); });
    resize(520, 220);
    TF_ImpressaoEtiquetasMensagem::retranslateUi();
}

void TF_ImpressaoEtiquetasMensagem::retranslateUi()
{
    FormBase5::retranslateUi();
    btnSim->setText(tr("&Sim"));
    btnNao->setText(tr("&Não"));
    btnOk->setText(tr("&OK"));
}

void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent* e)
{
    FormBase5::showEvent(e);
    Guard::run([this] { TocaSomErro(findChild<QSoundEffect*>(), CaminhoSomErro()); });
}

void TF_ImpressaoEtiquetasMensagem::btnSimClick()
{
    // Callers read resultado, not the modal result. Sim and OK both accept, and only resultado
    // tells them apart.
    resultado = 6;
    setModalResult(QDialog::Accepted);
}

void TF_ImpressaoEtiquetasMensagem::btnNaoClick()
{
    resultado = 7;
    setModalResult(QDialog::Rejected);
}

void TF_ImpressaoEtiquetasMensagem::btnOkClick()
{
    resultado = 1;
    setModalResult(QDialog::Accepted);
}

bool TF_ImpressaoEtiquetasMensagem::FormKeyPress(QKeyEvent* e)
{
    // Escape answers as "&Não" would, setting resultado to 7 and rejecting.
    if (e->key() == Qt::Key_Escape) {
        btnNaoClick();
        return true;
    }
    return FormBase5::FormKeyPress(e);
}
