#include "DeviceFuzz.h"
#include "db/ModuleSettings.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

// Arbitrary bytes through the scale reader and the packet framer: no crash, no hang, no
// unbounded buffer. Fixed seed and count so a failure repeats; the libFuzzer target
// (clang builds) runs the same entry point without those bounds.
class TstDevicesFuzz : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ModuleSettings::instance().decimalSeparator = u'.'; }

    void randomBytes_data()
    {
        QTest::addColumn<QString>("alphabet"); // empty: any byte
        QTest::newRow("any byte") << QString();
        // The characters the parsers look at, so the rare paths are reached often.
        QTest::newRow("scale characters") << QStringLiteral("0123456789 .,-+[]UEIe\r\n\x02\x03#");
    }

    void randomBytes()
    {
        QFETCH(QString, alphabet);
        QRandomGenerator rng(20240611);
        const QByteArray chars = alphabet.toLatin1();
        std::vector<uint8_t> buf;
        for (int run = 0; run < 100000; ++run) {
            buf.resize(rng.bounded(1, 600));
            for (size_t i = 0; i < buf.size(); ++i) {
                const quint32 r = rng.generate();
                // settings bytes stay random; the text follows the alphabet when there is one
                buf[i] = (i < 24 || chars.isEmpty()) ? uint8_t(r) : uint8_t(chars[int(r % chars.size())]);
            }
            if (!fuzzDevicesOnce(buf.data(), buf.size()))
                QFAIL(qPrintable(QStringLiteral("invariant broken in run %1").arg(run)));
        }
    }
};

QTEST_GUILESS_MAIN(TstDevicesFuzz)
#include "tst_devicesfuzz.moc"
