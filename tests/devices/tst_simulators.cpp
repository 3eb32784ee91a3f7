/*
 * Runs the scale and barcode reader simulators named by SCALE_SIM and READER_SIM as child
 * processes. It drives the module's port routines, packet splitter and TBalanca reader against
 * them over a pty or a loopback TCP port. Each Simulator's first output line is a pty path or a
 * TCP port. mapPort then maps a COM name to that path, so AbrePortaBalanca or AbrePortaLeitor open
 * it by its configured name. Tests cover every packet format, a generic reading going from
 * unstable to stable, port detection, a bracketed scale over TCP, request-answer mode and barcodes
 * sent in chunks.
 */
#include "ScriptedMessages.h"
#include "db/ModuleSettings.h"
#include "devices/PacketSplitter.h"
#include "devices/PortNameMap.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "devices/ConfiguraBalanca.h"
#include "devices/TBalanca.h"
#include "devices/TcpLink.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// The simulators in tools/ against the module's own port routines, packet splitter and reader.
namespace {
// Starts the program with its stderr forwarded, then waits up to 5 seconds for a first line on
// stdout. If the start fails or nothing arrives in time, output() stays empty.
class Simulator {
public:
    Simulator(const QString& program, const QStringList& args)
    {
        m_proc.setProgram(program);
        m_proc.setArguments(args);
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start();
        if (m_proc.waitForStarted() && m_proc.waitForReadyRead(5000))
            m_first = QString::fromLocal8Bit(m_proc.readLine()).trimmed();
    }
    // The child is killed and waited for, so no simulator outlives its test.
    ~Simulator()
    {
        m_proc.kill(); // our own child, by its handle
        m_proc.waitForFinished();
    }
    QString output() const { return m_first; } // the pty's path or the TCP port

private:
    QProcess m_proc;
    QString m_first;
};

// The same minimal scale record as in the port tests: 9600 baud, 8 data bits and 1 stop bit.
TParametrizacaoPeriferico balanca(const QString& porta)
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = porta;
    p.BitsSegundos = 9600;
    p.BitsDados = 8;
    p.BitsParada = 1;
    return p;
}
}

class TstSimulators : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    void mapPort(const QString& com, const QString& path)
    {
        const QString ini = m_dir.filePath(QStringLiteral("portas.ini"));
        // Removed and rewritten each time, so only the one COM name given maps anywhere; every
        // other name falls under the missing nodev prefix.
        QFile::remove(ini);
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("Portas/ComPrefix"), m_dir.filePath(QStringLiteral("nodev/ttyS")));
        s.setValue(QStringLiteral("Portas/") + com, path);
        s.sync();
        qputenv(PortNameMap::SettingsEnv, QFile::encodeName(ini));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path())); // PORT.INI stays out of the real home
        // Set once before any reading, so every parse in this suite uses '.' as the decimal
        // separator.
        ModuleSettings::instance().decimalSeparator = u'.';
    }

    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("stablePacket");
        // Each row gives the framing the splitter needs for that format and the exact stable
        // packet expected, start and stop included. bracket and sequence have no start string and
        // split on CR LF alone.
        QTest::newRow("toledo") << "toledo" << "\x02" << "\r" << "\x02" "0E0012345000000\r";
        QTest::newRow("lider") << "lider" << "\x02" << "\x03" << "\x02  12,345E\x03";
        QTest::newRow("digitron") << "digitron" << "\x02" << "\x03" << "\x02" "E0012345\x03";
        QTest::newRow("generic") << "generic" << "\x02" << "\x03" << "\x02WE  012345\x03";
        QTest::newRow("bracket") << "bracket" << "" << "\r\n" << "[12.345]\r\n";
        QTest::newRow("sequence") << "sequence" << "" << "\r\n" << "0001 012345\r\n";
    }

    void formats()
    {
        QFETCH(QString, format);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(QString, stablePacket);
        Simulator sim(QStringLiteral(SCALE_SIM), {"--format", format, "--rate", "50", "--profile", "settle:12.345:3:50"});
        QVERIFY(!sim.output().isEmpty());
        mapPort(QStringLiteral("COM3"), sim.output());
        SerialLink port;
        PacketSplitter splitter;
        splitter.setStartString(start);
        splitter.setStopString(stop);
        splitter.setIncludeStrings(true); // the fixed parsers look for the start and stop themselves
        splitter.attach(&port);
        QStringList packets;
        connect(&splitter, &PacketSplitter::packet, this, [&](const QString& p) { packets << p; });
        QVERIFY(AbrePortaBalanca(port, balanca(QStringLiteral("COM3"))));
        // Earlier, unstable packets are collected too; the test waits until the stable one appears
        // among them.
        QTRY_VERIFY(packets.contains(stablePacket));
        FechaPorta(port);
    }

    void genericReadingSettlesOverSerial()
    {
        // The profile begins with zero readings before settling, so the reader sees unstable
        // packets first.
        Simulator sim(QStringLiteral(SCALE_SIM), {"--rate", "50", "--profile", "zero:3,settle:12.345:4:100"});
        mapPort(QStringLiteral("COM3"), sim.output());
        ScopedScriptedMessages msgs;
        SerialLink port;
        PacketSplitter splitter;
        splitter.setStartString(QStringLiteral("\x02"));
        splitter.setStopString(QStringLiteral("\x03"));
        splitter.attach(&port);
        // One record configures both the port and the reader, as at the station.
        TParametrizacaoPeriferico terminal = balanca(QStringLiteral("COM3"));
        // Take a packet shaped like the generic row of formats_data, "WE  012345" once the
        // splitter strips its framing. Position 2 holds the stability mark E, and the 6 characters
        // from position 5 give 012345, which reads with 3 decimals as 12.345.
        terminal.PosicoesInicioEstab = 2;
        terminal.CaracterEstab = QStringLiteral("E");
        terminal.PosicoesInicioPeso = 5;
        terminal.TamanhoString = 6;
        terminal.NumeroDecimais = 3;
        terminal.UtilizaEstabilizacaoBalanca = 1;
        TBalanca reader;
        ConfiguraBalanca(reader, terminal);
        // settled only turns true after an unstable packet, so a reader that reported stable from
        // the first packet would not pass.
        bool sawUnstable = false, settled = false;
        connect(&splitter, &PacketSplitter::packet, this, [&](const QString& p) {
            reader.processarString(p);
            sawUnstable |= reader.StringProcessada() && !reader.PesoEstavel();
            settled |= sawUnstable && reader.PesoEstavel() && reader.Peso() == 12.345;
        });
        QVERIFY(AbrePortaBalanca(port, terminal));
        QTRY_VERIFY(settled);
        QVERIFY(msgs->shown.isEmpty());
    }

    void detectionFindsTheSimulatedScale()
    {
        Simulator sim(QStringLiteral(SCALE_SIM), {"--rate", "50"});
        mapPort(QStringLiteral("COM7"), sim.output());
        ScopedScriptedMessages msgs;
        TParametrizacaoPeriferico p = balanca(QStringLiteral("COM7")); // already stored: nothing to write back
        p.detectar_porta_serial = 1;
        SerialLink port;
        // The link starts on COM3, which the map leaves missing, so ending on COM7 can only come
        // from detection.
        port.setPortName(QStringLiteral("COM3"));
        DetectaPortaBalanca(p, port);
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(port.isOpen());
        QCOMPARE(port.portName(), QStringLiteral("COM7"));
    }

    void bracketedScaleOverTcp()
    {
        // A scale's TCP port is a 16-bit setting (1 to 32767): below the ephemeral range.
        int free = 0;
        // Each probe server closes at the end of its iteration, so the chosen port is free again
        // for the simulator. 24000 to 25999 stays within qint16.
        for (int candidate = 24000; candidate < 26000 && !free; ++candidate) {
            QTcpServer probe;
            if (probe.listen(QHostAddress::LocalHost, quint16(candidate)))
                free = candidate;
        }
        Simulator sim(QStringLiteral(SCALE_SIM), {"--tcp", QString::number(free), "--format", "bracket", "--rate", "50",
                                                  "--profile", "settle:12.345:3:100"});
        const int port = sim.output().toInt();
        // The simulator reports the port it listens on, which must be the one it was given.
        QCOMPARE(port, free);
        TParametrizacaoPeriferico p;
        p.balancaIP = QStringLiteral("127.0.0.1");
        p.balancaIpPorta = qint16(port);
        TcpLink socket;
        PacketSplitter splitter;
        splitter.setStopString(QStringLiteral("\r\n"));
        splitter.attach(&socket);
        TBalanca reader;
        // Protocol 2 with stabilisation on. The splitter splits on CR LF only, so the brackets
        // stay in the text handed to the reader.
        reader.setProtocoloCapturaPeso(2);
        reader.setUtilizaEstabilizacaoBalanca(1);
        bool confirmed = false;
        connect(&splitter, &PacketSplitter::packet, this, [&](const QString& t) {
            reader.processarString(t);
            confirmed |= reader.StringProcessada() && reader.PesoEstavel() && reader.Peso() == 12.345;
        });
        ScopedScriptedMessages msgs;
        // The result is not checked, because a TcpLink does not report open from this routine;
        // SocketConectado is checked instead.
        AbrePortaBalanca(socket, p);
        QVERIFY(SocketConectado(socket));
        QTRY_VERIFY(confirmed);
    }

    void requestModeAnswersEachRequest()
    {
        // In this mode the simulator answers requests; the byte written below has the value passed
        // as --prix.
        Simulator sim(QStringLiteral(SCALE_SIM), {"--prix", "5", "--profile", "hold:7.5:1000"});
        mapPort(QStringLiteral("COM3"), sim.output());
        SerialLink port;
        PacketSplitter splitter;
        splitter.setStartString(QStringLiteral("\x02"));
        splitter.setStopString(QStringLiteral("\x03"));
        splitter.attach(&port);
        QSignalSpy spy(&splitter, &PacketSplitter::packet);
        QVERIFY(AbrePortaBalanca(port, balanca(QStringLiteral("COM3"))));
        QTest::qWait(100); // let the simulator see the port open
        port.write(QByteArray(1, '\x05'));
        // Each request must produce its own packet before the next one is sent.
        QTRY_COMPARE(spy.count(), 1);
        port.write(QByteArray(1, '\x05'));
        QTRY_COMPARE(spy.count(), 2);
        // The held weight 7.5 arrives as 007500: six digits with three decimals, framing stripped.
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("WE  007500"));
    }

    void barcodesReachTheReaderPort()
    {
        // The framing is passed as backslash escapes in text and matches the record's
        // StringInicioLeitor and StringFimLeitor. Three-character chunks make each code arrive
        // over several reads, so the splitter has to join them.
        Simulator sim(QStringLiteral(READER_SIM), {"--start", "\\x02", "--stop", "\\r\\n", "--chunk", "3", "--interval",
                                                   "50", "7891234567895", "G000123"});
        mapPort(QStringLiteral("COM2"), sim.output());
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacaoLeitor = QStringLiteral("COM2");
        p.BitsSegundosLeitor = 9600;
        p.BitsDadosLeitor = 8;
        p.BitsParadaLeitor = 1;
        p.StringInicioLeitor = QStringLiteral("\x02");
        p.StringFimLeitor = QStringLiteral("\r\n");
        SerialLink port;
        PacketSplitter splitter;
        QSignalSpy spy(&splitter, &PacketSplitter::packet);
        QVERIFY(AbrePortaLeitor(port, splitter, p));
        // Both codes arrive whole and in order, with their framing removed.
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("7891234567895"));
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("G000123"));
    }
};

QTEST_GUILESS_MAIN(TstSimulators)
#include "tst_simulators.moc"
