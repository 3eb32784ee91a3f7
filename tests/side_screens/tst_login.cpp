// Release login and password check against the real server: the typed credentials must open
// a session of their own; nothing else proves them.
#include "ModalDriver.h"
#include "PapelTeste.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "side_screens/SessaoLiberacao.h"
#include "side_screens/TF_LoginLiberacaoPesagemDesossa.h"
#include "side_screens/TF_VerificaSenha.h"

#include <QLineEdit>
#include <QToolButton>
#include "db/DbError.h"
#include "side_screens/SessaoLiberacao.h"

#include <QTcpServer>
#include <QtTest>
#include <libpq-fe.h>

// Runs the release login dialog, the password check dialog and the credential helpers against a
// live server, using a temporary role created once for the whole run.
class TstLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    // The main application session, opened as the server's default user.
    std::unique_ptr<Database> m_main;
    // The temporary role whose name and password the dialogs are given.
    std::unique_ptr<PapelTeste> m_papel;

private slots:
    // The role is created only after the database and main session exist, because PapelTeste
    // connects through m_db while it is being built.
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        m_main = m_db->openMain();
        m_papel = std::make_unique<PapelTeste>(*m_db);
    }
    // m_papel holds a reference to *m_db and uses it to drop the role in its destructor, so it
    // must be reset before m_db.
    void cleanupTestCase()
    {
        m_main.reset();
        m_papel.reset();
        m_db.reset();
    }

    // A null password means the role's real password, filled in at run time. The empty literal
    // stays empty, so the Enter row sends no password at all.
    void liberacao_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("conectou");
        QTest::newRow("right password, Enter") << QString() << int(Qt::Key_Return) << true;
        QTest::newRow("wrong password") << QStringLiteral("errada") << int(Qt::Key_Return) << false;
        // Qt::Key_Enter is the keypad key, so both Enter keys are exercised.
        QTest::newRow("empty password never falls back to a stored one") << QStringLiteral("") << int(Qt::Key_Enter) << false;
        QTest::newRow("Esc cancels") << QString() << int(Qt::Key_Escape) << false;
    }
    void liberacao()
    {
        QFETCH(QString, senha);
        QFETCH(int, tecla);
        QFETCH(bool, conectou);
        // isNull, not isEmpty, keeps the empty-password row apart from the right-password rows.
        if (senha.isNull())
            senha = m_papel->senha();
        ScopedScriptedMessages msgs;
        ModalDriver tela;
        QString proposto;
        bool fechou = false;
        TF_LoginLiberacaoPesagemDesossa login;
        // Runs inside the dialog's modal loop. The proposed user and the visibility are captured
        // here because the dialog has closed by the time exec returns.
        tela.then([&](QDialog* d) {
            auto* f = static_cast<TF_LoginLiberacaoPesagemDesossa*>(d);
            proposto = f->Edit1->text();
            // The password field is expected to have focus as soon as the dialog opens.
            QCOMPARE(QApplication::focusWidget(), f->Edit2);
            f->Edit1->setText(m_papel->nome());
            f->Edit2->setFocus();
            QTest::keyClicks(f->Edit2, senha);
            QTest::keyClick(f->Edit2, Qt::Key(tecla));
            // Read right after the key press: the dialog must have closed during the click itself,
            // whether or not the login succeeded.
            fechou = !d->isVisible();
        });
        ModalRunner::exec(&login);
        QCOMPARE(tela.shown, QStringList{QStringLiteral("TF_LoginLiberacaoPesagemDesossa")});
        QCOMPARE(login.windowTitle(), QStringLiteral("Login para Liberação"));
        // Session user of the test database connection.
        QCOMPARE(proposto, QStringLiteral("postgres")); // the session's own user is proposed
        QVERIFY(fechou); // closes in every case, without a message
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(login.Conected(), conectou);
        QVERIFY(login.Edit2->text().isEmpty()); // the password is not kept
        if (conectou) {
            QCOMPARE(login.Username(), m_papel->nome());
            Query q;
            // The server assigns the role's oid, so UserCode is checked against pg_roles instead
            // of a fixed number.
            q.setSql(QStringLiteral("select oid::bigint from pg_roles where rolname = :n"));
            q.setParam(QStringLiteral("n"), m_papel->nome());
            q.open();
            QCOMPARE(qint64(login.UserCode()), q.field(0).asInteger());
            QVERIFY(login.UserCode() != 0);
        }
    }

    // A wrong password keeps the dialog open with its message; the right one closes it.
    void verificaSenha()
    {
        ScopedScriptedMessages msgs;
        ModalDriver tela;
        TF_VerificaSenha dlg;
        bool abertoAposErro = false;
        QWidget* focoAposErro = nullptr;
        tela.then([&](QDialog* d) {
            auto* f = static_cast<TF_VerificaSenha*>(d);
            QCOMPARE(f->Usuario->text(), QStringLiteral("postgres"));
            f->Usuario->setFocus();
            // The name is typed in capitals to check case folding.
            f->Usuario->setText(m_papel->nome().toUpper());
            QTest::keyClick(f->Usuario, Qt::Key_Return); // Enter moves on to the password
            QCOMPARE(QApplication::focusWidget(), f->Senha);
            QCOMPARE(f->Usuario->text(), m_papel->nome()); // folded as the server folds names
            QTest::keyClicks(f->Senha, QStringLiteral("errada"));
            QTest::keyClick(f->Senha, Qt::Key_Return);
            // Sampled after the wrong password, before the right one is typed.
            abertoAposErro = d->isVisible();
            focoAposErro = QApplication::focusWidget();
            QVERIFY(!f->Conectou());
            QTest::keyClicks(f->Senha, m_papel->senha());
            QTest::keyClick(f->Senha, Qt::Key_Return);
        });
        ModalRunner::exec(&dlg);
        QVERIFY(abertoAposErro);
        QCOMPARE(focoAposErro, static_cast<QWidget*>(dlg.Senha));
        // Exactly one message across both attempts, so the successful attempt shows none.
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Senha e usuário não combinam !")});
        QCOMPARE(msgs->shown.first().kind, MessageService::Kind::Error);
        QVERIFY(dlg.Conectou());
        // Zero means the dialog closed by itself after the right password, not through the driver
        // hiding it.
        QCOMPARE(tela.leftOpen, 0);
        QVERIFY(dlg.Senha->text().isEmpty());
    }

    // Text after a NUL would never reach the server: such a user or password is refused, not
    // checked by its first part.
    void nulNaoProva()
    {
        // The explicit length of 5 keeps the leading NUL, which a plain C string would cut off.
        const QString lixo = QString::fromUtf8("\0lixo", 5);
        PGconn* principal = m_main->handle();
        // A NUL in the password or in the user name must raise ModuleError instead of returning a
        // result.
        QVERIFY_THROWS_EXCEPTION(ModuleError, CredenciaisConectam(principal, m_papel->nome(), m_papel->senha() + lixo));
        QVERIFY_THROWS_EXCEPTION(ModuleError, CredenciaisConectam(principal, m_papel->nome() + lixo, m_papel->senha()));
        // The same credentials without the NUL still connect, so the refusals above come from the
        // NUL alone.
        QVERIFY(CredenciaisConectam(principal, m_papel->nome(), m_papel->senha()));
    }

    // A server that accepts the connection and never answers is "servidor não respondeu",
    // not a wrong password; a server that refuses the password answers.
    void servidorSemResposta()
    {
        // The listening socket lets a TCP connection complete but never sends a byte, so libpq
        // waits for a server reply that never arrives.
        QTcpServer mudo;
        QVERIFY(mudo.listen(QHostAddress::LocalHost));
        PGconn* principal = m_main->handle();
        auto opcoes = [&](const QByteArray& host, const QByteArray& port, const QString& senha) {
            return ConnectionOptions{{"host", host}, {"port", port}, {"dbname", PQdb(principal)},
                                     {"user", m_papel->nome().toUtf8()}, {"password", senha.toUtf8()}};
        };
        bool semResposta = false;
        // 300 ms deadline against the silent socket. The flag must come back true and the
        // connection must not be usable.
        PGconn* c = connectWithDeadline(opcoes("127.0.0.1", QByteArray::number(mudo.serverPort()), m_papel->senha()), 300,
                                        semResposta);
        QVERIFY(semResposta);
        QVERIFY(PQstatus(c) != CONNECTION_OK);
        PQfinish(c);
        // The real server rejects the wrong password, which counts as an answer. The 10 s deadline
        // leaves room for the authentication exchange.
        c = connectWithDeadline(opcoes(PQhost(principal), PQport(principal), QStringLiteral("errada")), 10000, semResposta);
        QVERIFY(!semResposta);
        QVERIFY(PQstatus(c) != CONNECTION_OK);
        PQfinish(c);
        // The same options with the right password reach CONNECTION_OK, so the failures above come
        // from the host and the password only.
        c = connectWithDeadline(opcoes(PQhost(principal), PQport(principal), m_papel->senha()), 10000, semResposta);
        QVERIFY(!semResposta);
        QCOMPARE(PQstatus(c), CONNECTION_OK);
        PQfinish(c);
    }

    // Cancelling with SpeedButton1 after a correct password was typed leaves the dialog
    // unconnected, closes it, and shows no message.
    void verificaSenhaCancela()
    {
        ScopedScriptedMessages msgs;
        ModalDriver tela;
        TF_VerificaSenha dlg;
        tela.then([&](QDialog* d) {
            auto* f = static_cast<TF_VerificaSenha*>(d);
            QTest::keyClicks(f->Senha, m_papel->senha());
            f->SpeedButton1->click();
        });
        ModalRunner::exec(&dlg);
        QVERIFY(!dlg.Conectou());
        QCOMPARE(tela.leftOpen, 0);
        QVERIFY(msgs->shown.isEmpty());
    }

    // Only a password the server checked releases: the cluster trusts "postgres" without one,
    // so any password typed for it proves nothing. The typed name is trimmed and folded.
    void liberacaoSoComSenhaVerificada_data()
    {
        QTest::addColumn<QString>("usuario"); // "@" stands for the test role's name
        QTest::addColumn<bool>("senhaCerta");
        QTest::addColumn<bool>("conectou");
        // "postgres" is trusted by the cluster, so a login would succeed with any password. The
        // release must still refuse it.
        QTest::newRow("trusted role, any password") << "postgres" << false << false;
        // Spaces and capitals are removed by trimming and folding, which resolves the name to
        // postgres, so the row is refused for the same reason.
        QTest::newRow("trusted role, typed in capitals") << " POSTGRES " << false << false;
        // " @" becomes a leading space plus the role name in capitals. After trimming and folding
        // it is the role's real name, and with the right password it connects.
        QTest::newRow("role in capitals with a space, right password") << " @" << true << true;
        QTest::newRow("role with spaces around, wrong password") << " @ " << false << false;
    }
    void liberacaoSoComSenhaVerificada()
    {
        QFETCH(QString, usuario);
        QFETCH(bool, senhaCerta);
        QFETCH(bool, conectou);
        // The role name is inserted in capitals, so every "@" row also exercises folding.
        usuario.replace(u'@', m_papel->nome().toUpper());
        const QString senha = senhaCerta ? m_papel->senha() : QStringLiteral("qualquer-uma");
        ScopedScriptedMessages msgs;
        {
            ModalDriver tela;
            TF_LoginLiberacaoPesagemDesossa login;
            tela.then([&](QDialog* d) {
                auto* f = static_cast<TF_LoginLiberacaoPesagemDesossa*>(d);
                f->Edit1->setText(usuario);
                f->Edit2->setFocus();
                QTest::keyClicks(f->Edit2, senha);
                QTest::keyClick(f->Edit2, Qt::Key_Return);
            });
            ModalRunner::exec(&login);
            QCOMPARE(login.Conected(), conectou);
            if (conectou) {
                QCOMPARE(login.Username(), m_papel->nome());
                QVERIFY(login.UserCode() != 0);
            }
        }
        {
            ModalDriver tela;
            TF_VerificaSenha dlg;
            tela.then([&](QDialog* d) {
                auto* f = static_cast<TF_VerificaSenha*>(d);
                f->Usuario->setText(usuario);
                f->Senha->setFocus();
                QTest::keyClicks(f->Senha, senha);
                QTest::keyClick(f->Senha, Qt::Key_Return);
            });
            ModalRunner::exec(&dlg);
            QCOMPARE(dlg.Conectou(), conectou);
        }
    }

    // The login session carries the typed credentials only: no stored password source and not
    // the main session's client certificate.
    void sessaoDeLiberacaoSemCertificadoDoTerminal()
    {
        // The terminal connection carries a client certificate and key, which do not exist, plus
        // its own application_name. sslmode=disable lets it connect without them. The release
        // options must carry none of these over.
        const QByteArray info = m_db->conninfo() + " sslmode=disable sslcert=/nao/existe/terminal.crt"
                                                   " sslkey=/nao/existe/terminal.key application_name=principal";
        PGconn* principal = PQconnectdb(info.constData());
        QCOMPARE(PQstatus(principal), CONNECTION_OK);
        // The options are built while the terminal connection is open and checked after it has
        // closed.
        const ConnectionOptions opcoes = OpcoesSessaoLiberacao(principal, m_papel->nome(), m_papel->senha());
        PQfinish(principal);
        // Copied into a map for lookup by key. A repeated key keeps its last value.
        QMap<QByteArray, QByteArray> m;
        for (const auto& [k, v] : opcoes)
            m.insert(k, v);
        // None of these may appear, since each could supply credentials other than the typed ones.
        for (const char* k : {"sslcert", "sslkey", "sslpassword", "passfile", "service"})
            QVERIFY2(!m.contains(k), k);
        QCOMPARE(m.value("user"), m_papel->nome().toUtf8());
        QCOMPARE(m.value("password"), m_papel->senha().toUtf8());
        // The database name and sslmode still come from the terminal connection; only
        // application_name is replaced.
        QCOMPARE(m.value("dbname"), m_db->name().toUtf8());
        QCOMPARE(m.value("sslmode"), QByteArray("disable"));
        QCOMPARE(m.value("application_name"), QByteArray("pesagem_liberacao"));
    }
};

// Supplies main() with a QApplication, which the dialogs and key events need.
QTEST_MAIN(TstLogin)
#include "tst_login.moc"
