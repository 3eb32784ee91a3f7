/*
 * Builds and runs a throwaway PostgreSQL cluster. The constructor finds the newest installed
 * server binaries, creates the cluster with initdb inside a QTemporaryDir, takes a loopback port
 * and starts it with pg_ctl; the destructor stops it. Every external program goes through roda,
 * which switches to the postgres user when the process runs as root, and each failure surfaces as
 * std::runtime_error through falha. exec opens one short libpq session per call, instala and clona
 * create databases with it, and reinicia restarts with the same options so the port does not
 * change.
 */
#include "ServidorPrivado.h"

#include <QCollator>
#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <libpq-fe.h>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace {
// The newest server installed, as scripts/db.sh picks it.
QString binarios()
{
    // Version folders are sorted with numeric collation, so for 9.6, 13 and 16 the order is 9.6 <
    // 13 < 16, and 16 is tried first. A newer folder without initdb is skipped in favour of an
    // older one.
    QDir raiz(QStringLiteral("/usr/lib/postgresql"));
    QStringList versoes = raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator ordem;
    ordem.setNumericMode(true);
    std::sort(versoes.begin(), versoes.end(), ordem);
    for (auto it = versoes.crbegin(); it != versoes.crend(); ++it) {
        const QString bin = raiz.filePath(*it + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    throw std::runtime_error("PostgreSQL server binaries not found");
}

// The system assigns a free port, which is closed again when s goes out of scope, before the
// server binds it.
quint16 portaLivre()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free loopback port");
    return s.serverPort();
}

// Every failure of this file ends here, with the step's name and the program or server output.
[[noreturn]] void falha(const QString& o_que, const QString& saida)
{
    throw std::runtime_error(QStringLiteral("private server: %1: %2").arg(o_que, saida).toStdString());
}
}

ServidorPrivado::ServidorPrivado()
{
    if (!m_dir.isValid())
        falha(QStringLiteral("temporary folder"), m_dir.errorString());
    m_bin = binarios();
    // The server refuses to run as root: the folder goes to its own user, as the scripts do.
    if (::geteuid() == 0) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw || ::chown(QFile::encodeName(m_dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0)
            falha(QStringLiteral("folder owner"), QStringLiteral("no postgres user"));
    }
    QString saida;
    // -N skips syncing to disk, and trust authentication with superuser postgres lets conninfo
    // connect without a password. UTF8 with the C.UTF-8 locale keeps the encoding fixed.
    if (!roda(m_bin + QStringLiteral("/initdb"),
              {QStringLiteral("-N"), QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-U"),
               QStringLiteral("postgres"), QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
               QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")},
              true, &saida))
        falha(QStringLiteral("initdb"), saida);
    // Chosen after initdb and kept in m_porta, so opcoesServidor gives start and restart the same
    // port.
    m_porta = portaLivre();
    // -w makes pg_ctl wait until the server accepts connections, so the constructor returns with a
    // usable server.
    if (!roda(m_bin + QStringLiteral("/pg_ctl"),
              QStringList{QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                          m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w")}
                  + opcoesServidor() + QStringList{QStringLiteral("start")},
              true, &saida))
        falha(QStringLiteral("start"), saida);
    // Set only after a successful start. This keeps the destructor from stopping a server that
    // never ran.
    m_iniciado = true;
}

ServidorPrivado::~ServidorPrivado()
{
    // Immediate mode ends the server without a checkpoint; the temporary folder is removed
    // afterwards with the object.
    if (m_iniciado)
        roda(m_bin + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"), QStringLiteral("immediate"),
              QStringLiteral("-w"), QStringLiteral("stop")},
             true);
}

QStringList ServidorPrivado::opcoesServidor() const
{
    // -k puts the Unix socket in the temporary folder rather than a shared one. fsync and full
    // page writes are off, trading durability for speed, and connections are capped at 40.
    return {QStringLiteral("-o"),
            QStringLiteral("-k %1 -p %2 -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off "
                           "-c max_connections=40")
                .arg(m_dir.path())
                .arg(m_porta)};
}

// With comoDono under root, the program runs through runuser as postgres, since the server refuses
// root. Output and errors are merged. Success needs a finish within 120 s, a normal exit and code
// 0. The output is still read when the run fails.
bool ServidorPrivado::roda(const QString& programa, const QStringList& args, bool comoDono, QString* saida) const
{
    QProcess p;
    if (comoDono && ::geteuid() == 0) {
        p.setProgram(QStringLiteral("runuser"));
        p.setArguments(QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), programa} + args);
    } else {
        p.setProgram(programa);
        p.setArguments(args);
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (saida)
        *saida = QString::fromLocal8Bit(p.readAll());
    return ok;
}

QByteArray ServidorPrivado::conninfo(const QByteArray& banco, quint16 porta) const
{
    // Port 0 means the server's own port. A nonzero port lets a session go through another
    // listener, such as ProxyTcp's.
    return "host=127.0.0.1 port=" + QByteArray::number(porta ? porta : m_porta) + " user=postgres dbname=" + banco
        + " application_name=pesagem_tests";
}

void ServidorPrivado::exec(const QByteArray& banco, const QByteArray& sql) const
{
    // A fresh session per call, closed before any exception is thrown. The error message quotes
    // the first 60 bytes of the SQL.
    PGconn* c = PQconnectdb(conninfo(banco).constData());
    QString erro;
    if (PQstatus(c) != CONNECTION_OK) {
        erro = QString::fromUtf8(PQerrorMessage(c));
    } else {
        PGresult* r = PQexec(c, sql.constData());
        // With several statements in sql, PQexec reports the last result, and an error stops the
        // statements after it.
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            erro = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
    }
    PQfinish(c);
    if (!erro.isEmpty())
        falha(QString::fromUtf8(sql.left(60)), erro);
}

void ServidorPrivado::instala(const QByteArray& banco, const QByteArray& sqlExtra)
{
    // banco is spliced in as an identifier as given.
    exec("postgres", "CREATE DATABASE " + banco);
    const QString sql = qEnvironmentVariable("PESAGEM_SQL_DIR") + QStringLiteral("/install.sql");
    QString saida;
    // psql runs as the current user over TCP with trust authentication. ON_ERROR_STOP makes it
    // exit nonzero at the first failing statement, which roda turns into a failure.
    if (!roda(m_bin + QStringLiteral("/psql"),
              {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
               QStringLiteral("-d"), QString::fromUtf8(conninfo(banco)), QStringLiteral("-f"), sql},
              false, &saida))
        falha(QStringLiteral("install.sql"), saida);
    // An empty extra SQL skips the second session.
    if (!sqlExtra.isEmpty())
        exec(banco, sqlExtra);
}

void ServidorPrivado::clona(const QByteArray& banco, const QByteArray& modelo)
{
    // PostgreSQL refuses a TEMPLATE copy while other sessions are connected to modelo.
    exec("postgres", "CREATE DATABASE " + banco + " TEMPLATE " + modelo);
}

void ServidorPrivado::reinicia()
{
    QString saida;
    // Fast mode ends open sessions, and the same options restart the server on the same port and
    // socket folder.
    if (!roda(m_bin + QStringLiteral("/pg_ctl"),
              QStringList{QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                          m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-m"), QStringLiteral("fast"),
                          QStringLiteral("-w")}
                  + opcoesServidor() + QStringList{QStringLiteral("restart")},
              true, &saida))
        falha(QStringLiteral("restart"), saida);
}
