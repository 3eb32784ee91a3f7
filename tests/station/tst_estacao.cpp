// The weighing station driven offscreen on the real database, with its scale on a real
// pseudo-terminal and on a loopback socket fed by the scale simulator.
#include "ModalDriver.h"
#include "EstacaoFixture.h"
#include "SimuladorBalanca.h"
#include "PtyPair.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "devices/SerialLink.h"
#include "devices/TcpLink.h"
#include "production_list/TF_PesagemDesossa.h"
#include "side_screens/TF_PesagemDesossaLeituraEtiqueta.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "forms/TF_PesquisaGlobal5.h"
#include "labels/TF_PesagemQuarteioImpressora.h"
#include "side_screens/TF_MensagensPesagemDesossa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QElapsedTimer>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTableView>
#include <QToolButton>
#include <QPushButton>
#include <QtTest>

namespace {
using namespace simulador_balanca;

// A key as the operator presses it: to the focused control, or to the screen.
void tecla(QWidget* tela, Qt::Key k)
{
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == tela ? foco : tela, k);
}

// Sends a lot through the pty in small pieces, letting the station read between them (the
// pty holds only a few kilobytes).
void enviaAosPoucos(PtyPair& pty, const QByteArray& dados)
{
    for (qsizetype i = 0; i < dados.size(); i += 256) {
        const QByteArray parte = dados.mid(i, 256);
        QElapsedTimer t;
        t.start();
        while (!pty.write(parte)) {
            QVERIFY2(t.elapsed() < 10000, "nobody reads the scale's port");
            QTest::qWait(2);
        }
        QCoreApplication::processEvents();
    }
}

QColor cor(QLabel* l) { return l->palette().color(QPalette::WindowText); }
}

class TstEstacao : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Database> m_main;
    ContextoEstacao m_ctx;
    QTemporaryDir m_dir;
    QHash<QString, QString> m_portas; // pty path -> configured name

    // The configuration names ports ("COM21"); the installation's ports file points them at ptys.
    QString nomePorta(const QString& pty)
    {
        if (!m_portas.contains(pty))
            m_portas.insert(pty, QStringLiteral("COM%1").arg(21 + m_portas.size()));
        QSettings ini(m_dir.filePath(QStringLiteral("portas.ini")), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Portas"));
        for (auto it = m_portas.begin(); it != m_portas.end(); ++it)
            ini.setValue(it.value(), it.key());
        ini.endGroup();
        ini.sync();
        return m_portas.value(pty);
    }

    std::unique_ptr<TF_PesagemDesossaDetalhe> abre()
    {
        auto f = std::make_unique<TF_PesagemDesossaDetalhe>([this] { return m_ctx; },
                                                            [this](qint64 id) {
                                                                m_ctx = contextoFixture(id);
                                                                return true;
                                                            });
        f->setAttribute(Qt::WA_DontShowOnScreen);
        f->show();
        QCoreApplication::processEvents();
        return f;
    }

    void itemSerial(int id, const QString& porta, int balanca = 1, int padrao = 1)
    {
        m_db->exec(QStringLiteral("insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, "
                                  "id_parametro_balanca, id_balanca, padrao, porta, comunicacao, inicio_string, fim_string, "
                                  "caracter_estab, numero_decimais, posicoes_estab, posicoes_peso, tamanho_string, "
                                  "utiliza_estabilizacao_balanca, bits_segundos, bits_dados, bits_parada, paridade, "
                                  "controle_fluxo, protocolo_captura_peso, comando_leitura_balanca) "
                                  "values (%1, 1, %2, %3, '%4', 'S', 2, 13, 'E', 3, 3, 5, 6, 1, 9600, 8, 1, 'NENHUM', "
                                  "'NENHUM', %5, 5)")
                       .arg(id).arg(balanca).arg(padrao).arg(nomePorta(porta)).arg(balanca == 3 ? 1 : 0)
                       .toUtf8());
    }
    void itemRede(int id, quint16 porta)
    {
        m_db->exec(QStringLiteral("insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, "
                                  "id_parametro_balanca, id_balanca, padrao, porta, comunicacao, ip, ip_porta, inicio_string, "
                                  "fim_string, caracter_estab, numero_decimais) "
                                  "values (%1, 1, 1, 1, 'COM9', 'I', '127.0.0.1', %2, 2, 13, 'E', 3)")
                       .arg(id).arg(porta).toUtf8());
    }
    // Packets written to the pty, then the station's loop runs until the display shows text.
    static bool esperaTexto(QLabel* l, const QString& texto, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return l->text() == texto; }, ms);
    }

private slots:
    void initTestCase()
    {
        qputenv("PESAGEM_SOM_OK", "/nonexistent/ok.wav");
        qputenv("PESAGEM_PORTAS_INI", m_dir.filePath(QStringLiteral("portas.ini")).toLocal8Bit());
    }
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(EstacaoFixtureSql);
        m_main = m_db->openMain();
        m_ctx = contextoFixture();
        m_portas.clear();
    }
    void cleanup()
    {
        m_main.reset();
        m_db.reset();
    }

    void modoDeAbertura_data()
    {
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<bool>("abate");
        QTest::addColumn<int>("manual");
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("manualHabilitado");
        QTest::newRow("B opens on the scale") << "B" << false << 1 << 0 << true;
        QTest::newRow("slaughter date opens on the reader") << "B" << true << 1 << 2 << true;
        QTest::newRow("A with slaughter date stays reader and scale") << "A" << true << 1 << 3 << true;
        QTest::newRow("M without permission falls back to the scale") << "M" << false << 0 << 0 << false;
        QTest::newRow("M with permission") << "M" << false << 1 << 1 << true;
    }
    void modoDeAbertura()
    {
        QFETCH(QString, padrao);
        QFETCH(bool, abate);
        QFETCH(int, manual);
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        m_db->exec(QStringLiteral("update korva_rh.funcionario set pesagem_desossa_manual = %1").arg(manual).toUtf8());
        m_ctx.formaEntradaPadrao = padrao;
        if (abate)
            m_ctx.dataAbate = QDate::currentDate().addDays(-1);
        auto f = abre();
        QTEST(f->formaEntrada(), "modo");
        QTEST(f->itensFormaEntrada[1]->isEnabled(), "manualHabilitado");
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }

    // The TOLEDO road: open, unstable, two equal stable readings taken once, the same load
    // not taken again until the scale moves.
    void capturaToledoPelaSerial()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        auto f = abre();
        f->Edit3->setText(QStringLiteral("10101")); // the product weighed
        QCOMPARE(f->formaEntrada(), 0);
        QCOMPARE(f->Label19->text(), QStringLiteral("-3.300"));
        QVERIFY(f->CheckBox1->isChecked()); // automatic weighing
        QVERIFY(f->cmbBalanca->isVisible());
        QVERIFY(!f->cmbBalanca->isEnabled()); // a single scale
        QVERIFY(!f->Pesando);
        pty.write(toledo('E', 12340));
        QTest::qWait(100);
        QCOMPARE(f->Label8->text(), QStringLiteral("0.000")); // closed: nothing shown

        tecla(f.get(), Qt::Key_F1);
        QVERIFY(f->Pesando);
        QCOMPARE(f->SpeedButton10->text(), QStringLiteral("F1-E&ncerrar"));
        pty.write(toledo('I', 11000));
        QVERIFY(esperaTexto(f->Label8, QStringLiteral("11.000")));
        QCOMPARE(cor(f->Label22), corDoPeso(CorPeso::Amarelo));
        pty.write(toledo('E', 12340) + toledo('E', 12340));
        QVERIFY(QTest::qWaitFor([&] { return f->confirmacoes() == 1; }, 5000));
        QCOMPARE(f->Label22->text(), QStringLiteral("0.0")); // cleared once recorded
        QCOMPARE(cor(f->Label22), corDoPeso(CorPeso::Verde));
        QCOMPARE(f->Edit2->text(), QStringLiteral("9.040"));
        QVERIFY(f->Label28->isVisible());
        pty.write(toledo('E', 12340) + toledo('E', 12340) + toledo('E', 12340) + toledo('E', 12340));
        QTest::qWait(200);
        QCOMPARE(f->confirmacoes(), 1);
        pty.write(toledo('I', 6000) + toledo('E', 7000) + toledo('E', 7000));
        QVERIFY(QTest::qWaitFor([&] { return f->confirmacoes() == 2; }, 5000));
        QCOMPARE(f->Edit2->text(), QStringLiteral("3.700"));

        // switching the weighing off shows the tare as a red net
        tecla(f.get(), Qt::Key_F1);
        QVERIFY(!f->Pesando);
        QCOMPARE(f->Label22->text(), QStringLiteral("-3.300"));
        QCOMPARE(cor(f->Label22), corDoPeso(CorPeso::Vermelho));
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }

    // Garbage and a flood: nothing breaks, the display ends on the last good packet, and no
    // packet reaches the database (the session is left unusable meanwhile: any statement fails).
    void lixoEEnxurradaSemBanco()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        auto f = abre();
        tecla(f.get(), Qt::Key_F1);
        QVERIFY(f->Pesando);
        Database& db = *m_main;
        db.execDirect("begin");
        try {
            db.execDirect("select 1/0");
        } catch (const DbError&) {
        }
        QByteArray lixo(20000, '\0');
        for (char& c : lixo)
            c = char(QRandomGenerator::global()->bounded(256));
        enviaAosPoucos(pty, lixo);
        QVERIFY(!QTest::currentTestFailed());
        QByteArray enxurrada;
        for (int i = 0; i < 5000; ++i)
            enxurrada += toledo(i % 2 ? 'I' : 'E', 1000 + i);
        enviaAosPoucos(pty, enxurrada);
        QVERIFY(!QTest::currentTestFailed());
        QTest::qWait(50);
        QVERIFY(pty.write(toledo('I', 4321)));
        QVERIFY(esperaTexto(f->Label8, QStringLiteral("4.321"), 20000));
        db.execDirect("rollback");
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }

    // Closing the station lets go of the port; the same pty opens again afterwards, and a new
    // station reads from it.
    void fecharLiberaAPorta()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        {
            auto f = abre();
            QCOMPARE(f->FListaDeBalanca.size(), 1);
            QVERIFY(f->FListaDeBalanca[0]->isOpen());
            f->close();
            QVERIFY(!f->FListaDeBalanca[0]->isOpen());
        }
        SerialLink outro;
        outro.setPortName(pty.slavePath());
        QVERIFY2(outro.open(), qPrintable(outro.errorString()));
        outro.close();
        auto f = abre();
        tecla(f.get(), Qt::Key_F1);
        pty.write(toledo('I', 2500));
        QVERIFY(esperaTexto(f->Label8, QStringLiteral("2.500")));
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }

    // The scale goes away (its pty closed): the station neither freezes nor complains, the
    // display keeps the last reading, and the port is let go.
    void balancaSome()
    {
        ScopedScriptedMessages msgs;
        auto pty = std::make_unique<PtyPair>();
        itemSerial(1, pty->slavePath());
        auto f = abre();
        tecla(f.get(), Qt::Key_F1);
        pty->write(toledo('I', 3000));
        QVERIFY(esperaTexto(f->Label8, QStringLiteral("3.000")));
        pty.reset();
        QTest::qWait(300);
        QCOMPARE(f->Label8->text(), QStringLiteral("3.000"));
        QVERIFY(QTest::qWaitFor([&] { return !f->FListaDeBalanca[0]->isOpen(); }, 3000));
        tecla(f.get(), Qt::Key_F1); // still answers the operator
        QVERIFY(!f->Pesando);
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }

    // The network scale: live weight from the simulator; killed, the readings stop; a new
    // simulator on the same port is reached by selecting the scale again.
    void balancaDeRedeReconecta()
    {
        ScopedScriptedMessages msgs;
        const quint16 porta = portaLivre();
        auto sim = std::make_unique<Simulador>(QStringList{QStringLiteral("--tcp"), QString::number(porta),
                                                           QStringLiteral("--format"), QStringLiteral("toledo"),
                                                           QStringLiteral("--rate"), QStringLiteral("50"),
                                                           QStringLiteral("--profile"), QStringLiteral("hold:15.000:5")});
        QCOMPARE(sim->saida(), QString::number(porta));
        itemRede(1, porta);
        auto f = abre();
        f->Edit3->setText(QStringLiteral("10101")); // the product weighed
        QVERIFY(qobject_cast<TcpLink*>(f->FListaDeBalanca.value(0)));
        tecla(f.get(), Qt::Key_F1);
        QVERIFY(esperaTexto(f->Label8, QStringLiteral("15.000")));
        QVERIFY(QTest::qWaitFor([&] { return f->confirmacoes() >= 1; }, 5000));
        sim->mata();
        QVERIFY(QTest::qWaitFor([&] { return !f->FListaDeBalanca[0]->isOpen(); }, 5000));
        f->Label8->setText(QStringLiteral("0.0"));
        QTest::qWait(200);
        QCOMPARE(f->Label8->text(), QStringLiteral("0.0"));

        sim = std::make_unique<Simulador>(QStringList{QStringLiteral("--tcp"), QString::number(porta),
                                                      QStringLiteral("--format"), QStringLiteral("toledo"),
                                                      QStringLiteral("--profile"), QStringLiteral("hold:21.500:5")});
        f->cmbBalancaClick();
        // the station may be reconnecting on its own at that moment: connected soon either way
        QTRY_VERIFY(f->FListaDeBalanca[0]->isOpen());
        QVERIFY(esperaTexto(f->Label8, QStringLiteral("21.500")));
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }

    // The generic reader (routine G): one stable reading while armed is taken; the start
    // character is kept in the packet, so positions count it.
    void leituraGenerica()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath(), 2);
        m_db->exec("update korva_pcp.parametro_balanca_item set inicio_string = 2, fim_string = 3, posicoes_estab = 3, "
                   "posicoes_peso = 6, tamanho_string = 6");
        auto f = abre();
        f->Edit3->setText(QStringLiteral("10101")); // the product weighed
        QCOMPARE(f->parametroPeriferico.TipoRotinaBalanca, QStringLiteral("G"));
        tecla(f.get(), Qt::Key_F1);
        QVERIFY(f->Pesando);
        pty.write(QByteArray("WI  011000"));
        QVERIFY(esperaTexto(f->Label8, QStringLiteral("11.000")));
        QCOMPARE(f->confirmacoes(), 0);
        pty.write(QByteArray("WE  012340"));
        QVERIFY(QTest::qWaitFor([&] { return f->confirmacoes() == 1; }, 5000));
        QCOMPARE(f->Edit2->text(), QStringLiteral("9.040"));
        pty.write(QByteArray("WE  012340WE  012340"));
        QTest::qWait(200);
        QCOMPARE(f->confirmacoes(), 1); // the same load waits for the scale to come down
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }

    // Two items on one port share one object; with two scales the combo is enabled.
    void duasBalancasNaMesmaPorta()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath(), 1, 1);
        itemSerial(2, pty.slavePath(), 2, 0);
        auto f = abre();
        QCOMPARE(f->FListaDeBalanca.size(), 1);
        QCOMPARE(f->cmbBalanca->count(), 2);
        QVERIFY(f->cmbBalanca->isEnabled());
        f->setFormaEntrada(ModoLeitor);
        QVERIFY(!f->cmbBalanca->isVisible());
    }

    void semBalancas()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        QVERIFY(msgs->texts().contains(QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.")));
        QVERIFY(f->FListaDeBalanca.isEmpty());
    }

    // Prix: automatic weighing hidden, the operator's F5 asks the scale, its answer is the weight.
    void prix()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath(), 3);
        auto f = abre();
        f->Edit3->setText(QStringLiteral("10101")); // the product weighed
        QVERIFY(f->CheckBox1->isHidden());
        QVERIFY(!f->CheckBox1->isChecked());
        QVERIFY(f->lblAguardandoPesagem->isVisible());
        tecla(f.get(), Qt::Key_F5);
        QCOMPARE(msgs->lastText(), QStringLiteral("É Necessário abrir a pesagem! "));
        tecla(f.get(), Qt::Key_F1);
        QVERIFY(f->B_Confirma->isEnabled());
        tecla(f.get(), Qt::Key_F5);
        QVERIFY(f->aguardandoPrix());
        QCOMPARE(pty.read(2000), QByteArray(1, '\x05'));
        pty.write(toledo('E', 8300));
        QVERIFY(QTest::qWaitFor([&] { return f->confirmacoes() == 1; }, 5000));
        QCOMPARE(f->Edit2->text(), QStringLiteral("5.000"));
    }

    // Tares: 3.300 shown at start; the balance beam of a product; the recipient of a product
    // using one, except in "Leitor"; a negative carriage tare refused.
    void taras()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        auto f = abre();
        QCOMPARE(f->Label19->text(), QStringLiteral("-3.300"));
        f->Edit3->setText(QStringLiteral("10101"));
        f->produtoDefinido();
        f->chkBalancim->setChecked(true);
        f->chkBalancimClick();
        QCOMPARE(f->Label19->text(), QStringLiteral("-3.800"));
        f->NumEdit1->setValue(-1);
        f->NumEdit1Exit();
        QCOMPARE(msgs->lastText(), QStringLiteral("Valor da tara carretilha não pode ser menor que zero!"));
        QVERIFY(f->v_erro);
        f->NumEdit1->setValue(3.3);

        f->Edit3->setText(QStringLiteral("10102"));
        f->produtoDefinido();
        QVERIFY(!f->pnlRecipienteIndustrial->isHidden());
        QVERIFY(f->pnlTaraGancheira->isHidden());
        f->edtVaras->setValue(4);
        f->setTaraRecipiente();
        QCOMPARE(f->lblTotalTaraRecipiente->text(), QStringLiteral("2.500"));
        QCOMPARE(f->Label19->text(), QStringLiteral("-2.500"));
        f->setFormaEntrada(ModoLeitor);
        QVERIFY(f->pnlRecipienteIndustrial->isHidden());
        QVERIFY(!f->pnlTaraGancheira->isHidden());
    }

    // F8 switches the rack on with the product's tare, or the company's fixed one.
    void gancheira()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        m_db->exec("update korva_ven.produto set tara_gancheira = 4.2 where sequencial_produto = 101");
        auto f = abre();
        QVERIFY(!f->cbGancheira->isChecked());
        f->Edit3->setText(QStringLiteral("10101"));
        tecla(f.get(), Qt::Key_F8);
        QVERIFY(f->cbGancheira->isChecked());
        QCOMPARE(f->edtTaraGancheira->value(), 4.2);
        QCOMPARE(msgs->lastText(), QStringLiteral("A tara da Gancheira foi fixada nos parâmetros com o valor atual de "
                                                  "acordo com o produto informado!"));
        QVERIFY(f->SpinGancheira->isEnabled());
        tecla(f.get(), Qt::Key_F8);
        QVERIFY(!f->cbGancheira->isChecked());
        QCOMPARE(f->edtTaraGancheira->value(), 0.0);
    }

    // The rack's count may not go below the labels already read.
    void gancheiraAbaixoDasLidas()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        auto f = abre();
        f->cbGancheira->setChecked(true);
        f->cbGancheiraClick();
        f->SpinGancheira->setValue(5);
        auto* tela = new TF_PesagemDesossaLeituraEtiqueta(f.get());
        f->F_PesagemDesossaLeituraEtiqueta = tela;
        tela->qtd_registros = 5;
        for (int i = 0; i < 3; ++i)
            tela->adicionaEtiqueta({{QStringLiteral("CODBAR_ETIQUETA"), QStringLiteral("ETQ%1").arg(i)}});
        f->SpinGancheira->setValue(2);
        QCOMPARE(msgs->lastText(), mensagemGancheiraMinima(3));
        QCOMPARE(f->SpinGancheira->value(), 5);
        QCOMPARE(tela->lblRestantes->text(), QStringLiteral("002"));
        f->SpinGancheira->setValue(4);
        QCOMPARE(tela->qtd_registros, 4);
    }

    // Grid newest first with the decoded entry, totals of the order's blocks.
    void gradeETotais()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        auto f = abre();
        QStandardItemModel* m = f->modeloGrade;
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("0002"));
        QCOMPARE(m->index(0, 7).data().toString(), QStringLiteral("Manual"));
        QCOMPARE(m->index(1, 7).data().toString(), QStringLiteral("Balança"));
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("7.500"));
        QVERIFY(f->SpeedButton11->isEnabled());
        // order block: 1101 100 KG / 10 = 10 pieces, 1102 30 UN; registered 2 weighings, 20 kg
        QCOMPARE(f->lblOpQtdReg->text(), QStringLiteral("0002"));
        QCOMPARE(f->lblOpPesoReg->text(), QStringLiteral("20.00"));
        QCOMPARE(f->lblOpQtdRest->text(), QStringLiteral("0038"));
        QCOMPARE(f->lblOpPesoRest->text(), QStringLiteral("680.00"));
        // product block: the order's product, all in KG: 100 kg to produce, 10 pieces
        QCOMPARE(f->lblProdQtdReg->text(), QStringLiteral("0002"));
        QCOMPARE(f->lblProdQtdRest->text(), QStringLiteral("0008"));
        QCOMPARE(f->lblProdPesoRest->text(), QStringLiteral("80.00"));
        QCOMPARE(f->lblProdUnReg->text(), QStringLiteral("PC")); // the blocks' units by maximum
        QVERIFY(!f->pnlTotalDIA->isHidden());
        QCOMPARE(f->lblDiaPesoReg->text(), QStringLiteral("20.00"));
    }

    void totaisDeOrdemIndustrial()
    {
        ScopedScriptedMessages msgs;
        m_ctx = contextoFixture(2101);
        auto f = abre();
        QVERIFY(f->pnlTotalOP->isHidden());
        QVERIFY(f->pnlTotalDIA->isHidden());
        QVERIFY(f->lblProdQtdReg->isHidden());
        QCOMPARE(f->lblProdKgReg->text(), QStringLiteral("CX"));
        QCOMPARE(f->lblProdPesoReg->text(), QStringLiteral("40.00"));
        QCOMPARE(f->lblProdPesoRest->text(), QStringLiteral("460.00"));
        QVERIFY(f->pnlDadosEspecie->isHidden());
    }

    void diaVazio()
    {
        ScopedScriptedMessages msgs;
        m_ctx.dataProducao = QDate::currentDate().addDays(-30);
        auto f = abre();
        QCOMPARE(f->lblDiaPesoReg->text(), QStringLiteral("0.00"));
        QCOMPARE(f->lblDiaQtdReg->text(), QStringLiteral("0000"));
    }

    // The log row of a refusal carries the newest weighing (0 before the first one).
    void gravaLog()
    {
        ScopedScriptedMessages msgs;
        m_db->exec("delete from korva_pec.pesagem_desossa where id_ordem_producao = 1101");
        auto f = abre();
        QVERIFY(!f->SpeedButton11->isEnabled());
        f->Mensagem = QStringLiteral("Peso abaixo do mínimo");
        f->GravaLog();
        Query q;
        q.setSql(QStringLiteral("select id_pesagem_desossa, descricao, liberacao, id_ordem_producao "
                                "from korva_pec.pesagem_desossa_log"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field(0).asInteger(), 0);
        QCOMPARE(q.field(1).asString(), QStringLiteral("Peso abaixo do mínimo"));
        QCOMPARE(q.field(2).asInteger(), 1);
        QCOMPARE(q.field(3).asInteger(), 1101);
    }

    // The weighing recorded: a stable load and F5 write one row with the next number, the
    // net weight and the scale's entry mode; the grid and totals show it; the destination's
    // and the line's labels go to the station's port (a file); F5 on the same load writes
    // nothing; F10 takes the last weighing back.
    void confirmaGravaEImprime()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        m_db->exec(R"SQL(
insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo, sql) values
 (900, 'Destino', 1, 'select cast(:LOTE as text) as lote, cast(:DIA as text) as dia, cast(:DATA_PRODUCAO as date) as dp, cast(:DATA_ABATE as date) as da, ''MERCADO INTERNO''::text as mercado'),
 (901, 'Linha', 1, 'select o.id_ordem_producao as ordem from korva_pcp.ordem_producao o where o.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint)');
insert into korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) values (9001, 900, 1, 0), (9011, 901, 1, 0);
insert into korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome) values
 (90011, 9001, 1, 'C', null, null, '^FD', 'Texto'), (90012, 9001, 2, 'V', null, null, 'MERCADO', 'Mercado'),
 (90111, 9011, 1, 'C', null, null, 'OP ', 'Texto'), (90112, 9011, 2, 'V', 'FM0000', null, 'ORDEM', 'Ordem');
insert into korva_pec.destino_abate (id_destino_abate, sigla, descricao, layout_etiqueta, imprime_etiqueta) values (1, 'MI', 'Mercado Interno', 900, 1);
insert into korva_ven.ordem_venda (id_ordem_venda, id_destino_abate) values (1, 1);
insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, id_ordem_venda, sequencial_produto) values (1, 11, 1, 101);
)SQL");
        m_ctx.idLayoutEtqEntradaDesossa = 901;
        auto f = abre();
        f->Edit3->setText(QStringLiteral("10101")); // the product weighed
        const QString porta = m_dir.filePath(QStringLiteral("etiquetas.txt"));
        f->F_PesagemQuarteioImpressora->ComboBox1->setEditText(porta);
        auto linhas = [] {
            Query q;
            q.setSql(QStringLiteral("select count(*) from korva_pec.pesagem_desossa where id_ordem_producao = 1101"));
            q.open();
            return int(q.field(0).asInteger());
        };
        QCOMPARE(linhas(), 2);
        tecla(f.get(), Qt::Key_F1);
        pty.write(toledo('E', 12340) + toledo('E', 12340));
        QVERIFY(QTest::qWaitFor([&] { return f->confirmacoes() == 1; }, 5000));
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
        Query q;
        q.setSql(QStringLiteral("select numero, peso, forma_entrada, nome_terminal from korva_pec.pesagem_desossa "
                                "where id_ordem_producao = 1101 order by numero desc limit 1"));
        q.open();
        QCOMPARE(q.field(0).asInteger(), 3);
        QCOMPARE(q.field(1).asFloat(), 9.04);
        QCOMPARE(q.field(2).asString(), QStringLiteral("B"));
        QCOMPARE(f->modeloGrade->rowCount(), 3);
        QCOMPARE(f->modeloGrade->item(0, 2)->text(), QStringLiteral("0003"));
        QCOMPARE(f->lblOpPesoReg->text(), QStringLiteral("29.04"));
        auto impresso = [&porta] {
            QFile arquivo(porta); // each export rewrites the file port
            return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
        };
        QCOMPARE(impresso(), QStringLiteral("^FDMERCADO INTERNO\r\n"));

        // the line's label, the destination printing nothing: the next load
        m_ctx.localizaOpSaidProdCodbarra = 1;
        m_db->exec("update korva_pec.destino_abate set imprime_etiqueta = 0");
        pty.write(toledo('I', 6000) + toledo('E', 7000) + toledo('E', 7000));
        QVERIFY(QTest::qWaitFor([&] { return f->confirmacoes() == 2; }, 5000));
        QCOMPARE(impresso(), QStringLiteral("OP 1101\r\n"));
        QCOMPARE(linhas(), 4);
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));

        // the same load confirmed again: nothing written (the weight was used up, so the
        // limit check may speak first; its form is closed)
        {
            ModalDriver tela;
            tela.then([](QDialog* d) {
                if (auto* m = qobject_cast<TF_MensagensPesagemDesossa*>(d))
                    m->B_Cancelar->click();
            });
            tecla(f.get(), Qt::Key_F5);
        }
        QCOMPARE(linhas(), 4);
        QCOMPARE(f->confirmacoes(), 2);

        // F10 takes the last weighing back
        QVERIFY(f->SpeedButton11->isEnabled());
        tecla(f.get(), Qt::Key_F10);
        QCOMPARE(linhas(), 3);
        QCOMPARE(f->modeloGrade->rowCount(), 3);
        QCOMPARE(f->Edit1->text(), QStringLiteral("4"));
    }

    // A weight above the product's limit (10 kg + 20 %) shows the messages form and writes
    // nothing; its cancel button writes the log row.
    void confirmaForaDoLimite()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        auto f = abre();
        f->Edit3->setText(QStringLiteral("10101")); // the product weighed
        ModalDriver tela;
        QString texto;
        tela.then([&](QDialog* d) {
            auto* m = qobject_cast<TF_MensagensPesagemDesossa*>(d);
            QVERIFY(m);
            texto = m->Label1->text();
            QVERIFY(!m->B_Continuar->isVisible());
            m->B_Cancelar->click();
        });
        tecla(f.get(), Qt::Key_F1);
        pty.write(toledo('E', 16000) + toledo('E', 16000)); // 12.700 net
        QVERIFY(QTest::qWaitFor([&] { return !tela.shown.isEmpty(); }, 5000));
        QCOMPARE(texto, QStringLiteral("Peso Inválido !!! 12.70 acima do peso máximo 12.00"));
        QCOMPARE(f->confirmacoes(), 0);
        Query q;
        q.setSql(QStringLiteral("select (select count(*) from korva_pec.pesagem_desossa where id_ordem_producao = 1101), "
                                "(select string_agg(descricao, '|') from korva_pec.pesagem_desossa_log)"));
        q.open();
        QCOMPARE(q.field(0).asInteger(), 2);
        QVERIFY2(q.field(1).asString().startsWith(QStringLiteral("PESO INVÁLIDO - ID_PESAGEM: ")),
                 qPrintable(q.field(1).asString()));
        QVERIFY(f->Cancelou);
    }

    // "Iniciar" on the real list opens the station for the list's order, reading the list's
    // line, order and terminal; the scale answers on the station.
    void iniciarPelaLista()
    {
        ScopedScriptedMessages msgs;
        qputenv("ClientName", "TESTE");
        m_db->exec("insert into korva_pcp.usuario_linha_producao (id_linha_producao, usuario) "
                   "select id_linha_producao, session_user from korva_pcp.linha_producao");
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        const auto anterior = TF_PesagemDesossa::setAbreEstacao(AbreEstacao);
        TF_PesagemDesossa lista;
        lista.show();
        QCoreApplication::processEvents();
        QVERIFY(PosicionaOrdemNaLista(lista, 1101));
        const ContextoEstacao c = ContextoDaLista(lista);
        QCOMPARE(c.idLinhaProducao, 1);
        QCOMPARE(c.idTabelaPcp, 11);
        QCOMPARE(c.codigoProduto, QStringLiteral("10101"));
        QCOMPARE(c.nomeTerminal, QStringLiteral("TESTE"));
        QCOMPARE(c.balancaFixa.balanca, QStringLiteral("TOLEDO"));
        QCOMPARE(c.numeroDecimais, 3);
        bool viuPeso = false;
        ModalDriver tela;
        tela.then([&](QDialog* d) {
            auto* e = qobject_cast<TF_PesagemDesossaDetalhe*>(d);
            QVERIFY(e);
            QCOMPARE(e->cmbOrdemProducao->currentData().toLongLong(), 1101);
            QCOMPARE(e->Edit1->text(), QStringLiteral("3"));
            QCOMPARE(e->modeloGrade->rowCount(), 2);
            tecla(e, Qt::Key_F1);
            QVERIFY(e->Pesando);
            pty.write(toledo('I', 18725));
            viuPeso = esperaTexto(e->Label8, QStringLiteral("18.725"));
            e->close();
        });
        lista.b_detalheClick();
        TF_PesagemDesossa::setAbreEstacao(anterior);
        QCOMPARE(tela.shown, QStringList{QStringLiteral("TF_PesagemDesossaDetalhe")});
        QCOMPARE(tela.leftOpen, 0);
        QVERIFY(viuPeso);
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }

    void ordemTrocada()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        QCOMPARE(f->cmbOrdemProducao->count(), 2);
        QCOMPARE(f->Edit1->text(), QStringLiteral("3"));
        f->cmbOrdemProducao->setCurrentIndex(f->cmbOrdemProducao->findData(1102));
        f->cmbOrdemProducaoClick();
        QCOMPARE(m_ctx.idOrdemProducao, 1102);
        QCOMPARE(f->Edit1->text(), QStringLiteral("1"));
        QCOMPARE(f->modeloGrade->rowCount(), 0);
    }

    // The product search lists the products of the order's table (bound table id) and the
    // chosen code becomes the product.
    void pesquisaProduto()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        msgs->clear();
        f->versaoControleEstoque = 2;
        QStringList codigos;
        ModalDriver tela;
        tela.then([&](QDialog* d) {
            auto* p = qobject_cast<TF_PesquisaGlobal5*>(d);
            QVERIFY(p);
            for (p->QueryPesquisa.first(); !p->QueryPesquisa.eof(); p->QueryPesquisa.next())
                codigos << p->QueryPesquisa.currentValue(0).toString();
            for (p->QueryPesquisa.first(); !p->QueryPesquisa.eof(); p->QueryPesquisa.next())
                if (p->QueryPesquisa.currentValue(0).toString() == QLatin1String("10102"))
                    break;
            p->B_OKClick();
        });
        f->SpeedButton1->click();
        codigos.sort();
        QCOMPARE(codigos, (QStringList{QStringLiteral("10101"), QStringLiteral("10102")}));
        QCOMPARE(f->Edit3->text(), QStringLiteral("10102"));
        QCOMPARE(tela.leftOpen, 0);
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }

    // Alt+F12 closes an open weighing and hands the order's table to the stop control; with
    // the stop panel hidden it does nothing.
    void pararProducao()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        auto f = abre();
        QList<double> tabelas;
        f->aoParar = [&](double id) { tabelas << id; };
        f->pnlParar->setVisible(false);
        QTest::keyClick(f.get(), Qt::Key_F12, Qt::AltModifier);
        QVERIFY(tabelas.isEmpty());
        f->pnlParar->setVisible(true);
        tecla(f.get(), Qt::Key_F1);
        QVERIFY(f->Pesando);
        QTest::keyClick(f.get(), Qt::Key_F12, Qt::AltModifier);
        QCOMPARE(tabelas, QList<double>{11});
        QVERIFY(!f->Pesando);
    }

    // The return weighing opens over the station, which lets its scale go meanwhile and takes
    // it back afterwards.
    void retornoMateriaPrima()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        itemSerial(1, pty.slavePath());
        auto f = abre();
        QVERIFY(!f->FListaDeBalanca.isEmpty());
        ModalDriver driver;
        bool liberada = false;
        driver.then([&](QDialog* d) {
            liberada = !f->FListaDeBalanca.first()->isOpen();
            d->close();
        });
        f->btnRetornarMateriaPrima->setEnabled(true);
        f->btnRetornarMateriaPrima->click();
        QCOMPARE(driver.shown, QStringList{QStringLiteral("TF_PesagemDesossaRetorno")});
        QVERIFY(liberada);
        QVERIFY(f->FListaDeBalanca.first()->isOpen());
    }

    // The lot search lists only the company's lots allowed to the connected user and to the
    // species chosen; the chosen number goes into the lot field.
    void pesquisaLote()
    {
        ScopedScriptedMessages msgs;
        m_db->exec("insert into korva_fis.empresa (codigo_empresa, razao_social) values (2, 'Outra');"
                   "insert into korva_pec.especie_gado (id_especie_gado, descricao_especie_gado) values (7, 'Bovino'), (8, 'Suino') on conflict do nothing;"
                   "insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, "
                   "origem, operacao) values (1, 501, 'Permitido', 1, 'P', 'E'), (2, 502, 'Outra especie', 1, 'P', 'E'), "
                   "(3, 503, 'Outro usuario', 1, 'P', 'E'), (4, 504, 'Outra empresa', 2, 'P', 'E');"
                   "insert into korva_pcp.parametro_lote_usuario (id_parametro_lote, usuario) "
                   "select id, case id when 3 then 'outro' else session_user end from unnest(array[1,2,3,4]) id;"
                   "insert into korva_pcp.parametro_lote_especie (id_parametro_lote, id_especie_gado) "
                   "select id, case id when 2 then 8 else 7 end from unnest(array[1,2,3,4]) id;");
        auto f = abre();
        f->DBLookupComboBox1->addItem(QStringLiteral("Bovino"), 7);
        f->DBLookupComboBox1->setCurrentIndex(f->DBLookupComboBox1->count() - 1);
        QStringList lotes;
        ModalDriver tela;
        tela.then([&](QDialog* d) {
            auto* p = qobject_cast<TF_PesquisaGlobal5*>(d);
            QVERIFY(p);
            for (p->QueryPesquisa.first(); !p->QueryPesquisa.eof(); p->QueryPesquisa.next())
                lotes << p->QueryPesquisa.currentValue(0).toString();
            p->QueryPesquisa.first();
            p->B_OKClick();
        });
        f->SpeedButton12->setEnabled(true);
        f->SpeedButton12->click();
        QCOMPARE(lotes, QStringList{QStringLiteral("501")});
        QCOMPARE(f->Edit4->text(), QStringLiteral("501"));
        QCOMPARE(tela.leftOpen, 0);
    }
};

QTEST_MAIN(TstEstacao)
#include "tst_estacao.moc"
