/*
 * Drives record and query screens against a test database. TF_ProdutoTeste binds three editors to
 * the produto columns and supplies insert, modify and delete statements, plus an OnCommit hook
 * that writes to log_gravacao. The record entry points NovoRegistro, AlteraRegistro,
 * ConsultaRegistro and ExcluiRegistro are run on the caller's query m_q. init reloads
 * FormsFixtureSql before every slot, which resets the six products and the no_update setting, and
 * routes Guard errors into m_errors. Modal screens are handled by ModalDriver steps, questions are
 * answered from ScopedScriptedMessages, and outcomes are checked in the tables, in m_q's state
 * and, once, from a second connection.
 */
#include "ModalDriver.h"
#include "FormsFixture.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Guard.h"
#include "forms/QueryGrid.h"
#include "forms/SqlMarkers.h"
#include "forms/TF_Consult_Form5.h"
#include "forms/TF_DetailGrid5.h"
#include "forms/TF_Erro.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <libpq-fe.h>

// A record screen as the module's screens derive one: its editors, its statements, its hook.
class TF_ProdutoTeste : public TF_DetailGrid5 {
public:
    TF_ProdutoTeste()
    {
        setWindowTitle("Produto");
        auto* l = new QVBoxLayout(body());
        edtCodigo = new QLineEdit(body());
        edtDescricao = new QLineEdit(body());
        memoObs = new QPlainTextEdit(body());
        gridLog = new QueryGrid(body());
        // The log grid is used for its read-only state, which follows the screen's mode.
        Q_Log.setSql("select texto from forms_teste.log_gravacao");
        gridLog->setQuery(&Q_Log);
        for (QWidget* w : QList<QWidget*>{edtCodigo, edtDescricao, memoObs, gridLog})
            l->addWidget(w);
        // Binds each editor to a column of the caller's query. FirstTabField is where focus lands
        // when a record opens, as the insert tests check.
        vincula(edtCodigo, "codigo");
        vincula(edtDescricao, "descricao");
        vincula(memoObs, "obs");
        FirstTabField = edtCodigo;
        Upd_Registro.InsertSQL = "insert into forms_teste.produto (codigo, descricao, obs) values (:codigo, :descricao, :obs)";
        // :old_codigo is the key as read, so a save that changes codigo still finds the row. For
        // example, editing 2 to 20 moves row 2 to 20.
        Upd_Registro.ModifySQL = "update forms_teste.produto set codigo = :codigo, descricao = :descricao, obs = :obs\n"
                                 " where codigo = :old_codigo";
        Upd_Registro.DeleteSQL = "delete from forms_teste.produto where codigo = :old_codigo";
        // Runs in the save's transaction. When the save is rolled back, its log row disappears
        // too, so log counts show whether a commit happened.
        OnCommit = [](bool deleting) {
            Query log;
            log.setSql("insert into forms_teste.log_gravacao values (:texto)");
            log.setParam("texto", deleting ? "excluido" : "gravado");
            log.execSql();
        };
    }
    QLineEdit* edtCodigo;
    QLineEdit* edtDescricao;
    QPlainTextEdit* memoObs;
    QueryGrid* gridLog;
    Query Q_Log;
};

class TF_ConsultaProdutos : public TF_Consult_Form5 {
public:
    TF_ConsultaProdutos()
    {
        Q_Produto.setSql("select codigo, descricao from forms_teste.produto");
        grid = new QueryGrid(body());
        grid->setQuery(&Q_Produto);
        (new QVBoxLayout(body()))->addWidget(grid);
        // Header clicks reach CliqueTitulo, which reorders and reopens Q_Produto, as
        // titleClickSortsTheConsultGrid checks.
        ligaCliqueTitulo(grid);
    }
    Query Q_Produto;
    QueryGrid* grid;
};

class TstDetailGrid : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<Database> m_db;
    QStringList m_errors;
    // The query the record screens edit. It is reopened and positioned by openAt in each slot.
    Query m_q; // the caller's query

    QVariant scalar(const QString& sql)
    {
        Query q;
        q.setSql(sql);
        q.open();
        // Returns the first column of the first row; every use here is a count or a single
        // descriptive value.
        return q.field(0).value();
    }

    void openAt(int codigo)
    {
        m_q.setSql("select codigo, descricao, obs from forms_teste.produto order by codigo");
        m_q.open();
        // Walks m_q to the product with that code. With no match it stops at eof.
        while (!m_q.eof() && m_q.field("codigo").asInteger() != codigo)
            m_q.next();
    }

    static void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        // Return acts as Tab and ends the edit, so the typed text reaches the bound field before
        // any button is clicked.
        QTest::keyClick(e, Qt::Key_Return); // Enter as Tab ends the edit
    }

private slots:
    void initTestCase()
    {
        m_tdb = std::make_unique<TestDatabase>();
        m_db = m_tdb->openMain();
    }

    void init()
    {
        m_tdb->exec(FormsFixtureSql);
        m_tdb->exec("delete from forms_teste.log_gravacao");
        // m_db is one session for all slots, and readOnlyModeForAnOperatorWithoutTheUpdateRight
        // sets no_update to 1. The reset keeps that from leaking into later slots.
        m_db->execDirect("set korva.no_update = '0'");
        m_errors.clear();
        // Errors caught by Guard are described and collected instead of shown, so slots can
        // compare the exact messages.
        Guard::setHandler([this](std::exception_ptr e) { m_errors << Guard::describe(e); });
    }

    void excluiRegistro_data()
    {
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<int>("retorno");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        using A = MessageService::Answer;
        // Without a question, the retorno argument alone decides and no message appears. When
        // asked, the scripted answer decides. For example, "asked, no" keeps product 3 despite
        // retorno Yes.
        QTest::newRow("no question, yes") << false << int(A::Yes) << int(A::No) << true;
        QTest::newRow("no question, other") << false << int(A::No) << int(A::Yes) << false;
        QTest::newRow("asked, yes") << true << int(A::No) << int(A::Yes) << true;
        QTest::newRow("asked, no") << true << int(A::Yes) << int(A::No) << false;
    }

    void excluiRegistro()
    {
        QFETCH(bool, pergunta);
        QFETCH(int, retorno);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        ScopedScriptedMessages msgs;
        msgs->answers << MessageService::Answer(answer);
        openAt(3);
        TF_ProdutoTeste f;
        f.ExcluiRegistro(m_q, pergunta, MessageService::Answer(retorno));
        QCOMPARE(msgs->texts(), pergunta ? QStringList{"Deseja excluir registro?"} : QStringList{});
        QCOMPARE(scalar("select count(*) from forms_teste.produto where codigo = 3").toInt(), deleted ? 0 : 1);
        QCOMPARE(scalar("select count(*) from forms_teste.log_gravacao where texto = 'excluido'").toInt(), deleted ? 1 : 0);
        // m_q has one row fewer after a deletion (6 becomes 5), so the caller's query reflects the
        // removal.
        QCOMPARE(m_q.recordCount(), deleted ? 5 : 6);
        QVERIFY(!m_db->inTransaction());
    }

    void readOnlyModeForAnOperatorWithoutTheUpdateRight()
    {
        ScopedScriptedMessages msgs;
        // With no_update at 1 the screen opens read-only: Novo and Grava are off, Sair stays on,
        // and the log grid is read-only. Typing and Esc then leave both the query and the table
        // unchanged, with no question asked.
        m_db->execDirect("set korva.no_update = '1'");
        openAt(2);
        TF_ProdutoTeste f;
        const bool novoBefore = f.B_Novo->isEnabled();
        ModalDriver driver;
        driver.then([&](QWidget*) {
            QVERIFY(QTest::qWaitForWindowActive(&f));
            QVERIFY(!f.B_Novo->isEnabled() && !f.B_Grava->isEnabled());
            QVERIFY(!f.Novo1->isEnabled() && !f.Grava1->isEnabled());
            QVERIFY(f.B_Sair->isEnabled() && f.Sair1->isEnabled());
            QVERIFY(f.gridLog->isReadOnly());
            QCOMPARE(f.edtDescricao->text(), QStringLiteral("Fraldinha"));
            type(f.edtDescricao, "Outra");
            QTest::keyClick(f.edtCodigo, Qt::Key_Escape);
        });
        f.AlteraRegistro(m_q);
        QCOMPARE(driver.leftOpen, 0);
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(m_q.state(), Query::State::Browse);
        QCOMPARE(m_q.field("descricao").asString(), QStringLiteral("Fraldinha"));
        QCOMPARE(scalar("select descricao from forms_teste.produto where codigo = 2").toString(), QStringLiteral("Fraldinha"));

        // The next insert gives everything back.
        m_db->execDirect("set korva.no_update = '0'");
        driver.then([&](QWidget*) {
            QVERIFY(f.B_Grava->isEnabled() && f.Grava1->isEnabled());
            QCOMPARE(f.B_Novo->isEnabled(), novoBefore);
            QVERIFY(!f.gridLog->isReadOnly());
            f.B_Sair->click();
        });
        f.NovoRegistro(m_q);
        QCOMPARE(driver.leftOpen, 0);
    }

    void closingAnInsertWithoutTypingAsksNothing()
    {
        ScopedScriptedMessages msgs;
        openAt(1);
        TF_ProdutoTeste f;
        QWidget* focused = nullptr;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            QVERIFY(QTest::qWaitForWindowActive(&f));
            focused = QApplication::focusWidget();
            QTest::keyClick(f.edtCodigo, Qt::Key_Escape);
        });
        f.NovoRegistro(m_q);
        QCOMPARE(driver.leftOpen, 0);
        QCOMPARE(focused, f.edtCodigo);
        QVERIFY(msgs->shown.isEmpty());
        // Closing an untouched insert asks nothing and drops it, so m_q is back in Browse with its
        // six rows.
        QCOMPARE(m_q.state(), Query::State::Browse);
        QCOMPARE(m_q.recordCount(), 6);
    }

    void cancelToTheClosingQuestionKeepsTheData()
    {
        ScopedScriptedMessages msgs;
        openAt(1);
        TF_ProdutoTeste f;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            QVERIFY(QTest::qWaitForWindowActive(&f));
            type(f.edtCodigo, "10");
            type(f.edtDescricao, "Cupim");
            // Cancel to the save question keeps the screen open with the typed data still in the
            // Insert. The second close, answered No, discards it, which gives two YesNoCancel
            // confirmations and no row 10.
            msgs->answers << MessageService::Answer::Cancel;
            f.B_Sair->click();
            QVERIFY(f.isVisible());
            QCOMPARE(f.edtDescricao->text(), QStringLiteral("Cupim"));
            QCOMPARE(m_q.state(), Query::State::Insert);
            QCOMPARE(m_q.field("descricao").asString(), QStringLiteral("Cupim"));
            msgs->answers << MessageService::Answer::No;
            f.B_Sair->click();
        });
        f.NovoRegistro(m_q);
        QCOMPARE(driver.leftOpen, 0);
        QCOMPARE(msgs->texts(), (QStringList{"Dados alterados. Deseja gravar o registro?",
                                             "Dados alterados. Deseja gravar o registro?"}));
        QCOMPARE(msgs->shown.first().kind, MessageService::Kind::Confirmation);
        QCOMPARE(msgs->shown.first().buttons, MessageService::Buttons::YesNoCancel);
        QCOMPARE(scalar("select count(*) from forms_teste.produto where codigo = 10").toInt(), 0);
        QCOMPARE(m_q.recordCount(), 6);
    }

    void aFailingSaveRollsBackAndKeepsTheData()
    {
        ScopedScriptedMessages msgs;
        // Errors now open TF_Erro modally, so the second driver step deals with that dialog.
        // driver.shown then lists both screens in order.
        installErrorDialogAsGuardHandler();
        openAt(2);
        TF_ProdutoTeste f;
        TF_Erro erro;
        QString technical;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            QVERIFY(QTest::qWaitForWindowActive(&f));
            // Code 1 already exists, so the save hits a duplicate key. It is rolled back with no
            // log row, and the screen stays in Edit with the typed 1. Saving 20 then moves product
            // 2 to 20 and logs once.
            type(f.edtCodigo, "1"); // taken
            f.B_Grava->click();     // shows the error dialog (next step)
            QVERIFY(f.isVisible());
            QCOMPARE(f.edtCodigo->text(), QStringLiteral("1"));
            QCOMPARE(m_q.state(), Query::State::Edit);
            QCOMPARE(m_q.field("codigo").asString(), QStringLiteral("1"));
            QVERIFY(!m_db->inTransaction());
            QCOMPARE(scalar("select count(*) from forms_teste.log_gravacao").toInt(), 0);
            type(f.edtCodigo, "20");
            f.B_Grava->click();
        });
        driver.then([&](QWidget*) {
            technical = erro.sMensagemTecnica;
            erro.SpeedButton1->click();
        });
        f.AlteraRegistro(m_q);
        Guard::setHandler({});
        QCOMPARE(driver.shown, (QStringList{"TF_DetailGrid5", "TF_Erro"}));
        QCOMPARE(driver.leftOpen, 0);
        QVERIFY2(technical.contains("duplicate key"), qPrintable(technical));
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(scalar("select descricao from forms_teste.produto where codigo = 20").toString(), QStringLiteral("Fraldinha"));
        QCOMPARE(scalar("select count(*) from forms_teste.produto where codigo = 2").toInt(), 0);
        QCOMPARE(scalar("select count(*) from forms_teste.log_gravacao").toInt(), 1);
    }

    void novoWritesAndStartsAnotherInTheCallersTransaction()
    {
        ScopedScriptedMessages msgs;
        openAt(1);
        // A transaction the caller opened is committed with the record.
        m_db->startTransaction();
        Query caller;
        caller.setSql("insert into forms_teste.log_gravacao values ('chamador')");
        caller.execSql();
        TF_ProdutoTeste f;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            QVERIFY(QTest::qWaitForWindowActive(&f));
            type(f.edtCodigo, "11");
            type(f.edtDescricao, "Acem");
            // Novo saves 11 and starts a fresh insert, with the editors cleared and focus on
            // edtCodigo. Ctrl+S then saves 12 with a two-line memo.
            f.B_Novo->click();
            QVERIFY(f.isVisible());
            QVERIFY(f.edtCodigo->text().isEmpty());
            QCOMPARE(QApplication::focusWidget(), f.edtCodigo);
            QCOMPARE(m_q.state(), Query::State::Insert);
            type(f.edtCodigo, "12");
            type(f.edtDescricao, "Paleta");
            f.memoObs->setFocus();
            QTest::keyClicks(f.memoObs, "linha 1");
            QTest::keyClick(f.memoObs, Qt::Key_Return); // a memo keeps its Enter
            QCOMPARE(QApplication::focusWidget(), f.memoObs);
            QTest::keyClicks(f.memoObs, "linha 2");
            QTest::keyClick(f.memoObs, Qt::Key_S, Qt::ControlModifier); // Grava1
        });
        f.NovoRegistro(m_q);
        QCOMPARE(driver.leftOpen, 0);
        QVERIFY(m_errors.isEmpty());
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(!m_db->inTransaction());
        PGconn* other = m_tdb->connect();
        // Reading from a separate connection sees only committed data. The result is "codigo:obs"
        // for the new products, then '|', then the log texts sorted.
        PGresult* r = PQexec(other, "select string_agg(codigo || ':' || coalesce(obs, ''), ',' order by codigo)"
                                    " || '|' || (select string_agg(texto, ',' order by texto) from forms_teste.log_gravacao)"
                                    " from forms_teste.produto where codigo > 10");
        const QString seen = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        PQfinish(other);
        QCOMPARE(seen, QStringLiteral("11:,12:linha 1\nlinha 2|chamador,gravado,gravado"));
    }

    void viewModeDisablesSavingAndGivesItBack()
    {
        ScopedScriptedMessages msgs;
        openAt(4);
        TF_ProdutoTeste f;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            QVERIFY(QTest::qWaitForWindowActive(&f));
            // View mode turns off Grava, Novo and Grava1 while it is open. After closing, all four
            // actions are enabled again.
            QVERIFY(!f.B_Grava->isEnabled() && !f.B_Novo->isEnabled() && !f.Grava1->isEnabled());
            QCOMPARE(f.edtDescricao->text(), QStringLiteral("Peito 'Especial'"));
            QTest::keyClick(f.edtCodigo, Qt::Key_Escape);
        });
        f.ConsultaRegistro(m_q);
        QCOMPARE(driver.leftOpen, 0);
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(f.B_Grava->isEnabled() && f.B_Novo->isEnabled() && f.Grava1->isEnabled() && f.Novo1->isEnabled());
    }

    void titleClickSortsTheConsultGrid()
    {
        TF_ConsultaProdutos c;
        c.Q_Produto.open();
        c.grid->refresh();
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QHeaderView* h = c.grid->horizontalHeader();
        auto click = [&](int section) {
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(section) + 5, 5));
        };
        // Clicking column 1 appends the Where and OrderBy markers and an ORDER BY on descricao, so
        // Alcatra comes first. Clicking column 0 replaces that clause, so the list stays at four
        // entries and Picanha leads.
        click(1);
        QCOMPARE(c.Q_Produto.sql().mid(1), (QStringList{SqlMarkers::Where, SqlMarkers::OrderBy, "ORDER BY \"descricao\""}));
        QCOMPARE(c.grid->model()->index(0, 1).data().toString(), QStringLiteral("Alcatra"));
        click(0);
        QCOMPARE(c.Q_Produto.sql().size(), 4);
        QCOMPARE(c.Q_Produto.sql().last(), QStringLiteral("ORDER BY \"codigo\""));
        QCOMPARE(c.grid->model()->index(0, 1).data().toString(), QStringLiteral("Picanha"));
        QVERIFY(m_errors.isEmpty());

        // A reopen that fails reaches the error handler, with the normal cursor back.
        c.Q_Produto.sql()[0] = "select codigo, 1/0 as z from forms_teste.produto";
        Guard::run([&] { c.CliqueTitulo(c.grid, 0); });
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Another terminal changed or removed the record since it was read: a save that touches no
    // row is a failure ("Update failed"), rolled back, with the operator's data kept.
    void aSaveThatTouchesNoRowFails()
    {
        ScopedScriptedMessages msgs;
        openAt(2);
        TF_ProdutoTeste f;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            QVERIFY(QTest::qWaitForWindowActive(&f));
            // Another connection renumbers 2 to 30. The update's condition on the old code 2 then
            // matches no row, and the save reports "Update failed".
            m_tdb->exec("update forms_teste.produto set codigo = 30 where codigo = 2");
            type(f.edtDescricao, "Fraldinha nova");
            f.B_Grava->click();
            QVERIFY(f.isVisible());
            QCOMPARE(m_errors, QStringList{QStringLiteral("Update failed")});
            QCOMPARE(m_q.state(), Query::State::Edit);
            QCOMPARE(m_q.field("descricao").asString(), QStringLiteral("Fraldinha nova"));
            QCOMPARE(f.edtDescricao->text(), QStringLiteral("Fraldinha nova"));
            QVERIFY(!m_db->inTransaction());
            msgs->answers << MessageService::Answer::No;
            f.B_Sair->click();
        });
        f.AlteraRegistro(m_q);
        QCOMPARE(driver.leftOpen, 0);
        QCOMPARE(scalar("select descricao from forms_teste.produto where codigo = 30").toString(), QStringLiteral("Fraldinha"));
        QCOMPARE(scalar("select count(*) from forms_teste.log_gravacao").toInt(), 0); // OnCommit rolled back too

        // The same for a deletion of a record already gone.
        openAt(3);
        // The deletion runs outside Guard, so the ModuleError reaches the test directly. m_q stays
        // on product 3, no transaction remains, and nothing is logged.
        m_tdb->exec("delete from forms_teste.produto where codigo = 3");
        QVERIFY_THROWS_EXCEPTION(ModuleError, f.ExcluiRegistro(m_q, false, MessageService::Answer::Yes));
        QVERIFY(!m_db->inTransaction());
        QCOMPARE(m_q.field("codigo").asInteger(), 3);
        QCOMPARE(scalar("select count(*) from forms_teste.log_gravacao").toInt(), 0);
    }
};

QTEST_MAIN(TstDetailGrid)
#include "tst_detailgrid.moc"
