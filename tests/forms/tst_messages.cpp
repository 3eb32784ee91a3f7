/*
 * Tests the error dialog TF_Erro, the big message forms and the error sound against a PostgreSQL
 * test database seeded once from FormsFixtureSql. Modal forms are handled by ModalDriver:
 * callbacks queued with then() inspect and close each modal as it opens, and driver.shown records
 * the form names in order. Before every test, init zeroes the fixture's accounting flags and
 * empties the inconsistency table, because several tests check that Translate leaves zerado at 1
 * and that table empty. Message helpers are exercised both through the widget service and through
 * ScriptedMessages, which records messages instead of showing them.
 */
#include "ModalDriver.h"
#include "FormsFixture.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Guard.h"
#include "forms/SomErro.h"
#include "forms/TF_Erro.h"
#include "forms/TF_Mensagem.h"
#include "forms/TF_ProcessarContabilizacaoInconsistencia.h"
#include "forms/QueryGrid.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSoundEffect>
#include <QToolButton>
#include <QtTest>
#include <libpq-fe.h>

// The error dialog, the big messages and the sound.
class TstMessages : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    // Kept open for the whole test case. translateRecoversAnAbortedTransaction starts a
    // transaction on it and checks its state.
    std::unique_ptr<Database> m_db;

    // Runs one query with no parameters and returns the first field of its first row. It reads
    // fixture counters after Translate.
    QVariant scalar(const QString& sql)
    {
        Query q;
        q.setSql(sql);
        q.open();
        return q.field(0).value();
    }

private slots:
    void initTestCase()
    {
        m_tdb = std::make_unique<TestDatabase>();
        m_tdb->exec(FormsFixtureSql);
        m_db = m_tdb->openMain();
        // Points the error sound at a file that does not exist. missingSoundFileBeepsWithoutError
        // checks that such a path leaves the player without a source.
        DefineCaminhoSomErro(QStringLiteral("/nonexistent/Erro.wav"));
    }

    void init()
    {
        // Runs before each test function and each data row, so every row starts with a_gravar and
        // zerado at 0 and no recorded inconsistencies.
        m_tdb->exec("update forms_teste.contabil set a_gravar = 0, zerado = 0;"
                    "delete from korva_fis.inconsistencia_contabilizacao;");
    }

    void translateShowsTheServersTextAndKeepsTheTechnicalOne()
    {
        TF_Erro erro;
        QString shown;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            shown = erro.Memo1->toPlainText();
            // Waits for the dialog to be the active window so the key press reaches it.
            QVERIFY(QTest::qWaitForWindowActive(&erro));
            QTest::keyClick(erro.Memo1, Qt::Key_Return); // Fechar
        });
        // Expected: the shown text prefixes the server message with "Operação recusada: ", while
        // sMensagemTecnica keeps the raw text.
        erro.Translate(nullptr, std::make_exception_ptr(DbError("duplicate key value violates unique constraint")));
        QCOMPARE(driver.shown, QStringList{"TF_Erro"});
        QCOMPARE(driver.leftOpen, 0);
        QCOMPARE(shown, QStringLiteral("Operação recusada: duplicate key value violates unique constraint"));
        QCOMPARE(erro.sMensagemTecnica, QStringLiteral("duplicate key value violates unique constraint"));

        // The copy action joins both texts under two headers, shown text first, separated by a
        // blank line.
        erro.Copiarinformaestcnicas1->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("****** Mensagem Exibida ******\n"
                                "Operação recusada: duplicate key value violates unique constraint\n\n"
                                "****** Mensagem Técnica ******\n"
                                "duplicate key value violates unique constraint"));
    }

    void translateRecoversAnAbortedTransaction()
    {
        // A guarded handler failing inside a transaction leaves PostgreSQL refusing statements.
        m_db->startTransaction();
        // The division fails on the server and the DbError is swallowed here, leaving the
        // transaction in the aborted state that Translate must handle.
        try {
            Query bad;
            bad.setSql("select 1/0");
            bad.open();
        } catch (const DbError&) {
        }
        TF_Erro erro;
        ModalDriver driver;
        driver.then([&](QWidget*) { erro.SpeedButton1->click(); });
        erro.Translate(nullptr, QStringLiteral("division by zero"));
        QVERIFY(erro.Memo1->toPlainText().endsWith("division by zero"));
        // Translate is expected to end the aborted transaction, so none is still open afterwards.
        QVERIFY(!m_db->inTransaction());
    }

    void accountingErrorsShowTheInconsistenciesAndAlwaysReset_data()
    {
        QTest::addColumn<int>("recorded");
        QTest::addColumn<QStringList>("screens");
        QTest::newRow("nothing recorded") << 0 << QStringList{};
        QTest::newRow("two recorded") << 2 << QStringList{"TF_ProcessarContabilizacaoInconsistencia"};
    }

    void accountingErrorsShowTheInconsistenciesAndAlwaysReset()
    {
        QFETCH(int, recorded);
        // With a_gravar 0 no inconsistency screen is expected; with 2, the screen opens showing
        // two grid rows.
        m_tdb->exec(QByteArray("update forms_teste.contabil set a_gravar = ") + QByteArray::number(recorded));
        int rowsShown = -1;
        ModalDriver driver;
        // Only the row with recordings opens a modal, so the cast only ever meets the
        // inconsistency screen.
        driver.then([&](QWidget* w) {
            rowsShown = static_cast<TF_ProcessarContabilizacaoInconsistencia*>(w)->DBGrid1->model()->rowCount();
            static_cast<TF_ProcessarContabilizacaoInconsistencia*>(w)->B_Sair->click();
        });
        TF_Erro erro;
        // State KC001 with the CTB_ONLINE text is the accounting error. In both rows the table
        // must end empty and zerado at 1.
        erro.Translate(nullptr, std::make_exception_ptr(DbError(QStringLiteral("CTB_ONLINE: lançamento sem conta"), QStringLiteral("KC001"))));
        QTEST(driver.shown, "screens");
        if (recorded)
            QCOMPARE(rowsShown, recorded);
        QCOMPARE(scalar("select count(*) from korva_fis.inconsistencia_contabilizacao").toInt(), 0);
        QCOMPARE(scalar("select zerado from forms_teste.contabil").toInt(), 1);
    }

    void accountingResetRunsWhenShowingFails()
    {
        m_tdb->exec("update forms_teste.contabil set a_gravar = 1");
        // The hook replaces showing any modal with a throw, so Translate fails while showing. The
        // counts below check that the reset still ran.
        auto previous = ModalRunner::setHook([](QWidget*) -> int { throw ModuleError("sem tela"); });
        TF_Erro erro;
        QVERIFY_THROWS_EXCEPTION(ModuleError, erro.Translate(nullptr, std::make_exception_ptr(DbError(QStringLiteral("CTB_ONLINE"), QStringLiteral("KC001")))));
        // Puts back the hook returned by the first setHook call.
        ModalRunner::setHook(previous);
        QCOMPARE(scalar("select count(*) from korva_fis.inconsistencia_contabilizacao").toInt(), 0);
        QCOMPARE(scalar("select zerado from forms_teste.contabil").toInt(), 1);
    }

    // A held row, a timeout and a lost session show fixed words without asking the server
    // (which could not answer for a lost session); the server's own text stays technical.
    void fixedTextsNeedNoServer_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lock") << "55P03" << "Registro em uso por outro terminal";
        QTest::newRow("timeout") << "57014" << "Servidor não respondeu";
        QTest::newRow("terminated") << "57P01" << "Conexão com o servidor perdida";
        QTest::newRow("lost") << "08006" << "Conexão com o servidor perdida";
    }
    void fixedTextsNeedNoServer()
    {
        QFETCH(QString, state);
        QFETCH(QString, shown);
        // Built directly from the SQLSTATE and a fixed text, with no query run.
        const DbError err = DbError::forKind(DbError::kindOf(state), state, QStringLiteral("texto do servidor"));
        TF_Erro erro;
        QString memo;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            memo = erro.Memo1->toPlainText();
            erro.SpeedButton1->click();
        });
        erro.Translate(nullptr, std::make_exception_ptr(err));
        QCOMPARE(driver.shown, QStringList{"TF_Erro"});
        QVERIFY2(memo.startsWith(shown), qPrintable(memo)); // not "Operação recusada: ..." from the server
        // Both the server's text and the state are expected in the technical message.
        QVERIFY(erro.sMensagemTecnica.contains(QStringLiteral("texto do servidor")));
        QVERIFY(erro.sMensagemTecnica.contains(state));
    }

    // Only the accounting routine's own state opens the inconsistencies: a search word that a
    // server error merely quotes does not, and emptying the list leaves other terminals' rows.
    void accountingNeedsTheRoutinesState()
    {
        // A second libpq connection stands for another terminal. Its row must survive the reset.
        PGconn* outra = m_tdb->connect();
        PQclear(PQexec(outra, "insert into korva_fis.inconsistencia_contabilizacao (codigo_empresa, chave, especie) "
                              "values (2, 'OUTRA', 'NF')"));
        m_tdb->exec("update forms_teste.contabil set a_gravar = 2");
        // Returns the exception the query throws, or a null exception_ptr if the query succeeds.
        auto falha = [](const QString& sql, const QString& palavra) {
            try {
                Query q;
                q.setSql(sql);
                q.setParam(QStringLiteral("w"), palavra);
                q.open();
            } catch (...) {
                return std::current_exception();
            }
            return std::exception_ptr();
        };
        // Casting the word to integer fails with a server message that quotes CTB_ONLINE. Still,
        // only TF_Erro may open, and zerado must stay 0.
        const std::exception_ptr busca = falha(QStringLiteral("select cast(:w as integer)"), QStringLiteral("CTB_ONLINE"));
        QVERIFY(busca);
        QVERIFY(Guard::describe(busca).contains(QStringLiteral("CTB_ONLINE")));
        TF_Erro erro;
        ModalDriver driver;
        driver.then([&](QWidget*) { erro.SpeedButton1->click(); });
        erro.Translate(nullptr, busca);
        QCOMPARE(driver.shown, QStringList{"TF_Erro"});
        QCOMPARE(scalar("select zerado from forms_teste.contabil").toInt(), 0);

        // Expected to fail with the accounting routine's own state, which opens the
        // inconsistencies and resets them afterwards.
        const std::exception_ptr contabil = falha(QStringLiteral("select korva_fis.pkg_inconsistencia_contabil_erro(:w)"),
                                                  QStringLiteral("lançamento sem conta"));
        QVERIFY(contabil);
        int linhas = -1;
        driver.then([&](QWidget* w) {
            linhas = static_cast<TF_ProcessarContabilizacaoInconsistencia*>(w)->DBGrid1->model()->rowCount();
            static_cast<TF_ProcessarContabilizacaoInconsistencia*>(w)->B_Sair->click();
        });
        erro.Translate(nullptr, contabil);
        QCOMPARE(driver.shown, (QStringList{"TF_Erro", "TF_ProcessarContabilizacaoInconsistencia"}));
        QCOMPARE(linhas, 2); // this session's two, not the other terminal's
        QCOMPARE(scalar("select zerado from forms_teste.contabil").toInt(), 1);
        // Counted over the other connection: the other terminal's row is expected to remain as the
        // only one.
        PGresult* r = PQexec(outra, "select count(*) from korva_fis.inconsistencia_contabilizacao");
        QCOMPARE(QByteArray(PQgetvalue(r, 0, 0)), QByteArray("1"));
        PQclear(r);
        PQfinish(outra);
    }

    void guardHandlerReachesTheErrorDialog()
    {
        TF_Erro erro;
        // Constructing TF_Erro is expected to make it the global F_Erro.
        QCOMPARE(F_Erro, &erro);
        installErrorDialogAsGuardHandler();
        ModalDriver driver;
        driver.then([&](QWidget*) { erro.SpeedButton1->click(); });
        Guard::run([] { throw ModuleError("Balança desconectada"); });
        // Clears the handler so later Guard::run calls do not reach the dialog.
        Guard::setHandler({});
        QCOMPARE(driver.shown, QStringList{"TF_Erro"});
        QCOMPARE(erro.sMensagemTecnica, QStringLiteral("Balança desconectada"));
    }

    void emptyPanelCaptionKeepsTheLinePanel()
    {
        TF_Mensagem m;
        // Only lblPnlMsg gets text and Panel1 has no caption, so the lines panel is expected
        // visible and Panel1 hidden.
        m.lblPnlMsg->setText("Caixa já lida");
        bool linesVisible = false, panelVisible = true;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            linesVisible = m.pnlMsgLinhas->isVisible();
            panelVisible = m.Panel1->isVisible() && !m.pnlMsgLinhas->isVisible();
            // F5 closes the form; the Accepted result below confirms it.
            QTest::keyClick(&m, Qt::Key_F5);
        });
        QCOMPARE(ModalRunner::exec(&m), int(QDialog::Accepted));
        QVERIFY(linesVisible);
        QVERIFY(!panelVisible);
        // Expected fixed size 760x222, frameless and on top.
        QCOMPARE(m.size(), QSize(760, 222));
        QVERIFY(m.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(m.windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void captionShowsTheMessagePanel()
    {
        TF_Mensagem m;
        // With a caption, Panel1 shows instead of the lines panel, at the given 20-point size in
        // dark red.
        m.preparaMensagem("Peso fora do limite", 20, true);
        bool linesHidden = false;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            linesHidden = !m.pnlMsgLinhas->isVisible() && m.Panel1->isVisible();
            m.SpeedButton3->click(); // Não
        });
        QCOMPARE(ModalRunner::exec(&m), int(QDialog::Rejected));
        QVERIFY(linesHidden);
        QCOMPARE(m.Panel1->font().pointSize(), 20);
        QCOMPARE(m.Panel1->palette().color(QPalette::WindowText), QColor(191, 0, 0));
    }

    void productionServiceShowsBigMessagesInTheirForms()
    {
        // The returned previous service is reinstalled after both calls.
        auto previous = MessageService::install(nullptr); // the widget service
        QString caption;
        int size = 0;
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            auto* m = static_cast<TF_Mensagem*>(w);
            caption = m->Panel1->text();
            size = m->Panel1->font().pointSize();
            m->SpeedButton2->click(); // Sim
        });
        // Second callback, for the second modal: it expects the label trimmed of its spaces and
        // btnSim hidden, then closes with Ok.
        driver.then([&](QWidget* w) {
            QCOMPARE(static_cast<TF_MensagemPadrao*>(w)->lblMsg->text(), QStringLiteral("Leitura concluída"));
            QVERIFY(!static_cast<TF_MensagemPadrao*>(w)->btnSim->isVisibleTo(w));
            static_cast<TF_MensagemPadrao*>(w)->btnOk->click();
        });
        const bool yes = Msg::bigConfirm("Confirma a pesagem?", 27);
        ExibirMensagemPadrao("  Leitura concluída ", 18, true);
        MessageService::install(std::move(previous));
        QVERIFY(yes);
        QCOMPARE(caption, QStringLiteral("Confirma a pesagem?"));
        QCOMPARE(size, 27);
        QCOMPARE(driver.shown, (QStringList{"TF_Mensagem", "TF_MensagemPadrao"}));
    }

    void helpersGoThroughTheMessageService()
    {
        // For this scope, messages are recorded instead of shown; texts and shown keep them in
        // call order.
        ScopedScriptedMessages msgs;
        ExibirMensagemLinhas("Etiqueta inválida", 15);
        ExibirMensagemPadrao("Pallet completo", 20, false);
        Msg::advertencia("Porta COM1 não encontrada");
        QCOMPARE(msgs->texts(), (QStringList{"Etiqueta inválida", "Pallet completo", "Porta COM1 não encontrada"}));
        QCOMPARE(msgs->shown.at(0).fontSize, 15);
        QCOMPARE(msgs->shown.at(1).fontSize, 20);
        // Msg::advertencia is expected to use this caption.
        QCOMPARE(msgs->shown.at(2).caption, QStringLiteral(".:: Advertência ::."));
    }

    void missingSoundFileBeepsWithoutError()
    {
        TF_Mensagem m;
        m.arquivoSom = QStringLiteral("/nonexistent/Erro.wav");
        m.SomErro(); // no exception, no message
        // The missing file leaves the player with no source.
        QVERIFY(m.PlayerErro->source().isEmpty());
        // The sound file in the resources exists.
        QVERIFY(QFile::exists(QStringLiteral(":/forms/sounds/Erro.wav"))); // the shipped default
    }
};

QTEST_MAIN(TstMessages)
#include "tst_messages.moc"
