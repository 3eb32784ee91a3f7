/*
 * Exercises the behaviour that the base screens give their derived screens. TelaTeste and
 * FiltroTeste build small bodies on the query and filter bases, and each slot shows one, drives
 * keys or clicks through QTest, and checks focus, visibility, texts or enabled state. The rules
 * checked are these: Enter moves like Tab, a memo keeps Enter only in a single form, grids step by
 * column, and Esc closes only through a usable Sair. The filter is run modally through
 * ModalDriver, and HabilitaControles and a live language switch are checked on their own. Each
 * slot builds its screens on the stack. The active language is global and is left at 1 by the last
 * slot.
 */
#include "ModalDriver.h"
#include "forms/HabilitaControles.h"
#include "forms/LanguageDispatcher.h"
#include "forms/TF_Consult_Form5.h"
#include "forms/TF_DetailGrid5.h"
#include "forms/TFilter5.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

// A query screen as derived screens build one: three fields, a memo and a grid.
class TelaTeste : public TF_Consult_Form5 {
public:
    // The widget order defines the Enter/Tab sequence checked below: the three edits, then the
    // memo, then the grid.
    TelaTeste()
    {
        setWindowTitle("Tela de teste");
        auto* l = new QVBoxLayout(body());
        for (const char* name : {"edtCodigo", "edtNome", "edtCidade"}) {
            auto* e = new QLineEdit(body());
            e->setObjectName(name);
            l->addWidget(e);
            edits << e;
        }
        memo = new QPlainTextEdit(body());
        l->addWidget(memo);
        grid = new QTableView(body());
        model.setRowCount(2);
        model.setColumnCount(3);
        grid->setModel(&model);
        l->addWidget(grid);
        // Counts the end of edits on edtNome only. localizarEndsThePendingEdit expects exactly one
        // after typing there and clicking Localiza.
        connect(edits[1], &QLineEdit::editingFinished, this, [this] { ++editsFinished; });
    }
    QList<QLineEdit*> edits;
    QPlainTextEdit* memo;
    QTableView* grid;
    QStandardItemModel model;
    int editsFinished = 0;
};

// The last edit sits after the memo, so Enter in the filter's memo has a next field to move to.
class FiltroTeste : public TFilter5 {
public:
    FiltroTeste()
    {
        auto* l = new QVBoxLayout(body());
        edit = new QLineEdit(body());
        memo = new QPlainTextEdit(body());
        last = new QLineEdit(body());
        l->addWidget(edit);
        l->addWidget(memo);
        l->addWidget(last);
    }
    QLineEdit* edit;
    QPlainTextEdit* memo;
    QLineEdit* last;
};

class TstBaseForms : public QObject {
    Q_OBJECT

    static void showActive(QWidget* w)
    {
        // Focus and key checks need an active window. A QVERIFY here ends only this helper, not
        // the calling slot.
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void toolBarLayout()
    {
        TelaTeste t;
        showActive(&t);
        QCOMPARE(t.Panel_ToolBar->y(), 0);
        QCOMPARE(t.Panel_TopToolBar->height(), 5);
        QCOMPARE(t.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
        const QList<QToolButton*> buttons = t.ToolBar1->findChildren<QToolButton*>();
        QCOMPARE(t.B_Sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(t.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
        QVERIFY(t.B_Sair->font().bold());
        QCOMPARE(t.B_Sair->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
        QCOMPARE(t.B_Sair->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(!t.b_grafico->isVisibleTo(&t));
        QVERIFY(t.B_Localiza->isVisibleTo(&t));
        QVERIFY(buttons.contains(t.b_detalhe) && buttons.contains(t.b_imprime));
    }

    void enterMovesLikeTab()
    {
        TelaTeste t;
        showActive(&t);
        t.edits[0]->setFocus();
        // Return and keypad Enter are handled alike. Return from the first edit reaches the
        // second, and Enter from the third reaches the memo.
        QTest::keyClick(t.edits[0], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), t.edits[1]);

        t.edits[2]->setFocus();
        QTest::keyClick(t.edits[2], Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), t.memo);
    }

    void enterInTheLastFieldWrapsToTheFirst()
    {
        // Two edits on a plain single form: Enter in the last one wraps to the first rather than
        // leaving focus where it is.
        TF_Single_Form5 f;
        auto* l = new QVBoxLayout(f.body());
        auto* a = new QLineEdit(f.body());
        auto* b = new QLineEdit(f.body());
        l->addWidget(a);
        l->addWidget(b);
        showActive(&f);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), a);
    }

    void memoKeepsEnterOnlyInTheSingleForm()
    {
        TelaTeste t;
        showActive(&t);
        t.memo->setFocus();
        QTest::keyClicks(t.memo, "a");
        // On the query screen the memo keeps Enter as a newline, giving "a\n". On the filter the
        // same key leaves the memo for d.last and types nothing.
        QTest::keyClick(t.memo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), t.memo);
        QCOMPARE(t.memo->toPlainText(), QStringLiteral("a\n"));

        FiltroTeste d;
        showActive(&d);
        d.memo->setFocus();
        QTest::keyClick(d.memo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.last);
        QVERIFY(d.memo->toPlainText().isEmpty());
    }

    void enterInAGridMovesToTheNextColumnAndWraps()
    {
        TelaTeste t;
        showActive(&t);
        t.grid->setFocus();
        // Starting at row 1, column 1, Enter moves to column 2. The next Enter wraps to column 0
        // of the same row, and focus stays on the grid.
        t.grid->setCurrentIndex(t.model.index(1, 1));
        QTest::keyClick(t.grid, Qt::Key_Return);
        QCOMPARE(t.grid->currentIndex(), t.model.index(1, 2));
        QTest::keyClick(t.grid, Qt::Key_Return);
        QCOMPARE(t.grid->currentIndex(), t.model.index(1, 0));
        QCOMPARE(QApplication::focusWidget(), t.grid);
    }

    void escClosesOnlyThroughUsableSair_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("closes");
        // Esc closes the screen only when Sair is both enabled and not hidden. Each blocking
        // condition is varied on its own.
        QTest::newRow("usable") << true << false << true;
        QTest::newRow("disabled") << false << false << false;
        QTest::newRow("hidden") << true << true << false;
    }

    void escClosesOnlyThroughUsableSair()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, hidden);
        TelaTeste t;
        t.B_Sair->setEnabled(enabled);
        t.B_Sair->setHidden(hidden);
        showActive(&t);
        t.edits[0]->setFocus();
        QTest::keyClick(t.edits[0], Qt::Key_Escape);
        // QTEST compares the negated visibility with the "closes" column of the current row.
        QTEST(!t.isVisible(), "closes");
    }

    void filterIgnoresEscAndEndsThePendingEditOnOk()
    {
        FiltroTeste d;
        int finished = 0;
        connect(d.edit, &QLineEdit::editingFinished, &d, [&] { ++finished; });
        // The filter runs in its own modal loop through ModalRunner, so the checks happen in a
        // driver step. Esc must leave it open, and clicking SpeedButton2 must accept it while
        // ending the pending edit exactly once.
        ModalDriver driver;
        driver.then([&](QWidget*) {
            QVERIFY(QTest::qWaitForWindowActive(&d));
            d.edit->setFocus();
            QTest::keyClick(d.edit, Qt::Key_Escape);
            QVERIFY(d.isVisible());
            QTest::keyClicks(d.edit, "abc");
            d.SpeedButton2->click();
        });
        QCOMPARE(ModalRunner::exec(&d), int(QDialog::Accepted));
        QCOMPARE(driver.leftOpen, 0);
        QCOMPARE(finished, 1);
    }

    void localizarEndsThePendingEdit()
    {
        TelaTeste t;
        showActive(&t);
        t.edits[1]->setFocus();
        QTest::keyClicks(t.edits[1], "Maria");
        // Localiza ends the edit under way and takes the focus away from it, so the typed name is
        // committed before the search.
        t.B_Localiza->click();
        QCOMPARE(t.editsFinished, 1);
        QVERIFY(!t.edits[1]->hasFocus());
    }

    void habilitaControles_data()
    {
        QTest::addColumn<bool>("enable");
        QTest::newRow("disable") << false;
        QTest::newRow("enable") << true;
    }

    void habilitaControles()
    {
        QFETCH(bool, enable);
        QWidget root;
        auto* inner = new QWidget(&root);
        auto* edit = new QLineEdit(inner);
        auto* masked = new QLineEdit(inner);
        masked->setInputMask("99/99/9999");
        auto* spin = new QSpinBox(inner);
        auto* memo = new QPlainTextEdit(&root);
        auto* push = new QPushButton(&root);
        auto* check = new QCheckBox(&root);
        auto* date = new QDateEdit(&root);
        auto* combo = new QComboBox(&root);
        auto* grid = new QTableView(&root);
        auto* radios = new QGroupBox(&root);
        new QRadioButton(radios);
        auto* label = new QLabel(&root);
        // Each control starts in the opposite state from the one requested, so the call is shown
        // to change it in both directions.
        for (QWidget* w : QList<QWidget*>{masked, spin, memo, push, check, date, combo, grid, radios})
            w->setEnabled(!enable);
        // The plain edit starts with the opposite read-only flag, because it is toggled through
        // read-only while staying enabled.
        edit->setReadOnly(enable);

        HabilitaControles(&root, enable);

        QCOMPARE(edit->isReadOnly(), !enable);
        QVERIFY(edit->isEnabled()); // a plain edit is only made read-only
        // The spin box's inner editor is never made read-only. Only the masked edit and the other
        // listed controls change their enabled state.
        QCOMPARE(spin->findChild<QLineEdit*>()->isReadOnly(), false);
        for (QWidget* w : QList<QWidget*>{masked, spin, memo, push, check, date, combo, grid, radios})
            QVERIFY2(w->isEnabled() == enable, w->metaObject()->className());
        // Labels are left untouched.
        QVERIFY(label->isEnabled());
    }

    void liveLanguageSwitchRetranslatesOpenForms()
    {
        TelaTeste t;
        TF_DetailGrid5 d;
        showActive(&t);
        d.show();
        // Language 3 is English, 2 Spanish and 1 Portuguese. processEvents is needed before each
        // check because the switch reaches open screens through events.
        LanguageDispatcher::setActiveLanguage(3);
        QCoreApplication::processEvents();
        QCOMPARE(t.B_Sair->text(), QStringLiteral("E&xit"));
        QCOMPARE(t.B_Localiza->toolTip(), QStringLiteral("Finds a record"));
        QCOMPARE(d.B_Novo->text(), QStringLiteral("&New"));
        QCOMPARE(TF_DetailGrid5::IDS_1(), QStringLiteral("Do you save record?"));
        // Toolbar texts and the static IDS_ strings follow the language, while the title the
        // screen set itself does not.
        QCOMPARE(t.windowTitle(), QStringLiteral("Tela de teste")); // the screen's data text stays

        LanguageDispatcher::setActiveLanguage(2);
        QCoreApplication::processEvents();
        QCOMPARE(t.B_Sair->text(), QStringLiteral("&Salir"));
        QCOMPARE(d.B_Novo->text(), QStringLiteral("&Nuevo"));
        QCOMPARE(TF_DetailGrid5::IDS_0(), QStringLiteral("Desea borrar el registro?"));

        LanguageDispatcher::setActiveLanguage(1);
        QCoreApplication::processEvents();
        QCOMPARE(t.B_Sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(d.B_Sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(TF_DetailGrid5::IDS_1(), QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    }
};

QTEST_MAIN(TstBaseForms)
#include "tst_baseforms.moc"
