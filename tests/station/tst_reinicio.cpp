// The station and its sessions across a restarted server and a network blip, on a cluster of
// the suite's own (the shared test cluster is never restarted) reached through a loopback proxy
// that can cut connections: the operator's message for the action that failed, nothing
// half-written, the next action working on the reset handle, and a weighing repeated after an
// unanswered COMMIT written once.
#include "EstacaoFixture.h"
#include "ModalDriver.h"
#include "ProxyTcp.h"
#include "PtyPair.h"
#include "ScriptedMessages.h"
#include "ServidorPrivado.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/TransactionScope.h"
#include "entry/ModuleLifecycle.h"
#include "entry/TDataModule_Library.h"
#include "forms/TF_Erro.h"
#include "station/Confirmacao.h"
#include "station/PesagemPendente.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>
#include <libpq-fe.h>
#include <thread>

namespace {
enum class Falha { Reinicio, Corte };

QByteArray toledo(char status, int milesimos)
{
    return "\x02" "0" + QByteArray(1, status) + "0" + QByteArray::number(milesimos).rightJustified(6, '0') + "000000\r";
}

const QString Perdida = DbError::operatorText(DbError::Kind::ConnectionLost);
}
Q_DECLARE_METATYPE(Falha)

class TstReinicio : public QObject {
    Q_OBJECT
    std::unique_ptr<ServidorPrivado> m_srv;
    std::unique_ptr<ProxyTcp> m_proxy;
    QTemporaryDir m_dir;
    QByteArray m_banco;
    int m_seq = 0;
    PGconn* m_host = nullptr;

    PGconn* conectaPeloProxy() const
    {
        PGconn* c = PQconnectdb(m_srv->conninfo(m_banco, m_proxy->porta()).constData());
        if (PQstatus(c) != CONNECTION_OK)
            qFatal("proxy: %s", PQerrorMessage(c));
        return c;
    }

    // A value read on a session of its own, straight to the server.
    qint64 valor(const QByteArray& sql) const
    {
        PGconn* c = PQconnectdb(m_srv->conninfo(m_banco).constData());
        PGresult* r = PQexec(c, sql.constData());
        const qint64 v = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : -1;
        PQclear(r);
        PQfinish(c);
        return v;
    }
    qint64 pesagens() const { return valor("select count(*) from korva_pec.pesagem_desossa where id_ordem_producao = 1101"); }

    void falha(Falha f)
    {
        if (f == Falha::Reinicio)
            m_srv->reinicia();
        else
            m_proxy->cortaTudo();
    }

    // The host's session goes through the proxy and is handed over as the host hands it.
    void entregaSessaoDoHost()
    {
        m_host = conectaPeloProxy();
        PQclear(PQexec(m_host, "select korva.pkg_korva_set_empresa(1)"));
        Module::dbSync(m_host);
    }

    std::unique_ptr<TF_PesagemDesossaDetalhe> abreEstacao(PtyPair& pty, ContextoEstacao& ctx)
    {
        QSettings ini(m_dir.filePath(QStringLiteral("portas.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Portas/COM21"), pty.slavePath());
        ini.sync();
        m_srv->exec(m_banco, "insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, "
                             "id_parametro_balanca, id_balanca, padrao, porta, comunicacao, inicio_string, fim_string, "
                             "caracter_estab, numero_decimais, posicoes_estab, posicoes_peso, tamanho_string, "
                             "utiliza_estabilizacao_balanca, bits_segundos, bits_dados, bits_parada, paridade, "
                             "controle_fluxo, protocolo_captura_peso, comando_leitura_balanca) "
                             "values (1, 1, 1, 1, 'COM21', 'S', 2, 13, 'E', 3, 3, 5, 6, 1, 9600, 8, 1, 'NENHUM', "
                             "'NENHUM', 0, 5)");
        ctx = contextoFixture();
        auto f = std::make_unique<TF_PesagemDesossaDetalhe>([&ctx] { return ctx; },
                                                            [&ctx](qint64 id) {
                                                                ctx = contextoFixture(id);
                                                                return true;
                                                            });
        f->setAttribute(Qt::WA_DontShowOnScreen);
        f->show();
        QCoreApplication::processEvents();
        f->Edit3->setText(QStringLiteral("10101"));
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->window() == f.get() ? foco : f.get(), Qt::Key_F1);
        return f;
    }

    // A load put on the scale and taken off: the station confirms it by itself. Returns once
    // the station has answered (a weighing shown, a message or a dialog).
    static bool pesa(PtyPair& pty, TF_PesagemDesossaDetalhe* f, int milesimos, ScriptedMessages& msgs,
                     const ModalDriver& telas)
    {
        const int antes = f->confirmacoes();
        const auto mensagens = msgs.shown.size();
        const auto dialogos = telas.shown.size();
        pty.write(toledo('I', 500) + toledo('E', milesimos) + toledo('E', milesimos));
        return QTest::qWaitFor([&] {
            return f->confirmacoes() > antes || msgs.shown.size() > mensagens || telas.shown.size() > dialogos;
        }, 10000);
    }

    // The error dialog's text is read and the dialog closed, as the operator does.
    static void leErro(ModalDriver& telas, QString& texto)
    {
        telas.then([&texto](QDialog* d) {
            if (auto* e = qobject_cast<TF_Erro*>(d))
                texto = e->Memo1->toPlainText();
            d->accept();
        });
    }

private slots:
    void initTestCase()
    {
        m_srv = std::make_unique<ServidorPrivado>();
        m_srv->instala("estacao", EstacaoFixtureSql);
        m_proxy = std::make_unique<ProxyTcp>(m_srv->porta());
        QVERIFY(m_proxy->porta() != 0);
        qputenv("PESAGEM_SOM_OK", "/nonexistent/ok.wav");
        qputenv("PESAGEM_PORTAS_INI", m_dir.filePath(QStringLiteral("portas.ini")).toLocal8Bit());
    }
    void init()
    {
        m_banco = "reinicio_" + QByteArray::number(++m_seq);
        m_srv->clona(m_banco, "estacao");
    }
    void cleanup()
    {
        if (m_host) {
            Module::objects().DataModule_Library->Database1().detachHandle();
            PQfinish(m_host);
            m_host = nullptr;
        }
    }
    void cleanupTestCase()
    {
        Module::release();
        m_proxy.reset();
        m_srv.reset();
    }

    // A session of the host's or of the module's own: the first statement after the fault
    // fails with the operator's text, the next one runs on the same handle, reset, with its
    // set-up redone and its prepared statement prepared again.
    void sessaoVoltaDepoisDaFalha_data()
    {
        QTest::addColumn<bool>("doHost");
        QTest::addColumn<Falha>("falha");
        QTest::newRow("host's handle, server restarted") << true << Falha::Reinicio;
        QTest::newRow("host's handle, network cut") << true << Falha::Corte;
        QTest::newRow("own session, server restarted") << false << Falha::Reinicio;
        QTest::newRow("own session, network cut") << false << Falha::Corte;
    }
    void sessaoVoltaDepoisDaFalha()
    {
        QFETCH(bool, doHost);
        QFETCH(Falha, falha);
        PGconn* c = conectaPeloProxy();
        Database db(QStringLiteral("reinicio_sessao"));
        int preparos = 0;
        auto preparo = [&preparos](Database& d) {
            ++preparos;
            d.execDirect("select set_config('application_name', 'preparada', false)");
        };
        if (doHost) {
            db.attachHandle(c);
            db.afterReset = preparo;
        } else {
            db.adoptHandle(c);
            db.afterConnect = preparo;
        }
        preparo(db);
        Query q(&db);
        q.setPrepared(true);
        q.setSql(QStringLiteral("select current_setting('application_name') nome, cast(:n as integer) + 1 n"));
        q.setParam(QStringLiteral("n"), 1);
        q.open();
        QCOMPARE(q.field(QStringLiteral("n")).asInteger(), 2);

        this->falha(falha);
        try {
            q.open();
            QFAIL("the lost session answered");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::ConnectionLost);
            QCOMPARE(e.message(), Perdida);
        }
        QVERIFY(db.connectionLost());
        q.setParam(QStringLiteral("n"), 41);
        q.open();
        QCOMPARE(q.field(QStringLiteral("n")).asInteger(), 42);
        QCOMPARE(q.field(QStringLiteral("nome")).asString(), QStringLiteral("preparada"));
        QCOMPARE(preparos, 2);
        QCOMPARE(db.handle(), c);
        if (doHost) {
            db.detachHandle();
            PQfinish(c);
        }
    }

    // A network that swallows the reset's start-up: the reset gives up at its deadline with
    // the lost-connection error instead of holding the screen, and works once the network does.
    void resetSemRespostaDesiste()
    {
        PGconn* c = conectaPeloProxy();
        Database db(QStringLiteral("reinicio_mudo"));
        db.attachHandle(c);
        db.setResetTimeout(300);
        auto consulta = [&db] {
            Query q(&db);
            q.setSql(QStringLiteral("select 7"));
            q.open();
            return q.field(0).asInteger();
        };
        QCOMPARE(consulta(), 7);
        m_proxy->setMudo(true);
        m_proxy->cortaTudo();
        for (int tentativa = 0; tentativa < 2; ++tentativa) { // the cut, then the unanswered reset
            try {
                consulta();
                QFAIL("answered without a network");
            } catch (const DbError& e) {
                QCOMPARE(e.kind(), DbError::Kind::ConnectionLost);
                QCOMPARE(e.message(), Perdida);
            }
        }
        QVERIFY(db.connectionLost());
        m_proxy->setMudo(false);
        QCOMPARE(consulta(), 7);
        QCOMPARE(db.handle(), c);
        db.detachHandle();
        PQfinish(c);
    }

    // A transaction whose session was lost under it must not commit as if nothing happened:
    // a reset session has no transaction, and its COMMIT would answer success.
    void commitDeSessaoPerdidaFalha()
    {
        Database db(QStringLiteral("reinicio_escopo"));
        db.adoptHandle(conectaPeloProxy());
        m_srv->exec(m_banco, "create table public.t (id integer primary key)");
        TransactionScope t(db);
        Query ins(&db);
        ins.setSql(QStringLiteral("insert into public.t values (:id)"));
        ins.setParam(QStringLiteral("id"), 1);
        ins.execSql();
        m_proxy->cortaTudo();
        try {
            ins.setParam(QStringLiteral("id"), 2);
            ins.execSql();
        } catch (const DbError&) {
            // a caller that carries on after the error
        }
        try {
            t.commit();
            QFAIL("a lost transaction reported as committed");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::ConnectionLost);
        }
        QCOMPARE(valor("select count(*) from public.t"), 0);
    }

    // The lost attempt may still be in the server's hands when the repeat arrives (a cut
    // network leaves the backend running), and the repeat may come from another order: the
    // repeat waits for that transaction and, once it has committed, writes nothing.
    void repeticaoEsperaATentativaEmCurso()
    {
        auto dados = [](qint64 ordem) {
            DadosConfirmacao d;
            d.idOrdemProducao = ordem;
            d.idTabelaPcp = 11;
            d.idLinhaProducao = 1;
            d.codigoProduto = QStringLiteral("10101");
            d.nomeTerminal = QStringLiteral("TESTE");
            d.usuarioConectado = QStringLiteral("teste");
            return d;
        };
        const qint64 id = valor("select nextval('korva_pec.sq_pesagem_desossa')");
        Database a(QStringLiteral("reinicio_tentativa"));
        a.adoptHandle(PQconnectdb(m_srv->conninfo(m_banco).constData()));
        Confirmacao ca(a);
        a.startTransaction();
        DadosConfirmacao da = dados(1101);
        QCOMPARE(ca.gravarPecaUnica(da, 9.5, id).desfecho, ResultadoConfirmacao::Desfecho::Gravado);

        ResultadoConfirmacao rb;
        QString erroB;
        std::thread repeticao([&] {
            try {
                Database b(QStringLiteral("reinicio_repeticao"));
                b.adoptHandle(PQconnectdb(m_srv->conninfo(m_banco).constData()));
                Confirmacao cb(b);
                TransactionScope t(b);
                DadosConfirmacao db = dados(1102);
                rb = cb.gravarPecaUnica(db, 9.5, id);
                t.commit();
            } catch (const std::exception& e) {
                erroB = QString::fromUtf8(e.what());
            }
        });
        const bool esperando = QTest::qWaitFor([&] {
            return valor("select count(*) from pg_stat_activity where datname = '" + m_banco
                         + "' and wait_event_type = 'Lock'") == 1;
        });
        a.commit();
        repeticao.join();
        QVERIFY(esperando);
        QVERIFY2(erroB.isEmpty(), qPrintable(erroB));
        QCOMPARE(rb.desfecho, ResultadoConfirmacao::Desfecho::JaGravado);
        QCOMPARE(rb.texto, PesagemPendente::textoJaGravada(3, 9.5));
        QCOMPARE(valor("select count(*) from korva_pec.pesagem_desossa where id_pesagem_desossa = " + QByteArray::number(id)), 1);
        QCOMPARE(valor("select count(*) from korva_pec.pesagem_desossa where id_ordem_producao = 1102"), 0);
    }

    // The station open while the server restarts or the network drops: the weighing that meets
    // the lost session shows the error dialog's text and writes nothing; the next weighing is
    // written once, on the host's own handle reset, and the grid shows it.
    void estacaoVoltaDepoisDaFalha_data()
    {
        QTest::addColumn<Falha>("falha");
        QTest::newRow("server restarted") << Falha::Reinicio;
        QTest::newRow("network cut") << Falha::Corte;
    }
    void estacaoVoltaDepoisDaFalha()
    {
        QFETCH(Falha, falha);
        ScopedScriptedMessages msgs;
        ModalDriver telas;
        entregaSessaoDoHost();
        PtyPair pty;
        ContextoEstacao ctx;
        auto f = abreEstacao(pty, ctx);
        QVERIFY(pesa(pty, f.get(), 12340, *msgs, telas));
        QCOMPARE(f->confirmacoes(), 1);
        QCOMPARE(pesagens(), 3);

        this->falha(falha);
        QString texto;
        leErro(telas, texto);
        QVERIFY(pesa(pty, f.get(), 7000, *msgs, telas));
        QCOMPARE(texto, Perdida);
        QCOMPARE(telas.shown, QStringList{QStringLiteral("TF_Erro")}); // one box, nothing else
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(f->confirmacoes(), 1);
        QCOMPARE(pesagens(), 3);
        QCOMPARE(valor("select count(*) from pg_stat_activity where state like 'idle in transaction%'"), 0);

        QVERIFY(pesa(pty, f.get(), 8000, *msgs, telas));
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
        QCOMPARE(f->confirmacoes(), 2);
        QCOMPARE(pesagens(), 4);
        QCOMPARE(f->modeloGrade->rowCount(), 4);
        QCOMPARE(telas.shown.size(), 1);
        QCOMPARE(Module::objects().DataModule_Library->Database1().handle(), m_host);
    }

    // The session lost while the server had the COMMIT: the operator is told the outcome is
    // unknown; the repeated weighing reuses the reserved id, so whether the server had written
    // the first attempt or not, the order ends with one new weighing; the one after that is
    // an ordinary weighing.
    void commitSemResposta_data()
    {
        QTest::addColumn<bool>("entregue");
        QTest::newRow("COMMIT written by the server") << true;
        QTest::newRow("COMMIT never reached the server") << false;
    }
    void commitSemResposta()
    {
        QFETCH(bool, entregue);
        ScopedScriptedMessages msgs;
        ModalDriver telas;
        entregaSessaoDoHost();
        PtyPair pty;
        ContextoEstacao ctx;
        auto f = abreEstacao(pty, ctx);

        m_proxy->cortaNoCommit(entregue);
        QVERIFY(pesa(pty, f.get(), 12340, *msgs, telas));
        QCOMPARE(m_proxy->commitsCortados() > 0, true);
        QCOMPARE(msgs->texts(), QStringList{Perdida + u'\n' + PesagemPendente::textoCommitSemResposta()});
        QVERIFY(telas.shown.isEmpty());
        QCOMPARE(f->confirmacoes(), 0);
        QVERIFY(QTest::qWaitFor([&] { return valor("select count(*) from pg_stat_activity where datname = '"
                                                   + m_banco + "' and state like 'idle in transaction%'") == 0; }));
        QCOMPARE(pesagens(), entregue ? 3 : 2);

        msgs->clear();
        QVERIFY(pesa(pty, f.get(), 12340, *msgs, telas));
        if (entregue) {
            QCOMPARE(msgs->texts(), QStringList{PesagemPendente::textoJaGravada(3, 9.04)});
            QCOMPARE(f->confirmacoes(), 0);
        } else {
            QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
            QCOMPARE(f->confirmacoes(), 1);
        }
        QCOMPARE(pesagens(), 3);
        QCOMPARE(valor("select count(distinct numero) from korva_pec.pesagem_desossa where id_ordem_producao = 1101"), 3);
        QCOMPARE(f->modeloGrade->rowCount(), 3);

        msgs->clear();
        QVERIFY(pesa(pty, f.get(), 8000, *msgs, telas));
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
        QCOMPARE(pesagens(), 4);
    }
};

QTEST_MAIN(TstReinicio)
#include "tst_reinicio.moc"
