#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

// Opens a libpq session from keyword/value options (a dbname holding a connection string is
// expanded when expandDbname). The caller checks PQstatus and finishes the handle.
using ConnectionOptions = std::vector<std::pair<QByteArray, QByteArray>>;
PGconn* connectWithOptions(const ConnectionOptions& options, bool expandDbname);
// The same, but gives up once timeoutMs pass without the server finishing the start-up
// (a server that accepts and never answers); noAnswer then says so. The handle is not OK.
PGconn* connectWithDeadline(const ConnectionOptions& options, int timeoutMs, bool& noAnswer);

// A named database connection. It either uses a session handed over by the host (never
// closing it) or opens a session of its own from its parameter list, after which its
// after-connect handler runs. Queries find a connection by name, without regard to case.
class Database : public QObject {
    Q_OBJECT
public:
    static constexpr const char* MainName = "Data_Base";

    explicit Database(const QString& connectionName = QString::fromLatin1(MainName), QObject* parent = nullptr);
    ~Database() override;

    QString connectionName() const { return m_name; }
    static Database* byName(const QString& name);
    static Database& main(); // "Data_Base"; throws DbError when none exists

    // Host hand-over: attaching runs no after-connect set-up.
    void attachHandle(PGconn* handle);
    void detachHandle();
    // Takes an already open session as its own (closed with the connection); no set-up runs.
    void adoptHandle(PGconn* handle);
    bool isAttached() const { return m_conn && !m_owned; }
    bool ownsSession() const { return m_conn && m_owned; }
    bool isOpen() const { return m_conn != nullptr; }

    // Opens a session of its own from the parameter list when none is attached.
    void open();
    // Closes an own session; a host handle is only let go.
    void close();
    PGconn* handle(); // opens when needed

    QStringList params() const { return m_params; }
    void setParams(const QStringList& lines) { m_params = lines; }
    QString param(const QString& name) const; // value of "NAME=value", empty when absent

    std::function<void(Database&)> afterConnect;
    // Runs after a lost host session was reset (the host's own set-up is gone with it).
    std::function<void(Database&)> afterReset;

    // The session was lost (server gone, backend ended); the next handle() tries to reset it.
    // Timers that touch the database wait while this holds.
    bool connectionLost() const;
    // How long a reset of a lost session may keep the caller waiting.
    void setResetTimeout(int ms) { m_resetTimeoutMs = ms; }
    int resetTimeout() const { return m_resetTimeoutMs; }

    bool inTransaction();
    void startTransaction(); // starts one only when none is open
    void commit();
    void rollback();

    // Runs a statement without parameters (set-up, transaction control).
    void execDirect(const QByteArray& sql);
    // Name of the server-side prepared statement for this text, preparing it on first use.
    QByteArray preparedStatement(const QByteArray& sql, int paramCount);

    // Returns res when it is a success; otherwise frees it and throws DbError with the
    // server's message.
    static PGresult* checked(PGresult* res, PGconn* conn);

signals:
    void closing(); // queries drop cached state before the session goes

private:
    void dropPrepared();
    void reconnect();

    QString m_name;
    PGconn* m_conn = nullptr;
    bool m_owned = false;
    QStringList m_params;
    QHash<QByteArray, QByteArray> m_prepared;
    int m_nextStatement = 0;
    int m_resetTimeoutMs = 10000;
};
