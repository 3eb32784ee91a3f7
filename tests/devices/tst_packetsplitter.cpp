#include "FakeLink.h"
#include "PtyPair.h"
#include "devices/PacketFramer.h"
#include "devices/PacketSplitter.h"
#include "devices/SerialLink.h"

#include <QSignalSpy>
#include <QTest>

namespace {
QByteArrayList pushAll(PacketFramer& f, const QByteArrayList& chunks)
{
    QByteArrayList out;
    for (const QByteArray& c : chunks)
        out += f.push(c);
    return out;
}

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
        QTest::newRow("an overlong packet is dropped, the next one read")
            << stx << etx << false << 8 << QByteArrayList{"\x02" + QByteArray(20, 'a'), "\x03\x02" "ok\x03"}
            << QByteArrayList{"ok"};
        QTest::newRow("overlong without a start: skip to the next stop")
            << QByteArray() << QByteArray("\n") << false << 4 << QByteArrayList{"aaaaaaaa", "aa\nok\n"}
            << QByteArrayList{"ok"};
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
        const QByteArray stream("noise\r\n##0001 12.5\r\n#garbage##0002 13.0\r\n\r\n##0003\r\n##");
        const QByteArrayList expected{"0001 12.5", "0002 13.0", "0003"};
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

    void bufferStaysBounded()
    {
        PacketFramer waiting;
        waiting.setStart("\x02");
        waiting.setStop("\x03");
        waiting.setMaxPacketSize(100);
        for (int i = 0; i < 1000; ++i)
            waiting.push(QByteArray(1000, 'x'));
        QCOMPARE(waiting.buffered(), 0);
        waiting.push("\x02");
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
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("7891234"));
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("ABC\u00e7"));
    }
};

QTEST_GUILESS_MAIN(TstPacketSplitter)
#include "tst_packetsplitter.moc"
