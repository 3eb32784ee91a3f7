/*
 * Creates a throwaway PostgreSQL login role named tst_lib_ plus a random number, with a
 * 20-character random password, and drops it when the object is destroyed. The object keeps a
 * reference to the TestDatabase, which must outlive it.
 */
#pragma once
#include "TestDatabase.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <libpq-fe.h>
#include <stdexcept>

// A login role with a random password made for one test run and dropped afterwards. Only the
// server-side hash travels in the statement.
class PapelTeste {
public:
    explicit PapelTeste(const TestDatabase& db) : m_db(db)
    {
        auto* rnd = QRandomGenerator::global();
        m_nome = "tst_lib_" + QByteArray::number(rnd->bounded(1000000000));
        static const char abc[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
        for (int i = 0; i < 20; ++i)
            m_senha += abc[rnd->bounded(int(sizeof abc - 1))];
        PGconn* c = db.connect();
        // libpq computes the SCRAM-SHA-256 verifier from the password and role name, so CREATE
        // ROLE receives the hash, not the plain text. A null result becomes an empty array and
        // aborts construction.
        char* hash = PQencryptPasswordConn(c, m_senha.constData(), m_nome.constData(), "scram-sha-256");
        const QByteArray h = hash ? QByteArray(hash) : QByteArray();
        PQfreemem(hash);
        PQfinish(c);
        if (h.isEmpty())
            throw std::runtime_error("cannot hash the test password");
        db.exec("create role " + m_nome + " login password '" + h + "'");
    }
    ~PapelTeste()
    {
        try {
            // Errors are swallowed because a destructor must not throw.
            m_db.exec("drop role if exists " + m_nome);
        } catch (...) {
        }
    }
    QString nome() const { return QString::fromLatin1(m_nome); }
    QString senha() const { return QString::fromLatin1(m_senha); }

private:
    const TestDatabase& m_db;
    QByteArray m_nome;
    QByteArray m_senha;
};
