// The station hands its scale over to the return weighing and takes it back: the same pty is
// read by the return screen while it is open, and by the station again afterwards.
#include "EstacaoFixture.h"
#include "ModalDriver.h"
#include "PtyPair.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "devices/SerialLink.h"
#include "side_screens/TF_PesagemDesossaRetorno.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

class TstRetornoEstacao : public QObject {
    Q_OBJECT

private slots:
    // The station gives up its scale while the return screen is open, the return screen reads
    // weights from the same pty, and the station reopens the scale after the screen closes.
    void estacaoEntregaERetomaABalanca()
    {
        TestDatabase db;
        db.exec(EstacaoFixtureSql);
        auto main = db.openMain();
        PtyPair pty;
        QVERIFY(pty.isValid());
        // the configuration names a port; the installation's ports file points it at the pty
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("portas.ini"));
        {
            QSettings s(ini, QSettings::IniFormat);
            s.setValue(QStringLiteral("Portas/COM21"), pty.slavePath());
        }
        // This is set before the station is shown, because the scale is expected to be open right
        // after show.
        qputenv("PESAGEM_PORTAS_INI", ini.toLocal8Bit());
        // The scale row names COM21, the name the ports file maps to the pty.
        db.exec(QStringLiteral("insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, "
                               "id_balanca, padrao, porta, comunicacao, inicio_string, fim_string, caracter_estab, "
                               "numero_decimais, posicoes_estab, posicoes_peso, tamanho_string, utiliza_estabilizacao_balanca, "
                               "bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo) values (1, 1, 1, 1, 'COM21', 'S', "
                               "2, 13, 'E', 3, 3, 5, 6, 1, 9600, 8, 1, 'NENHUM', 'NENHUM')")
                    .toUtf8());
        ContextoEstacao ctx = contextoFixture();
        // This turns on the return of raw material; the return button is expected to be enabled
        // below.
        ctx.utilizaRetornoMateriaPrima = 1;
        // Any texts recorded here fail the test at the end.
        ScopedScriptedMessages msgs;
        // The context callback returns ctx by reference capture; the second callback accepts every
        // id.
        TF_PesagemDesossaDetalhe estacao([&] { return ctx; }, [](qint64) { return true; });
        estacao.setAttribute(Qt::WA_DontShowOnScreen);
        estacao.show();
        // Lets the work started by show finish before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(estacao.FListaDeBalanca.size(), 1);
        QVERIFY(estacao.FListaDeBalanca[0]->isOpen());
        QVERIFY(estacao.btnRetornarMateriaPrima->isEnabled());

        ModalDriver driver;
        bool estacaoFechada = false, leu = false;
        QString caixaTitulo;
        // Results are stored in locals and checked after the click returns, because a failing
        // QVERIFY inside the lambda would only return from the lambda.
        driver.then([&](QDialog* d) {
            auto* r = static_cast<TF_PesagemDesossaRetorno*>(d);
            caixaTitulo = r->windowTitle();
            // The station must have closed its port before the return screen runs.
            estacaoFechada = !estacao.FListaDeBalanca[0]->isOpen();
            r->Pesando = true; // as after a label was read
            pty.write("\x02" "0E0003500000000\r");
            // Waits up to 5 s for the return screen to show the gross weight 3.500, which proves
            // it read the pty.
            leu = QTest::qWaitFor([&] { return r->txtPesoBruto->text() == QLatin1String("3.500"); }, 5000);
            r->close();
        });
        estacao.btnRetornarMateriaPrima->click();
        QCOMPARE(driver.shown, QStringList{QStringLiteral("TF_PesagemDesossaRetorno")});
        QCOMPARE(caixaTitulo, QStringLiteral("Pesagem Retorno de Matéria-Prima"));
        QVERIFY(estacaoFechada);
        QVERIFY(leu);
        // Once the dialog is closed, the station holds its scale again.
        QVERIFY(estacao.FListaDeBalanca[0]->isOpen());
        QVERIFY2(msgs->texts().isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }
};

QTEST_MAIN(TstRetornoEstacao)
#include "tst_retornoestacao.moc"
