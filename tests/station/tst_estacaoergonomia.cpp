/*
 * Checks that enlarging the station screen by the module's screen factor scales fonts, control
 * heights, check and radio indicators and grid rows without changing which controls exist, their
 * texts, their visibility or the tab order, and that the production list's position-placed filter
 * panel keeps the factor. FatorTela sets the global factor for its own lifetime and then puts the
 * old value back. Each scaled form is compared against one opened at 1.0, after controles and
 * ordemTab reduce each window to plain lists. The database is built once for the whole test case
 * and is only read by both tests.
 */
#include "EstacaoFixture.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/ModuleSettings.h"
#include "forms/CampoData.h"
#include "production_list/TF_PesagemDesossa.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {
// Holds the global screen factor at a given value while it lives, then restores the value it
// found, so one test's factor never reaches the next.
struct FatorTela {
    double anterior;
    explicit FatorTela(double f) : anterior(ModuleSettings::instance().fatorEscalaTela)
    {
        ModuleSettings::instance().fatorEscalaTela = f;
    }
    ~FatorTela() { ModuleSettings::instance().fatorEscalaTela = anterior; }
};

// Lists one entry per child widget of this window: class, object name, the text of buttons and
// labels, and "v" or "h" for visibility within the window. Geometry and fonts are left out, so a
// scaled and an unscaled screen give equal lists when only sizes differ.
QStringList controles(QWidget* tela)
{
    QStringList r;
    for (QWidget* w : tela->findChildren<QWidget*>()) {
        // Children that belong to another top-level window, such as an open dialog, are skipped.
        if (w->window() != tela)
            continue;
        QString texto;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            texto = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            texto = l->text();
        r << QStringLiteral("%1 %2 %3 %4").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), texto,
                                               w->isVisibleTo(tela) ? QStringLiteral("v") : QStringLiteral("h"));
    }
    return r;
}
// Walks the focus chain from the window until it comes back to the window or ends, keeping the
// names of widgets that take Tab focus, in chain order.
QStringList ordemTab(QWidget* tela)
{
    QStringList r;
    QWidget* w = tela;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            r << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != tela);
    return r;
}
// Check box indicator width as the widget's own style reports it, which is what the factor is
// expected to scale.
int indicador(QWidget* w) { return w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w); }
}

class TstEstacaoErgonomia : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Database> m_main;

    std::unique_ptr<TF_PesagemDesossaDetalhe> abre(double fator)
    {
        // The factor is restored when abre returns, so the form must take it while it is built and
        // shown.
        FatorTela f(fator);
        auto e = std::make_unique<TF_PesagemDesossaDetalhe>([] { return contextoFixture(); },
                                                            [](qint64) { return true; });
        e->setAttribute(Qt::WA_DontShowOnScreen);
        e->show();
        QCoreApplication::processEvents();
        return e;
    }

private slots:
    void initTestCase()
    {
        qputenv("PESAGEM_SOM_OK", "/nonexistent/ok.wav");
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(EstacaoFixtureSql);
        // Links the session user the test connects as to every production line in the fixture.
        m_db->exec("insert into korva_pcp.usuario_linha_producao (id_linha_producao, usuario) "
                   "select id_linha_producao, session_user from korva_pcp.linha_producao");
        m_main = m_db->openMain();
    }
    void cleanupTestCase()
    {
        m_main.reset();
        m_db.reset();
    }

    // The weight header from a step away: the net figure at least what reads from three metres
    // (69 pt), gross and tare with the rest of the screen; the default is today's 40 and 30.
    void estacao_data()
    {
        QTest::addColumn<double>("fator");
        QTest::addColumn<int>("liquido");
        QTest::addColumn<int>("bruto");
        // At 1.5 the net figure is 69 rather than 40 × 1.5 = 60, while gross and tare follow the
        // factor (30 × 1.5 = 45); at 2.0 both follow it (80 and 60).
        QTest::newRow("no setting") << 1.0 << 40 << 30;
        QTest::newRow("half larger: the three-metre figure") << 1.5 << 69 << 45;
        QTest::newRow("twice: past the three-metre figure") << 2.0 << 80 << 60;
    }
    void estacao()
    {
        QFETCH(double, fator);
        ScopedScriptedMessages msgs;
        auto hoje = abre(1.0);
        auto e = abre(fator);
        // Expected pixel size for a base size, e.g. a 30 px base at factor 1.5 gives 45.
        auto px = [&](int v) { return qRound(v * fator); };

        QCOMPARE(controles(e.get()), controles(hoje.get()));
        QCOMPARE(ordemTab(e.get()), ordemTab(hoje.get()));
        QTEST(e->Label22->font().pointSize(), "liquido");
        QTEST(e->Label8->font().pointSize(), "bruto");
        QTEST(e->Label19->font().pointSize(), "bruto");
        QVERIFY(e->Label22->font().bold());
        // The bold net label must be wide enough for its figure: at 69 pt that is at least 552 px.
        QVERIFY(e->Label22->minimumWidth() >= e->Label22->font().pointSize() * 8);
        QCOMPARE(e->Panel9->palette().color(QPalette::Window), QColor(Qt::black));

        QCOMPARE(e->Edit3->font().pointSizeF(), hoje->Edit3->font().pointSizeF() * fator);
        QCOMPARE(e->B_Confirma->height(), px(hoje->B_Confirma->height()));
        // Only a lower bound here: the field's height may grow past the scaled size.
        QVERIFY(e->Edit3->height() >= px(hoje->Edit3->height()));
        QCOMPARE(indicador(e->CheckBox1), px(indicador(hoje->CheckBox1)));
        QCOMPARE(e->itensFormaEntrada[0]->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr,
                                                                e->itensFormaEntrada[0]),
                 px(hoje->itensFormaEntrada[0]->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr,
                                                                     hoje->itensFormaEntrada[0])));
        QCOMPARE(e->DBGrid1->verticalHeader()->defaultSectionSize(),
                 px(hoje->DBGrid1->verticalHeader()->defaultSectionSize()));
    }

    // The list's filter panel is placed by positions and moves when the line changes: the
    // moves keep the terminal's scale.
    void listaPosicionada()
    {
        ScopedScriptedMessages msgs;
        // The variable is set for the rest of the process, since nothing unsets it.
        qputenv("ClientName", "TESTE");
        FatorTela f(1.5);
        TF_PesagemDesossa lista;
        lista.setAttribute(Qt::WA_DontShowOnScreen);
        lista.show();
        QCoreApplication::processEvents();
        // Fixed pixel positions expected at factor 1.5, after the panel has placed its controls.
        QCOMPARE(lista.Panel2->height(), 78);
        QCOMPARE(lista.lblData->y(), 48);
        QCOMPARE(lista.edtData->y(), 42);
        QCOMPARE(lista.DBLookupComboBox2->geometry(), QRect(120, 5, 480, 33));
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }
};

QTEST_MAIN(TstEstacaoErgonomia)
#include "tst_estacaoergonomia.moc"
