/*
 * Exercises the serial and TCP port routines against pseudo-terminals, loopback sockets and the
 * test database. It covers mapping COM and LPT names to device paths, the rate tables, and copying
 * a scale record into port settings. It also covers opening scale and reader ports, the warnings
 * raised on failure, saving port settings on close, and serial port detection. Tests that open
 * ports first write a port map with mapPorts and point the environment at it, so only a pty mapped
 * there can be found. Warnings are captured with ScopedScriptedMessages and checked by caption and
 * text. initTestCase redirects TMPDIR and XDG_CONFIG_HOME into a temporary folder before anything
 * reads them.
 */
#include "FakeLink.h"
#include "PtyPair.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/TextRoutines.h"
#include "devices/PacketSplitter.h"
#include "devices/PortNameMap.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "devices/TcpLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <fcntl.h>

namespace {
// A scale's TCP port is configured as a 16-bit number (1 to 32767), below the ephemeral range.
constexpr int FirstPort = 23000;

// A loopback port whose accept queue is full: further connections hang unanswered.
class SilentPort {
public:
    // Binds the first free loopback port from FirstPort up and listens with a backlog of 0. It
    // then opens non-blocking connections one at a time until one stays pending. A pending
    // connection means the queue is full, so any later connect to m_port also hangs.
    SilentPort()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The loop stops at the first successful bind. If every bind fails, m_port stays 0 and the
        // object reports not silent.
        for (int port = FirstPort; port < FirstPort + 2000 && !m_port; ++port) {
            a.sin_port = htons(quint16(port));
            if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
                m_port = port;
        }
        // A backlog of 0 asks for the shortest accept queue the kernel allows, so few filler
        // connections are needed to fill it.
        if (!m_port || ::listen(m_listen, 0) != 0)
            return;
        // At most 8 fillers are tried. A kernel that completes all of them leaves m_silent false,
        // and socketNotConnected then skips.
        for (int i = 0; i < 8 && !m_silent; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            // Every filler is kept, connected or not, so the queue stays full for the object's
            // lifetime and the destructor closes each one.
            m_fillers.push_back(c);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            // With POLLOUT, poll returns early once the connect completes or fails; only a timeout
            // means the handshake is still waiting.
            pollfd p{c, POLLOUT, 0};
            m_silent = ::poll(&p, 1, 300) == 0; // still connecting: the queue is full
        }
    }
    ~SilentPort()
    {
        for (int c : m_fillers)
            ::close(c);
        if (m_listen >= 0)
            ::close(m_listen);
    }
    bool isSilent() const { return m_silent; }
    int port() const { return m_port; }

private:
    int m_listen = -1;
    int m_port = 0;
    bool m_silent = false;
    std::vector<int> m_fillers;
};


// Tries localhost ports FirstPort to FirstPort + 1999 in turn and stops at the first that listens.
// It returns false only if all of them are taken.
bool listenInRange(QTcpServer& s)
{
    for (int port = FirstPort; port < FirstPort + 2000; ++port)
        if (s.listen(QHostAddress::LocalHost, quint16(port)))
            return true;
    return false;
}

// If no port in the range could be bound, serverPort() is 0, since QTcpServer reports 0 when it is
// not listening.
int freeTcpPort()
{
    QTcpServer s;
    listenInRange(s);
    return s.serverPort(); // closed again when s goes: connections are refused
}
}

// m_dir holds the port map and the redirected temporary and config folders for the whole run. m_db
// and m_main keep the test database open, so detection can rewrite an item's port.
class TstPortas : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Database> m_main;

    // The installation's port map for this suite: no COMn exists except those mapped here.
    void mapPorts(const QHash<QString, QString>& names)
    {
        // The old file is removed first so a mapping from an earlier test cannot survive into this
        // one.
        const QString ini = m_dir.filePath(QStringLiteral("portas.ini"));
        QFile::remove(ini);
        QSettings s(ini, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("Portas"));
        // The prefix points into a nodev folder that is never created, so an unmapped COMn
        // resolves to a path that does not exist. For example, COM6 becomes <dir>/nodev/ttyS5, as
        // readerOnMissingPortWarns checks.
        s.setValue(QStringLiteral("ComPrefix"), m_dir.filePath(QStringLiteral("nodev/ttyS")));
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            s.setValue(it.key(), it.value());
        s.endGroup();
        // The file is written to disk before the environment variable points PortNameMap at it.
        s.sync();
        qputenv(PortNameMap::SettingsEnv, QFile::encodeName(ini));
    }

    static TParametrizacaoPeriferico balancaEm(const QString& porta)
    {
        // A minimal configured scale record: a port name plus 9600 baud, 8 data bits and 1 stop
        // bit, with every other field left at its default.
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacao = porta;
        p.BitsSegundos = 9600;
        p.BitsDados = 8;
        p.BitsParada = 1;
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Both variables are set before the database opens and before any port routine runs, so
        // PORT.INI and the working folder both end up under m_dir.
        qputenv("TMPDIR", QFile::encodeName(m_dir.path() + QStringLiteral("/tmp"))); // the shared working folder
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/config"))); // the user's own
        m_db = std::make_unique<TestDatabase>();
        m_main = m_db->openMain();
    }

    void cleanupTestCase()
    {
        m_main.reset();
        m_db.reset();
    }

    void portNames_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("caminho");
        // COMn maps to the prefix plus n − 1 (COM12 becomes ttyS11), ignoring case, and LPT1 maps
        // to /dev/usb/lp0. An override wins over the prefix. Names that are not COM followed by a
        // number from 1 up pass through unchanged.
        QTest::newRow("COM1 is the first serial device") << "COM1" << "/dev/ttyS0";
        QTest::newRow("COM12, any case") << "com12" << "/dev/ttyS11";
        QTest::newRow("LPT1") << "LPT1" << "/dev/usb/lp0";
        QTest::newRow("installation override") << "COM3" << "/dev/ttyUSB0";
        QTest::newRow("COM0 is not a COM number") << "COM0" << "COM0";
        QTest::newRow("COMX is not a COM number") << "COMX" << "COMX";
        QTest::newRow("a path stays a path") << "/dev/pts/4" << "/dev/pts/4";
        QTest::newRow("a printer name stays") << "TSPRN" << "TSPRN";
    }

    void portNames()
    {
        QFETCH(QString, nome);
        // A default-constructed Settings, not the file from mapPorts, so the prefix /dev/ttyS
        // applies and only COM3 is overridden.
        PortNameMap::Settings s;
        s.overrides.insert(QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"));
        QTEST(PortNameMap::systemPath(nome, s), "caminho");
    }

    void usbAdaptersBySetting()
    {
        const QString ini = m_dir.filePath(QStringLiteral("usb.ini"));
        QSettings w(ini, QSettings::IniFormat);
        // The prefix changes where every COMn goes (COM2 becomes /dev/ttyUSB1), and a key written
        // as lowercase com9 still overrides COM9.
        w.setValue(QStringLiteral("Portas/ComPrefix"), QStringLiteral("/dev/ttyUSB"));
        w.setValue(QStringLiteral("Portas/com9"), QStringLiteral("/dev/ttyACM0"));
        w.sync();
        const PortNameMap::Settings s = PortNameMap::load(ini);
        QCOMPARE(PortNameMap::systemPath(QStringLiteral("COM2"), s), QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(PortNameMap::systemPath(QStringLiteral("COM9"), s), QStringLiteral("/dev/ttyACM0"));
    }

    void rates_data()
    {
        QTest::addColumn<int>("taxa");
        QTest::addColumn<bool>("balanca");
        QTest::addColumn<bool>("leitor");
        // Rates accepted by the scale table only, by both tables, and by neither. 1200 is
        // scale-only, which readerKeepsItsRateFor1200 relies on.
        for (int t : {110, 300, 600, 1200, 56000, 57600, 115200, 128000, 256000})
            QTest::addRow("%d scale only", t) << t << true << false;
        for (int t : {2400, 4800, 9600, 14400, 19200, 38400})
            QTest::addRow("%d both", t) << t << true << true;
        for (int t : {0, 150, 230400})
            QTest::addRow("%d neither", t) << t << false << false;
    }

    void rates()
    {
        QFETCH(int, taxa);
        QTEST(TaxaBalanca(taxa).has_value(), "balanca");
        QTEST(TaxaLeitor(taxa).has_value(), "leitor");
    }

    void recordToPortSettings()
    {
        TParametrizacaoPeriferico p = balancaEm(QStringLiteral("COM2"));
        p.BitsSegundos = 12345; // not a scale rate: unchanged
        p.BitsDados = 7;
        p.BitsParada = 1.5;
        p.Paridade = ppMarca;
        p.ControleFluxo = cfSoftware;
        SerialConfiguration c;
        // c already holds 4800, so the rejected 12345 shows up as the old rate being kept.
        c.baudRate = 4800;
        AplicaParametrosBalanca(c, p);
        QCOMPARE(c.portName, QStringLiteral("COM2"));
        QCOMPARE(c.baudRate, 4800);
        QCOMPARE(c.dataBits, QSerialPort::Data7);
        QCOMPARE(c.stopBits, QSerialPort::OneAndHalfStop);
        QCOMPARE(c.parity, QSerialPort::MarkParity);
        QCOMPARE(c.flowControl, QSerialPort::SoftwareControl);
        // The same c is passed again, so a rejected value keeps the first call's setting: 9 data
        // bits leaves Data7, while 0 stop bits maps to TwoStop.
        p.BitsDados = 9;  // unchanged
        p.BitsParada = 0; // two
        AplicaParametrosBalanca(c, p);
        QCOMPARE(c.dataBits, QSerialPort::Data7);
        QCOMPARE(c.stopBits, QSerialPort::TwoStop);
    }

    void portExists()
    {
        // The pty's slave path exists, whether named directly or through the mapped COM7. COM8
        // resolves under the missing nodev prefix, and an empty name is never a port.
        PtyPair pty;
        mapPorts({{QStringLiteral("COM7"), pty.slavePath()}});
        QVERIFY(PortaSerialExiste(pty.slavePath()));
        QVERIFY(PortaSerialExiste(QStringLiteral("COM7")));
        QVERIFY(!PortaSerialExiste(QStringLiteral("COM8")));
        QVERIFY(!PortaSerialExiste(QString()));
    }

    void openScaleFailures_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("missing serial port")
            << "serial" << QStringLiteral("Porta de Comunicação parametrizada \"COM5\" não existe ou está indisponível.");
        QTest::newRow("unknown device") << "fake" << QStringLiteral("Dispositivo desconhecido.\nEntre em contato com o suporte técnico!");
        QTest::newRow("socket without an address") << "tcp" << QStringLiteral("Não foi possível abrir a porta de comunicação \":0\n");
    }

    void openScaleFailures()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, texto);
        // An empty map, so COM5 resolves to a missing path for the serial row.
        mapPorts({});
        ScopedScriptedMessages msgs;
        std::unique_ptr<LinkInterface> link;
        // One link kind per row: a SerialLink on a missing port, a FakeLink the routine does not
        // recognise, and a TcpLink whose record has no IP and port 0, which the text shows as
        // ":0".
        if (tipo == QLatin1String("serial"))
            link = std::make_unique<SerialLink>();
        else if (tipo == QLatin1String("tcp"))
            link = std::make_unique<TcpLink>();
        else
            link = std::make_unique<FakeLink>();
        QVERIFY(!AbrePortaBalanca(*link, balancaEm(QStringLiteral("COM5"))));
        // Exactly one warning with this caption. The text only has to start with the expected
        // sentence, since more may follow it.
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].caption, QStringLiteral(".:: Advertência ::."));
        QVERIFY2(msgs->lastText().startsWith(texto), qPrintable(msgs->lastText()));
        QVERIFY(!link->isOpen());
    }

    void scaleOpensAtItsRateAndReads()
    {
        PtyPair pty;
        mapPorts({{QStringLiteral("COM3"), pty.slavePath()}});
        ScopedScriptedMessages msgs;
        TParametrizacaoPeriferico p = balancaEm(QStringLiteral("COM3"));
        p.BitsSegundos = 1200;
        SerialLink port;
        QVERIFY(AbrePortaBalanca(port, p));
        QVERIFY(port.isOpen());
        // B1200 is the termios speed constant, so reading it back from the pty shows the link set
        // 1200 baud on the device itself.
        QCOMPARE(pty.outputSpeed(), int(B1200));
        QSignalSpy spy(&port, &LinkInterface::bytesReceived);
        // Bytes written into the pty must reach the link as a bytesReceived signal; no framing is
        // checked here.
        pty.write("\x02" "E  001234\x03");
        QTRY_VERIFY(!spy.isEmpty());
        QVERIFY(msgs->shown.isEmpty());
    }

    void readerKeepsItsRateFor1200()
    {
        PtyPair pty;
        mapPorts({{QStringLiteral("COM2"), pty.slavePath()}});
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacaoLeitor = QStringLiteral("COM2");
        p.BitsSegundosLeitor = 1200; // not a reader rate
        p.BitsDadosLeitor = 8;
        p.BitsParadaLeitor = 1;
        p.StringInicioLeitor = QStringLiteral("\x02");
        p.StringFimLeitor = QStringLiteral("\r\n");
        SerialLink port;
        // Set before opening so the rejected rate has something to keep, since 1200 is not in
        // TaxaLeitor's table.
        port.config().baudRate = 4800;
        PacketSplitter splitter;
        // The splitter is not configured by the test, yet the packet arrives without its start
        // byte and trailing CR LF, so the routine sets it up from StringInicioLeitor and
        // StringFimLeitor.
        QVERIFY(AbrePortaLeitor(port, splitter, p));
        QCOMPARE(port.config().baudRate, 4800);
        QCOMPARE(pty.outputSpeed(), int(B4800));
        QSignalSpy spy(&splitter, &PacketSplitter::packet);
        pty.write("\x02" "7891234567890\r\n");
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("7891234567890"));
    }

    void readerOnMissingPortWarns()
    {
        mapPorts({});
        ScopedScriptedMessages msgs;
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacaoLeitor = QStringLiteral("COM6");
        SerialLink port;
        PacketSplitter splitter;
        QVERIFY(!AbrePortaLeitor(port, splitter, p));
        // the box's own text first, then where the port leads and that nothing is there
        const QStringList linhas = msgs->lastText().split(u'\n');
        // COM6 under the test prefix is ttyS5 (6 − 1), and the second line must name that path.
        QCOMPARE(linhas.value(0), TextoPortaIndisponivel(QStringLiteral("COM6")));
        QVERIFY2(linhas.value(1).contains(m_dir.filePath(QStringLiteral("nodev/ttyS5"))), qPrintable(msgs->lastText()));
    }

    void closingStoresSettingsForUnconfiguredTerminals()
    {
        PtyPair pty;
        mapPorts({{QStringLiteral("COM4"), pty.slavePath()}});
        SerialLink first;
        TParametrizacaoPeriferico p = balancaEm(QStringLiteral("COM4"));
        p.BitsSegundos = 19200;
        p.Paridade = ppPar;
        QVERIFY(AbrePortaBalanca(first, p));
        // Closing the first link is what writes PORT.INI.
        FechaPorta(first);
        QVERIFY(!first.isOpen());
        // In the user's own folder, which no other user may enter; never in the shared one.
        const QString pasta = m_dir.path() + QStringLiteral("/config/pesagem_desossa");
        QVERIFY(QFile::exists(pasta + QStringLiteral("/PORT.INI")));
        // The folder must be readable by neither group nor others.
        QCOMPARE(QFileInfo(pasta).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        QVERIFY(!QFile::exists(QDir(PastaTrabalho()).filePath(QStringLiteral("PORT.INI"))));

        SerialLink second;
        QVERIFY(!AbrePortaBalanca(second, TParametrizacaoPeriferico{})); // no configured port: loads, does not open
        // The whole configuration matches the first link's, so the saved 19200 and even parity
        // came back from PORT.INI.
        QVERIFY(second.config() == first.config());
        QCOMPARE(second.config().baudRate, 19200);
        QCOMPARE(second.config().parity, QSerialPort::EvenParity);
    }

    void socketConnects()
    {
        QTcpServer scale;
        // A listening QTcpServer in the low range is enough for the connection to succeed.
        QVERIFY(listenInRange(scale));
        ScopedScriptedMessages msgs;
        TParametrizacaoPeriferico p;
        p.balancaIP = QStringLiteral("127.0.0.1");
        // qint16 holds at most 32767, which is why every port comes from the range starting at
        // FirstPort.
        p.balancaIpPorta = qint16(scale.serverPort());
        TcpLink socket;
        QVERIFY(!AbrePortaBalanca(socket, p)); // a socket never reports open here
        QVERIFY(SocketConectado(socket));
        QVERIFY(msgs->shown.isEmpty());
        FechaPorta(socket);
        // After FechaPorta the socket is no longer active.
        QVERIFY(!socket.isActive());
    }

    void socketNotConnected_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("refused") << false;
        QTest::newRow("unanswered in time") << true;
    }

    void socketNotConnected()
    {
        QFETCH(bool, silent);
        // Built in both rows before freeTcpPort, so it already holds its port and freeTcpPort
        // returns a different one. In the refused row that other port has no listener.
        SilentPort silentPort;
        int port = freeTcpPort();
        if (silent) {
            // Skipped rather than failed when every filler finished connecting within the poll
            // timeout.
            if (!silentPort.isSilent())
                QSKIP("this kernel answers every loopback connection");
            port = silentPort.port();
        }
        ScopedScriptedMessages msgs;
        TParametrizacaoPeriferico p;
        p.balancaIP = QStringLiteral("127.0.0.1");
        p.balancaIpPorta = qint16(port);
        TcpLink socket;
        // The return value is ignored, since for a socket only SocketConectado tells success.
        AbrePortaBalanca(socket, p);
        QVERIFY(!SocketConectado(socket));
        QCOMPARE(msgs->lastText(), TextoPortaIndisponivel(QStringLiteral("127.0.0.1:%1").arg(port)));
        QCOMPARE(msgs->shown.last().caption, QStringLiteral(".:: Advertência ::."));
    }

    void detectionFindsTheOneAnsweringPort()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        mapPorts({{QStringLiteral("COM7"), pty.slavePath()}});
        // Item 5 is stored with COM3 so detection has a row to rewrite. ON CONFLICT keeps the
        // insert working if company 1 already exists.
        m_db->exec("INSERT INTO korva_fis.empresa (codigo_empresa) VALUES (1) ON CONFLICT DO NOTHING;"
                   "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao) VALUES (1, 1, 'T1');"
                   "INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, porta)"
                   " VALUES (5, 1, 'COM3');");
        // Only COM7 is mapped, to a pty that keeps sending a framed weight packet, so COM7 is the
        // one port detection can hear.
        pty.startRepeating("\x02" "E  001234\x03", 20);
        ScopedScriptedMessages msgs;
        // Starts from COM3, which is unmapped and so resolves to a missing path.
        TParametrizacaoPeriferico p = balancaEm(QStringLiteral("COM3"));
        p.detectar_porta_serial = 1;
        p.id_parametro_balanca_item = 5;
        SerialLink port;
        port.setPortName(p.PortaComunicacao);
        DetectaPortaBalanca(p, port);
        // The pty is stopped before the checks, but the found port stays open.
        pty.stopRepeating();
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(port.isOpen());
        QCOMPARE(port.portName(), QStringLiteral("COM7"));
        // Detection also saved the found port back to item 5's row.
        Query q;
        q.setSql(QStringLiteral("SELECT porta FROM korva_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = 5"));
        q.open();
        QCOMPARE(q.field(QStringLiteral("porta")).asString(), QStringLiteral("COM7"));
    }

    void detectionWithoutAnAnswerWarns()
    {
        // No port is mapped, so no candidate can answer.
        mapPorts({});
        ScopedScriptedMessages msgs;
        TParametrizacaoPeriferico p = balancaEm(QStringLiteral("COM3"));
        p.detectar_porta_serial = 1;
        SerialLink port;
        port.setPortName(p.PortaComunicacao);
        DetectaPortaBalanca(p, port);
        QCOMPARE(msgs->shown.size(), 1);
        // Exactly one warning, and the link is left closed.
        QVERIFY(msgs->lastText().startsWith(QStringLiteral("Atenção! Balança não localizada!")));
        QVERIFY(!port.isOpen());
    }
};

QTEST_GUILESS_MAIN(TstPortas)
#include "tst_portas.moc"
