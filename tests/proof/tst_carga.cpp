// Stations weighing at once on shared orders and shared labels: two stations that both passed
// the label check race for one label and only one writes it, the other is refused with the
// label check's own text; and a short load of several stations leaves every number, piece,
// box, quartering and ledger row as the stations were told.
#include "CargaEstacoes.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "station/Confirmacao.h"
#include "station/ConfirmacaoRegras.h"

#include <QtTest>
#include <libpq-fe.h>
#include <thread>

using namespace ConfirmacaoRegras;
using D = ResultadoConfirmacao::Desfecho;

namespace {
qint64 umValor(Database& db, const QString& sql)
{
    Query q(&db);
    q.setSql(sql);
    q.open();
    return q.field(0).asInteger();
}
}

class TstCarga : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(Carga::plantaSql(200));
    }

    // Station A has written the label inside its still open transaction when station B, whose
    // label check passed too, confirms the same label: B waits for A, then is refused with
    // the text the label check gives; nothing of B's is written. A's pieces stay whole.
    void disputaPorUmaEtiqueta_data()
    {
        QTest::addColumn<int>("etiqueta");
        QTest::addColumn<qint64>("ordemB");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("pecasA");
        QTest::newRow("box, the other order") << 1 << qint64(1102) << "Etiqueta já lida na Desossa!" << 1;
        QTest::newRow("box, the same order") << 2 << qint64(1101) << "Etiqueta já lida na Desossa!" << 1;
        QTest::newRow("box of two pieces") << 7 << qint64(1102) << "Etiqueta já lida na Desossa!" << 2;
        QTest::newRow("carcass quarter quartered automatically") << 8 << qint64(1102) << "Etiqueta já Lida!" << 1;
        QTest::newRow("another producer's composite box") << 9 << qint64(1103) << "Etiqueta já lida na Desossa!" << 1;
    }
    void disputaPorUmaEtiqueta()
    {
        QFETCH(int, etiqueta);
        QFETCH(qint64, ordemB);
        QFETCH(QString, texto);
        QFETCH(int, pecasA);
        Database a(QStringLiteral("Estacao_A"));
        a.adoptHandle(m_db->connect());
        Database b(QStringLiteral("Estacao_B"));
        b.adoptHandle(m_db->connect());
        const qint64 pidB = umValor(b, QStringLiteral("select pg_backend_pid()"));

        // A writes inside the transaction a rack reading holds open
        a.startTransaction();
        DadosConfirmacao dA = Carga::dadosDe(etiqueta, 1101);
        dA.lendoGancheira = true;
        Confirmacao cA(a);
        const ResultadoConfirmacao rA = cA.confirmar(dA);
        QCOMPARE(rA.desfecho, D::Gravado);
        QCOMPARE(rA.pecas.size(), pecasA);

        ResultadoConfirmacao rB;
        std::thread t([&] {
            Confirmacao cB(b);
            DadosConfirmacao dB = Carga::dadosDe(etiqueta, ordemB);
            rB = cB.confirmar(dB);
        });
        Database olho(QStringLiteral("Olho"));
        olho.adoptHandle(m_db->connect());
        const bool esperou = QTest::qWaitFor(
            [&] {
                return umValor(olho, QStringLiteral("select count(*) from pg_stat_activity where pid = %1 "
                                                    "and wait_event_type = 'Lock'")
                                         .arg(pidB))
                    == 1;
            },
            60000);
        a.commit();
        t.join();
        QVERIFY(esperou);

        QCOMPARE(rB.desfecho, D::Recusado);
        QCOMPARE(rB.texto, texto);
        QVERIFY(rB.pecas.isEmpty());
        QVERIFY(!b.inTransaction());
        const QString daEtiqueta = QStringLiteral(" from korva_pec.pesagem_desossa where etiqueta_rastreabilidade = '%1'")
                                       .arg(dA.etiqueta);
        QCOMPARE(umValor(olho, QStringLiteral("select count(*)") + daEtiqueta), qint64(pecasA));
        QCOMPARE(umValor(olho, QStringLiteral("select min(id_ordem_producao)") + daEtiqueta), qint64(1101));
        QCOMPARE(umValor(olho, QStringLiteral("select count(*) from korva_pcp.quarteio where id_registro_abate = %1")
                                   .arg(500000 + etiqueta)),
                 qint64(etiqueta % 10 == 8 ? 1 : 0));
        QCOMPARE(umValor(olho, QStringLiteral("select count(*) from korva_ven.conta_corrente_produto where id_lote_entrada = %1")
                                   .arg(100000 + etiqueta)),
                 qint64(etiqueta % 10 == 9 ? 1 : 0));
    }

    // Several stations, each on its own connection, reading labels from one pool (a share of
    // reads taking the label another station has just read) on three shared orders.
    void estacoesSimultaneas()
    {
        m_db = std::make_unique<TestDatabase>(); // a plant no weighing has touched yet
        m_db->exec(Carga::plantaSql(200));
        Carga::Configuracao c;
        c.estacoes = 4;
        c.pesagensPorEstacao = 40;
        const Carga::Resultado r = Carga::executar(c, [this] { return m_db->connect(); });
        PGconn* banco = m_db->connect();
        const QStringList falhas = Carga::conferir(banco, r);
        PQfinish(banco);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(u'\n')));
        QVERIFY(r.pecas() > 0);
    }
};

QTEST_GUILESS_MAIN(TstCarga)
#include "tst_carga.moc"
