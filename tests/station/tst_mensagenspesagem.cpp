// The hook rack's label list, the weighing message with its release login, the question box.
#include "PapelTeste.h"
#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "side_screens/TF_LoginLiberacaoPesagemDesossa.h"
#include "side_screens/TF_MensagensPesagemDesossa.h"
#include "side_screens/TF_PesagemDesossaLeituraEtiqueta.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

// Drives the weighing side screens directly: ScopedScriptedMessages records each message box
// instead of showing it, and a ModalDriver hands the dialog a click opens to a callback.
class TstMensagensPesagem : public QObject {
    Q_OBJECT

    static void le(TF_PesagemDesossaLeituraEtiqueta& t, int n)
    {
        // Fills n labels with distinct barcodes ETQ0, ETQ1, … and ids 1 to n.
        for (int i = 0; i < n; ++i)
            t.adicionaEtiqueta({{QStringLiteral("CODBAR_ETIQUETA"), QStringLiteral("ETQ%1").arg(i)},
                                {QStringLiteral("ID_ETIQUETA"), i + 1}});
    }

private slots:
    void etiquetasIncompletas()
    {
        ScopedScriptedMessages msgs;
        TF_PesagemDesossaLeituraEtiqueta t;
        t.qtd_registros = 5;
        t.show();
        le(t, 3);
        // Counts are zero-padded to three digits: 3 read of 5 declared shows "003" read and 5 − 3
        // = "002" remaining.
        QCOMPARE(t.lblLidas->text(), QStringLiteral("003"));
        QCOMPARE(t.lblRestantes->text(), QStringLiteral("002"));
        // OK with fewer labels than declared shows a 20-point message and leaves the dialog open.
        t.btnOk->click();
        QCOMPARE(msgs->lastText(), QStringLiteral("Foram lidas 3 etiquetas. Porém foi informado 5 peças na gancheira!\r"
                                                  "Cancele a operação ou complete a leitura!"));
        QCOMPARE(msgs->shown.last().fontSize, 20);
        QVERIFY(t.isVisible());
        t.close(); // no close icon: refused
        QVERIFY(t.isVisible());
        // Closing the window only repeats the demand to confirm with OK.
        QVERIFY(msgs->lastText().startsWith(QStringLiteral("Você deve confirmar no botão \"OK\"")));
        // Reading the last two labels brings the count to the declared 5, so OK now accepts.
        le(t, 2);
        t.btnOk->click();
        QVERIFY(!t.isVisible());
        QCOMPARE(t.result(), int(QDialog::Accepted));
    }

    void nenhumaDeclaradaFechaLogo()
    {
        ScopedScriptedMessages msgs;
        TF_PesagemDesossaLeituraEtiqueta t;
        t.show();
        t.btnOk->click();
        QVERIFY(!t.isVisible());
        // Without a declared count, OK closes at once and no message is shown.
        QVERIFY(msgs->shown.isEmpty());
    }

    void etiquetaManual()
    {
        ScopedScriptedMessages msgs;
        TF_PesagemDesossaLeituraEtiqueta t;
        t.qtd_registros = 2;
        // The callback returns true for both codes, yet only a code starting with OK adds a label.
        t.lerEtiqueta = [&t](const QString& e) {
            if (e.startsWith(QStringLiteral("OK")))
                t.adicionaEtiqueta({{QStringLiteral("CODBAR_ETIQUETA"), e}});
            return true;
        };
        t.show();
        QVERIFY(!t.edtEtiquetaManual->isEnabled());
        // The manual field stays disabled until F12 unlocks it.
        QTest::keyClick(&t, Qt::Key_F12);
        QVERIFY(t.edtEtiquetaManual->isEnabled());
        t.edtEtiquetaManual->setText(QStringLiteral("RUIM1"));
        t.edtEtiquetaManualExit();
        QCOMPARE(t.edtEtiquetaManual->text(), QStringLiteral("RUIM1")); // rejected: stays
        t.edtEtiquetaManual->setText(QStringLiteral("OK123"));
        t.edtEtiquetaManualExit();
        // A code that added a label clears the field for the next one, and the count rises to 1.
        QCOMPARE(t.edtEtiquetaManual->text(), QString());
        QCOMPARE(t.lidas(), 1);
    }

    void leitorUsbTravaManual()
    {
        TF_PesagemDesossaLeituraEtiqueta t;
        // Setting leitorUsb before show locks manual reading on: checked and disabled.
        t.leitorUsb = true;
        t.show();
        QVERIFY(t.chkManual->isChecked());
        QVERIFY(!t.chkManual->isEnabled());
    }

    void perguntaEsc_data()
    {
        QTest::addColumn<int>("acao");
        QTest::addColumn<int>("resultado");
        QTest::newRow("Sim") << 0 << 6;
        QTest::newRow("Não") << 1 << 7;
        QTest::newRow("OK") << 2 << 1;
        // Esc gives the same result as the Não button, and every action closes the box.
        QTest::newRow("Esc answers Não") << 3 << 7;
    }
    void perguntaEsc()
    {
        QFETCH(int, acao);
        TF_ImpressaoEtiquetasMensagem m;
        m.Label1->setText(QStringLiteral("Imprimir?"));
        m.show();
        switch (acao) {
        case 0: m.btnSim->click(); break;
        case 1: m.btnNao->click(); break;
        case 2: m.btnOk->click(); break;
        default: QTest::keyClick(&m, Qt::Key_Escape);
        }
        QTEST(int(m.resultado), "resultado");
        QVERIFY(!m.isVisible());
    }

    void mensagemCancelada()
    {
        int registros = 0;
        TF_MensagensPesagemDesossa m;
        // registrar counts how often the message records its outcome.
        m.registrar = [&] { ++registros; };
        // With the last argument false the Continuar button stays hidden; only cancelling is
        // possible.
        m.setMensagem(QStringLiteral("Peso acima do máximo"), 22, false);
        m.show();
        QVERIFY(m.B_Continuar->isHidden());
        QVERIFY(!m.Cancelou);
        // Cancelling sets Cancelou and records once.
        m.B_Cancelar->click();
        QVERIFY(m.Cancelou);
        QCOMPARE(registros, 1);
        // Showing again clears Cancelou, so each showing starts uncancelled.
        m.show();
        QVERIFY(!m.Cancelou);
        // Closing the window also counts as cancelling but does not record again: the count stays
        // 1.
        m.close();
        QVERIFY(m.Cancelou);
        QCOMPARE(registros, 1);
    }

    // "Continuar": a failed release keeps the message; a supervisor's login releases it.
    void liberacao()
    {
        ScopedScriptedMessages msgs;
        TestDatabase db;
        auto main = db.openMain();
        PapelTeste papel(db);
        int registros = 0;
        TF_MensagensPesagemDesossa m;
        m.registrar = [&] { ++registros; };
        // With true the message offers Continuar, which asks for a release login.
        m.setMensagem(QStringLiteral("Peso abaixo do mínimo"), 22, true);
        m.show();
        // Builds a callback that fills the login with the test role's name and the given password,
        // then submits with Return.
        auto entra = [&](const QString& senha) {
            return [&, senha](QDialog* d) {
                auto* login = qobject_cast<TF_LoginLiberacaoPesagemDesossa*>(d);
                QVERIFY(login);
                login->Edit1->setText(papel.nome());
                login->Edit2->setText(senha);
                QTest::keyClick(login->Edit2, Qt::Key_Return);
            };
        };
        {
            // Each attempt gets its own driver in its own block, so each click's login dialog
            // meets exactly one answer.
            ModalDriver tela;
            tela.then(entra(QStringLiteral("errada")));
            m.B_Continuar->click();
        }
        // A wrong password keeps the message up and records nothing.
        QVERIFY(m.isVisible());
        QCOMPARE(registros, 0);
        {
            ModalDriver tela;
            tela.then(entra(papel.senha()));
            m.B_Continuar->click();
        }
        // The role's real password releases: the message closes uncancelled and records once.
        QVERIFY(!m.isVisible());
        QVERIFY(!m.Cancelou);
        QCOMPARE(registros, 1);
    }
};

// QTEST_MAIN, since these screens are widgets that need an application object.
QTEST_MAIN(TstMensagensPesagem)
#include "tst_mensagenspesagem.moc"
