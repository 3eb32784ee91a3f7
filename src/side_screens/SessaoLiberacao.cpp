#include "side_screens/SessaoLiberacao.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QByteArray>
#include <algorithm>
#include <libpq-fe.h>

namespace {
// Options of the main session that must not reach the login session: the credentials are the
// typed ones, a service or password file could otherwise supply a stored password, and the
// main session's client certificate would prove the terminal, not the supervisor.
bool opcaoExcluida(const char* key)
{
    static const char* const excluded[] = {"user", "password", "passfile", "service", "dbname", "host",
                                           "hostaddr", "port", "application_name", "fallback_application_name",
                                           "sslcert", "sslkey", "sslpassword"};
    for (const char* e : excluded) {
        if (qstrcmp(key, e) == 0)
            return true;
    }
    return false;
}
}

ConnectionOptions OpcoesSessaoLiberacao(PGconn* principal, const QString& usuario, const QString& senha)
{
    ConnectionOptions options;
    if (PQconninfoOption* opts = PQconninfo(principal)) {
        for (PQconninfoOption* o = opts; o->keyword; ++o) {
            if (o->val && *o->val && !opcaoExcluida(o->keyword))
                options.emplace_back(o->keyword, QByteArray(o->val));
        }
        PQconninfoFree(opts);
    }
    if (const char* h = PQhost(principal); h && *h)
        options.emplace_back("host", h);
    if (const char* p = PQport(principal); p && *p)
        options.emplace_back("port", p);
    options.emplace_back("dbname", PQdb(principal));
    options.emplace_back("user", usuario.toUtf8());
    options.emplace_back("password", senha.toUtf8());
    options.emplace_back("application_name", "pesagem_liberacao");
    if (std::none_of(options.begin(), options.end(), [](const auto& o) { return o.first == "connect_timeout"; }))
        options.emplace_back("connect_timeout", "10");
    return options;
}

bool CredenciaisConectam(PGconn* principal, const QString& usuario, const QString& senha)
{
    // libpq falls back to the password file and PGPASSWORD when no password is given: an empty
    // password would let a stored one prove somebody else.
    if (!principal || usuario.trimmed().isEmpty() || senha.isEmpty())
        return false;

    ConnectionOptions options = OpcoesSessaoLiberacao(principal, usuario, senha);
    PGconn* login = connectWithOptions(options, false);
    // A session the server let in without asking for the password (trust, peer, ident, a
    // certificate) proves nothing about the typed password.
    const bool ok = login && PQstatus(login) == CONNECTION_OK && PQconnectionUsedPassword(login);
    PQfinish(login);
    for (auto& [key, value] : options) {
        if (key == "password")
            value.fill('\0'); // no copy of the password outlives the attempt
    }
    return ok;
}

qint32 CodigoUsuarioBanco(const QString& usuario)
{
    Query q;
    q.setSql(QStringLiteral("select oid::bigint user_id from pg_roles where rolname = :USERNAME"));
    q.setParam(QStringLiteral("USERNAME"), usuario);
    q.open();
    return q.isEmpty() ? 0 : qint32(q.field(QStringLiteral("user_id")).asInteger());
}
