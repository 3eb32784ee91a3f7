/*
 * Tests the module's screen enlargement: reading a factor from text or from an ini file, scaling a
 * single size, a readable point size for a distance, and what a whole screen looks like when built
 * under a factor. FatorTela sets the ModuleSettings factor only for one build, so montaTela
 * constructs and first shows the screen inside that scope. The whole-screen checks build the same
 * TelaChao at 1.0 and at the factor and compare them widget by widget, matched by object name.
 * controles and ordemTab turn a screen into string lists so that the enlarged screen can be shown
 * to differ only in sizes.
 */
#include "db/ModuleSettings.h"
#include "forms/Ergonomia.h"
#include "forms/TF_Global_Form5.h"
#include "forms/TF_Mensagem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// The module's factor for one build, given back afterwards.
struct FatorTela {
    // Factor in effect before the guard. The destructor restores it, so later tests see the
    // setting unchanged.
    double anterior;
    explicit FatorTela(double f) : anterior(ModuleSettings::instance().fatorEscalaTela)
    {
        ModuleSettings::instance().fatorEscalaTela = f;
    }
    // Restoring in the destructor also covers a QCOMPARE that returns early from a failing test.
    ~FatorTela() { ModuleSettings::instance().fatorEscalaTela = anterior; }
};

// A screen built the way the module's screens are: tool-bar buttons, a big bold display, input
// fields, check and radio boxes, a grid, a panel placed by positions and a dialog it owns.
class TelaChao : public TF_Global_Form5 {
public:
    TelaChao()
    {
        setObjectName(QStringLiteral("F_TelaChao"));
        // as single-record screens do while they are built: the screen is polished early
        QCoreApplication::processEvents();
        setWindowTitle(QStringLiteral("Chão"));
        // The button is kept so tests can check its height, 38 pixels when unscaled, and its icon
        // size.
        confirma = addToolButton(QStringLiteral("B_Confirma"), QStyle::SP_DialogApplyButton);
        confirma->setText(QStringLiteral("F5-&Confirma"));
        addToolButton(QStringLiteral("B_Sair"), QStyle::SP_DialogCloseButton)->setText(QStringLiteral("&Sair"));
        // Most controls go into a vertical layout on body(), so their sizes come from size hints
        // rather than fixed geometry.
        auto* l = new QVBoxLayout(body());
        visor = new QLabel(QStringLiteral("12.345"), body());
        visor->setObjectName(QStringLiteral("visor"));
        QFont f = visor->font();
        // A fixed 30-point bold font. The tests check that it grows by the factor and stays bold.
        f.setPointSize(30);
        f.setBold(true);
        visor->setFont(f);
        l->addWidget(visor);
        campo = new QLineEdit(body());
        campo->setObjectName(QStringLiteral("campo"));
        combo = new QComboBox(body());
        combo->setObjectName(QStringLiteral("combo"));
        combo->addItems({QStringLiteral("TSPRN"), QStringLiteral("LPT1")});
        spin = new QSpinBox(body());
        spin->setObjectName(QStringLiteral("spin"));
        marca = new QCheckBox(QStringLiteral("&Pesagem Automática"), body());
        marca->setObjectName(QStringLiteral("marca"));
        radio = new QRadioButton(QStringLiteral("Balança"), body());
        radio->setObjectName(QStringLiteral("radio"));
        for (QWidget* w : {static_cast<QWidget*>(campo), static_cast<QWidget*>(combo), static_cast<QWidget*>(spin),
                           static_cast<QWidget*>(marca), static_cast<QWidget*>(radio)})
            l->addWidget(w);
        // Fixed height and a child placed by setGeometry with no layout. Both are expected to be
        // multiplied by the factor: at 1.5, height 52 becomes 78 and (80,3,320,22) becomes
        // (120,5,480,33), with 4.5 rounded to 5.
        painel = new QFrame(body());
        painel->setObjectName(QStringLiteral("painel"));
        painel->setFixedHeight(52);
        posicionado = new QLineEdit(painel);
        posicionado->setObjectName(QStringLiteral("posicionado"));
        posicionado->setGeometry(80, 3, 320, 22);
        l->addWidget(painel);
        grade = new QTableView(body());
        grade->setObjectName(QStringLiteral("grade"));
        // Three rows give the grid a row 0 whose height can be compared.
        modelo.setRowCount(3);
        modelo.setColumnCount(2);
        grade->setModel(&modelo);
        l->addWidget(grade);
        // Owned by the screen but a window of its own, so controles and the font loop skip it
        // through window().
        dialogo = new QDialog(this);
        dialogo->setObjectName(QStringLiteral("dialogo"));
        dialogo->setFixedSize(200, 100);
        // Called on the dialog while it is built. escalaTela expects its 200x100 fixed size to be
        // scaled once, when the dialog first shows.
        Ergonomia::aoMontar(dialogo);
        resize(500, 400);
    }
    QToolButton* confirma;
    QLabel* visor;
    QLineEdit* campo;
    QComboBox* combo;
    QSpinBox* spin;
    QCheckBox* marca;
    QRadioButton* radio;
    QFrame* painel;
    QLineEdit* posicionado;
    QTableView* grade;
    // A member, so the model lives as long as the grid that shows it.
    QStandardItemModel modelo;
    QDialog* dialogo;
};

// Builds a screen under the given factor, shows it off-screen and runs pending events so polish
// and layout finish before anything is measured. The guard restores the factor only at return,
// after that first show.
std::unique_ptr<TelaChao> montaTela(double fator)
{
    FatorTela f(fator);
    auto t = std::make_unique<TelaChao>();
    // WA_DontShowOnScreen lets show, polish and geometry run without a visible window.
    t->setAttribute(Qt::WA_DontShowOnScreen);
    t->show();
    QCoreApplication::processEvents();
    return t;
}

// What the operator sees and the order Tab walks: class, name and text of every control.
QStringList controles(QWidget* tela)
{
    QStringList r;
    for (QWidget* w : tela->findChildren<QWidget*>()) {
        if (w->window() != tela) // popups Qt makes when it needs them
            continue;
        QString texto;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            texto = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            texto = l->text();
        // One entry per widget in findChildren order, so a missing, extra or reordered control
        // makes two lists differ.
        r << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), texto);
    }
    return r;
}
// Goes once around the focus chain, starting from the screen itself, and keeps the names of
// widgets that accept Tab focus. It stops on returning to the screen or at a null link.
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

// Asks the widget's own style and passes the widget, so any style set on the widget answers
// instead of the application's.
int metrica(QWidget* w, QStyle::PixelMetric m) { return w->style()->pixelMetric(m, nullptr, w); }
}

class TstErgonomia : public QObject {
    Q_OBJECT
private slots:
    // Expected results: values below 1, zero, negatives and unreadable text give 1; values above 2
    // give 2; commas, surrounding spaces and percentages are accepted.
    void fatorDeTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("fator");
        QTest::newRow("no setting keeps the screens") << "" << 1.0;
        QTest::newRow("unreadable keeps the screens") << "grande" << 1.0;
        QTest::newRow("a point") << "1.5" << 1.5;
        QTest::newRow("a comma, as typed on the floor") << " 1,25 " << 1.25;
        QTest::newRow("a percentage") << "150%" << 1.5;
        QTest::newRow("smaller than built is not offered") << "0.8" << 1.0;
        QTest::newRow("zero and negatives are no setting") << "-2" << 1.0;
        QTest::newRow("past twice is twice") << "3" << 2.0;
        QTest::newRow("not a number") << "nan" << 1.0;
    }
    void fatorDeTexto()
    {
        QFETCH(QString, texto);
        // QTEST compares against the row's fator column, and QtTest compares doubles fuzzily.
        QTEST(Ergonomia::fatorDeTexto(texto), "fator");
    }

    void escala_data()
    {
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<double>("fator");
        QTest::addColumn<int>("escalado");
        // 38 x 1.5 = 57 exactly. In the next row, 13 x 1.25 = 16.25 is expected to round to 16.
        QTest::newRow("tool-bar button") << 38 << 1.5 << 57;
        QTest::newRow("rounded to the nearest pixel") << 13 << 1.25 << 16;
        // In Qt, 0 and QWIDGETSIZE_MAX mean no limit, so they are expected unchanged.
        QTest::newRow("no minimum stays none") << 0 << 2.0 << 0;
        QTest::newRow("no maximum stays none") << QWIDGETSIZE_MAX << 2.0 << QWIDGETSIZE_MAX;
        // Doubling this value would pass QWIDGETSIZE_MAX, so the input itself is expected back.
        QTest::newRow("a large maximum stays a valid size") << QWIDGETSIZE_MAX - 1 << 2.0 << QWIDGETSIZE_MAX - 1;
    }
    void escala()
    {
        QFETCH(int, tamanho);
        QFETCH(double, fator);
        QTEST(Ergonomia::escala(tamanho, fator), "escalado");
    }

    void pontosLegiveisA_data()
    {
        QTest::addColumn<double>("metros");
        QTest::addColumn<int>("pontos");
        // digit height = distance x tan(20'), font = digit / 0.72, points = mm / 25.4 x 72
        QTest::newRow("across the cutting line") << 3.0 << 69;
        // Traced: 1 m gives a 5.8 mm digit and an 8.1 mm font, which is 22.9 points, rounded to
        // 23. For 3 m, 24.2 mm gives 68.7 points, hence 69.
        QTest::newRow("at arm's length") << 1.0 << 23;
        QTest::newRow("no distance") << 0.0 << 0;
    }
    void pontosLegiveisA()
    {
        QFETCH(double, metros);
        QTEST(Ergonomia::pontosLegiveisA(metros), "pontos");
    }

    void fatorDoArquivo_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<double>("fator");
        // A null ini string stands for no file at all, as opposed to an empty file.
        QTest::newRow("no file") << QString() << "DESOSSA07" << 1.0;
        QTest::newRow("the machine's screen") << "[Tela]\nEscala=1.5\n" << "DESOSSA07" << 1.5;
        // Expected: the [Terminais] entry matches the terminal name regardless of case, wins over
        // [Tela] Escala, and accepts a comma decimal.
        QTest::newRow("a session's own terminal first") << "[Tela]\nEscala=1.25\n[Terminais]\nDESOSSA07=1,75\n"
                                                        << "desossa07" << 1.75;
        QTest::newRow("another terminal takes the machine's") << "[Tela]\nEscala=1.25\n[Terminais]\nDESOSSA07=1.75\n"
                                                              << "DESOSSA08" << 1.25;
        QTest::newRow("an unreadable value is no setting") << "[Tela]\nEscala=grande\n" << "DESOSSA07" << 1.0;
        QTest::newRow("clamped like any value") << "[Terminais]\nDESOSSA07=300%\n" << "DESOSSA07" << 2.0;
    }
    void fatorDoArquivo()
    {
        QFETCH(QString, ini);
        QFETCH(QString, terminal);
        // The temporary directory and the file in it are removed when the test function ends.
        QTemporaryDir dir;
        QString arquivo = dir.filePath(QStringLiteral("terminal.ini"));
        // The path is cleared so fatorDoArquivo receives no file name at all.
        if (ini.isNull()) {
            arquivo.clear();
        } else {
            // The QFile is scoped to this branch, so it is closed and flushed before
            // fatorDoArquivo reads the file.
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini.toUtf8());
        }
        QTEST(Ergonomia::fatorDoArquivo(arquivo, terminal), "fator");
    }

    // Without the setting nothing is touched: the application's style, fonts and the sizes the
    // screen set for itself.
    void semAjusteTelaComoConstruida()
    {
        // At 1.0 every widget must still share the application style, so no per-screen style may
        // have been installed.
        auto t = montaTela(1.0);
        for (QWidget* w : t->findChildren<QWidget*>())
            QCOMPARE(w->style(), QApplication::style());
        QCOMPARE(t->font(), QApplication::font());
        QCOMPARE(t->confirma->height(), 38);
        QCOMPARE(t->visor->font().pointSize(), 30);
        QCOMPARE(t->posicionado->geometry(), QRect(80, 3, 320, 22));
        QCOMPARE(t->painel->height(), 52);
        QCOMPARE(t->dialogo->maximumSize(), QSize(200, 100));
    }

    void escalaTela_data()
    {
        QTest::addColumn<double>("fator");
        QTest::newRow("a quarter larger") << 1.25;
        QTest::newRow("half larger") << 1.5;
        QTest::newRow("twice") << 2.0;
    }
    void escalaTela()
    {
        QFETCH(double, fator);
        // A reference screen at 1.0. Expectations come from its measured sizes rather than fixed
        // numbers, except where the screen set the size itself.
        auto antes = montaTela(1.0);
        auto t = montaTela(fator);
        // Rounds the same way as the code under test: at 1.25, 38 gives 47.5, which becomes 48.
        auto px = [&](int v) { return qRound(v * fator); };

        // The same controls with the same texts, in the same order, and Tab walks them alike.
        QCOMPARE(controles(t.get()), controles(antes.get()));
        QCOMPARE(ordemTab(t.get()), ordemTab(antes.get()));

        // Every font, inherited or the screen's own, grows by the factor.
        const QList<QWidget*> ws = antes->findChildren<QWidget*>();
        for (QWidget* w : ws) {
            QWidget* novo = t->findChild<QWidget*>(w->objectName());
            // Skips unnamed widgets, widgets without a counterpart, and widgets in other windows
            // such as the dialog, which is checked after it shows.
            if (w->objectName().isEmpty() || !novo || w->window() != antes.get())
                continue;
            // Compared as floating point because scaled sizes can be fractional, for example 30 x
            // 1.25 = 37.5.
            QVERIFY2(qFuzzyCompare(novo->font().pointSizeF(), w->font().pointSizeF() * fator),
                     qPrintable(w->objectName()));
        }
        QCOMPARE(t->visor->font().bold(), true);

        // Check boxes and radio indicators, grid rows, tool-bar buttons, input fields.
        for (auto m : {QStyle::PM_IndicatorWidth, QStyle::PM_IndicatorHeight})
            QCOMPARE(metrica(t->marca, m), px(metrica(antes->marca, m)));
        for (auto m : {QStyle::PM_ExclusiveIndicatorWidth, QStyle::PM_ExclusiveIndicatorHeight})
            QCOMPARE(metrica(t->radio, m), px(metrica(antes->radio, m)));
        QCOMPARE(metrica(t->grade, QStyle::PM_ScrollBarExtent), px(metrica(antes->grade, QStyle::PM_ScrollBarExtent)));
        QCOMPARE(t->grade->rowHeight(0), px(antes->grade->rowHeight(0)));
        QCOMPARE(t->grade->verticalHeader()->defaultSectionSize(), px(antes->grade->verticalHeader()->defaultSectionSize()));
        QCOMPARE(t->confirma->height(), px(38));
        // QSize times a double rounds each side, which matches px.
        QCOMPARE(t->confirma->iconSize(), antes->confirma->iconSize() * fator);
        // Allows the tool bar to come out up to one pixel short of the rounded scaled height.
        QVERIFY(t->Panel_ToolBar->height() >= px(antes->Panel_ToolBar->height()) - 1);
        for (auto [novo, velho] : {std::pair<QWidget*, QWidget*>{t->campo, antes->campo}, {t->combo, antes->combo},
                                   {t->spin, antes->spin}})
            QVERIFY2(novo->height() >= px(velho->height()), qPrintable(novo->objectName()));

        // A panel placed by positions keeps its proportions.
        QCOMPARE(t->painel->height(), px(52));
        QCOMPARE(t->posicionado->geometry(), QRect(px(80), px(3), px(320), px(22)));

        // A dialog the screen owns is scaled when it is built itself, once.
        t->dialogo->setAttribute(Qt::WA_DontShowOnScreen);
        t->dialogo->show();
        QCOMPARE(t->dialogo->size(), QSize(px(200), px(100)));
    }

    // The screen's style goes with the screen, not at a later turn of the event loop: the host
    // may unload the module right after its last screen closes.
    void estiloSaiComATela()
    {
        auto t = montaTela(1.5);
        // QPointer clears itself when the style object is destroyed.
        QPointer<QStyle> estilo = t->campo->style();
        QVERIFY(estilo != QApplication::style());
        t.reset();
        // Checked straight after reset, with no events processed, so the style must be destroyed
        // together with the screen.
        QVERIFY(estilo.isNull());
    }

    // The big message's font size is set before the dialog shows: it grows like the rest.
    void mensagemGrande()
    {
        // The factor stays at 1.5 through the dialog's construction and show. The 20-point font
        // set before show is expected at 30, and the maximum size at 1065x443, since 442.5 rounds
        // up.
        FatorTela f(1.5);
        TF_MensagemPadrao m;
        QFont fonte = m.lblMsg->font();
        fonte.setPointSize(20);
        m.lblMsg->setFont(fonte);
        m.setAttribute(Qt::WA_DontShowOnScreen);
        m.show();
        QCOMPARE(m.lblMsg->font().pointSize(), 30);
        QCOMPARE(m.maximumSize(), QSize(qRound(710 * 1.5), qRound(295 * 1.5)));
    }
};

// Supplies main and a QApplication, which widgets, styles and the clipboard need.
QTEST_MAIN(TstErgonomia)
#include "tst_ergonomia.moc"
