// reader-sim: a serial barcode reader on a pseudo-terminal, for tests and the demo.
#include "CaminhoEstavel.h"
#include "Escapes.h"
#include "ReaderSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

// The slave path is printed only after the pty and any link exist, so a script reading the first
// line gets a path it can already open.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("reader-sim"));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Simulated serial barcode reader. Prints the pseudo-terminal's path on the first line; once the port\n"
        "is opened, sends each code (from the arguments, else one per line of standard input) between the\n"
        "start and stop strings. Strings take \\r \\n \\t \\e and \\xHH escapes."));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("codes"), QStringLiteral("Barcodes to send."), QStringLiteral("[codes...]"));
    const QCommandLineOption start(QStringLiteral("start"), QStringLiteral("Packet start string (default none)."),
                                   QStringLiteral("text"), QString());
    const QCommandLineOption stop(QStringLiteral("stop"), QStringLiteral("Packet stop string (default \\r\\n)."),
                                  QStringLiteral("text"), QStringLiteral("\\r\\n"));
    const QCommandLineOption interval(QStringLiteral("interval"), QStringLiteral("Milliseconds between codes (200)."),
                                      QStringLiteral("ms"), QStringLiteral("200"));
    const QCommandLineOption chunk(QStringLiteral("chunk"), QStringLiteral("Write each packet in pieces of this many bytes."),
                                   QStringLiteral("bytes"), QStringLiteral("0"));
    const QCommandLineOption exitAfter(QStringLiteral("exit-after"),
                                       QStringLiteral("With codes as arguments: exit this many ms after the last one."),
                                       QStringLiteral("ms"));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Also reach the pty through this fixed path (a symbolic link, replaced on restart)."),
                                  QStringLiteral("path"));
    cli.addOptions({start, stop, interval, chunk, exitAfter, link});
    cli.process(app);

    ReaderSimulator sim;
    // The stop default is escape text, so an unset --stop becomes the bytes CR LF.
    sim.setFraming(unescapeArg(cli.value(start)), unescapeArg(cli.value(stop)));
    // A value that isn't a number gives 0: an interval of 0 fires the timer on every pass of the
    // event loop, and a chunk of 0 sends whole packets.
    sim.setInterval(cli.value(interval).toInt());
    sim.setChunk(cli.value(chunk).toInt());
    if (!sim.open()) {
        QTextStream(stderr) << "cannot create a pseudo-terminal" << Qt::endl;
        return 1;
    }
    QString why;
    // A failed link ends the program before anything is printed on standard output.
    if (cli.isSet(link) && !ApontaCaminhoEstavel(cli.value(link), sim.slavePath(), &why)) {
        QTextStream(stderr) << "cannot create " << cli.value(link) << ": " << why << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << sim.slavePath() << Qt::endl;

    const QStringList codes = cli.positionalArguments();
    // With codes as arguments, standard input is never read; without --exit-after the program runs
    // until it is stopped.
    if (!codes.isEmpty()) {
        for (const QString& c : codes)
            sim.enqueue(c.toLatin1());
        if (cli.isSet(exitAfter))
            QObject::connect(&sim, &ReaderSimulator::drained, &app,
                             [&] { QTimer::singleShot(cli.value(exitAfter).toInt(), &app, &QCoreApplication::quit); });
        return app.exec();
    }

    // Codes typed or piped in: one per line; at the end of input, exit once they are sent.
    bool inputClosed = false;
    // Standard input is watched by the event loop, so codes keep going out while more input
    // arrives.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // At end of input or on a read error, stop watching; quit now if nothing is queued,
        // otherwise the drained handler quits after the last code is sent.
        if (n <= 0) {
            input.setEnabled(false);
            inputClosed = true;
            if (sim.idle())
                app.quit();
            return;
        }
        pending.append(buf, n);
        qsizetype nl;
        // Input may arrive in pieces: "AB\nC" queues AB and keeps C until its newline arrives.
        // Lines are trimmed, and blank ones are skipped.
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl).trimmed();
            pending.remove(0, nl + 1);
            if (!line.isEmpty())
                sim.enqueue(line);
        }
    });
    QObject::connect(&sim, &ReaderSimulator::drained, &app, [&] {
        // A drained queue while input is still open just waits for more codes.
        if (inputClosed)
            app.quit();
    });
    return app.exec();
}
