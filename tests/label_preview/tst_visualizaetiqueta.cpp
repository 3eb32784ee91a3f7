#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "label_generation/EtiquetaZPL.h"
#include "label_generation/UltimaEtiqueta.h"
#include "label_preview/TF_VisualizaEtiqueta.h"
#include "labels/TF_PortaImpressao.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

// The last label kept where printer output goes, and "Visualizar etiqueta" showing it.
class tst_VisualizaEtiqueta : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void init() { UltimaEtiqueta::limpa(); }

    void guardaOEnviado()
    {
        const QString porta = m_dir.filePath(QStringLiteral("porta.prn"));
        EnviarImpressora(QStringLiteral("^XA^FDCoxão^FS^XZ"), porta);
        std::optional<EtiquetaEnviada> e = UltimaEtiqueta::ultima();
        QVERIFY(e.has_value());
        QCOMPARE(e->dados, QByteArray("^XA^FDCox\xc3\xa3o^FS^XZ\r\n"));
        QCOMPARE(e->porta, porta);
        QCOMPARE(e->resolucao, QString());
        // A port that cannot be opened printed nothing: the last label stays the earlier one.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 EnviarImpressora(QStringLiteral("^XA^FDoutra^FS^XZ"), m_dir.filePath(QStringLiteral("nao/existe"))));
        QCOMPARE(UltimaEtiqueta::ultima()->porta, porta);
        // A blank text is not a label.
        EnviarImpressora(QStringLiteral("  "), porta);
        QCOMPARE(UltimaEtiqueta::ultima()->dados, e->dados);
    }

    // The template's resolution goes with labels sent by the thread that set it, only.
    void resolucaoPorThread()
    {
        {
            const UltimaEtiqueta::EscopoResolucao escopo(QStringLiteral("3"));
            UltimaEtiqueta::registra("a", QStringLiteral("p"));
            QCOMPARE(UltimaEtiqueta::ultima()->resolucao, QStringLiteral("3"));
            std::thread([] { UltimaEtiqueta::registra("b", QStringLiteral("p")); }).join();
            QCOMPARE(UltimaEtiqueta::ultima()->resolucao, QString());
        }
        UltimaEtiqueta::registra("c", QStringLiteral("p"));
        QCOMPARE(UltimaEtiqueta::ultima()->resolucao, QString());
    }

    void semEtiqueta()
    {
        ScopedScriptedMessages msgs;
        ModalDriver driver;
        TF_PortaImpressao dlg;
        dlg.B_Visualizar->click();
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Nenhuma etiqueta foi enviada à impressora nesta sessão.")});
        QCOMPARE(driver.shown, QStringList());
    }

    // From the printer port dialog: the picture at the template's resolution, the commands
    // it leaves out listed, the resolution changeable.
    void dialogoDaPorta()
    {
        {
            const UltimaEtiqueta::EscopoResolucao escopo(QStringLiteral("3"));
            UltimaEtiqueta::registra("^XA^FO10,10^BQN,2^FDQA,1^FS^PQ2^XZ", QStringLiteral("LPT1"));
        }
        ScopedScriptedMessages msgs;
        ModalDriver driver;
        int largura600 = 0, largura203 = 0;
        QStringList lista;
        driver.then([&](QDialog* d) {
            auto* v = qobject_cast<TF_VisualizaEtiqueta*>(d);
            QVERIFY(v);
            QCOMPARE(v->cbResolucao->currentData().toInt(), 600);
            largura600 = v->imagem().width();
            for (int i = 0; i < v->lstNaoDesenhados->count(); ++i)
                lista << v->lstNaoDesenhados->item(i)->text();
            v->cbResolucao->setCurrentIndex(v->cbResolucao->findData(203));
            largura203 = v->imagem().width();
            d->reject();
        });
        TF_PortaImpressao dlg;
        dlg.B_Visualizar->click();
        QCOMPARE(driver.shown, QStringList{QStringLiteral("TF_VisualizaEtiqueta")});
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(lista, QStringList{QStringLiteral("^PQ2 na posição 27")});
        // 21 modules at the printer's magnification: 6 dots at 600 dpi, 2 at 203.
        QCOMPARE(largura600, 10 + 21 * 6 + 37);
        QCOMPARE(largura203, 10 + 21 * 2 + 12);
    }

    // Text lines: monospaced, no resolution to choose, nothing listed.
    void linhasDeTexto()
    {
        TF_VisualizaEtiqueta v("CAIXA 101\r\nPESO 12,345\r\n", 203, QString());
        QVERIFY(!v.previa().zpl);
        QVERIFY(!v.cbResolucao->isEnabled());
        QCOMPARE(v.lstNaoDesenhados->count(), 0);
        QVERIFY(!v.imagem().isNull());
    }
};

QTEST_MAIN(tst_VisualizaEtiqueta)
#include "tst_visualizaetiqueta.moc"
