/*
 * Login dialog: it lays out an icon, a prompt and user and password fields in a grid. Each time it
 * is shown it fills in the database user and puts focus on the password. Enter in the password, or
 * Esc in either field, runs SpeedButton2Click, which tries the credentials on the main database
 * handle. Success accepts the dialog; failure shows an error and refocuses the password. Conectou
 * reports the last attempt, and cancelling clears it.
 */
#include "side_screens/TF_VerificaSenha.h"
#include "db/Database.h"
#include "db/DbRoutines.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "side_screens/SessaoLiberacao.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

// The icon spans the three rows at the left. The event filter on Usuario lowercases the name on
// focus out. The qualified retranslateUi call sets this class's texts directly.
TF_VerificaSenha::TF_VerificaSenha(QWidget* parent) : TFilter5(parent)
{
    setObjectName(QStringLiteral("F_VerificaSenha"));
    auto* grid = new QGridLayout(body());
    Image1 = new QLabel(body());
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    Label1 = new QLabel(body());
    Label2 = new QLabel(body());
    Label3 = new QLabel(body());
    Usuario = new QLineEdit(body());
    Usuario->setObjectName(QStringLiteral("Usuario"));
    Senha = new QLineEdit(body());
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(Usuario, 1, 2);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(Senha, 2, 2);
    setTabOrder(Usuario, Senha);
    Usuario->installEventFilter(this);
    resize(340, 170);
    TF_VerificaSenha::retranslateUi();
}

void TF_VerificaSenha::retranslateUi()
{
    TFilter5::retranslateUi();
    setWindowTitle(tr("Login"));
    Label1->setText(tr("Digite o nome do usuário e a senha"));
    Label2->setText(tr("Usuário"));
    Label3->setText(tr("Senha"));
}

// m_conectou is reset on every show, so a reused dialog does not report an earlier success.
void TF_VerificaSenha::showEvent(QShowEvent* e)
{
    TFilter5::showEvent(e);
    Guard::run([this] {
        Usuario->setText(UsuarioBanco());
        m_conectou = false;
        Senha->setFocus();
    });
}

bool TF_VerificaSenha::eventFilter(QObject* o, QEvent* e)
{
    // Role names fold to lower case on this server, as unquoted names do.
    if (o == Usuario && e->type() == QEvent::FocusOut)
        Usuario->setText(Usuario->text().trimmed().toLower());
    return TFilter5::eventFilter(o, e);
}

// Returning true marks the key as handled, so the base class never sees it. Any other key goes to
// TFilter5.
bool TF_VerificaSenha::FormKeyPress(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    QWidget* f = QApplication::focusWidget();
    if ((enter && f == Senha) || (e->key() == Qt::Key_Escape && (f == Senha || f == Usuario))) {
        SpeedButton2Click();
        return true;
    }
    return TFilter5::FormKeyPress(e);
}

// m_conectou is set false before the call, so if CredenciaisConectam throws, the flag stays false.
// The user name is lowercased and written back before the check.
void TF_VerificaSenha::SpeedButton2Click()
{
    tiraFoco();
    const QString usuario = Usuario->text().trimmed().toLower();
    Usuario->setText(usuario);
    const QString senha = Senha->text();
    Senha->clear(); // also when the server does not answer
    m_conectou = false;
    m_conectou = CredenciaisConectam(Database::main().handle(), usuario, senha);
    if (m_conectou) {
        setModalResult(QDialog::Accepted);
        return;
    }
    Msg::error(tr("Senha e usuário não combinam !"));
    Senha->setFocus();
}

// Clears the password and the connected flag before the base class closes the dialog.
void TF_VerificaSenha::SpeedButton1Click()
{
    Senha->clear();
    m_conectou = false;
    TFilter5::SpeedButton1Click();
}
