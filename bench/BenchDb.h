#pragma once
// What the database benchmarks share: a statement that must succeed and a session by name.
#include <libpq-fe.h>
#include <stdexcept>
#include <string>

inline void executa(PGconn* c, const std::string& sql)
{
    PGresult* r = PQexec(c, sql.c_str());
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg);
    }
    PQclear(r);
}

inline PGconn* conecta(const std::string& banco)
{
    PGconn* c = PQconnectdb(("dbname=" + banco).c_str());
    if (PQstatus(c) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(c));
    return c;
}
