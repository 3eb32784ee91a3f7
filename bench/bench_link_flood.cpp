// The longest stall of the UI thread while a scale floods its TCP link over loopback. A 1 ms
// timer stands for the screen; the largest gap between its ticks is the stall. Usage:
//   bench_link_flood [MiB of start bytes, default 4] [MiB of good readings, default 0]
#include "LoopbackFlooder.h"
#include "devices/PacketSplitter.h"
#include "devices/TcpLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double hostileMiB = argc > 1 ? atof(argv[1]) : 4;
    const double goodMiB = argc > 2 ? atof(argv[2]) : 0;
    QByteArray bytes(qsizetype(hostileMiB * 1024 * 1024), '\x02');
    const qsizetype total = bytes.size() + qsizetype(goodMiB * 1024 * 1024);
    while (bytes.size() < total)
        bytes += "\x02WE  012345\x03";
    bytes += "\x02" "FIM\x03";

    const qsizetype sent = bytes.size();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const long rssBefore = ru.ru_maxrss; // the payload itself is in here already
    LoopbackFlooder scale(std::move(bytes));
    if (!scale.isValid())
        return 1;
    TcpLink link;
    link.config().host = QStringLiteral("127.0.0.1");
    link.config().port = scale.port();
    PacketSplitter splitter;
    splitter.setStartString(QStringLiteral("\x02"));
    splitter.setStopString(QStringLiteral("\x03"));
    splitter.attach(&link);

    qint64 reads = 0, packets = 0, maxGap = 0, ticks = 0;
    QElapsedTimer clock, sinceTick;
    QObject::connect(&link, &LinkInterface::bytesReceived, [&](const QByteArray&) { ++reads; });
    QObject::connect(&splitter, &PacketSplitter::packet, [&](const QString& p) {
        ++packets;
        if (p == QLatin1String("FIM"))
            app.quit();
    });
    QTimer screen;
    screen.setTimerType(Qt::PreciseTimer);
    QObject::connect(&screen, &QTimer::timeout, [&] {
        maxGap = qMax(maxGap, sinceTick.nsecsElapsed());
        sinceTick.restart();
        ++ticks;
    });
    QTimer::singleShot(600000, &app, [&] { std::fprintf(stderr, "gave up after 10 minutes\n"); app.exit(2); });

    clock.start();
    sinceTick.start();
    screen.start(1);
    link.open();
    const int rc = app.exec();
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%.1f MiB sent (%.1f hostile, %.1f good readings) in %.0f ms: %lld reads, %lld packets, "
                "%lld timer ticks, longest stall %.1f ms, peak RSS growth %ld MiB\n",
                double(sent) / (1024 * 1024), hostileMiB, goodMiB, double(clock.nsecsElapsed()) / 1e6,
                qlonglong(reads), qlonglong(packets), qlonglong(ticks), double(maxGap) / 1e6, (ru.ru_maxrss - rssBefore) / 1024);
    return rc;
}
