/*
 * Runs Query, Database and TransactionScope against a live test server, using the one table
 * public.t created in initTestCase. The slots share that table and run in declaration order, so
 * later slots rely on the single row id 1 left by roundTripTypes. Parameters are named :name and
 * bound by value, and fields are looked up by name or index and converted by the as... accessors.
 * Slots that change the session's DateStyle or open a transaction set them back before they end.
 */
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/TransactionScope.h"

#include <QtTest>
#include <libpq-fe.h>

// The data layer against the real server: typed values both ways, prepared reuse,
// transactions and the server's error text.
class tst_Query : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    // Main session. The Query objects below are given no connection of their own.
    std::unique_ptr<Database> m_db;

private slots:
    void initTestCase()
    {
        m_tdb = std::make_unique<TestDatabase>();
        m_db = m_tdb->openMain();
        // nome is not null so that serverErrorText can provoke a constraint error. Each other
        // column type gets a round trip in roundTripTypes.
        m_tdb->exec("create table public.t (id bigint primary key, nome varchar(20) not null, peso numeric(15,3),"
                    " quando timestamp(0), dia date, bin bytea, ok boolean)");
    }
    void cleanupTestCase()
    {
        m_db.reset();
        m_tdb.reset();
    }

    void roundTripTypes()
    {
        Query ins;
        ins.setSql(QStringLiteral("insert into public.t values (:id, :nome, :peso, :quando, :dia, :bin, :ok)"));
        // Parameter names ignore case: NOME binds :nome.
        ins.setParam("id", 1);
        // The quotes and the percent sign travel as data.
        ins.setParam("NOME", QStringLiteral("Picanha 'especial' %"));
        ins.setParam("peso", 12.345);
        ins.setParam("quando", QDateTime(QDate(2026, 12, 16), QTime(8, 30, 5)));
        ins.setParam("dia", QDate(2026, 12, 15));
        // The embedded zero byte checks that bytea is not cut short at the first null.
        ins.setParam("bin", QByteArray("\x00\x01\xff", 3));
        ins.setParam("ok", true);
        ins.execSql();
        QCOMPARE(ins.rowsAffected(), 1);

        Query q;
        q.setSql(QStringLiteral("select * from public.t where nome = :n"));
        q.setParam("n", QStringLiteral("Picanha 'especial' %"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        // Field names ignore case too.
        QCOMPARE(q.field("ID").asInteger(), 1);
        QCOMPARE(q.field("Peso").asFloat(), 12.345);
        QCOMPARE(q.field("quando").asDateTime(), QDateTime(QDate(2026, 12, 16), QTime(8, 30, 5)));
        QCOMPARE(q.field("dia").asDate(), QDate(2026, 12, 15));
        QCOMPARE(q.field("bin").asBytes(), QByteArray("\x00\x01\xff", 3));
        QCOMPARE(q.field("ok").value().toBool(), true);
        // An unknown field name throws instead of returning an empty field.
        QVERIFY_THROWS_EXCEPTION(DbError, q.field("nao_existe"));
    }

    void nullTravelsAsInvalidVariant()
    {
        Query q;
        q.setSql(QStringLiteral("select :x::text is null as vazio, null::numeric as n"));
        // An invalid QVariant is sent as SQL null, so ':x::text is null' is true.
        q.setParam("x", QVariant());
        q.open();
        QVERIFY(q.field("vazio").value().toBool());
        QVERIFY(q.field("n").isNull());
        // A null read back is both isNull and an invalid QVariant.
        QVERIFY(!q.field("n").value().isValid());
    }

    void preparedReopen()
    {
        Query q;
        // The prepared statement is kept across opens. Each pass only rebinds :a, giving 1, 2 and
        // 3.
        q.setPrepared(true);
        q.setSql(QStringLiteral("select :a::int + 1 as r"));
        for (int i = 0; i < 3; ++i) {
            q.setParam("a", i);
            q.open();
            QCOMPARE(q.field("r").asInteger(), i + 1);
        }
    }

    void serverErrorText()
    {
        Query q;
        q.setSql(QStringLiteral("insert into public.t (id, nome) values (:id, null)"));
        q.setParam("id", 2);
        try {
            q.execSql();
            QFAIL("no error");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("null value in column \"nome\"")), qPrintable(e.message()));
            // 23502 is the SQLSTATE for a not-null violation. The server's own message text comes
            // through in message().
            QCOMPARE(e.sqlState(), QStringLiteral("23502"));
        }
    }

    void transactionStartsOnlyWhenNoneOpen()
    {
        Database& db = *m_db;
        QVERIFY(!db.inTransaction());
        db.startTransaction();
        db.startTransaction(); // no second BEGIN, no warning-turned-error
        Query q;
        q.setSql(QStringLiteral("insert into public.t (id, nome) values (10, 'x')"));
        q.execSql();
        // rollback ends the single transaction, so the insert of id 10 is gone and the count below
        // is 0.
        db.rollback();
        QVERIFY(!db.inTransaction());
        // The same Query object is reused with new text after execSql.
        q.setSql(QStringLiteral("select count(*) c from public.t where id = 10"));
        q.open();
        QCOMPARE(q.field("c").asInteger(), 0);
    }

    void recordBuffer()
    {
        Query q;
        q.setSql(QStringLiteral("select id, nome from public.t order by id"));
        // This relies on public.t holding only id 1 here: serverErrorText's insert failed and id
        // 10 was rolled back.
        q.open();
        q.edit();
        q.field("nome").setValue(QStringLiteral("novo"));
        // While editing, oldValue keeps the fetched text, and cancel puts it back.
        QCOMPARE(q.field("nome").oldValue().toString(), QStringLiteral("Picanha 'especial' %"));
        q.cancel();
        QCOMPARE(q.field("nome").asString(), QStringLiteral("Picanha 'especial' %"));
        // insert adds a buffered row to recordCount, taking it from 1 to 2, and cancel takes it
        // away again.
        q.insert();
        QCOMPARE(q.recordCount(), 2);
        q.cancel();
        QCOMPARE(q.recordCount(), 1);
    }

    // The host owns the session and may have set any DateStyle: the values read must not change.
    void datesInEveryHostDateStyle_data()
    {
        QTest::addColumn<QString>("style");
        for (const char* s : {"ISO, MDY", "ISO, DMY", "SQL, DMY", "SQL, MDY", "German", "Postgres, MDY", "Postgres, DMY"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void datesInEveryHostDateStyle()
    {
        QFETCH(QString, style);
        // The style is spliced into the statement text. The values come only from the fixed list
        // in the data slot.
        m_db->execDirect("set DateStyle = '" + style.toLatin1() + "'");
        Query q;
        q.setSql(QStringLiteral("select date '2026-12-03' d, timestamp '2026-12-03 08:07:06' ts,"
                                " timestamp(3) '2026-12-03 08:07:06.25' ms, timestamptz '2026-12-03 08:07:06' tz,"
                                " time '23:59:58' t, date '0099-01-31' antiga, timestamp 'infinity' inf, date '2026-12-03' - 1 ontem"));
        q.open();
        // The style is restored before any comparison. A failing QCOMPARE leaves the slot at once,
        // and this order means it cannot leave the session in a foreign style.
        m_db->execDirect("set DateStyle = 'ISO, MDY'");
        QCOMPARE(q.field("d").asDate(), QDate(2026, 12, 3));
        QCOMPARE(q.field("ts").asDateTime(), QDateTime(QDate(2026, 12, 3), QTime(8, 7, 6)));
        QCOMPARE(q.field("ms").asDateTime(), QDateTime(QDate(2026, 12, 3), QTime(8, 7, 6, 250)));
        QCOMPARE(q.field("tz").asDateTime(), QDateTime(QDate(2026, 12, 3), QTime(8, 7, 6)));
        QCOMPARE(q.field("t").value().toTime(), QTime(23, 59, 58));
        // Year 99 stays year 99, not 1999.
        QCOMPARE(q.field("antiga").asDate(), QDate(99, 1, 31));
        // infinity has no QDateTime equivalent and reads as invalid.
        QVERIFY(!q.field("inf").asDateTime().isValid());
        // A date minus an integer is a date one day earlier.
        QCOMPARE(q.field("ontem").asDate(), QDate(2026, 12, 2));
    }

    // Parameters go out in ISO whatever the style, and come back the same.
    void dateParametersInEveryStyle()
    {
        for (const char* style : {"SQL, DMY", "German", "Postgres, MDY"}) {
            m_db->execDirect(QByteArray("set DateStyle = '") + style + "'");
            Query q;
            q.setSql(QStringLiteral("select :d::date + 0 d, :ts::timestamp(0) ts"));
            q.setParam("d", QDate(2026, 1, 12));
            q.setParam("ts", QDateTime(QDate(2026, 1, 12), QTime(13, 14, 15)));
            q.open();
            // Day 12 and month 1 make any swap visible: read day-first, 01/12/2026 would become 1
            // December.
            QCOMPARE(q.field("d").asDate(), QDate(2026, 1, 12));
            QCOMPARE(q.field("ts").asDateTime(), QDateTime(QDate(2026, 1, 12), QTime(13, 14, 15)));
        }
        m_db->execDirect("set DateStyle = 'ISO, MDY'");
    }

    // A double is sent as the shortest text that reads back as itself: 1.234 equals a
    // numeric(15,3) 1.234 and an unscaled numeric column stores 1.234, not binary noise.
    void decimalParameters_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("1.234") << 1.234 << "1.234";
        QTest::newRow("0.1") << 0.1 << "0.1";
        // 0.1 + 0.2 is not 0.3 as a double, and its shortest round-trip text carries the extra
        // digits.
        QTest::newRow("sum with noise of its own") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("whole") << 1500.0 << "1500";
        QTest::newRow("negative") << -12.345 << "-12.345";
        QTest::newRow("large") << 123456789012.5 << "123456789012.5";
    }
    void decimalParameters()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        // sqlText gives the text that a double is bound as.
        QCOMPARE(QString::fromLatin1(sqlText(valor)), texto);
        Query q;
        // livre casts to an unscaled numeric, which keeps exactly the digits sent. igual compares
        // the value against numeric(15,3).
        q.setSql(QStringLiteral("select cast(:v as numeric)::text livre, cast(:v as numeric(15,3)) = :v::numeric igual"));
        q.setParam("v", valor);
        q.open();
        QCOMPARE(q.field("livre").asString(), texto);
        // numeric(15,3) rounds to three decimals, so equality is only checked on texts shorter
        // than 8 characters. In this table those are exactly the rows with at most three decimals:
        // 1.234, 0.1, 1500 and -12.345.
        if (texto.size() < 8)
            QVERIFY(q.field("igual").value().toBool());
    }
    void decimalEqualsScaledColumn()
    {
        m_tdb->exec("insert into public.t (id, nome, peso) values (50, 'balança', 1.234)");
        Query q;
        q.setSql(QStringLiteral("select count(*) from public.t where peso = :p"));
        // The double 1.234 must match the numeric(15,3) value 1.234 stored by the plain insert
        // above.
        q.setParam("p", 1.234);
        q.open();
        QCOMPARE(q.field(0).asInteger(), 1);
        QCOMPARE(QString::fromLatin1(sqlText(QVariant(1.25f))), QStringLiteral("1.25"));
        // Widened to a double, 1.234f would print many more digits. The expected text shows that a
        // float is written as the shortest text for a float.
        QCOMPARE(QString::fromLatin1(sqlText(QVariant(1.234f))), QStringLiteral("1.234"));
        m_tdb->exec("delete from public.t where id = 50");
    }

    // The scope commits or rolls back only the transaction it began.
    void transactionScope()
    {
        Database& db = *m_db;
        // Each helper opens its own Query, so counting never disturbs another statement.
        auto conta = [](int id) {
            Query q;
            q.setSql(QStringLiteral("select count(*) from public.t where id = :id"));
            q.setParam("id", id);
            q.open();
            return q.field(0).asInteger();
        };
        auto insere = [](int id) {
            Query q;
            q.setSql(QStringLiteral("insert into public.t (id, nome) values (:id, 'escopo')"));
            q.setParam("id", id);
            q.execSql();
        };
        { // committed
            TransactionScope t(db);
            // owns() is true when the scope began the transaction itself.
            QVERIFY(t.owns());
            insere(60);
            t.commit();
        }
        QVERIFY(!db.inTransaction());
        QCOMPARE(conta(60), 1);
        try { // an exception leaves nothing behind
            // Leaving the block by exception without a commit rolls back id 61.
            TransactionScope t(db);
            insere(61);
            throw std::runtime_error("falhou");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!db.inTransaction());
        QCOMPARE(conta(61), 0);
        { // inside the caller's transaction: neither commits nor rolls back
            db.startTransaction();
            {
                TransactionScope t(db);
                // With the caller's transaction open the scope owns nothing, and its commit does
                // not end that transaction.
                QVERIFY(!t.owns());
                insere(62);
                t.commit();
            }
            QVERIFY(db.inTransaction());
            {
                TransactionScope t(db);
                insere(63);
            } // no rollback of the caller's work either
            QVERIFY(db.inTransaction());
            // Only the caller's own rollback removes 62 and 63.
            db.rollback();
            QCOMPARE(conta(62), 0);
            QCOMPARE(conta(63), 0);
        }
        { // a failed statement swallowed by the caller: commit says so instead of a silent rollback
            TransactionScope t(db);
            insere(64);
            // Inserting 64 twice breaks the primary key. The caller swallows that error, which
            // leaves the transaction failed, so commit must throw DbError instead of silently
            // rolling back.
            QVERIFY_THROWS_EXCEPTION(DbError, insere(64));
            QVERIFY_THROWS_EXCEPTION(DbError, t.commit());
        }
        // After that failed commit no transaction remains and id 64 is absent.
        QVERIFY(!db.inTransaction());
        QCOMPARE(conta(64), 0);
        // Removes the committed id 60, the only row left at or above 60.
        m_tdb->exec("delete from public.t where id >= 60");
    }
};

QTEST_GUILESS_MAIN(tst_Query)
#include "tst_query.moc"
