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

// The bench's own database: cloned from the template, filled with its plant's rows.
inline void criaBancoBench(PGconn* admin, const std::string& banco, const std::string& planta)
{
    executa(admin, "create database " + banco + " template pesagem_template");
    PGconn* c = conecta(banco);
    try {
        executa(c, planta);
    } catch (...) {
        PQfinish(c);
        throw;
    }
    PQfinish(c);
}

inline void apagaBancoBench(PGconn* admin, const std::string& banco)
{
    executa(admin, "drop database if exists " + banco + " with (force)");
}
