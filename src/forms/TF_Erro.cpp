/*
 * Shows database and program errors to the operator in a frameless dialog, and installs that
 * dialog as Guard's handler. Translate picks the path: the accounting error state opens the
 * inconsistency screen, other classified DbErrors show their own message, and anything else is
 * sent as text to a server function whose answer fills the memo. A transaction that PostgreSQL has
 * marked failed is rolled back before the server is asked anything. The raw text is kept in
 * sMensagemTecnica, so the context menu can copy both the shown and the technical version.
 */
#include "forms/TF_Erro.h"
#include "forms/Ergonomia.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "forms/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <libpq-fe.h>
#include <memory>

// The first dialog constructed sets this and its destructor clears it; later dialogs leave it
// alone.
TF_Erro* F_Erro = nullptr;

namespace {
// PostgreSQL refuses every statement of a transaction after one of them failed (Oracle does
// not): such a transaction is lost anyway, so it is rolled back before the dialog asks the
// server anything.
void recoverFailedTransaction(Database& db)
{
    // Rollback happens only on an open, live connection whose libpq status is PQTRANS_INERROR;
    // idle or healthy transactions are left alone.
    if (db.isOpen() && !db.connectionLost() && PQtransactionStatus(db.handle()) == PQTRANS_INERROR)
        db.rollback();
}

bool conexaoPerdida(std::exception_ptr e)
{
    try {
        // Rethrowing is how the stored exception's type is tested; anything that is not a DbError
        // counts as no lost connection.
        std::rethrow_exception(e);
    } catch (const DbError& err) {
        return err.kind() == DbError::Kind::ConnectionLost;
    } catch (...) {
        return false;
    }
}

void run(const char* sql)
{
    Query q;
    q.setSql(QString::fromLatin1(sql));
    q.execSql();
}
}

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    Ergonomia::aoMontar(this);
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
    resize(460, 200);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The label covers the 460x200 area set just above and is lowered behind the other widgets.
    Image1->setGeometry(rect());
    Image1->lower();
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoDefault(false);
    SpeedButton1->setFlat(true);

    PopupMenu1 = new QMenu(this);
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    // Adding Fechar1 to the dialog itself makes its Return and Enter shortcuts work while the
    // popup menu is closed.
    addAction(Fechar1);

    auto* top = new QHBoxLayout;
    top->addWidget(Image2, 0, Qt::AlignTop);
    top->addWidget(Memo1, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(SpeedButton1, 0, Qt::AlignRight);

    guardedConnect(SpeedButton1, &QPushButton::clicked, this, [this](bool) { SpeedButton1Click(); });
    guardedConnect(Fechar1, &QAction::triggered, this, [this](bool) { SpeedButton1Click(); });
    guardedConnect(Copiarinformaestcnicas1, &QAction::triggered, this, [this](bool) { Copiarinformaestcnicas1Click(); });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });

    // Only the first dialog becomes the shared one that the Guard handler reuses.
    if (!F_Erro)
        F_Erro = this;
}

TF_Erro::~TF_Erro()
{
    if (F_Erro == this)
        F_Erro = nullptr;
}

void TF_Erro::Translate(QObject* sender, std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const DbError& err) {
        // Only the accounting routine raises this state; a text that merely quotes its name
        // (a search word, say) is an ordinary error.
        if (err.sqlState() == QLatin1String(EstadoErroContabil)) {
            TranslateContabil();
            return;
        }
        // Classified kinds show the message they already carry, with no round trip to the server.
        if (err.kind() != DbError::Kind::Other) {
            MostraTextoFixo(err);
            return;
        }
    } catch (...) {
    }
    // Everything else, including DbErrors of kind Other and exceptions that are not database
    // errors, is turned into text by Guard::describe and handed to the server for translation.
    Translate(sender, Guard::describe(e));
}

void TF_Erro::MostraTextoFixo(const DbError& err)
{
    // A lost session cannot be asked for anything; a lock or a timeout needs no translation.
    sMensagemTecnica = err.sqlState() + QStringLiteral(": ") + err.detail();
    if (err.kind() != DbError::Kind::ConnectionLost)
        recoverFailedTransaction(Database::main());
    Memo1->setPlainText(err.message());
    ModalRunner::exec(this);
}

void TF_Erro::Translate(QObject*, const QString& mensagemErro)
{
    sMensagemTecnica = mensagemErro;
    Database& db = Database::main();
    recoverFailedTransaction(db);
    // If this query throws, the exception leaves Translate before the dialog is shown, and the
    // Guard handler's catch shows the raw text instead.
    Query q;
    q.setSql(QStringLiteral("select korva.pkg_erro_mensagem_erro(:mensagem_erro) mensagem"));
    q.setParam(QStringLiteral("mensagem_erro"), mensagemErro);
    q.open();
    Memo1->setPlainText(q.field(QStringLiteral("mensagem")).asString());
    ModalRunner::exec(this);
}

void TF_Erro::TranslateContabil()
{
    recoverFailedTransaction(Database::main());
    // The failure is held rather than rethrown at once, so the cleanup below runs either way.
    std::exception_ptr failure;
    try {
        run("select korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia()");
        auto screen = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(parentWidget());
        // The screen opens only when reabre returns more than zero.
        if (screen->reabre() > 0)
            ModalRunner::exec(screen.get());
    } catch (...) {
        failure = std::current_exception();
    }
    // The integration's state is reset whatever happened above.
    recoverFailedTransaction(Database::main());
    run("select korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia()");
    run("delete from korva_fis.inconsistencia_contabilizacao");
    // After cleanup the first failure is rethrown; a failure inside the cleanup propagates in its
    // place.
    if (failure)
        std::rethrow_exception(failure);
}

void TF_Erro::SpeedButton1Click() { done(QDialog::Accepted); }

QString InformacoesTecnicas(const QString& mensagemExibida, const QString& mensagemTecnica)
{
    // Example: shown text "X" and technical text "Y" produce five lines: a header, X, a blank
    // line, a second header, Y.
    return QStringList{QStringLiteral("****** Mensagem Exibida ******"), mensagemExibida, QString(),
                       QStringLiteral("****** Mensagem Técnica ******"), mensagemTecnica}
        .join(u'\n');
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(InformacoesTecnicas(Memo1->toPlainText(), sMensagemTecnica));
}

void installErrorDialogAsGuardHandler()
{
    // Every exception that Guard reports passes through this handler.
    Guard::setHandler([](std::exception_ptr e) {
        try {
            // Timers and nested handlers fail again while the first box about a lost session
            // is up: one box is enough.
            if (F_Erro && F_Erro->isVisible() && conexaoPerdida(e))
                return;
            // The shared F_Erro is reused when it exists. Otherwise a dialog local to this block
            // is built; with F_Erro null, its constructor makes it F_Erro until it is destroyed at
            // the end of the block.
            if (F_Erro) {
                F_Erro->Translate(nullptr, e);
            } else {
                TF_Erro dialog(QApplication::activeWindow());
                dialog.Translate(nullptr, e);
            }
        } catch (...) {
            // The server could not translate it (a lost connection, say): the raw text is
            // still better than nothing.
            Msg::error(Guard::describe(e));
        }
    });
}
