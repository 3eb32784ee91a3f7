/*
 * Exercises the database helper routines against a live test server: company and server reads,
 * single-value lookups built from checked identifiers, sequences, the IN-clause table kept per
 * session, record change detection, marker substitution in SQL text and configuration reads.
 * initTestCase seeds company 77 and a public.chaves table with two keyed rows, and later slots
 * read that data. The slots share one main session held in m_db, which one slot drops and reopens.
 * QtTest runs the slots in declaration order.
 */
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DbRoutines.h"
#include "db/Query.h"

#include <QtTest>
#include <libpq-fe.h>

class tst_DbRoutines : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    // Main session opened from m_tdb. The routines under test are called without being handed it.
    std::unique_ptr<Database> m_db;

private slots:
    void initTestCase()
    {
        m_tdb = std::make_unique<TestDatabase>();
        m_db = m_tdb->openMain();
        m_tdb->exec("insert into korva_fis.empresa (codigo_empresa, razao_social) values (77, 'Frigorífico Teste')");
        m_tdb->exec("create table public.chaves (codigo text, valor int)");
        // The mixed-case 'Ab' lets buscaValor show that the key expression, not the stored text,
        // decides the match.
        m_tdb->exec("insert into public.chaves values ('Ab', 1), ('cd', 2)");
    }
    void cleanupTestCase()
    {
        // The connection is released before the TestDatabase it was opened from.
        m_db.reset();
        m_tdb.reset();
    }

    void serverReads()
    {
        // Only checks that the server clock is within one day of the local clock, so a time zone
        // gap does not fail it.
        QVERIFY(qAbs(DataHoraServidor().secsTo(QDateTime::currentDateTime())) < 3600 * 24);
        QVERIFY(!UsuarioBanco().isEmpty());
        // Company names come back upper-cased, accents included: 'Frigorífico Teste' reads as
        // 'FRIGORÍFICO TESTE'.
        QCOMPARE(NomeEmpresa(77), QStringLiteral("FRIGORÍFICO TESTE"));
    }

    void nomeEmpresaTodasWithoutQuery()
    {
        // With no connection at all any statement would fail: the text must come without one.
        m_db.reset();
        // Zero and negative codes both mean every company and are answered without the server.
        // Only a real code such as 77 needs a query, and with no session that raises DbError.
        QCOMPARE(NomeEmpresa(0), QStringLiteral("<Todas>"));
        QCOMPARE(NomeEmpresa(-3), QStringLiteral("<Todas>"));
        QVERIFY_THROWS_EXCEPTION(DbError, NomeEmpresa(77));
        // Reopening restores the session that the later slots rely on.
        m_db = m_tdb->openMain();
    }

    void buscaValor()
    {
        // The key expression upper(codigo) turns the stored 'Ab' into 'AB', which matches the key
        // 'AB' and returns valor 1.
        QCOMPARE(BuscaValor("public.chaves", "valor", "upper(codigo)", QStringLiteral("AB")).toInt(), 1);
        // A key with no row gives an invalid QVariant, not an error.
        QVERIFY(!BuscaValor("public.chaves", "valor", "codigo", QStringLiteral("zz")).isValid());
        // Extra conditions are (column, operator, value) triples ANDed onto the lookup. The row
        // 'cd' has valor 2, so '> 1' keeps it and '< 2' on the next line drops it.
        QCOMPARE(BuscaValor("public.chaves", "valor", "codigo", QStringLiteral("cd"), {{"valor", ">", 1}}).toInt(), 2);
        QVERIFY(!BuscaValor("public.chaves", "valor", "codigo", QStringLiteral("cd"), {{"valor", "<", 2}}).isValid());
        // With no extra conditions the statement stays on a single line.
        QVERIFY(!BuscaValorSql("t", "c", "k", {}).contains(u'\n'));
        // Table, column and key names are trimmed, lower-cased and double-quoted, and the one
        // function around the key is kept. The key is bound as :1, and each extra condition gets
        // the next number, here :2, on its own AND line.
        QCOMPARE(BuscaValorSql("Public.Chaves", "VALOR", " UPPER( codigo ) ", {{"valor", ">=", 1}}),
                 QStringLiteral("SELECT \"valor\" FROM \"public\".\"chaves\" WHERE upper(\"codigo\") = :1\nAND (\"valor\" >= :2)"));
        // The key is only ever data.
        QVERIFY(!BuscaValor("public.chaves", "valor", "codigo", QStringLiteral("x' or '1'='1")).isValid());
    }

    // Names reach the text only as checked, quoted identifiers; anything else is refused
    // before a statement is sent.
    void nomesSaoIdentificadores_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("operador");
        // Each row spoils exactly one of table, column, key or operator. The other three are
        // values that buscaValor accepts.
        QTest::newRow("table with a statement") << "public.chaves; drop table public.chaves" << "valor" << "codigo" << "=";
        QTest::newRow("three parts") << "a.b.c" << "valor" << "codigo" << "=";
        QTest::newRow("column as a subquery") << "public.chaves" << "(select 1)" << "codigo" << "=";
        QTest::newRow("quoted column") << "public.chaves" << "\"valor\"" << "codigo" << "=";
        QTest::newRow("key as an expression") << "public.chaves" << "valor" << "codigo || 'x'" << "=";
        QTest::newRow("key in another function") << "public.chaves" << "valor" << "pg_sleep(codigo)" << "=";
        QTest::newRow("operator") << "public.chaves" << "valor" << "codigo" << "= 1 or 1 =";
    }
    void nomesSaoIdentificadores()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QString, chave);
        QFETCH(QString, operador);
        // Every bad name must throw ModuleError. The count that follows proves the table still
        // exists and holds rows, so the drop in the first row never reached the server.
        QVERIFY_THROWS_EXCEPTION(ModuleError, BuscaValor(tabela, coluna, chave, QStringLiteral("ab"), {{"valor", operador, 1}}));
        Query q;
        q.setSql(QStringLiteral("select count(*) from public.chaves"));
        q.open();
        QVERIFY(q.field(0).asInteger() > 0);
    }

    void proximoSequencial()
    {
        // Spaces around the sequence name are ignored. The result is a double, so the next call is
        // compared with a + 1.
        const double a = ProximoSequencial(QStringLiteral("  korva_pcp.sq_numero_caixa "));
        QCOMPARE(ProximoSequencial(QStringLiteral("korva_pcp.sq_numero_caixa")), a + 1);
        try {
            // The error text names the sequence after trimming.
            ProximoSequencial(QStringLiteral("  korva.nao_existe  "));
            QFAIL("no error");
        } catch (const ModuleError& e) {
            QCOMPARE(e.message(), QStringLiteral("Sequence korva.nao_existe não existe!"));
        }
    }

    void clausulaIn()
    {
        // Starting from an empty key 33 means the counts below see only this slot's rows.
        LimpaClausulaIn(33);
        InsereClausulaIn(33, 5);
        // Whole and fractional numbers both go to numero, text goes to caracter and dates go to
        // data. That gives two, one and one rows.
        InsereClausulaIn(33, 2.5);
        InsereClausulaIn(33, QStringLiteral("texto"));
        InsereClausulaIn(33, QDate(2026, 12, 16));
        try {
            InsereClausulaIn(33, true);
            QFAIL("boolean accepted");
        } catch (const ModuleError& e) {
            QCOMPARE(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
        // A null value is refused just like the boolean.
        QVERIFY_THROWS_EXCEPTION(ModuleError, InsereClausulaIn(33, QVariant()));
        Query q;
        q.setSql(QStringLiteral("select count(numero) n, count(caracter) c, count(data) d from korva.clausula_in where chave = 33"));
        q.open();
        QCOMPARE(q.field("n").asInteger(), 2);
        QCOMPARE(q.field("c").asInteger(), 1);
        QCOMPARE(q.field("d").asInteger(), 1);

        // Another session using the same key sees none of these rows, and ours survive its clearing.
        PGconn* other = m_tdb->connect();
        PQclear(PQexec(other, "insert into korva.clausula_in (chave, numero) values (33, 99)"));
        PGresult* r = PQexec(other, "select count(*) from korva.clausula_in where chave = 33");
        // Our four rows under key 33 stay invisible to the other session, so its count sees only
        // its own row.
        QCOMPARE(QByteArray(PQgetvalue(r, 0, 0)), QByteArray("1"));
        PQclear(r);
        PQclear(PQexec(other, "delete from korva.clausula_in where chave = 33"));
        PQfinish(other);
        // Reopening reruns the count. The other session's delete of key 33 has left our two
        // numeric rows in place.
        q.open();
        QCOMPARE(q.field("n").asInteger(), 2);
        // Only our own clear removes them.
        LimpaClausulaIn(33);
        q.open();
        QCOMPARE(q.field("n").asInteger(), 0);
    }

    // Ids read from bigint columns are 64-bit integers; unsigned ones are numbers as well.
    void clausulaInInteiros_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("gravado"); // numero as text; empty: refused
        // 2^53 + 1 has no exact double, so the stored text proves the value never passes through a
        // double.
        QTest::newRow("bigint id") << QVariant(qint64(9007199254740993)) << "9007199254740993";
        QTest::newRow("negative 64-bit") << QVariant(qint64(-5)) << "-5";
        QTest::newRow("unsigned") << QVariant(quint32(4000000000u)) << "4000000000";
        // The largest quint64 lies beyond the signed 64-bit range and must be written without
        // wrapping to a negative number.
        QTest::newRow("unsigned 64-bit") << QVariant(quint64(18446744073709551615ull)) << "18446744073709551615";
        // A uchar counts as a number, unlike the bool in the next row.
        QTest::newRow("byte is a number") << QVariant::fromValue<uchar>(7) << "7";
        QTest::newRow("boolean") << QVariant(true) << "";
        QTest::newRow("null") << QVariant() << "";
    }
    void clausulaInInteiros()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, gravado);
        LimpaClausulaIn(3);
        // An empty expected text means the insert must throw. The aggregate over no rows must then
        // read back as empty text.
        if (gravado.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(ModuleError, InsereClausulaIn(3, valor));
        } else {
            InsereClausulaIn(3, valor);
        }
        Query q;
        q.setSql(QStringLiteral("select string_agg(numero::text, ',') n from korva.clausula_in where chave = 3"));
        q.open();
        QCOMPARE(q.field("n").asString(), gravado);
        LimpaClausulaIn(3);
    }

    void registroAlterado()
    {
        Query q;
        q.setSql(QStringLiteral("select codigo, valor from public.chaves order by codigo"));
        // A query that is not open and a null pointer both count as unchanged.
        QVERIFY(!RegistroAlterado(&q));
        QVERIFY(!RegistroAlterado(nullptr));
        q.open();
        QVERIFY(!RegistroAlterado(&q)); // browse
        q.edit();
        QVERIFY(!RegistroAlterado(&q));
        q.field("valor").setValue(1);
        QVERIFY(!RegistroAlterado(&q)); // same text
        q.field("valor").setValue(9);
        QVERIFY(RegistroAlterado(&q));
        q.cancel();
        // A freshly inserted record stays unchanged until some field gets a value.
        q.insert();
        QVERIFY(!RegistroAlterado(&q));
        q.field("codigo").setValue(QStringLiteral("zz"));
        QVERIFY(RegistroAlterado(&q));
    }

    void substituiNoSql()
    {
        Query q;
        q.setSql(QStringLiteral("select * from t\nwhere 1=1 /* ClausulaIN */\nand /* ClausulaIN */ x"));
        SubstituiNoSQL(q, QStringLiteral("/* ClausulaIN */"), QStringLiteral("and a in (1)"));
        // The replacement adds no line: sql() still has three lines, and the marker's line becomes
        // 'where 1=1 and a in (1)'.
        QCOMPARE(q.sql().size(), 3);
        QCOMPARE(q.sql().at(1), QStringLiteral("where 1=1 and a in (1)"));
        // no value can ride in the replacement, and the marker is a comment
        for (const QString& ruim : {QStringLiteral("and a = 'x'"), QStringLiteral("and 1=1; delete from t"),
                                    QStringLiteral("and a = $$x$$"), QStringLiteral("-- fim"), QStringLiteral("/* x */")})
            QVERIFY_THROWS_EXCEPTION(ModuleError, SubstituiNoSQL(q, QStringLiteral("/* ClausulaIN */"), ruim));
        // The marker itself must be a comment, so plain SQL such as 1=1 is refused as a marker.
        QVERIFY_THROWS_EXCEPTION(ModuleError, SubstituiNoSQL(q, QStringLiteral("1=1"), QStringLiteral("1=0")));
    }

    void configAndCompany()
    {
        // Clearing the config table shows that a missing row reads as an invalid QVariant.
        m_tdb->exec("delete from korva.config_korva");
        QVERIFY(!ValorConfig(QStringLiteral("utiliza_rendimento")).isValid());
        m_tdb->exec("insert into korva.config_korva (utiliza_rendimento) values (1)");
        QCOMPARE(ValorConfig(QStringLiteral("utiliza_rendimento")).toInt(), 1);
        // The column name is matched regardless of case.
        QCOMPARE(ValorConfig(QStringLiteral("UTILIZA_RENDIMENTO")).toInt(), 1);
        for (const QString& ruim : {QStringLiteral("utiliza_rendimento from korva.config_korva; --"),
                                    QStringLiteral("korva.config_korva.utiliza_rendimento"), QStringLiteral("(select 1)")})
            QVERIFY_THROWS_EXCEPTION(ModuleError, ValorConfig(ruim));
        // With this test database the current company reads as 1 and no logo is stored.
        QCOMPARE(EmpresaAtual().toInt(), 1);
        QVERIFY(LogotipoEmpresa().isNull());
    }
};

// Runs the slots under a console application object, with no GUI.
QTEST_GUILESS_MAIN(tst_DbRoutines)
#include "tst_dbroutines.moc"
