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
    std::unique_ptr<Database> m_db;

private slots:
    void initTestCase()
    {
        m_tdb = std::make_unique<TestDatabase>();
        m_db = m_tdb->openMain();
        m_tdb->exec("insert into korva_fis.empresa (codigo_empresa, razao_social) values (77, 'Frigorífico Teste')");
        m_tdb->exec("create table public.chaves (codigo text, valor int)");
        m_tdb->exec("insert into public.chaves values ('Ab', 1), ('cd', 2)");
    }
    void cleanupTestCase()
    {
        m_db.reset();
        m_tdb.reset();
    }

    void serverReads()
    {
        QVERIFY(qAbs(DataHoraServidor().secsTo(QDateTime::currentDateTime())) < 3600 * 24);
        QVERIFY(!UsuarioBanco().isEmpty());
        QCOMPARE(NomeEmpresa(77), QStringLiteral("FRIGORÍFICO TESTE"));
    }

    void nomeEmpresaTodasWithoutQuery()
    {
        // With no connection at all any statement would fail: the text must come without one.
        m_db.reset();
        QCOMPARE(NomeEmpresa(0), QStringLiteral("<Todas>"));
        QCOMPARE(NomeEmpresa(-3), QStringLiteral("<Todas>"));
        QVERIFY_THROWS_EXCEPTION(DbError, NomeEmpresa(77));
        m_db = m_tdb->openMain();
    }

    void buscaValor()
    {
        QCOMPARE(BuscaValor("public.chaves", "valor", "upper(codigo)", QStringLiteral("AB")).toInt(), 1);
        QVERIFY(!BuscaValor("public.chaves", "valor", "codigo", QStringLiteral("zz")).isValid());
        QCOMPARE(BuscaValor("public.chaves", "valor", "codigo", QStringLiteral("cd"), "valor > 1").toInt(), 2);
        QVERIFY(!BuscaValorSql("t", "c", "k", {}).contains(u'\n'));
        // The key is only ever data.
        QVERIFY(!BuscaValor("public.chaves", "valor", "codigo", QStringLiteral("x' or '1'='1")).isValid());
    }

    void proximoSequencial()
    {
        const double a = ProximoSequencial(QStringLiteral("  korva_pcp.sq_numero_caixa "));
        QCOMPARE(ProximoSequencial(QStringLiteral("korva_pcp.sq_numero_caixa")), a + 1);
        try {
            ProximoSequencial(QStringLiteral("  korva.nao_existe  "));
            QFAIL("no error");
        } catch (const ModuleError& e) {
            QCOMPARE(e.message(), QStringLiteral("Sequence korva.nao_existe não existe!"));
        }
    }

    void clausulaIn()
    {
        LimpaClausulaIn(33);
        InsereClausulaIn(33, 5);
        InsereClausulaIn(33, 2.5);
        InsereClausulaIn(33, QStringLiteral("texto"));
        InsereClausulaIn(33, QDate(2026, 12, 16));
        try {
            InsereClausulaIn(33, true);
            QFAIL("boolean accepted");
        } catch (const ModuleError& e) {
            QCOMPARE(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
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
        QCOMPARE(QByteArray(PQgetvalue(r, 0, 0)), QByteArray("1"));
        PQclear(r);
        PQclear(PQexec(other, "delete from korva.clausula_in where chave = 33"));
        PQfinish(other);
        q.open();
        QCOMPARE(q.field("n").asInteger(), 2);
        LimpaClausulaIn(33);
        q.open();
        QCOMPARE(q.field("n").asInteger(), 0);
    }

    // Ids read from bigint columns are 64-bit integers; unsigned ones are numbers as well.
    void clausulaInInteiros_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("gravado"); // numero as text; empty: refused
        QTest::newRow("bigint id") << QVariant(qint64(9007199254740993)) << "9007199254740993";
        QTest::newRow("negative 64-bit") << QVariant(qint64(-5)) << "-5";
        QTest::newRow("unsigned") << QVariant(quint32(4000000000u)) << "4000000000";
        QTest::newRow("unsigned 64-bit") << QVariant(quint64(18446744073709551615ull)) << "18446744073709551615";
        QTest::newRow("byte is a number") << QVariant::fromValue<uchar>(7) << "7";
        QTest::newRow("boolean") << QVariant(true) << "";
        QTest::newRow("null") << QVariant() << "";
    }
    void clausulaInInteiros()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, gravado);
        LimpaClausulaIn(3);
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
        QCOMPARE(q.sql().size(), 3);
        QCOMPARE(q.sql().at(1), QStringLiteral("where 1=1 and a in (1)"));
    }

    void configAndCompany()
    {
        m_tdb->exec("delete from korva.config_korva");
        QVERIFY(!ValorConfig(QStringLiteral("utiliza_rendimento")).isValid());
        m_tdb->exec("insert into korva.config_korva (utiliza_rendimento) values (1)");
        QCOMPARE(ValorConfig(QStringLiteral("utiliza_rendimento")).toInt(), 1);
        QCOMPARE(EmpresaAtual().toInt(), 1);
        QVERIFY(LogotipoEmpresa().isNull());
    }
};

QTEST_GUILESS_MAIN(tst_DbRoutines)
#include "tst_dbroutines.moc"
