// A private CUPS scheduler for the tests (see the header).
#include "CupsPrivado.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cups/cups.h>

namespace {
// Writes every byte or returns false, either when the open fails or when fewer bytes are written.
// When perm is empty the permissions are left as they are and the result is true.
bool grava(const QString& caminho, const QByteArray& texto, QFile::Permissions perm = {})
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size())
        return false;
    f.close();
    return perm ? f.setPermissions(perm) : true;
}

// Listening on port 0 lets the system pick a free loopback port. The server closes when the
// function returns, leaving the port for cupsd to listen on.
quint16 portaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// The queue's backend: with no arguments it lists nothing; else it copies the job (file
// argument or standard input) to the path after "captura:" in its device URI.
const char* const Backend = R"(#!/bin/sh
[ $# -eq 0 ] && exit 0
destino=${DEVICE_URI#captura:}
if [ $# -ge 6 ]; then cat "$6" > "$destino.tmp"; else cat > "$destino.tmp"; fi
mv "$destino.tmp" "$destino"
)";
}

CupsPrivado::CupsPrivado()
{
    // If setup fails partway, any cupsd already started is killed; m_erro keeps the reason.
    if (!inicia())
        m_cupsd.kill();
}

CupsPrivado::~CupsPrivado()
{
    // Asks cupsd to stop and waits up to 10 s, kills it if it is still running, and then waits up
    // to 5 s more so the process is reaped.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000))
            m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
    }
}

bool CupsPrivado::inicia()
{
    // Only /usr/sbin and /sbin are searched.
    QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty()) {
        m_erro = QStringLiteral("cupsd not installed (package cups-daemon)");
        return false;
    }
    if (!m_dir.isValid()) {
        m_erro = QStringLiteral("no temporary folder");
        return false;
    }
    const QString r = m_dir.path();
    QDir d(r);
    // These folders hold the paths cups-files.conf names below, the queue's output (saida) and the
    // backend program.
    for (const char* sub : {"spool", "cache", "state", "tmp", "log", "saida", "bin/backend"})
        d.mkpath(QString::fromLatin1(sub));
    // The scheduler's user (lp when run by root) reads the spool and writes the output.
    QFile::setPermissions(r, QFile::Permissions(0x7755));
    // 0x7777 gives read, write and execute to everyone, so the backend, running as another user,
    // can create the output file.
    QFile::setPermissions(r + QStringLiteral("/saida"), QFile::Permissions(0x7777));
    // ServerBin is set to r/bin, so the system's daemon helpers are linked into that folder beside
    // the private backend.
    QFile::link(QStringLiteral("/usr/lib/cups/daemon"), r + QStringLiteral("/bin/daemon"));

    const quint16 porta = portaLivre();
    const QByteArray raiz = r.toUtf8();
    // The backend is written with read and execute for all users. cupsd.conf listens only on the
    // chosen loopback port and allows everything. cups-files.conf keeps every path under the
    // temporary folder. printers.conf makes etiquetas the default queue, with the device URI
    // "captura:" followed by saida(); the backend strips the prefix to get its target.
    const bool ok =
        grava(r + QStringLiteral("/bin/backend/captura"), Backend, QFile::Permissions(0x7555))
        && grava(r + QStringLiteral("/cupsd.conf"),
                 "Listen 127.0.0.1:" + QByteArray::number(porta) + "\n"
                 "LogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                 "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n")
        && grava(r + QStringLiteral("/cups-files.conf"),
                 "ServerRoot " + raiz + "\nServerBin " + raiz + "/bin\nRequestRoot " + raiz + "/spool\n"
                 "CacheDir " + raiz + "/cache\nStateDir " + raiz + "/state\nTempDir " + raiz + "/tmp\n"
                 "AccessLog " + raiz + "/log/access_log\nErrorLog " + raiz + "/log/error_log\n"
                 "PageLog " + raiz + "/log/page_log\n")
        && grava(r + QStringLiteral("/printers.conf"),
                 "<DefaultPrinter etiquetas>\nInfo Etiquetas\nDeviceURI captura:" + saida().toUtf8()
                     + "\nState Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n");
    if (!ok) {
        m_erro = QStringLiteral("cannot write the scheduler's files");
        return false;
    }

    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so it stays the child QProcess watches and stops. -c and
    // -s name the two files written above.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), r + QStringLiteral("/cupsd.conf"),
                          QStringLiteral("-s"), r + QStringLiteral("/cups-files.conf")});
    if (!m_cupsd.waitForStarted(10000)) {
        m_erro = QStringLiteral("cupsd did not start");
        return false;
    }
    // Ready once it accepts connections.
    const QDeadlineTimer prazo(30000);
    // Tries to connect for up to 500 ms, then sleeps 100 ms, until it connects, the 30 s deadline
    // passes or cupsd exits. On failure the error includes cupsd's merged output.
    for (;;) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, porta);
        if (s.waitForConnected(500))
            break;
        if (prazo.hasExpired() || m_cupsd.state() == QProcess::NotRunning) {
            m_erro = QStringLiteral("cupsd not reachable: ") + QString::fromLocal8Bit(m_cupsd.readAll());
            return false;
        }
        QThread::msleep(100);
    }
    // This process's jobs go to it, to its default queue.
    const QByteArray servidor = "127.0.0.1:" + QByteArray::number(porta);
    // CUPS_SERVER directs any child process here. Unsetting PRINTER and LPDEST leaves the server's
    // default queue as the target, and cupsSetServer does the same for this process's own CUPS
    // calls.
    qputenv("CUPS_SERVER", servidor);
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    cupsSetServer(servidor.constData());
    return true;
}
