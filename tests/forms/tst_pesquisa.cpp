/*
 * Drives the shared search dialog TF_PesquisaGlobal5 over the forms_teste.produto table in a real
 * test database. Each test queues callbacks with ModalDriver::then, one per call to Open, and in
 * order. Each callback acts on the dialog while it is open modally: it picks a case radio button
 * and an operator, types the word, then reads the query's row count or SQL before closing the
 * dialog. Once Open returns, the test checks the returned value and what the callback recorded.
 * initTestCase builds the database once and sends Guard's exceptions into m_errors. init gives
 * every test a fresh dialog and an empty error list, and cleanup destroys the dialog.
 */
#include "ModalDriver.h"
#include "FormsFixture.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "forms/Guard.h"
#include "forms/QueryGrid.h"
#include "forms/TF_PesquisaGlobal5.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

// The shared search dialog over a real table.
class TstPesquisa : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    // Opened once in initTestCase and kept for the whole run; no test passes it anywhere
    // explicitly.
    std::unique_ptr<Database> m_db;
    // Recreated in init and reset in cleanup, so no state carries from one test to the next,
    // though it does carry between two Open calls within one test.
    std::unique_ptr<TF_PesquisaGlobal5> m_dlg;
    // Filled by the Guard handler with one description per exception, and cleared in init.
    QStringList m_errors;
    // ctid is the first column; the tests expect it to be hidden in the grid and left out of the
    // column choices, leaving codigo and descricao.
    const QString m_sql = QStringLiteral("select ctid, codigo, descricao from forms_teste.produto");

    // Dereferences m_dlg without a check, so it is only valid between init and cleanup.
    TF_PesquisaGlobal5& d() { return *m_dlg; }

    // Opens the dialog modally over m_sql in word-search mode. The result is the value the dialog
    // returns, which the tests expect to be invalid on cancel. order is passed to Open as given,
    // and is empty by default.
    QVariant open(const QString& order = {})
    {
        return d().Open(m_sql, 2, 3, 3, pgStyle::pgWordSearch, order);
    }

    void search(QRadioButton* caso, int op, const QString& word)
    {
        // Waits until the dialog is the active window, so the focus check and the key clicks below
        // reach it.
        QVERIFY(QTest::qWaitForWindowActive(&d()));
        caso->setChecked(true);
        // The operator is set by index; as the tests use them, 1 matches an ending (see the "%"
        // rows), 2 is the contains default and 3 is an equality (see "integer = 'abc'").
        d().ComboBox2->setCurrentIndex(op);
        // The dialog must put focus on the word field by itself; a real user's typing would land
        // there.
        QCOMPARE(QApplication::focusWidget(), d().Word_Search);
        QTest::keyClicks(d().Word_Search, word);
        // Return in the word field starts the search; with exactly one match the dialog also
        // closes by itself.
        QTest::keyClick(d().Word_Search, Qt::Key_Return);
    }

    // Tells whether a search condition is in force by looking for a line of the query's SQL that
    // starts with "WHERE ", the form of the condition lines checked in tst_sqlmarkers.
    bool hasCondition() const
    {
        for (const QString& line : m_dlg->QueryPesquisa.sql())
            if (line.startsWith(QLatin1String("WHERE ")))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        m_tdb = std::make_unique<TestDatabase>();
        // The fixture SQL creates and fills the table once for every test; wordsAreOnlyText
        // expects 6 rows to remain.
        m_tdb->exec(FormsFixtureSql);
        m_db = m_tdb->openMain();
        // The handler captures this, so errors raised in any test land in m_errors, where the
        // tests read what the dialog reported.
        Guard::setHandler([this](std::exception_ptr e) { m_errors << Guard::describe(e); });
    }

    void init()
    {
        m_errors.clear();
        m_dlg = std::make_unique<TF_PesquisaGlobal5>();
    }

    void cleanup() { m_dlg.reset(); }

    // A lower-case contains search for "FRALD" matches a single row, so the dialog chooses it
    // without OK. The callback also records the column choices, the default column and operator,
    // and whether column 0 is hidden.
    void oneMatchChoosesAtOnce()
    {
        // The global F_PesquisaGlobal5 must point at the dialog that init just created.
        QCOMPARE(F_PesquisaGlobal5, m_dlg.get());
        QStringList offered;
        bool rowIdHidden = false;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            for (int i = 0; i < d().ComboBox1->count(); ++i)
                offered << d().ComboBox1->itemText(i);
            QCOMPARE(d().ComboBox1->currentText(), QStringLiteral("descricao"));
            QCOMPARE(d().ComboBox2->currentText(), QStringLiteral("Contendo"));
            rowIdHidden = d().DBGrid1->isColumnHidden(0);
            search(d().RadioMinuscula, 2, "FRALD");
        });
        // Open yields 2 from the only matching row, even though the callback never pressed OK.
        QCOMPARE(open(), QVariant(2));
        QCOMPARE(driver.leftOpen, 0);
        QCOMPARE(offered, (QStringList{"codigo", "descricao"}));
        QVERIFY(rowIdHidden);
        QVERIFY(m_errors.isEmpty());
    }

    // "PiCaN" in lower-case mode matches rows written in any case. With two matches the dialog
    // stays open, and OK returns the current row of a list sorted by codigo.
    void containsInLowerCaseMatchesAnyCase()
    {
        int rows = 0;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            search(d().RadioMinuscula, 2, "PiCaN");
            rows = d().QueryPesquisa.recordCount();
            QVERIFY(d().isVisible());
            d().B_OK->click();
        });
        QCOMPARE(open("codigo"), QVariant(1));
        // If case were kept, no row would match, so 2 shows that both the column and the word were
        // folded.
        QCOMPARE(rows, 2); // "Picanha" and "PICANHA SUINA"
    }

    // Each row pairs an upper-case search with the value expected back (invalid when nothing
    // matches and the dialog is cancelled) and the row count after the search.
    void wordsAreOnlyText_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<int>("rows");
        // A single quote inside the word must be matched as text: one row contains "O 'ESP" once
        // upper-cased, and Open returns 4.
        QTest::newRow("quote") << 2 << "o 'esp" << QVariant(4) << 1;
        QTest::newRow("percent") << 1 << "100%" << QVariant(5) << 1;
        // An equality search for a word shaped like a second statement finds nothing; the row
        // count check in wordsAreOnlyText shows that no statement inside it ran.
        QTest::newRow("sql") << 3 << "x'; delete from forms_teste.produto; --" << QVariant() << 0;
        // LIKE's own characters are plain text: one row ends in "%", none in "_" or "\\".
        QTest::newRow("only percent") << 1 << "%" << QVariant(5) << 1;
        // None of the rows contain "_", so if it acted as a one-character wildcard it would match
        // every row.
        QTest::newRow("only underscore") << 1 << "_" << QVariant() << 0;
        // A trailing backslash must not escape anything after it or break the pattern; it matches
        // no row.
        QTest::newRow("trailing backslash") << 1 << "abc\\" << QVariant() << 0;
    }

    void wordsAreOnlyText()
    {
        QFETCH(int, op);
        QFETCH(QString, word);
        int rows = -1;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            search(d().RadioMaiuscula, op, word);
            rows = d().QueryPesquisa.recordCount();
            // A single match closes the dialog by itself, so Cancel is clicked only when it is
            // still up; in that case Open returns an invalid value.
            if (d().isVisible())
                d().B_Cancela->click();
        });
        QTEST(open(), "result");
        QTEST(rows, "rows");
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        // The table must still hold its 6 rows after every search, whatever the word was.
        Query count;
        count.setSql("select count(*) from forms_teste.produto");
        count.open();
        QCOMPARE(count.field(0).asInteger(), 6);
    }

    // With an empty word the search button is disabled, and Return neither closes the dialog nor
    // adds a condition; Escape then cancels it.
    void emptyWordCannotSearch()
    {
        bool enabled = true, stillOpen = false, searched = true;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            QVERIFY(QTest::qWaitForWindowActive(&d()));
            enabled = d().B_Localiza->isEnabled();
            QTest::keyClick(d().Word_Search, Qt::Key_Return);
            stillOpen = d().isVisible();
            searched = hasCondition();
            QTest::keyClick(d().Word_Search, Qt::Key_Escape);
        });
        QVERIFY(!open().isValid());
        QVERIFY(!enabled);
        QVERIFY(stillOpen);
        QVERIFY(!searched);
    }

    // Opens the same dialog object twice. The first opening searches and cancels; the second
    // checks that Open clears the condition, the word and the filtered rows.
    void cancelGivesNullAndTheNextOpenStartsClean()
    {
        int rowsAfterSearch = 0, rowsOnReopen = 0;
        bool conditionOnReopen = true;
        QString wordOnReopen = "x";
        ModalDriver driver;
        driver.then([&](QWidget*) {
            search(d().RadioMaiuscula, 2, "A");
            rowsAfterSearch = d().QueryPesquisa.recordCount();
            d().B_Cancela->click();
        });
        // The second callback serves the second Open; what it reads shows what Open resets.
        driver.then([&](QWidget*) {
            conditionOnReopen = hasCondition();
            rowsOnReopen = d().QueryPesquisa.recordCount();
            wordOnReopen = d().Word_Search->text();
            d().B_Cancela->click();
        });
        QVERIFY(!open().isValid());
        QVERIFY(!open().isValid());
        // Five of the six rows contain "A" once upper-cased; the reopened dialog shows all 6.
        QCOMPARE(rowsAfterSearch, 5);
        QVERIFY(!conditionOnReopen);
        QCOMPARE(rowsOnReopen, 6);
        QVERIFY(wordOnReopen.isEmpty());
    }

    // In pgSingle style the search panel and button are hidden. A click on a column title sorts by
    // that column, the grid keeps focus, and Return chooses the current row.
    void titleClickSortsAndAListOnlyDialogChoosesWithEnter()
    {
        bool panelHidden = false;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            QVERIFY(QTest::qWaitForWindowActive(&d()));
            panelHidden = !d().Panel1->isVisible() && !d().B_Localiza->isVisible();
            QHeaderView* h = d().DBGrid1->horizontalHeader();
            // Clicks 5 pixels into header section 2, the descricao column, since ctid is section 0
            // and codigo is section 1.
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 5, 5));
            QCOMPARE(QApplication::focusWidget(), d().DBGrid1);
            QTest::keyClick(d().DBGrid1, Qt::Key_Return);
        });
        // The list opens sorted by codigo; after the title click the current row is the first one
        // by descricao, and Open returns its text "Alcatra".
        QCOMPARE(d().Open(m_sql, 3, 2, 1, pgStyle::pgSingle, "codigo"), QVariant("Alcatra"));
        QVERIFY(panelHidden);
    }

    // An equality search of the integer column codigo for "abc" is rejected by the database. The
    // rejection must reach the Guard handler once, and the dialog must stay open rather than close
    // or return a value.
    void aRejectedSearchReachesTheErrorHandlerAndStaysOpen()
    {
        bool stillOpen = false;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            d().ComboBox1->setCurrentText("codigo");
            search(d().RadioIdentico, 3, "abc"); // integer = 'abc'
            stillOpen = d().isVisible();
            d().B_Cancela->click();
        });
        QVERIFY(!open().isValid());
        QVERIFY(stillOpen);
        // Exactly one error is reported, and its text must name the type that was involved.
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains("integer"), qPrintable(m_errors.first()));
    }
};

QTEST_MAIN(TstPesquisa)
#include "tst_pesquisa.moc"
