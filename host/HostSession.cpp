/*
 * Readies the host's libpq session before the module receives it. It first selects the working
 * company through a server function, then inserts the language and default-company session
 * parameter rows. Each step runs as a parameterised statement through a local helper, and the
 * steps stop at the first failure, leaving the server's primary message in error.
 */
#include "HostSession.h"
#include "HostOptions.h"

#include <QByteArray>
#include <QList>
#include <libpq-fe.h>

namespace {
bool exec(PGconn* conn, const char* sql, const QList<QByteArray>& params, QString& error)
{
    std::vector<const char*> values;
    for (const QByteArray& p : params)
        values.push_back(p.constData());
    // No types, lengths or formats are passed, so every parameter goes as text and the server
    // infers its type.
    PGresult* res = PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const auto st = PQresultStatus(res);
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok)
        error = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
    PQclear(res);
    return ok;
}
}

bool prepareHostSession(PGconn* conn, const HostOptions& o, QString& error)
{
    const QByteArray lang = QByteArray::number(o.language);
    const QByteArray company = QByteArray::number(o.company);
    if (!exec(conn, "select korva.pkg_korva_set_empresa($1)", {company}, error))
        return false;
    const char* sql = "insert into korva.korva_session (name, c_value, n_value) values ($1, $2, $3)";
    return exec(conn, sql, {"*BDE*LANGUAGE", lang, "1"}, error)
        && exec(conn, sql, {"*BDE*DEFAULT COMPANY", company, "2"}, error);
}
