// The demo host's own session: it works for the company it was given, as the plant's program
// does, and leaves the parameter rows for the hand-over.
#include "HostOptions.h"
#include "HostSession.h"
#include "TestDatabase.h"

#include <QtTest>
#include <libpq-fe.h>

// Parses options as the host's command line would, with the test database's connection string, and
// runs prepareHostSession on a new connection. It then reads back the session's company and the
// korva_session rows that were left behind.
class tst_Host : public QObject {
    Q_OBJECT

    static QString valor(PGconn* c, const char* sql)
    {
        PGresult* r = PQexec(c, sql);
        // Gives the first column of the first row as text, or a null QString when the statement
        // returns no result set.
        const QString v = PQresultStatus(r) == PGRES_TUPLES_OK ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return v;
    }

private slots:
    void companyAppliedToTheSession_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("linhas");
        // Company 5 and language 2 are given; the rows read back are ordered by n_value, the
        // language first and then the default company.
        QTest::newRow("--company 5") << QStringList{"--company", "5", "--language", "2"} << "5"
                                     << "*BDE*LANGUAGE=2;*BDE*DEFAULT COMPANY=5";
        // With no arguments both the language and the company default to 1.
        QTest::newRow("default") << QStringList{} << "1" << "*BDE*LANGUAGE=1;*BDE*DEFAULT COMPANY=1";
    }
    void companyAppliedToTheSession()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, empresa);
        QFETCH(QString, linhas);
        TestDatabase tdb;
        HostOptions o;
        QString error;
        // The program name comes first, as in argv, followed by the test database's connection
        // string and then the row's arguments.
        QVERIFY2(parseHostOptions(QStringList{"pesagem-host", "--conninfo", QString::fromUtf8(tdb.conninfo())} + args, o, error),
                 qPrintable(error));
        PGconn* c = tdb.connect();
        QVERIFY2(prepareHostSession(c, o, error), qPrintable(error));
        QCOMPARE(valor(c, "select korva.pkg_korva_get_empresa()"), empresa);
        // Joins each name=c_value pair with ";" in n_value order, so the comparison also checks
        // which rows exist and in what order.
        QCOMPARE(valor(c, "select string_agg(name || '=' || c_value, ';' order by n_value) from korva.korva_session"), linhas);
        PQfinish(c);
    }
};

QTEST_GUILESS_MAIN(tst_Host)
#include "tst_host.moc"
