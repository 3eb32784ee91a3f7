#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QtTest>

// The data layer against the real server: typed values both ways, prepared reuse,
// transactions and the server's error text.
class tst_Query : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<Database> m_db;

private slots:
    void initTestCase()
    {
        m_tdb = std::make_unique<TestDatabase>();
        m_db = m_tdb->openMain();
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
        ins.setParam("id", 1);
        ins.setParam("NOME", QStringLiteral("Picanha 'especial' %"));
        ins.setParam("peso", 12.345);
        ins.setParam("quando", QDateTime(QDate(2026, 12, 16), QTime(8, 30, 5)));
        ins.setParam("dia", QDate(2026, 12, 15));
        ins.setParam("bin", QByteArray("\x00\x01\xff", 3));
        ins.setParam("ok", true);
        ins.execSql();
        QCOMPARE(ins.rowsAffected(), 1);

        Query q;
        q.setSql(QStringLiteral("select * from public.t where nome = :n"));
        q.setParam("n", QStringLiteral("Picanha 'especial' %"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field("ID").asInteger(), 1);
        QCOMPARE(q.field("Peso").asFloat(), 12.345);
        QCOMPARE(q.field("quando").asDateTime(), QDateTime(QDate(2026, 12, 16), QTime(8, 30, 5)));
        QCOMPARE(q.field("dia").asDate(), QDate(2026, 12, 15));
        QCOMPARE(q.field("bin").asBytes(), QByteArray("\x00\x01\xff", 3));
        QCOMPARE(q.field("ok").value().toBool(), true);
        QVERIFY_THROWS_EXCEPTION(DbError, q.field("nao_existe"));
    }

    void nullTravelsAsInvalidVariant()
    {
        Query q;
        q.setSql(QStringLiteral("select :x::text is null as vazio, null::numeric as n"));
        q.setParam("x", QVariant());
        q.open();
        QVERIFY(q.field("vazio").value().toBool());
        QVERIFY(q.field("n").isNull());
        QVERIFY(!q.field("n").value().isValid());
    }

    void preparedReopen()
    {
        Query q;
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
        db.rollback();
        QVERIFY(!db.inTransaction());
        q.setSql(QStringLiteral("select count(*) c from public.t where id = 10"));
        q.open();
        QCOMPARE(q.field("c").asInteger(), 0);
    }

    void recordBuffer()
    {
        Query q;
        q.setSql(QStringLiteral("select id, nome from public.t order by id"));
        q.open();
        q.edit();
        q.field("nome").setValue(QStringLiteral("novo"));
        QCOMPARE(q.field("nome").oldValue().toString(), QStringLiteral("Picanha 'especial' %"));
        q.cancel();
        QCOMPARE(q.field("nome").asString(), QStringLiteral("Picanha 'especial' %"));
        q.insert();
        QCOMPARE(q.recordCount(), 2);
        q.cancel();
        QCOMPARE(q.recordCount(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_Query)
#include "tst_query.moc"
