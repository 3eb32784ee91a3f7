// scale-sim: an industrial scale on a pseudo-terminal or a TCP port, for tests and the demo.
#include "CaminhoEstavel.h"
#include "ScaleSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("scale-sim"));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Simulated scale. Prints the pseudo-terminal's path (or the TCP port) on the first line, then sends\n"
        "readings. Formats (positions are 1-based):\n"
        "  toledo    STX '0' status '0' weight(6) tare(6) CR\n"
        "  lider     STX weight(\"  12,345\") status ETX\n"
        "  digitron  STX status weight(7) ETX             status at 2, weight at 3\n"
        "  generic   STX 'W' status \"  \" weight(6) ETX    between STX and ETX: status at 2, weight at 5\n"
        "  bracket   [12.345] or [U12.345] CR LF          U while unstable\n"
        "  sequence  number(4) ' ' weight(6) CR LF        the number goes up when a new load settles\n"
        "Profile steps (comma separated, repeated unless --once):\n"
        "  zero[:N]  settle:W[:N[:H]]  hold:W[:N]  osc:W:A[:N]"));
    cli.addHelpOption();
    const QCommandLineOption tcp(QStringLiteral("tcp"), QStringLiteral("Listen on this TCP port (0: any) instead of a pty."),
                                 QStringLiteral("port"));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("Reading format (default generic)."),
                                    QStringLiteral("name"), QStringLiteral("generic"));
    const QCommandLineOption profile(QStringLiteral("profile"), QStringLiteral("Weight profile."), QStringLiteral("steps"),
                                     QStringLiteral("zero:10,settle:12.345:6:20,osc:12.3:0.4:6,zero:10"));
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("Readings per second (default 10)."),
                                  QStringLiteral("hz"), QStringLiteral("10"));
    const QCommandLineOption decimals(QStringLiteral("decimals"), QStringLiteral("Implied decimals (default 3)."),
                                      QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption stable(QStringLiteral("stable-char"), QStringLiteral("Status of a stable reading (E)."),
                                    QStringLiteral("c"), QStringLiteral("E"));
    const QCommandLineOption unstable(QStringLiteral("unstable-char"), QStringLiteral("Status while moving (I)."),
                                      QStringLiteral("c"), QStringLiteral("I"));
    const QCommandLineOption request(QStringLiteral("prix"),
                                     QStringLiteral("Request mode: answer each byte of this code with one reading."),
                                     QStringLiteral("code"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("Stop after this many readings."),
                                   QStringLiteral("n"));
    const QCommandLineOption once(QStringLiteral("once"), QStringLiteral("Run the profile once, then exit."));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Also reach the pty through this fixed path (a symbolic link, replaced on restart)."),
                                  QStringLiteral("path"));
    cli.addOptions({tcp, format, profile, rate, decimals, stable, unstable, request, count, once, link});
    cli.process(app);

    QTextStream err(stderr);
    ScaleFormat f;
    // fromName sets only the kind; the decimals and status characters are filled in afterwards
    // from their own options.
    if (!ScaleFormat::fromName(cli.value(format), f.kind)) {
        err << "unknown format " << cli.value(format) << Qt::endl;
        // Exit code 2 is for bad arguments; code 1 below is for outputs that cannot be opened.
        return 2;
    }
    // A value that is not a number becomes 0 decimals.
    f.decimals = cli.value(decimals).toInt();
    // Only the first character of each option is used, and an empty value keeps the default.
    auto firstChar = [](const QString& s, char def) { return s.isEmpty() ? def : s.toLatin1().at(0); };
    f.stableChar = firstChar(cli.value(stable), 'E');
    f.unstableChar = firstChar(cli.value(unstable), 'I');
    WeightProfile p;
    QString why;
    if (!p.parse(cli.value(profile), &why)) {
        err << why << Qt::endl;
        return 2;
    }
    // This is set before the simulator is built because the simulator keeps its own copy of the
    // profile, so later changes to p would not reach it.
    p.setLoop(!cli.isSet(once));

    ScaleSimulator sim(f, p);
    // A rate that is not a number reads as 0, which setRate turns into 100 ms.
    sim.setRate(cli.value(rate).toDouble());
    if (cli.isSet(request))
        sim.setRequestChar(cli.value(request).toInt());
    if (cli.isSet(count))
        sim.setCount(cli.value(count).toInt());
    // With --tcp the pty is never opened; port 0 lets the system choose, and outputName() reports
    // the chosen port.
    const bool ok = cli.isSet(tcp) ? sim.listenTcp(quint16(cli.value(tcp).toUInt())) : sim.openPty();
    if (!ok) {
        err << "cannot open the scale's port" << Qt::endl;
        return 1;
    }
    QString why2;
    // The link applies only to a pty; with --tcp it is ignored without a message.
    if (cli.isSet(link) && !cli.isSet(tcp) && !ApontaCaminhoEstavel(cli.value(link), sim.outputName(), &why2)) {
        err << "cannot create " << cli.value(link) << ": " << why2 << Qt::endl;
        return 1;
    }
    // This is printed only after the output is open and any link is made, so whoever reads the
    // first line can open it straight away; until a pty's slave side is opened, ticks send
    // nothing.
    QTextStream(stdout) << sim.outputName() << Qt::endl;
    // Connected before start() so that a run ending at its first tick still quits. In request mode
    // the timer never runs, so the process runs until it is stopped from outside.
    QObject::connect(&sim, &ScaleSimulator::finished, &app, &QCoreApplication::quit);
    sim.start();
    return app.exec();
}
