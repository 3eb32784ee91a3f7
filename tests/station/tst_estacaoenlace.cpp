// The station's scale link under failure, on the real database: the simulator killed and
// started again under the open station (over a pseudo-terminal reached by a fixed path, and
// over a loopback socket), the weight back with no operator action; a scale that goes silent
// greys its weight and records nothing, by the clock the test drives.
#include "EstacaoFixture.h"
#include "SimuladorBalanca.h"
#include "PtyPair.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "devices/LinkInterface.h"
#include "devices/VigiaEnlace.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
using namespace simulador_balanca;

QColor cor(QLabel* l) { return l->palette().color(QPalette::WindowText); }
}

class TstEstacaoEnlace : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Database> m_main;
    ContextoEstacao m_ctx;
    QTemporaryDir m_dir;

    std::unique_ptr<TF_PesagemDesossaDetalhe> abre()
    {
        auto f = std::make_unique<TF_PesagemDesossaDetalhe>([this] { return m_ctx; }, [](qint64) { return true; });
        f->setAttribute(Qt::WA_DontShowOnScreen);
        f->show();
        QCoreApplication::processEvents();
        return f;
    }
    // COM21 of the terminal leads to the given path.
    void itemSerial(const QString& caminho, const QString& silencio = QStringLiteral("null"))
    {
        QSettings ini(m_dir.filePath(QStringLiteral("portas.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Portas/COM21"), caminho);
        ini.sync();
        m_db->exec(QStringLiteral("insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, "
                                  "id_parametro_balanca, id_balanca, padrao, porta, comunicacao, inicio_string, fim_string, "
                                  "caracter_estab, numero_decimais, posicoes_estab, posicoes_peso, tamanho_string, "
                                  "utiliza_estabilizacao_balanca, bits_segundos, bits_dados, bits_parada, paridade, "
                                  "controle_fluxo, tempo_silencio_balanca) "
                                  "values (1, 1, 1, 1, 'COM21', 'S', 2, 13, 'E', 3, 3, 5, 6, 1, 9600, 8, 1, 'NENHUM', "
                                  "'NENHUM', %1)")
                       .arg(silencio).toUtf8());
    }
    void itemRede(quint16 porta)
    {
        m_db->exec(QStringLiteral("insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, "
                                  "id_parametro_balanca, id_balanca, padrao, porta, comunicacao, ip, ip_porta, inicio_string, "
                                  "fim_string, caracter_estab, numero_decimais) "
                                  "values (1, 1, 1, 1, 'COM9', 'I', '127.0.0.1', %1, 2, 13, 'E', 3)")
                       .arg(porta).toUtf8());
    }
    // Weighing open, by hand (no automatic confirmation: the test looks at what is offered).
    static void abrePesagem(TF_PesagemDesossaDetalhe& f)
    {
        f.CheckBox1->setChecked(false);
        f.SpeedButton10Click();
        QVERIFY(f.Pesando);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("PESAGEM_SOM_OK", "/nonexistent/ok.wav");
        qputenv("PESAGEM_PORTAS_INI", m_dir.filePath(QStringLiteral("portas.ini")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
    }
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(EstacaoFixtureSql);
        m_main = m_db->openMain();
        m_ctx = contextoFixture();
    }
    void cleanup()
    {
        m_main.reset();
        m_db.reset();
    }

    // The serial scale's simulator dies (its pty goes, as a pulled cable or an unplugged
    // adapter) and comes back on a new pty under the same fixed path: the station shows the
    // loss, holds the weight, reopens by itself and reads the new weight.
    void balancaSerialVoltaSozinha()
    {
        ScopedScriptedMessages msgs;
        const QString fixo = m_dir.filePath(QStringLiteral("balanca"));
        Simulador sim({QStringLiteral("--link"), fixo, QStringLiteral("--format"), QStringLiteral("toledo"),
                       QStringLiteral("--rate"), QStringLiteral("20"), QStringLiteral("--profile"), QStringLiteral("hold:12.340:5")});
        QVERIFY(!sim.saida().isEmpty());
        itemSerial(fixo);
        auto f = abre();
        abrePesagem(*f);
        QTRY_COMPARE(f->Label8->text(), QStringLiteral("12.340"));
        QTRY_VERIFY(f->B_Confirma->isEnabled()); // a stable weight on offer
        QVERIFY2(f->lblEnlaceBalanca->text().contains(QStringLiteral("recebendo")), qPrintable(f->lblEnlaceBalanca->text()));
        VigiaEnlace* vigia = f->vigiaBalancaAtual();
        QVERIFY(vigia);

        sim.mata();
        QTRY_COMPARE_WITH_TIMEOUT(vigia->situacao(), Enlace::Situacao::Reconectando, 15000);
        QVERIFY(f->lblBalancaSemSinal->isVisible());
        QCOMPARE(f->lblBalancaSemSinal->text(), QStringLiteral("BALANÇA DESCONECTADA"));
        QVERIFY(!f->B_Confirma->isEnabled());
        QVERIFY(!f->balancaComSinal());
        QTRY_VERIFY_WITH_TIMEOUT(vigia->estado().falhas >= 1, 15000); // tried: the device is not there yet

        sim.inicia(QStringLiteral("hold:7.650:5"));
        QTRY_COMPARE_WITH_TIMEOUT(f->Label8->text(), QStringLiteral("7.650"), 15000);
        QCOMPARE(vigia->situacao(), Enlace::Situacao::Recebendo);
        QVERIFY(!f->lblBalancaSemSinal->isVisible());
        QVERIFY(vigia->estado().reaberturas >= 1);
        QTRY_VERIFY(f->B_Confirma->isEnabled());
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));

        // Closed, the station lets the link go for good.
        f->close();
        sim.mata();
        QTRY_COMPARE(vigia->situacao(), Enlace::Situacao::Fechado);
    }

    // The network scale's simulator is killed and started again on the same port: the socket
    // reconnects by itself and the weight comes back.
    void balancaDeRedeVoltaSozinha()
    {
        ScopedScriptedMessages msgs;
        const quint16 porta = portaLivre();
        Simulador sim({QStringLiteral("--tcp"), QString::number(porta), QStringLiteral("--format"), QStringLiteral("toledo"),
                       QStringLiteral("--rate"), QStringLiteral("20"), QStringLiteral("--profile"), QStringLiteral("hold:15.000:5")});
        QCOMPARE(sim.saida(), QString::number(porta));
        itemRede(porta);
        auto f = abre();
        abrePesagem(*f);
        QTRY_COMPARE(f->Label8->text(), QStringLiteral("15.000"));
        VigiaEnlace* vigia = f->vigiaBalancaAtual();
        QVERIFY(vigia);

        sim.mata();
        QTRY_COMPARE_WITH_TIMEOUT(vigia->situacao(), Enlace::Situacao::Reconectando, 15000);
        QVERIFY(f->lblBalancaSemSinal->isVisible());
        QVERIFY(!f->balancaComSinal());

        sim.inicia(QStringLiteral("hold:21.500:5"));
        QCOMPARE(sim.saida(), QString::number(porta));
        QTRY_COMPARE_WITH_TIMEOUT(f->Label8->text(), QStringLiteral("21.500"), 15000);
        QVERIFY(!f->lblBalancaSemSinal->isVisible());
        QVERIFY(vigia->estado().reaberturas >= 1);
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }

    // A stable weight offered, then the scale says nothing: past the terminal's silence time
    // (the clock moved by the test) the weight is grey, the confirmation is off and the core
    // records nothing; a new reading makes it live again.
    void balancaSilenciosa_data()
    {
        QTest::addColumn<QString>("tempo");
        QTest::addColumn<qint64>("avanco");
        QTest::addColumn<bool>("silenciosa");
        QTest::newRow("terminal's own time, passed") << "2000" << qint64(2001) << true;
        QTest::newRow("terminal's own time, not yet") << "2000" << qint64(1999) << false;
        QTest::newRow("not set: the default time") << "null" << qint64(5001) << true;
        QTest::newRow("zero: not watched") << "0" << qint64(600000) << false;
    }
    void balancaSilenciosa()
    {
        QFETCH(QString, tempo);
        QFETCH(qint64, avanco);
        QFETCH(bool, silenciosa);
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(pty.slavePath(), tempo);
        auto f = abre();
        qint64 agora = VigiaEnlace::relogioPadrao(); // stands still unless the test moves it
        f->setRelogioEnlaces([&] { return agora; });
        f->Edit3->setText(QStringLiteral("10101"));
        abrePesagem(*f);
        pty.write(toledo('E', 12340) + toledo('E', 12340));
        QTRY_VERIFY(f->B_Confirma->isEnabled());
        QCOMPARE(f->Edit2->text(), QStringLiteral("9.040"));
        const QColor vivo = cor(f->Label22);

        agora += avanco;
        f->verificaEnlaces();
        QCOMPARE(f->lblBalancaSemSinal->isVisible(), silenciosa);
        QCOMPARE(f->balancaComSinal(), !silenciosa);
        QCOMPARE(f->B_Confirma->isEnabled(), !silenciosa);
        if (!silenciosa) {
            f->confirmarPesagem(); // the same weight is recorded while the scale counts as live
            QCOMPARE(f->confirmacoes(), 1);
            return;
        }
        QCOMPARE(f->lblBalancaSemSinal->text(), QStringLiteral("BALANÇA SEM SINAL"));
        QVERIFY(f->lblEnlaceBalanca->text().contains(QStringLiteral("SEM SINAL")));
        QVERIFY(cor(f->Label22) != vivo);
        auto pesagens = [] {
            Query q;
            q.setSql(QStringLiteral("select count(*) from korva_pec.pesagem_desossa"));
            q.open();
            return q.field(0).asInteger();
        };
        const qint64 antes = pesagens();
        f->confirmarPesagem(); // F5 reaching the core anyway: nothing recorded
        QCOMPARE(f->confirmacoes(), 0);
        QCOMPARE(pesagens(), antes);

        pty.write(toledo('I', 3000));
        QTRY_VERIFY(!f->lblBalancaSemSinal->isVisible());
        QVERIFY(f->balancaComSinal());
        QCOMPARE(f->Label8->text(), QStringLiteral("3.000"));
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }
};

QTEST_MAIN(TstEstacaoEnlace)
#include "tst_estacaoenlace.moc"
