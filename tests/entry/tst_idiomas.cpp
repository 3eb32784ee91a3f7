// Every screen of the module opened under each language, through the real hand-over, and
// Qt's own texts (question buttons, calendar names) in the chosen language.
#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "entry/ModuleLifecycle.h"
#include "forms/CampoData.h"
#include "forms/LanguageDispatcher.h"
#include "forms/TF_Erro.h"
#include "forms/TF_Mensagem.h"
#include "forms/TF_Preview.h"
#include "forms/TF_ProcessarContabilizacaoInconsistencia.h"
#include "forms/TF_RelatorioExportar.h"
#include "production_list/TF_PesagemDesossa.h"
#include "production_list/TF_PesagemDesossaImpressao.h"
#include "side_screens/TF_ControleParadaProducao.h"
#include "side_screens/TF_LoginLiberacaoPesagemDesossa.h"
#include "side_screens/TF_VerificaSenha.h"

#include <QCalendarWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <libpq-fe.h>

namespace {
// Shows a screen built while a language change is still on its way to the open windows, as
// at the module's start (the hand-over switches the language just before the list is built).
template <typename Tela>
void abreDuranteTrocaDeIdioma(QWidget* dono, int idioma, const std::function<void(Tela&)>& confere = {})
{
    // The language is set before the screen exists, and events are processed only after it is
    // shown. The screen is therefore built while the change is still pending, as in the hand-over.
    // The later processEvents delivers that change to the new screen as well.
    LanguageDispatcher::setActiveLanguage(idioma);
    auto tela = std::make_unique<Tela>(dono);
    tela->show();
    QCoreApplication::processEvents();
    // The class name is the failure message, so a failing data row names the screen that did not
    // show.
    QVERIFY2(tela->isVisible(), Tela::staticMetaObject.className());
    // An empty confere skips the text checks. Most screens are only checked for being able to
    // open.
    if (confere)
        confere(*tela);
    tela->hide();
}

// s is taken by value, so only the copy loses its mnemonic marker. For example, "&Sim" becomes
// "Sim" and can be compared with the data rows, which carry no '&'.
QString semAtalho(QString s) { return s.remove(u'&'); }
}

class TstIdiomas : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    // One host connection is shared by every data row. It is opened in initTestCase and finished
    // in cleanupTestCase.
    PGconn* m_host = nullptr;

    void entregaIdioma(int idioma)
    {
        // The session table is emptied first so it holds exactly one '*BDE*LANGUAGE' row for the
        // row being run. For example, idioma 2 is written as c_value '2'.
        PQclear(PQexec(m_host, "delete from korva.korva_session"));
        const QByteArray sql = "insert into korva.korva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '"
                               + QByteArray::number(idioma) + "', 1)";
        PQclear(PQexec(m_host, sql.constData()));
    }

private slots:
    void initTestCase()
    {
        m_tdb = std::make_unique<TestDatabase>();
        m_host = m_tdb->connect();
    }
    void cleanupTestCase()
    {
        // The module is released before the connection it was handed is finished. The dispatcher
        // goes back to language 1, so the last row's English does not stay active in the process.
        Module::release();
        LanguageDispatcher::setActiveLanguage(1);
        PQfinish(m_host);
        m_tdb.reset();
    }

    void telas_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("sair");
        QTest::addColumn<QString>("relatorio");
        QTest::addColumn<QString>("sintetico");
        QTest::addColumn<QString>("janeiro");
        // Languages are coded 1, 2 and 3. The button and radio texts keep their '&' mnemonic
        // because they are compared as the widgets hold them.
        QTest::newRow("Portuguese") << 1 << "&Sair" << "Impressão Pesagens Desossa" << "&Sintético (Resumo)" << "janeiro";
        QTest::newRow("Spanish") << 2 << "&Salir" << "Impresión Pesajes Deshuese" << "&Sintético (Resumen)" << "enero";
        QTest::newRow("English") << 3 << "E&xit" << "Deboning Weighings Print" << "&Synthetic (Summary)" << "January";
    }
    void telas()
    {
        QFETCH(int, idioma);
        QFETCH(QString, sair);
        QFETCH(QString, relatorio);
        QFETCH(QString, sintetico);
        QFETCH(QString, janeiro);
        ScopedScriptedMessages msgs;
        ModalDriver modais; // a screen shown modally by mistake is closed, not waited for
        // Releasing first makes dbSync build the module's objects again and read the session row
        // just written, rather than reuse the previous row's state.
        Module::release();
        entregaIdioma(idioma);
        Module::dbSync(m_host);
        // This proves that the hand-over itself, not a direct call, set the language read from the
        // session table.
        QCOMPARE(LanguageDispatcher::activeLanguage(), idioma);

        // With false the list opens without a modal loop, so the call returns with the list still
        // visible for the checks that follow.
        Module::exPesagemDesossa(false);
        auto* lista = qobject_cast<TF_PesagemDesossa*>(Module::objects().F_PesagemDesossa.data());
        QVERIFY(lista && lista->isVisible());
        // Lets the queued retranslation reach the list before its texts are read.
        QCoreApplication::processEvents();
        QCOMPARE(lista->B_Sair->text(), sair);
        // The calendar's locale follows the language. Month 1 must read janeiro, enero or January.
        QCOMPARE(lista->edtData->calendarWidget()->locale().monthName(1), janeiro);

        abreDuranteTrocaDeIdioma<TF_PesagemDesossaImpressao>(lista, idioma, [&](TF_PesagemDesossaImpressao& t) {
            QCOMPARE(t.windowTitle(), relatorio);
            QCOMPARE(t.rbSintetico->text(), sintetico);
            QCOMPARE(t.B_Sair->text(), sair);
        });
        abreDuranteTrocaDeIdioma<TF_ControleParadaProducao>(lista, idioma);
        abreDuranteTrocaDeIdioma<TF_LoginLiberacaoPesagemDesossa>(lista, idioma);
        abreDuranteTrocaDeIdioma<TF_VerificaSenha>(lista, idioma);
        abreDuranteTrocaDeIdioma<TF_Preview>(lista, idioma);
        abreDuranteTrocaDeIdioma<TF_RelatorioExportar>(lista, idioma);
        abreDuranteTrocaDeIdioma<TF_ProcessarContabilizacaoInconsistencia>(lista, idioma);
        abreDuranteTrocaDeIdioma<TF_Erro>(lista, idioma);
        abreDuranteTrocaDeIdioma<TF_Mensagem>(lista, idioma);
        abreDuranteTrocaDeIdioma<TF_MensagemPadrao>(lista, idioma);
        // The search screens are not built here: they already exist among the module's objects.
        // The language is set again before each one, as the helper does.
        const Module::Objects& o = Module::objects();
        for (QWidget* busca : {o.F_PesquisaGlobal.data(), o.F_PesquisaGlobal2.data(), o.F_PesquisaGlobal5.data(),
                               o.F_PesquisaGlobal5Report.data()}) {
            LanguageDispatcher::setActiveLanguage(idioma);
            busca->show();
            QCoreApplication::processEvents();
            QVERIFY(busca->isVisible());
            busca->hide();
        }
        lista->close();
        // Zero shows that none of these screens was run modally through ModalRunner. A modal one
        // would have been hidden by the driver and counted.
        QCOMPARE(modais.leftOpen, 0);
        Module::release();
    }

    // Qt's own buttons follow the module's language (the real message box, not a script).
    void botoesDaPergunta_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("sim");
        QTest::addColumn<QString>("nao");
        QTest::newRow("Portuguese") << 1 << "Sim" << "Não";
        QTest::newRow("Spanish") << 2 << "Sí" << "No";
        QTest::newRow("English") << 3 << "Yes" << "No";
    }
    void botoesDaPergunta()
    {
        QFETCH(int, idioma);
        QFETCH(QString, sim);
        QFETCH(QString, nao);
        // The dispatcher is set directly, with no module loaded, since only Qt's own button texts
        // are checked.
        LanguageDispatcher::setActiveLanguage(idioma);
        QString lidoSim, lidoNao;
        // Msg::confirm blocks in the box's modal loop, so a 10 ms timer polls from inside that
        // loop until the box is the active modal widget.
        QTimer vigia;
        vigia.setInterval(10);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa)
                return;
            // Stopping before the click keeps a later tick from reading a box that is already
            // closing.
            vigia.stop();
            lidoSim = semAtalho(caixa->button(QMessageBox::Yes)->text());
            lidoNao = semAtalho(caixa->button(QMessageBox::No)->text());
            // Answering No makes confirm return false, which the QVERIFY below relies on.
            caixa->button(QMessageBox::No)->click();
        });
        vigia.start();
        QVERIFY(!Msg::confirm(QStringLiteral("Confirma?")));
        QCOMPARE(lidoSim, sim);
        QCOMPARE(lidoNao, nao);
    }
};

QTEST_MAIN(TstIdiomas)
#include "tst_idiomas.moc"
