#include "side_screens/SessaoLiberacao.h"
#include "db/Query.h"

#include <QByteArray>
#include <algorithm>
#include <libpq-fe.h>
#include <vector>

namespace {
// Options of the main session that must not reach the login session: the credentials are the
// typed ones, and a service or password file could otherwise supply a stored password.
bool opcaoExcluida(const char* key)
{
    static const char* const excluded[] = {"user", "password", "passfile", "service", "dbname", "host",
                                           "hostaddr", "port", "application_name", "fallback_application_name"};
    for (const char* e : excluded) {
        if (qstrcmp(key, e) == 0)
            return true;
    }
    return false;
}
}

bool CredenciaisConectam(PGconn* principal, const QString& usuario, const QString& senha)
{
    // libpq falls back to the password file and PGPASSWORD when no password is given: an empty
    // password would let a stored one prove somebody else.
    if (!principal || usuario.trimmed().isEmpty() || senha.isEmpty())
        return false;

    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    auto add = [&](const char* k, const QByteArray& v) {
        keys.emplace_back(k);
        values.push_back(v);
    };
    if (PQconninfoOption* opts = PQconninfo(principal)) {
        for (PQconninfoOption* o = opts; o->keyword; ++o) {
            if (o->val && *o->val && !opcaoExcluida(o->keyword))
                add(o->keyword, QByteArray(o->val));
        }
        PQconninfoFree(opts);
    }
    if (const char* h = PQhost(principal); h && *h)
        add("host", h);
    if (const char* p = PQport(principal); p && *p)
        add("port", p);
    add("dbname", PQdb(principal));
    add("user", usuario.toUtf8());
    add("password", senha.toUtf8());
    add("application_name", "pesagem_liberacao");
    if (!std::any_of(keys.begin(), keys.end(), [](const QByteArray& k) { return k == "connect_timeout"; }))
        add("connect_timeout", "10");

    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* login = PQconnectdbParams(k.data(), v.data(), 0);
    const bool ok = login && PQstatus(login) == CONNECTION_OK;
    PQfinish(login);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "password")
            values[i].fill('\0'); // no copy of the password outlives the attempt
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
