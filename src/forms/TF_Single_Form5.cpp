/*
 * Base of the ordinary screens: a Sair tool button that closes the window, an Esc shortcut tied to
 * that button, a right-click menu holding the same action, and Enter handled as Tab.
 */
#include "forms/TF_Single_Form5.h"
#include "forms/FormTexts.h"
#include "forms/Guard.h"

#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    // Lets the screen underneath repaint before this one is built.
    QCoreApplication::processEvents();
    setObjectName(QStringLiteral("F_Single_Form5"));
    setSizeable(true);
    // The flags ask for a title, a system menu, and minimize and close buttons, with no maximize
    // hint.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStyle::SP_DialogCloseButton);
    guardedConnect(B_Sair, &QToolButton::clicked, this, [this](bool) { B_SairClick(); });

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    // Sair1 is tied to B_Sair and is the only entry in the context menu, so the right-click menu
    // and Esc both lead to B_SairClick.
    Sair1 = addButtonShortcut(QStringLiteral("Sair1"), QKeySequence(Qt::Key_Escape), B_Sair);
    PopupMenu3->addAction(Sair1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->popup(mapToGlobal(at)); });

    TF_Single_Form5::retranslateUi();
}

void TF_Single_Form5::B_SairClick() { close(); }

// With true, as the class note says, a memo keeps its Enter.
bool TF_Single_Form5::FormKeyPress(QKeyEvent* e) { return enterComoTab(e, true); }

void TF_Single_Form5::retranslateUi()
{
    TF_Global_Form5::retranslateUi();
    B_Sair->setText(ft(FT_NOOP("&Sair")));
    B_Sair->setToolTip(ft(FT_NOOP("Fechar a tela")));
    Sair1->setText(ft(FT_NOOP("&Sair")));
}
