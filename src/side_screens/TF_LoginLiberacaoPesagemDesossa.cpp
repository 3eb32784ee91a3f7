/*
 * A supervisor's release login. On showing, it puts the current database user in the user field
 * and focuses the password field. Enter confirms and Escape cancels. Confirming lower-cases the
 * user name and tests the credentials against the main database handle; when they connect, it
 * keeps the name and the user code. Both confirm and cancel close the dialog, and confirm closes
 * it as Accepted even when the login is refused, so callers must go by Conected.
 */
#include "side_screens/TF_LoginLiberacaoPesagemDesossa.h"
#include "db/Database.h"
#include "db/DbRoutines.h"
#include "forms/Guard.h"
#include "side_screens/SessaoLiberacao.h"

#include <QKeyEvent>
#include <QLineEdit>

TF_LoginLiberacaoPesagemDesossa::TF_LoginLiberacaoPesagemDesossa(QWidget* parent) : TCF_Login(parent)
{
    setObjectName(QStringLiteral("F_LoginLiberacaoPesagemDesossa"));
    TF_LoginLiberacaoPesagemDesossa::retranslateUi();
}

void TF_LoginLiberacaoPesagemDesossa::retranslateUi()
{
    TCF_Login::retranslateUi();
    setWindowTitle(tr("Login para Liberação"));
}

void TF_LoginLiberacaoPesagemDesossa::showEvent(QShowEvent* e)
{
    TCF_Login::showEvent(e);
    Guard::run([this] {
        // The user field starts with the logged-in database user, so a supervisor only replaces it
        // when releasing under another name.
        Edit1->setText(UsuarioBanco());
        Edit2->setFocus();
    });
}

// Returning true marks the key as handled here. Any other key goes back to the caller unhandled.
bool TF_LoginLiberacaoPesagemDesossa::FormKeyPress(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SpeedButton2Click();
        return true;
    case Qt::Key_Escape:
        SpeedButton1Click();
        return true;
    default:
        return false;
    }
}

void TF_LoginLiberacaoPesagemDesossa::SpeedButton2Click()
{
    tiraFoco();
    // Role names fold to lower case on this server, as unquoted names do.
    const QString usuario = Edit1->text().trimmed().toLower();
    Edit1->setText(usuario);
    const QString senha = Edit2->text();
    Edit2->clear(); // also when the server does not answer
    m_conected = false;
    // A refused login is no error here: the caller only sees Conected false.
    m_conected = CredenciaisConectam(Database::main().handle(), usuario, senha);
    if (m_conected) {
        m_username = usuario;
        m_userCode = CodigoUsuarioBanco(usuario);
    }
    // The dialog is accepted whether or not the credentials connected. For example, a wrong
    // password still closes it, with Conected false.
    setModalResult(QDialog::Accepted);
}

// Clearing the password and Conected before the base cancel runs means a cancelled dialog never
// reports an earlier success.
void TF_LoginLiberacaoPesagemDesossa::SpeedButton1Click()
{
    Edit2->clear();
    m_conected = false;
    TCF_Login::SpeedButton1Click();
}
