/*
 * Exercises PacketFramer and PacketSplitter. PacketFramer keeps state across push() calls and
 * returns the packets it finds between a start string and a stop string. PacketSplitter attaches
 * to a link and emits each packet as text. A table of single cases fixes the framing rules:
 * garbage before a start, a new start that discards an unfinished packet, stray stops, kept
 * delimiters, a missing start or stop, and the size limit. Two property checks then require that
 * the way bytes are cut into pushes never changes the result. The last slots bound the buffered
 * amount and run the splitter over a fake link and a real pseudo-terminal.
 */
#include "FakeLink.h"
#include "PtyPair.h"
#include "devices/PacketFramer.h"
#include "devices/PacketSplitter.h"
#include "devices/SerialLink.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {
// The framer keeps unfinished data between pushes, so the packets from each push are concatenated
// in arrival order.
QByteArrayList pushAll(PacketFramer& f, const QByteArrayList& chunks)
{
    QByteArrayList out;
    for (const QByteArray& c : chunks)
        out += f.push(c);
    return out;
}

// One-byte chunks put a boundary between every pair of bytes, including inside each delimiter.
QByteArrayList bytesOf(const QByteArray& s)
{
    QByteArrayList l;
    for (char c : s)
        l << QByteArray(1, c);
    return l;
}
}

class TstPacketSplitter : public QObject {
    Q_OBJECT
private slots:
    void framing_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("stop");
        QTest::addColumn<bool>("include");
        QTest::addColumn<int>("max");
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<QByteArrayList>("packets");

        const QByteArray stx("\x02"), etx("\x03");
        QTest::newRow("one frame") << stx << etx << false << 64 << QByteArrayList{"\x02" "abc\x03"} << QByteArrayList{"abc"};
        QTest::newRow("byte by byte") << stx << etx << false << 64 << bytesOf("\x02" "abc\x03\x02" "de\x03")
                                      << QByteArrayList{"abc", "de"};
        QTest::newRow("start and stop strings split across chunks")
            << QByteArray("##") << QByteArray("\r\n") << false << 64 << QByteArrayList{"garb#", "#12", "34\r", "\n"}
            << QByteArrayList{"1234"};
        QTest::newRow("garbage before the start is dropped")
            << stx << etx << false << 64 << QByteArrayList{"xx\x02" "ab\x03"} << QByteArrayList{"ab"};
        QTest::newRow("a new start drops the unfinished packet")
            << stx << etx << false << 64 << QByteArrayList{"\x02" "ab\x02" "cd\x03"} << QByteArrayList{"cd"};
        QTest::newRow("a stop without a start is ignored")
            << stx << etx << false << 64 << QByteArrayList{"ab\x03\x02" "cd\x03"} << QByteArrayList{"cd"};
        QTest::newRow("start and stop kept when asked")
            << stx << etx << true << 64 << QByteArrayList{"x\x02" "ab\x03"} << QByteArrayList{"\x02" "ab\x03"};
        QTest::newRow("no start: text up to each stop")
            << QByteArray() << QByteArray("\r\n") << false << 64 << QByteArrayList{"123\r\n45", "6\r\n"}
            << QByteArrayList{"123", "456"};
        // The limit counts body bytes: twenty of them overflow a limit of 8, so that packet is
        // dropped and the next well-formed one is still read.
        QTest::newRow("an overlong packet is dropped, the next one read")
            << stx << etx << false << 8 << QByteArrayList{"\x02" + QByteArray(20, 'a'), "\x03\x02" "ok\x03"}
            << QByteArrayList{"ok"};
        QTest::newRow("overlong without a start: skip to the next stop")
            << QByteArray() << QByteArray("\n") << false << 4 << QByteArrayList{"aaaaaaaa", "aa\nok\n"}
            << QByteArrayList{"ok"};
        // Four body bytes meet a limit of 4 exactly, and the stop split across arrivals still
        // completes them; the row with one byte more loses its packet.
        QTest::newRow("a stop split at the size limit")
            << QByteArray() << QByteArray("\r\n") << false << 4 << QByteArrayList{"AAAA\r", "\n"} << QByteArrayList{"AAAA"};
        QTest::newRow("a stop split at the size limit, after a start")
            << stx << QByteArray("\r\n") << false << 4 << QByteArrayList{"\x02" "AAAA\r", "\nx\x02" "B\r", "\n"}
            << QByteArrayList{"AAAA", "B"};
        QTest::newRow("one byte past the limit before a split stop")
            << QByteArray() << QByteArray("\r\n") << false << 4 << QByteArrayList{"AAAAA\r", "\nok\r\n"}
            << QByteArrayList{"ok"};
        // Without a stop, a packet ends at the next start or at the end of the arrival; "ef"
        // arrives with no start, so it is not returned.
        QTest::newRow("no stop: what follows the start in one arrival")
            << stx << QByteArray() << false << 64 << QByteArrayList{"\x02" "ab\x02" "cd", "ef"} << QByteArrayList{"ab", "cd"};
        QTest::newRow("neither: every arrival") << QByteArray() << QByteArray() << false << 64 << QByteArrayList{"ab", "cd"}
                                                << QByteArrayList{"ab", "cd"};
    }

    void framing()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, stop);
        QFETCH(bool, include);
        QFETCH(int, max);
        QFETCH(QByteArrayList, chunks);
        PacketFramer f;
        f.setStart(start);
        f.setStop(stop);
        f.setIncludeStrings(include);
        f.setMaxPacketSize(max);
        QTEST(pushAll(f, chunks), "packets");
    }

    void everyChunkingGivesTheSamePackets()
    {
        // The stream mixes noise before any start, a lone '#', an empty line whose stop has no
        // start, and a final "##" that is never closed and so yields nothing.
        const QByteArray stream("noise\r\n##0001 12.5\r\n#garbage##0002 13.0\r\n\r\n##0003\r\n##");
        const QByteArrayList expected{"0001 12.5", "0002 13.0", "0003"};
        // Every chunk size from one byte to the whole stream is tried; mid() makes the last chunk
        // shorter when the size does not divide the length.
        for (int size = 1; size <= stream.size(); ++size) {
            PacketFramer f;
            f.setStart("##");
            f.setStop("\r\n");
            QByteArrayList got;
            for (int i = 0; i < stream.size(); i += size)
                got += f.push(stream.mid(i, size));
            QVERIFY2(got == expected, qPrintable(QStringLiteral("chunk size %1").arg(size)));
        }
    }

    void wholeOrChunkedGivesTheSamePackets_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("stop");
        QTest::newRow("STX ETX") << QByteArray("\x02") << QByteArray("\x03");
        QTest::newRow("STX CR LF") << QByteArray("\x02") << QByteArray("\r\n");
        QTest::newRow("## CR LF") << QByteArray("##") << QByteArray("\r\n");
        QTest::newRow("no start, CR LF") << QByteArray() << QByteArray("\r\n");
        QTest::newRow("no start, three-byte stop") << QByteArray() << QByteArray("END");
    }

    // Random streams made of the start, the stop, bodies right at the size limit and loose
    // bytes of both strings, fed once whole and once in random pieces. Seeded, so a failure repeats.
    void wholeOrChunkedGivesTheSamePackets()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, stop);
        QRandomGenerator rng(20261216);
        // Loose bytes are single characters of "A1", the start and the stop, so delimiters also
        // appear cut in half.
        const QByteArray loose = "A1" + start + stop;
        for (int run = 0; run < 4000; ++run) {
            // bounded() excludes its upper end, so the limit runs from 1 to 8 and the bodies below
            // are one byte short of it, exactly at it, or one byte past it.
            const int max = rng.bounded(1, 9);
            QByteArray stream;
            // Generation stops once 120 bytes are reached, so the last addition can take the
            // stream a little past that.
            while (stream.size() < 120) {
                switch (rng.bounded(5)) {
                case 0: stream += start; break;
                case 1: stream += stop; break;
                case 2: stream += QByteArray(max + rng.bounded(-1, 2), 'x') + stop; break;
                default: stream += loose.at(rng.bounded(loose.size()));
                }
            }
            const bool include = rng.bounded(2);
            auto framer = [&] {
                PacketFramer f;
                f.setStart(start);
                f.setStop(stop);
                f.setIncludeStrings(include);
                f.setMaxPacketSize(max);
                return f;
            };
            PacketFramer whole = framer(), chunked = framer();
            QByteArrayList pieces;
            for (qsizetype i = 0; i < stream.size();) {
                const int n = rng.bounded(1, 7);
                pieces << stream.mid(i, n);
                i += n;
            }
            // A single push of the whole stream is the reference result.
            const QByteArrayList expected = whole.push(stream);
            const QByteArrayList got = pushAll(chunked, pieces);
            if (got != expected) {
                QStringList hex;
                for (const QByteArray& p : pieces)
                    hex << QString::fromLatin1(p.toHex());
                // The message names the run, the limit and each piece in hex, which is enough to
                // replay the failing case.
                QFAIL(qPrintable(QStringLiteral("run %1, limit %2, pieces %3").arg(run).arg(max).arg(hex.join(u' '))));
            }
        }
    }

    void bufferStaysBounded()
    {
        PacketFramer waiting;
        waiting.setStart("\x02");
        waiting.setStop("\x03");
        waiting.setMaxPacketSize(100);
        // With no start seen, a million bytes of 'x' are discarded rather than kept.
        for (int i = 0; i < 1000; ++i)
            waiting.push(QByteArray(1000, 'x'));
        QCOMPARE(waiting.buffered(), 0);
        waiting.push("\x02");
        // Once a start opens a packet, 37-byte pushes keep overflowing the limit of 100, and the
        // buffer must stay within it after every push.
        for (int i = 0; i < 1000; ++i) {
            waiting.push(QByteArray(37, 'y'));
            QVERIFY(waiting.buffered() <= 100);
        }
    }

    void detachStopsDelivery()
    {
        FakeLink link;
        PacketSplitter splitter;
        splitter.setStartString(QStringLiteral("\x02"));
        splitter.setStopString(QStringLiteral("\x03"));
        QSignalSpy spy(&splitter, &PacketSplitter::packet);
        splitter.attach(&link);
        // A frame split across two injections is delivered once its stop arrives; after detach()
        // the later complete frame is not.
        link.inject("\x02" "A1");
        link.inject("\x03");
        splitter.detach();
        link.inject("\x02" "B2\x03");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("A1"));
    }

    void packetsOverARealPseudoTerminal()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        SerialLink link;
        link.setPortName(pty.slavePath());
        QVERIFY2(link.open(), qPrintable(link.errorString()));
        PacketSplitter splitter;
        splitter.setStartString(QStringLiteral("\x02"));
        splitter.setStopString(QStringLiteral("\r\n"));
        splitter.attach(&link);
        QSignalSpy spy(&splitter, &PacketSplitter::packet);

        // Chunk boundaries fall inside the start, the body and the two-byte stop.
        const QByteArrayList pieces{"junk\x02" "7891", "234\r", "\n\x02", "ABC\xe7\r\n"};
        for (const QByteArray& p : pieces) {
            QVERIFY(pty.write(p));
            QTest::qWait(30); // let each piece arrive as its own read
        }
        // QTRY waits through the event loop until both packets have come through the real
        // terminal.
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("7891234"));
        // The lone byte 0xE7 arrives as U+00E7, one character per byte as in Latin-1.
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("ABC\u00e7"));
    }
};

QTEST_GUILESS_MAIN(TstPacketSplitter)
#include "tst_packetsplitter.moc"
