#include "db/Database.h"
#include "db/DbError.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <cerrno>
#include <libpq-fe.h>
#include <poll.h>

Q_LOGGING_CATEGORY(lcDb, "pesagem.db")

namespace {
QMap<QString, Database*>& registry()
{
    static QMap<QString, Database*> r;
    return r;
}
// The label generator's jobs name connections from their own threads.
QMutex& registryMutex()
{
    static QMutex m;
    return m;
}
}

namespace {
// libpq's two null-terminated arrays of keywords and values, valid while options lives.
struct KeywordArrays {
    std::vector<const char*> keys, values;
    explicit KeywordArrays(const ConnectionOptions& options)
    {
        for (const auto& [k, v] : options) {
            keys.push_back(k.constData());
            values.push_back(v.constData());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
    }
};
}

PGconn* connectWithOptions(const ConnectionOptions& options, bool expandDbname)
{
    const KeywordArrays a(options);
    return PQconnectdbParams(a.keys.data(), a.values.data(), expandDbname ? 1 : 0);
}

namespace {
// Drives libpq's non-blocking start-up (a new session or a reset) until it ends or the
// deadline passes; noAnswer tells the second case apart. False unless the session is up.
bool pollStartUp(PGconn* conn, PostgresPollingStatusType (*step)(PGconn*), int timeoutMs, bool& noAnswer)
{
    noAnswer = false;
    const QDeadlineTimer deadline(timeoutMs);
    PostgresPollingStatusType st = PGRES_POLLING_WRITING;
    while (st != PGRES_POLLING_OK && st != PGRES_POLLING_FAILED) {
        if (PQsocket(conn) < 0)
            return false;
        pollfd p{PQsocket(conn), short(st == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const qint64 left = deadline.remainingTime();
        const int r = left > 0 ? ::poll(&p, 1, int(left)) : 0;
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0) {
            noAnswer = true;
            return false;
        }
        st = step(conn);
    }
    return st == PGRES_POLLING_OK;
}
}

PGconn* connectWithDeadline(const ConnectionOptions& options, int timeoutMs, bool& noAnswer)
{
    noAnswer = false;
    const KeywordArrays a(options);
    PGconn* conn = PQconnectStartParams(a.keys.data(), a.values.data(), 0);
    if (!conn || PQstatus(conn) == CONNECTION_BAD)
        return conn;
    pollStartUp(conn, PQconnectPoll, timeoutMs, noAnswer);
    return conn;
}

Database::Database(const QString& connectionName, QObject* parent)
    : QObject(parent), m_name(connectionName)
{
    const QMutexLocker lock(&registryMutex());
    registry().insert(m_name.toUpper(), this);
}

Database::~Database()
{
    close();
    const QMutexLocker lock(&registryMutex());
    auto& r = registry();
    if (r.value(m_name.toUpper()) == this)
        r.remove(m_name.toUpper());
}

Database* Database::byName(const QString& name)
{
    const QMutexLocker lock(&registryMutex());
    return registry().value(name.toUpper(), nullptr);
}

Database& Database::main()
{
    Database* db = byName(QString::fromLatin1(MainName));
    if (!db)
        throw DbError(QStringLiteral("Conexão \"Data_Base\" não existe."));
    return *db;
}

void Database::attachHandle(PGconn* handle)
{
    close();
    m_conn = handle;
    m_owned = false;
}

void Database::adoptHandle(PGconn* handle)
{
    close();
    m_conn = handle;
    m_owned = true;
}

void Database::detachHandle()
{
    if (isAttached()) {
        emit closing();
        dropPrepared();
        m_conn = nullptr;
    }
}

QString Database::param(const QString& name) const
{
    const QString prefix = name.toUpper() + u'=';
    for (const QString& line : m_params) {
        if (line.toUpper().startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

void Database::open()
{
    if (m_conn)
        return;
    // Server and user come from the installation's libpq means: "SERVER NAME" may be a
    // connection string or "service=..."; the password only from libpq's password file.
    ConnectionOptions options;
    const QString server = param(QStringLiteral("SERVER NAME")).trimmed();
    const QString user = param(QStringLiteral("USER NAME")).trimmed();
    if (!server.isEmpty())
        options.emplace_back("dbname", server.toUtf8());
    if (!user.isEmpty())
        options.emplace_back("user", user.toUtf8());
    options.emplace_back("application_name", "pesagem_desossa");
    PGconn* conn = connectWithOptions(options, true);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw DbError::forKind(DbError::Kind::ConnectionLost, QStringLiteral("08001"), msg);
    }
    PQsetClientEncoding(conn, "UTF8");
    m_conn = conn;
    m_owned = true;
    qCInfo(lcDb) << "connection" << m_name << "opened a session of its own";
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Database::close()
{
    if (!m_conn)
        return;
    emit closing();
    dropPrepared();
    if (m_owned)
        PQfinish(m_conn);
    m_conn = nullptr;
    m_owned = false;
}

PGconn* Database::handle()
{
    if (connectionLost())
        reconnect();
    open();
    return m_conn;
}

// Anything but an established session: lost, or a reset the deadline cut short.
bool Database::connectionLost() const { return m_conn && PQstatus(m_conn) != CONNECTION_OK; }

void Database::reconnect()
{
    // Prepared statements and session settings died with the old backend; libpq's reset
    // opens a new one with the same parameters, on the host's handle as on our own. It is
    // polled against a deadline so a server that does not answer cannot hold the screen; a
    // reset cut short is started afresh by the next action.
    emit closing();
    dropPrepared();
    bool noAnswer = false;
    const bool up = PQresetStart(m_conn) && pollStartUp(m_conn, PQresetPoll, m_resetTimeoutMs, noAnswer);
    if (!up) {
        const QString why = noAnswer ? QStringLiteral("no answer from the server within %1 ms").arg(m_resetTimeoutMs)
                                     : QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        throw DbError::forKind(DbError::Kind::ConnectionLost, QStringLiteral("08001"), why);
    }
    PQsetClientEncoding(m_conn, "UTF8");
    qCInfo(lcDb) << "connection" << m_name << "reset after a lost session";
    auto& setUp = m_owned ? afterConnect : afterReset;
    if (setUp)
        setUp(*this);
}

void Database::dropPrepared()
{
    // An own session takes its statements with it; the host's session lives on, so what the
    // module prepared there is released before the module lets go of it.
    if (m_conn && !m_owned && PQstatus(m_conn) == CONNECTION_OK
        && PQtransactionStatus(m_conn) != PQTRANS_INERROR) {
        for (const QByteArray& name : std::as_const(m_prepared)) {
            PGresult* r = PQexec(m_conn, ("DEALLOCATE " + name).constData());
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                qCWarning(lcDb) << "could not release" << name << PQresultErrorMessage(r);
            PQclear(r);
        }
    }
    m_prepared.clear();
}

bool Database::inTransaction()
{
    if (!m_conn)
        return false;
    const auto st = PQtransactionStatus(m_conn);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

void Database::startTransaction()
{
    if (!inTransaction())
        execDirect("BEGIN");
}

void Database::commit()
{
    if (inTransaction())
        execDirect("COMMIT");
}

void Database::rollback()
{
    if (inTransaction())
        execDirect("ROLLBACK");
}

void Database::execDirect(const QByteArray& sql)
{
    PGconn* c = handle();
    PQclear(checked(PQexec(c, sql.constData()), c));
}

QByteArray Database::preparedStatement(const QByteArray& sql, int paramCount)
{
    auto it = m_prepared.constFind(sql);
    if (it != m_prepared.constEnd())
        return it.value();
    PGconn* c = handle();
    const QByteArray name = "pd_" + QByteArray::number(reinterpret_cast<quintptr>(this), 16) + '_'
        + QByteArray::number(++m_nextStatement);
    std::vector<unsigned int> types(static_cast<size_t>(paramCount), 0);
    PQclear(checked(PQprepare(c, name.constData(), sql.constData(), paramCount, types.data()), c));
    m_prepared.insert(sql, name);
    return name;
}

PGresult* Database::checked(PGresult* res, PGconn* conn)
{
    const auto st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY)
        return res;
    QString msg, state, detail;
    if (res) {
        msg = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
        state = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
        detail = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL));
        PQclear(res);
    }
    if (msg.isEmpty())
        msg = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (state.isEmpty() && conn && PQstatus(conn) == CONNECTION_BAD)
        state = QStringLiteral("08006");
    const DbError::Kind kind = DbError::kindOf(state);
    if (kind != DbError::Kind::Other)
        throw DbError::forKind(kind, state, msg);
    throw DbError(msg, state, detail);
}
