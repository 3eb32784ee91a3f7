#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QtTest>
#include <libpq-fe.h>

// The data layer under a hostile floor: text with a NUL, a row held by another session, a
// statement the server gives up on, and a session killed under the module.
class tst_Sessao : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;

    static qint64 pidDe(Database& db)
    {
        Query q(&db);
        q.setSql(QStringLiteral("select pg_backend_pid()"));
        q.open();
        return q.field(0).asInteger();
    }

    void mata(qint64 pid) const
    {
        m_tdb->exec("select pg_terminate_backend(" + QByteArray::number(pid) + ")");
        // the backend is gone once the server no longer lists it
        for (int i = 0; i < 200; ++i) {
            PGconn* c = m_tdb->connect();
            PGresult* r = PQexec(c, ("select count(*) from pg_stat_activity where pid = " + QByteArray::number(pid)).constData());
            const bool foi = QByteArray(PQgetvalue(r, 0, 0)) == "0";
            PQclear(r);
            PQfinish(c);
            if (foi)
                return;
            QTest::qWait(10);
        }
    }

    static DbError::Kind falha(const std::function<void()>& f, QString* texto = nullptr)
    {
        try {
            f();
        } catch (const DbError& e) {
            if (texto)
                *texto = e.message();
            return e.kind();
        }
        return DbError::Kind(-1);
    }

private slots:
    void initTestCase()
    {
        m_tdb = std::make_unique<TestDatabase>();
        m_tdb->exec("create table public.s (id integer primary key, nome text)");
        m_tdb->exec("insert into public.s values (1, 'um')");
    }
    void cleanupTestCase() { m_tdb.reset(); }

    void nulIsRefused_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("middle") << QString::fromUtf8("AB\0CD", 5);
        QTest::newRow("trailing junk") << QString::fromUtf8("senha\0lixo", 10);
        QTest::newRow("only NUL") << QString(QChar(0));
    }
    void nulIsRefused()
    {
        QFETCH(QString, texto);
        auto db = m_tdb->openMain();
        Query q;
        q.setSql(QStringLiteral("insert into public.s values (2, :nome)"));
        q.setParam(QStringLiteral("nome"), texto);
        try {
            q.execSql();
            QFAIL("text with a NUL was bound");
        } catch (const DbError& e) {
            QVERIFY(e.message().contains(QStringLiteral("caractere nulo")));
            QCOMPARE(e.sqlState(), QStringLiteral("22021"));
        }
        Query c;
        c.setSql(QStringLiteral("select count(*) from public.s where id = 2"));
        c.open();
        QCOMPARE(c.field(0).asInteger(), 0);
        // bytes stay bytes: a NUL inside a binary value is data
        Query b;
        b.setSql(QStringLiteral("select length(:b::bytea)"));
        b.setParam(QStringLiteral("b"), QByteArray("A\0B", 3));
        b.open();
        QCOMPARE(b.field(0).asInteger(), 3);
    }

    // A row another session holds ends in the operator's message once the lock timeout
    // passes; a statement the server cancels ends in "servidor não respondeu".
    void lockAndStatementTimeouts()
    {
        auto db = m_tdb->openMain();
        db->execDirect("set lock_timeout = 200");
        PGconn* outra = m_tdb->connect();
        PQclear(PQexec(outra, "begin; select * from public.s where id = 1 for update"));
        QString texto;
        QCOMPARE(falha([&] {
                     Query q;
                     q.setSql(QStringLiteral("update public.s set nome = 'dois' where id = 1"));
                     q.execSql();
                 }, &texto),
                 DbError::Kind::Locked);
        QVERIFY(texto.startsWith(QStringLiteral("Registro em uso por outro terminal")));
        PQclear(PQexec(outra, "rollback"));
        PQfinish(outra);

        db->execDirect("set statement_timeout = 100");
        QCOMPARE(falha([&] {
                     Query q;
                     q.setSql(QStringLiteral("select pg_sleep(5)"));
                     q.open();
                 }, &texto),
                 DbError::Kind::NoAnswer);
        QVERIFY(texto.startsWith(QStringLiteral("Servidor não respondeu")));
    }

    // A killed backend: one clear error, then the next statement resets the session, on the
    // host's handle as on a session of the module's own; a transaction cut in the middle
    // leaves nothing behind.
    void lostSessionIsReset_data()
    {
        QTest::addColumn<bool>("doHost");
        QTest::newRow("host's handle") << true;
        QTest::newRow("own session") << false;
    }
    void lostSessionIsReset()
    {
        QFETCH(bool, doHost);
        PGconn* host = m_tdb->connect();
        Database db;
        int resets = 0;
        if (doHost) {
            db.attachHandle(host);
            db.afterReset = [&](Database&) { ++resets; };
        } else {
            db.adoptHandle(host);
            db.afterConnect = [&](Database&) { ++resets; };
        }
        db.startTransaction();
        Query ins(&db);
        ins.setSql(QStringLiteral("insert into public.s values (:id, 'meio')"));
        ins.setParam(QStringLiteral("id"), 10);
        ins.execSql();
        mata(pidDe(db)); // a select inside the open transaction
        QString texto;
        QCOMPARE(falha([&] {
                     ins.setParam(QStringLiteral("id"), 11);
                     ins.execSql();
                 }, &texto),
                 DbError::Kind::ConnectionLost);
        QVERIFY(texto.startsWith(QStringLiteral("Conexão com o servidor perdida")));
        QVERIFY(db.connectionLost());
        QCOMPARE(resets, 0);

        Query c(&db);
        c.setSql(QStringLiteral("select count(*) from public.s where id >= 10"));
        c.open();
        QCOMPARE(c.field(0).asInteger(), 0);
        QCOMPARE(resets, 1);
        QVERIFY(!db.connectionLost());
        QCOMPARE(db.handle(), host); // the same handle, reset
        if (doHost) {
            db.detachHandle();
            PQfinish(host);
        }
    }
};

QTEST_GUILESS_MAIN(tst_Sessao)
#include "tst_sessao.moc"
