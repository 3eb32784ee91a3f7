/*
 * Builds the two big modal messages of the weighing screens and the free functions that show them.
 * TF_Mensagem stacks two panels in one borderless, always-on-top window of fixed size: Panel1 with
 * its caption and Ok or Sim/Não buttons, and pnlMsgLinhas, raised above it, with a wrapped text
 * and its own Ok. FormShow picks which panel stays visible from whether Panel1 has text.
 * TF_MensagemPadrao is a titled dialog whose Sim, Ok and Não end it with the codes 6, 1 and 7.
 * Each static Mostra builds a fresh dialog on the active window, runs it modally and destroys it
 * on return.
 */
#include "forms/TF_Mensagem.h"
#include "forms/Ergonomia.h"
#include "forms/Guard.h"
#include "forms/SomErro.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSoundEffect>
#include <QVBoxLayout>
#include <memory>

namespace {
const QColor DarkRed(191, 0, 0);

// Makes a label bold at the given point size and sets WindowText to DarkRed in the label's own
// palette, so only that label changes.
void styleMessage(QLabel* l, int pointSize)
{
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(pointSize);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, DarkRed);
    l->setPalette(p);
}

// Makes a bold button at least 110 by 34 pixels. autoDefault is off so that a focused button does
// not become the dialog's default and take Enter.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumSize(110, 34);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}
}

TF_Mensagem::TF_Mensagem(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Mensagem"));
    Ergonomia::aoMontar(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The size is fixed here, so the rect() used below for both panels' geometry is 760 by 222.
    setFixedSize(760, 222);
    arquivoSom = CaminhoSomErro();
    PlayerErro = new QSoundEffect(this);
    PlayerErro->setObjectName(QStringLiteral("PlayerErro"));

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(rect());
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Panel1->setWordWrap(true);
    Panel1->setContentsMargins(12, 24, 12, 60);
    Panel1->setAutoFillBackground(true);
    Panel1->setBackgroundRole(QPalette::Window);
    styleMessage(Panel1, 15);
    // Only indexes 0 to 4 take a caption from this array, so Label6 to Label11 start empty.
    const char* captions[] = {"Produto:", "Número Caixa:", "Peso Bruto:", "Tara:", "Peso Líquido:"};
    for (int i = 0; i < 11; ++i) {
        auto* l = new QLabel(i < 5 ? QString::fromUtf8(captions[i]) : QString(), Panel1);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        l->hide();
        detailLabels << l;
    }
    auto* buttons = new QHBoxLayout;
    SpeedButton2 = button(Panel1, "SpeedButton2", QStringLiteral("&Sim"));
    SpeedButton1 = button(Panel1, "SpeedButton1", QStringLiteral("&Ok <F5>"));
    SpeedButton3 = button(Panel1, "SpeedButton3", QStringLiteral("&Não"));
    buttons->addStretch();
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton3);
    buttons->addStretch();
    // The leading stretch pushes the button row to the bottom of Panel1, below the top-aligned
    // caption.
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addStretch();
    panelLayout->addLayout(buttons);

    pnlMsgLinhas = new QFrame(this);
    pnlMsgLinhas->setObjectName(QStringLiteral("pnlMsgLinhas"));
    pnlMsgLinhas->setGeometry(rect());
    pnlMsgLinhas->setFrameShape(QFrame::Panel);
    pnlMsgLinhas->setAutoFillBackground(true);
    lblPnlMsg = new QLabel(pnlMsgLinhas);
    lblPnlMsg->setObjectName(QStringLiteral("lblPnlMsg"));
    lblPnlMsg->setWordWrap(true);
    lblPnlMsg->setAlignment(Qt::AlignCenter);
    styleMessage(lblPnlMsg, 15);
    btnOkMsg = button(pnlMsgLinhas, "btnOkMsg", QStringLiteral("&Ok <F5>"));
    auto* lines = new QVBoxLayout(pnlMsgLinhas);
    lines->addWidget(lblPnlMsg, 1);
    lines->addWidget(btnOkMsg, 0, Qt::AlignHCenter);
    // The line panel is raised above Panel1, so it covers Panel1 until FormShow hides it. A
    // message shown with a blank caption keeps the line panel on top.
    pnlMsgLinhas->raise();

    // Clicks go through guardedConnect, so an error raised in a handler reaches the guard's error
    // handler.
    guardedConnect(SpeedButton1, &QPushButton::clicked, this, [this](bool) { SpeedButton1Click(); });
    guardedConnect(SpeedButton2, &QPushButton::clicked, this, [this](bool) { SpeedButton2Click(); });
    guardedConnect(SpeedButton3, &QPushButton::clicked, this, [this](bool) { SpeedButton3Click(); });
    guardedConnect(btnOkMsg, &QPushButton::clicked, this, [this](bool) { btnOkMsgClick(); });
}

// Only the font size changes here; the bold and colour from styleMessage stay. A question shows
// Sim and Não and hides Ok, and any other message does the reverse.
void TF_Mensagem::preparaMensagem(const QString& text, int fontSize, bool question)
{
    QFont f = Panel1->font();
    f.setPointSize(fontSize);
    Panel1->setFont(f);
    Panel1->setText(text);
    SpeedButton1->setVisible(!question);
    SpeedButton2->setVisible(question);
    SpeedButton3->setVisible(question);
}

void TF_Mensagem::SomErro() { TocaSomErro(PlayerErro, arquivoSom); }

void TF_Mensagem::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FormShow runs under Guard::run, so an error there reaches the guard's handler instead of
    // escaping showEvent.
    Guard::run([this] { FormShow(); });
}

void TF_Mensagem::FormShow()
{
    // Whitespace-only text counts as empty, and then nothing is hidden. MostraLinhas relies on
    // this to keep its line panel, since it clears Panel1 first.
    if (!Panel1->text().trimmed().isEmpty()) {
        pnlMsgLinhas->hide();
        for (QLabel* l : detailLabels)
            l->hide();
        Panel1->show();
    }
    // The error sound plays on every show, whichever panel is visible.
    SomErro();
}

void TF_Mensagem::keyPressEvent(QKeyEvent* e)
{
    // F5 is the floor's Ok; Esc is not a way out of a message that must be read.
    if (e->key() == Qt::Key_F5) {
        // F5 accepts even when SpeedButton1 is hidden, so in a Sim/Não question it ends the dialog
        // the same way Sim does.
        Guard::run([this] { SpeedButton1Click(); });
        return;
    }
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void TF_Mensagem::SpeedButton1Click() { done(QDialog::Accepted); }

void TF_Mensagem::SpeedButton2Click()
{
    if (QWidget* f = focusWidget())
        f->clearFocus();
    done(QDialog::Accepted);
}

void TF_Mensagem::SpeedButton3Click()
{
    if (QWidget* f = focusWidget())
        f->clearFocus();
    done(QDialog::Rejected);
}

void TF_Mensagem::btnOkMsgClick() { done(QDialog::Accepted); }

MessageService::Answer TF_Mensagem::Mostra(const QString& text, int fontSize, MessageService::Buttons buttons)
{
    // Any Buttons value other than Ok is treated as a Sim/Não question.
    const bool question = buttons != MessageService::Buttons::Ok;
    // The dialog is parented to the active window but owned by the unique_ptr, so it is destroyed
    // when this function returns.
    auto form = std::make_unique<TF_Mensagem>(QApplication::activeWindow());
    form->preparaMensagem(text, fontSize, question);
    const int r = ModalRunner::exec(form.get());
    // An Ok message always answers Ok, whatever ended it. For a question, Accepted (from Sim or
    // F5) maps to Yes and anything else maps to No.
    if (!question)
        return MessageService::Answer::Ok;
    return r == QDialog::Accepted ? MessageService::Answer::Yes : MessageService::Answer::No;
}

void TF_Mensagem::MostraLinhas(const QString& text, int fontSize)
{
    auto form = std::make_unique<TF_Mensagem>(QApplication::activeWindow());
    // Clearing Panel1 makes FormShow leave the line panel visible when the dialog is shown.
    form->Panel1->clear();
    form->Panel1->hide();
    form->pnlMsgLinhas->show();
    QFont f = form->lblPnlMsg->font();
    f.setPointSize(fontSize);
    form->lblPnlMsg->setFont(f);
    form->lblPnlMsg->setText(text);
    QCoreApplication::processEvents();
    ModalRunner::exec(form.get());
}

TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_MensagemPadrao"));
    Ergonomia::aoMontar(this);
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setFixedSize(710, 295);
    arquivoSom = CaminhoSomErro();
    PlayerErro = new QSoundEffect(this);
    PlayerErro->setObjectName(QStringLiteral("PlayerErro"));

    pnlMsg = new QFrame(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    lblMsg = new QLabel(pnlMsg);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignCenter);
    styleMessage(lblMsg, 15);
    btnSim = button(pnlMsg, "btnSim", QStringLiteral("&Sim"));
    btnOk = button(pnlMsg, "btnOk", QStringLiteral("Ok"));
    btnNao = button(pnlMsg, "btnNao", QStringLiteral("&Não"));
    btnOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSim);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnNao);
    buttons->addStretch();
    auto* panel = new QVBoxLayout(pnlMsg);
    panel->addWidget(lblMsg, 1);
    panel->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(pnlMsg);

    // These are plain connects, not guarded ones. Each button ends the dialog with its Resultado
    // code, so exec returns 6, 1 or 7.
    connect(btnSim, &QPushButton::clicked, this, [this] { done(Sim); });
    connect(btnOk, &QPushButton::clicked, this, [this] { done(Ok); });
    connect(btnNao, &QPushButton::clicked, this, [this] { done(Nao); });
}

void TF_MensagemPadrao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // DisparaSomErro is read when the dialog is shown, so it must be set before exec, as Mostra
    // does.
    if (DisparaSomErro)
        TocaSomErro(PlayerErro, arquivoSom);
    QCoreApplication::processEvents();
}

void TF_MensagemPadrao::Mostra(const QString& text, int fontSize, bool sound)
{
    auto form = std::make_unique<TF_MensagemPadrao>(QApplication::activeWindow());
    QFont f = form->lblMsg->font();
    f.setPointSize(fontSize);
    form->lblMsg->setFont(f);
    // Leading and trailing whitespace is dropped. Sim and Não are hidden below, so Ok is the only
    // button left.
    form->lblMsg->setText(text.trimmed());
    form->DisparaSomErro = sound;
    form->btnSim->hide();
    form->btnNao->hide();
    form->btnOk->show();
    ModalRunner::exec(form.get());
}

void ExibirMensagemLinhas(const QString& text, int fontSize)
{
    // The call goes through the message service instead of the dialog classes, so the service
    // decides which form shows the text.
    MessageService::instance().showLines(text, fontSize);
}

void ExibirMensagemPadrao(const QString& text, int fontSize, bool tocarSom)
{
    MessageService::instance().showStandard(text, fontSize, tocarSom);
}
