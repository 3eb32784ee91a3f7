#include "side_screens/SessaoLiberacao.h"
#include "db/Database.h"
#include "db/DbError.h"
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
    return options;
}

bool CredenciaisConectam(PGconn* principal, const QString& usuario, const QString& senha)
{
    // libpq falls back to the password file and PGPASSWORD when no password is given: an empty
    // password would let a stored one prove somebody else.
    if (!principal || usuario.trimmed().isEmpty() || senha.isEmpty())
        return false;
    // libpq would read both only up to a NUL: "senha\0lixo" must not prove "senha".
    if (usuario.contains(QChar(0)) || senha.contains(QChar(0)))
        throw ModuleError(QStringLiteral("Usuário ou senha com caractere nulo não é aceito."));

    ConnectionOptions options = OpcoesSessaoLiberacao(principal, usuario, senha);
    int prazoMs = PrazoLoginLiberacaoMs;
    for (const auto& [key, value] : options) {
        if (key == "connect_timeout" && value.toInt() > 0)
            prazoMs = value.toInt() * 1000;
    }

    bool semResposta = false;
    PGconn* login = connectWithDeadline(options, prazoMs, semResposta);
    // A session the server let in without asking for the password (trust, peer, ident, a
    // certificate) proves nothing about the typed password.
    const bool ok = login && PQstatus(login) == CONNECTION_OK && PQconnectionUsedPassword(login);
    const QString erro = login ? QString::fromUtf8(PQerrorMessage(login)).trimmed() : QString();
    PQfinish(login);
    for (auto& [key, value] : options) {
        if (key == "password")
            value.fill('\0'); // no copy of the password outlives the attempt
    }
    // A server that does not answer is not a wrong password.
    if (semResposta)
        throw DbError::forKind(DbError::Kind::NoAnswer, QStringLiteral("08001"), erro);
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
