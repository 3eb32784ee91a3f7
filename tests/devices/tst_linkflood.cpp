#include "LoopbackFlooder.h"
#include "PtyPair.h"
#include "devices/PacketSplitter.h"
#include "devices/SerialLink.h"
#include "devices/TcpLink.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// Hostile start bytes, then a stream of good readings, then one last reading to wait for.
QByteArray flood()
{
    QByteArray bytes(2 * 1024 * 1024, '\x02');
    while (bytes.size() < 4 * 1024 * 1024)
        bytes += "\x02WE  012345\x03";
    return bytes + "\x02" "FIM\x03";
}

// Watches a flooded link through one event loop: how much each read handed on, how much
// the link held, and whether a 0 ms timer (standing for the screen) ran between reads.
template <class Link>
class FloodWatch {
public:
    explicit FloodWatch(Link& link) : m_link(link)
    {
        m_splitter.setStartString(QStringLiteral("\x02"));
        m_splitter.setStopString(QStringLiteral("\x03"));
        m_splitter.attach(&link);
        QObject::connect(&m_splitter, &PacketSplitter::packet, [this](const QString& p) {
            if (p == QLatin1String("FIM"))
                finished = true;
            else if (p != QLatin1String("WE  012345"))
                wrongPackets << p;
            else
                ++readings;
        });
        QObject::connect(&link, &LinkInterface::bytesReceived, [this](const QByteArray& b) {
            ++reads;
            largestRead = qMax(largestRead, qint64(b.size()));
            largestHeld = qMax(largestHeld, m_link.bytesPending() + b.size());
            if (m_ticks == 0 && reads > 1)
                ++readsWithoutTurn;
            m_ticks = 0;
        });
        QObject::connect(&m_screen, &QTimer::timeout, [this] { ++m_ticks; });
        m_screen.start(0);
    }

    int reads = 0;
    int readsWithoutTurn = 0; // reads that followed the previous one with no timer in between
    qint64 largestRead = 0;
    qint64 largestHeld = 0;
    int readings = 0;
    QStringList wrongPackets;
    bool finished = false;

private:
    Link& m_link;
    PacketSplitter m_splitter;
    QTimer m_screen;
    int m_ticks = 0;
};

template <class Link>
void checkFlood(const FloodWatch<Link>& w)
{
    QVERIFY(w.finished); // the link still delivers once the flood is over
    QVERIFY2(w.wrongPackets.isEmpty(), qPrintable(w.wrongPackets.value(0).left(40)));
    QVERIFY(w.readings > 0);
    QVERIFY(w.reads > 4 * 1024 * 1024 / Link::ReadChunk - 1);
    QVERIFY(w.largestRead <= Link::ReadChunk);
    QVERIFY(w.largestHeld <= Link::ReadBufferLimit);
    QCOMPARE(w.readsWithoutTurn, 0);
}
}

// A device flooding its link costs readings, never the event loop: each turn takes a bounded
// piece, the link holds a bounded amount, and what comes after the flood is still read.
class TstLinkFlood : public QObject {
    Q_OBJECT
private slots:
    void tcpScaleFlood()
    {
        LoopbackFlooder scale(flood());
        QVERIFY(scale.isValid());
        TcpLink link;
        link.config().host = QStringLiteral("127.0.0.1");
        link.config().port = scale.port();
        FloodWatch watch(link);
        QVERIFY2(link.open(), qPrintable(link.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(watch.finished, 120000);
        QVERIFY(scale.allSent());
        checkFlood(watch);
    }

    // Bytes a scale sent before hanging up are still handed on, though most of them were
    // still waiting in the system when the connection ended.
    void tcpScaleHangsUpAfterTheFlood()
    {
        LoopbackFlooder scale(flood(), true);
        QVERIFY(scale.isValid());
        TcpLink link;
        link.config().host = QStringLiteral("127.0.0.1");
        link.config().port = scale.port();
        FloodWatch watch(link);
        QSignalSpy gone(&link, &LinkInterface::disconnected);
        QVERIFY2(link.open(), qPrintable(link.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(watch.finished, 120000);
        checkFlood(watch);
        QTRY_COMPARE(gone.count(), 1);
    }

    void serialDeviceFlood()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        SerialLink link;
        link.setPortName(pty.slavePath());
        FloodWatch watch(link);
        QVERIFY2(link.open(), qPrintable(link.errorString()));
        pty.startSending(flood());
        QTRY_VERIFY_WITH_TIMEOUT(watch.finished, 120000);
        QVERIFY(pty.allSent());
        checkFlood(watch);
    }
};

QTEST_GUILESS_MAIN(TstLinkFlood)
#include "tst_linkflood.moc"
