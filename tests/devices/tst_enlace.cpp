// Link health: the rules (state from events and a clock value) and their watcher on a link
// that drops, refuses to reopen, and comes back, with the clock driven by the test.
#include "devices/DevicesLog.h"
#include "devices/EnlaceRegras.h"
#include "devices/LinkInterface.h"
#include "devices/VigiaEnlace.h"

#include <QSignalSpy>
#include <QTest>

using namespace Enlace;

namespace {
// A link whose device the test unplugs and plugs back.
class EnlaceDeTeste : public LinkInterface {
    Q_OBJECT
public:
    using LinkInterface::LinkInterface;
    // While false, every open() fails and errorString() returns a non-empty message, so reopening
    // attempts are refused until the test sets it back.
    bool dispositivoPresente = true;
    // Counts every call to open(), refused ones included, so the test can see exactly when the
    // watcher made a reopening attempt.
    int aberturas = 0;

    // The counter goes up before the presence check, so a refused opening still counts;
    // connected() is emitted only when the opening succeeds.
    bool open() override
    {
        ++aberturas;
        if (!dispositivoPresente)
            return false;
        m_aberto = true;
        emit connected();
        return true;
    }
    void close() override
    {
        // Closing a link that is not open emits nothing, so disconnected() comes at most once per
        // successful opening.
        if (!m_aberto)
            return;
        m_aberto = false;
        emit disconnected();
    }
    bool isOpen() const override { return m_aberto; }
    qint64 write(const QByteArray& d) override { return d.size(); }
    QString errorString() const override { return dispositivoPresente ? QString() : QStringLiteral("No such file"); }

    void recebe(const QByteArray& b) { emit bytesReceived(b); }
    // Only the error is reported: the open flag is left set until something calls close().
    void cai() { emit communicationError(QStringLiteral("Device disappeared from the system")); }

private:
    bool m_aberto = false;
};

// "A@0 R@100 C@200": Abriu, Recebeu, Caiu, Tentando (T), FalhouAbertura (X), Fechou (F), Parou (P).
Estado aplicaTudo(const QString& eventos, const Politica& p)
{
    // Folding starts from a default Estado, so an empty event string yields the never-opened
    // state.
    Estado e;
    for (const QString& passo : eventos.split(u' ', Qt::SkipEmptyParts)) {
        // Drops the letter and the '@'; for example "R@1000" gives time 1000.
        const qint64 t = passo.mid(2).toLongLong();
        static const QHash<QChar, Evento> evs{{u'A', Evento::Abriu},   {u'R', Evento::Recebeu},
                                             {u'C', Evento::Caiu},    {u'T', Evento::Tentando},
                                             {u'X', Evento::FalhouAbertura}, {u'F', Evento::Fechou},
                                             {u'P', Evento::Parou}};
        // Each step is folded into the state in order, at its own time and with the same policy.
        e = aplica(e, evs.value(passo.at(0)), t, p);
    }
    return e;
}

QStringList g_log;
void guardaLog(QtMsgType, const QMessageLogContext& c, const QString& m)
{
    // The category pointer is checked before use; only "pesagem.devices" messages are kept, and
    // any other message is discarded rather than passed on.
    if (c.category && QByteArray(c.category) == "pesagem.devices")
        g_log << m;
}
}

class TstEnlace : public QObject {
    Q_OBJECT
private slots:
    // Each row gives an event string in aplicaTudo's notation, the clock value to judge at, the
    // silence limit (0 turns silence off) and the expected Situacao as an int.
    void situacaoDosEventos_data()
    {
        QTest::addColumn<QString>("eventos");
        QTest::addColumn<qint64>("agora");
        QTest::addColumn<qint64>("silencio");
        QTest::addColumn<int>("esperada");
        auto s = [](Situacao x) { return int(x); };
        QTest::newRow("never opened") << "" << qint64(0) << qint64(5000) << s(Situacao::Fechado);
        QTest::newRow("an error before any opening is no drop") << "C@0" << qint64(1) << qint64(5000) << s(Situacao::Fechado);
        // Silence is strict: with a 5000 ms limit, 5000 ms after opening is still waiting and 5001
        // is silent.
        QTest::newRow("open, nothing yet") << "A@0" << qint64(5000) << qint64(5000) << s(Situacao::Aguardando);
        QTest::newRow("open and never speaking goes silent") << "A@0" << qint64(5001) << qint64(5000) << s(Situacao::Silencioso);
        // Time counts from the last byte: R@1000 with a 5000 limit stays receiving at 6000 and
        // turns silent at 6001.
        QTest::newRow("speaking at the limit") << "A@0 R@1000" << qint64(6000) << qint64(5000) << s(Situacao::Recebendo);
        QTest::newRow("quiet past the limit") << "A@0 R@1000" << qint64(6001) << qint64(5000) << s(Situacao::Silencioso);
        QTest::newRow("a byte ends the silence") << "A@0 R@1000 R@9000" << qint64(9001) << qint64(5000) << s(Situacao::Recebendo);
        QTest::newRow("not watched: never silent") << "A@0 R@1" << qint64(1000000) << qint64(0) << s(Situacao::Recebendo);
        QTest::newRow("not watched, nothing since opening") << "A@0" << qint64(1000000) << qint64(0) << s(Situacao::Aguardando);
        QTest::newRow("dropped") << "A@0 R@10 C@20" << qint64(30) << qint64(5000) << s(Situacao::Reconectando);
        QTest::newRow("a drop's own close keeps it reconnecting") << "A@0 C@10 F@11" << qint64(12) << qint64(5000) << s(Situacao::Reconectando);
        QTest::newRow("a failed reopening keeps trying") << "A@0 C@10 T@510 X@520" << qint64(600) << qint64(5000) << s(Situacao::Reconectando);
        QTest::newRow("closed on purpose") << "A@0 R@5 F@10" << qint64(20) << qint64(5000) << s(Situacao::Fechado);
        QTest::newRow("let go while dropped") << "A@0 C@10 P@11" << qint64(12) << qint64(5000) << s(Situacao::Fechado);
        // A reopening starts over, so bytes received before the drop do not make the new
        // connection count as receiving.
        QTest::newRow("reopened: bytes before the drop are not live") << "A@0 R@5 C@10 T@510 A@600" << qint64(700) << qint64(5000) << s(Situacao::Aguardando);
        QTest::newRow("reopened and speaking") << "A@0 C@10 T@510 A@600 R@650" << qint64(700) << qint64(5000) << s(Situacao::Recebendo);
    }
    void situacaoDosEventos()
    {
        QFETCH(QString, eventos);
        QFETCH(qint64, agora);
        QFETCH(qint64, silencio);
        QFETCH(int, esperada);
        Politica p;
        p.silencioMs = silencio;
        QCOMPARE(int(situacao(aplicaTudo(eventos, p), agora, p)), esperada);
        // aoVivo must be true for Recebendo and false for every other situation in the table.
        QCOMPARE(aoVivo(situacao(aplicaTudo(eventos, p), agora, p)), esperada == int(Situacao::Recebendo));
    }

    void politicaDaBalanca_data()
    {
        QTest::addColumn<int>("tempo");
        QTest::addColumn<bool>("pedidos");
        QTest::addColumn<qint64>("silencio");
        // -1 means no time was set and yields SilencioPadraoMs; a scale that answers requests gets
        // 0 in any case.
        QTest::newRow("not set: the default") << -1 << false << SilencioPadraoMs;
        QTest::newRow("set") << 1500 << false << qint64(1500);
        QTest::newRow("zero: not watched") << 0 << false << qint64(0);
        QTest::newRow("a scale that answers requests is never silent") << 1500 << true << qint64(0);
        QTest::newRow("the same with the default") << -1 << true << qint64(0);
    }
    void politicaDaBalanca()
    {
        QFETCH(int, tempo);
        QFETCH(bool, pedidos);
        QTEST(Enlace::politicaDaBalanca(tempo, pedidos).silencioMs, "silencio");
    }

    // The back-off doubles from the first delay and stops at its cap; each failed attempt
    // moves the next one by the new delay, and a reopening clears the count.
    void reaberturaComEspera()
    {
        Politica p; // 500 ms doubling up to 30 s
        // Each delay doubles until the doubling would pass the cap: 16000 doubled is 32000, so it
        // is 30000 from then on.
        const QList<qint64> esperados{500, 1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000};
        for (int i = 0; i < esperados.size(); ++i)
            QCOMPARE(atrasoReabertura(i, p), esperados[i]);

        Estado e = aplicaTudo(QStringLiteral("A@0 R@50 C@100"), p);
        qint64 agora = 100;
        // The drop at 100 puts the first attempt at 600, so 599 is not yet due.
        QCOMPARE(proximoPrazo(e, agora, p), qint64(500));
        QVERIFY(!tentativaVencida(e, 599));
        for (int falha = 0; falha < esperados.size() - 1; ++falha) {
            agora = e.proximaTentativa;
            QVERIFY2(tentativaVencida(e, agora), qPrintable(QString::number(falha)));
            e = aplica(e, Evento::Tentando, agora, p);
            QVERIFY(!tentativaVencida(e, agora + 100000)); // one attempt at a time
            // While an attempt is in flight there is no deadline to wait for.
            QCOMPARE(proximoPrazo(e, agora, p), qint64(-1));
            e = aplica(e, Evento::FalhouAbertura, agora, p);
            // After each failure, the next attempt is one table step further away from the failure
            // time.
            QCOMPARE(e.proximaTentativa - agora, esperados[falha + 1]);
        }
        // The successful attempt is applied at the scheduled moment; opening resets falhas and
        // counts one reopening.
        e = aplica(e, Evento::Tentando, e.proximaTentativa, p);
        e = aplica(e, Evento::Abriu, e.proximaTentativa, p);
        QCOMPARE(e.falhas, 0);
        QCOMPARE(e.reaberturas, 1);
        QVERIFY(!tentativaVencida(e, agora + 1000000));
    }

    // Silence is found by the clock alone: the deadline points at the first silent moment.
    void prazoDoSilencio()
    {
        Politica p;
        p.silencioMs = 2000;
        // The last byte is at 1000 and the limit is 2000, so by the strict rule the first silent
        // moment is 3001 and the deadline from 1500 is 1501.
        const Estado e = aplicaTudo(QStringLiteral("A@0 R@1000"), p);
        const qint64 prazo = proximoPrazo(e, 1500, p);
        QCOMPARE(situacao(e, 1500 + prazo - 1, p), Situacao::Recebendo);
        QCOMPARE(situacao(e, 1500 + prazo, p), Situacao::Silencioso);
        QCOMPARE(proximoPrazo(e, 5000, p), qint64(-1)); // already silent: only a byte changes it
        p.silencioMs = 0;
        // A zero limit means silence is never watched, so there is nothing to wake up for.
        QCOMPARE(proximoPrazo(e, 1500, p), qint64(-1));
    }

    // The watcher on a link: it speaks, goes quiet, drops, fails to reopen while the device is
    // away, reopens by itself once it is back, and logs each attempt; let go, it stays closed.
    void vigiaReabreComEspera()
    {
        qint64 relogio = 1000;
        EnlaceDeTeste link;
        VigiaEnlace v(&link, QStringLiteral("scale COM3"));
        Politica p;
        p.silencioMs = 2000;
        v.setPolitica(p);
        // The clock is a plain variable read through the callback, so the test moves time by
        // adding to it.
        v.setRelogio([&] { return relogio; });
        QSignalSpy mudou(&v, &VigiaEnlace::situacaoMudou);
        g_log.clear();
        // The previous handler is kept and put back before the captured log is inspected.
        const auto anterior = qInstallMessageHandler(guardaLog);

        // Opening and the first byte reach the watcher through the link's signals, with no call to
        // verifica().
        QVERIFY(link.open());
        QCOMPARE(v.situacao(), Situacao::Aguardando);
        link.recebe("x");
        QCOMPARE(v.situacao(), Situacao::Recebendo);
        QVERIFY(v.ultimaRecepcao().isValid());
        // This is 2001 ms after the last byte, past the 2000 ms limit; only verifica() notices,
        // because nothing happens on the link.
        relogio += 2001;
        v.verifica();
        QCOMPARE(v.situacao(), Situacao::Silencioso);
        QCOMPARE(mudou.last().at(0).value<Situacao>(), Situacao::Silencioso);

        link.dispositivoPresente = false;
        link.cai();
        QCOMPARE(v.situacao(), Situacao::Reconectando);
        // QTRY waits through the event loop, so the watcher's close may come after cai() returns.
        QTRY_VERIFY(!link.isOpen()); // the failed port is let go
        const int antes = link.aberturas;
        // The drop happened at clock 3001; 499 ms later, the first 500 ms delay has not passed.
        relogio += 499;
        v.verifica();
        QCOMPARE(link.aberturas, antes); // not yet
        // At exactly 500 ms one attempt is made and refused, so falhas becomes 1 and the next
        // delay is 1000 ms.
        relogio += 1;
        v.verifica();
        QCOMPARE(link.aberturas, antes + 1);
        QCOMPARE(v.estado().falhas, 1);
        relogio += 999;
        v.verifica();
        QCOMPARE(link.aberturas, antes + 1);
        relogio += 1;
        v.verifica();
        QCOMPARE(link.aberturas, antes + 2);
        QCOMPARE(v.situacao(), Situacao::Reconectando);

        link.dispositivoPresente = true;
        // After two failures the delay is 2000 ms, and this third attempt finds the device and
        // opens the link.
        relogio += 2000;
        v.verifica();
        QVERIFY(link.isOpen());
        QCOMPARE(v.situacao(), Situacao::Aguardando);
        link.recebe("y");
        QCOMPARE(v.situacao(), Situacao::Recebendo);
        QCOMPARE(v.estado().reaberturas, 1);

        qInstallMessageHandler(anterior);
        // Three attempts are logged: two refused and the one that succeeded.
        QCOMPARE(g_log.filter(QStringLiteral("reopening, attempt")).size(), 3);
        QVERIFY2(g_log.filter(QStringLiteral("reopened")).size() >= 1, qPrintable(g_log.join(u'\n')));
        QVERIFY(!g_log.filter(QStringLiteral("dropped")).isEmpty());

        // Closed on purpose, and let go after a drop: nothing reopens.
        link.close();
        QCOMPARE(v.situacao(), Situacao::Fechado);
        QVERIFY(link.open());
        link.cai();
        // para() after a drop lets the link go, so even 100000 ms later, far past the 30 s cap,
        // verifica() makes no attempt.
        v.para();
        QTRY_VERIFY(!link.isOpen());
        relogio += 100000;
        const int fim = link.aberturas;
        v.verifica();
        QCOMPARE(link.aberturas, fim);
        QCOMPARE(v.situacao(), Situacao::Fechado);
    }

    void textos_data()
    {
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<int>("falhas");
        QTest::addColumn<QString>("texto");
        QTest::newRow("receiving, with the time") << int(Situacao::Recebendo) << "10:15:02" << 0
                                                  << "Balança: recebendo - último dado às 10:15:02";
        QTest::newRow("silent") << int(Situacao::Silencioso) << "10:15:02" << 0
                                << "Balança: SEM SINAL - último dado às 10:15:02";
        QTest::newRow("waiting, nothing yet") << int(Situacao::Aguardando) << "" << 0 << "Balança: conectado, aguardando dados";
        // The attempt shown is falhas plus one, so two failures read as attempt 3.
        QTest::newRow("reconnecting, third attempt") << int(Situacao::Reconectando) << "" << 2
                                                     << "Balança: conexão perdida, reconectando (tentativa 3)";
        QTest::newRow("closed") << int(Situacao::Fechado) << "" << 0 << "Balança: desconectado";
    }
    void textos()
    {
        QFETCH(int, situacao);
        QFETCH(QString, hora);
        QFETCH(int, falhas);
        // The first argument is the device name that begins the text.
        QTEST(textoSituacao(QStringLiteral("Balança"), Situacao(situacao), hora, falhas), "texto");
    }
};

QTEST_GUILESS_MAIN(TstEnlace)
#include "tst_enlace.moc"
