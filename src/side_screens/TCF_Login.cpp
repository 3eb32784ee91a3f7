/*
 * Builds the body shared by the login dialogs on top of TFilter5: a question icon, a heading, and
 * labelled user and password edits laid out in a grid. The visible texts are set in retranslateUi,
 * so they can be set again when the language changes.
 */
#include "side_screens/TCF_Login.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

TCF_Login::TCF_Login(QWidget* parent) : TFilter5(parent)
{
    setObjectName(QStringLiteral("CF_Login"));
    auto* grid = new QGridLayout(body());
    Image1 = new QLabel(body());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    Label1 = new QLabel(body());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(body());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(body());
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(body());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(body());
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    // The icon spans the three rows in column 0, and the heading spans both columns to its right.
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(Edit1, 1, 2);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(Edit2, 2, 2);
    setTabOrder(Edit1, Edit2);
    resize(340, 170);
    // The qualified call runs this class's own version, so the labels have text before the dialog
    // is first shown.
    TCF_Login::retranslateUi();
}

void TCF_Login::retranslateUi()
{
    TFilter5::retranslateUi();
    Label1->setText(tr("Digite o nome e a Senha do Usuário"));
    Label2->setText(tr("Usuário"));
    Label3->setText(tr("Senha"));
}
