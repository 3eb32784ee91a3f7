/*
 * Checks that parseNamedParams turns :name markers into numbered $n placeholders and lists the
 * names, upper-cased, in first-seen order. Text inside literals, comments, quoted identifiers and
 * dollar bodies is left alone.
 */
#include "db/NamedParams.h"
#include <QtTest>

class tst_NamedParams : public QObject {
    Q_OBJECT
private slots:
    void rewrite_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        // :a and :A share $1 because names ignore case. :B is seen second and becomes $2.
        QTest::newRow("repeated name, any case") << "select :a, :B where x = :A" << "select $1, $2 where x = $1" << QStringList{"A", "B"};
        QTest::newRow("numeric name") << "where k = :1" << "where k = $1" << QStringList{"1"};
        // The :: of a cast stays as it is; only the :x before it is a parameter.
        QTest::newRow("cast is not a parameter") << "select :x::int" << "select $1::int" << QStringList{"X"};
        QTest::newRow("literal untouched") << "select ':no', 'it''s :no' , :yes" << "select ':no', 'it''s :no' , $1" << QStringList{"YES"};
        QTest::newRow("comments untouched") << "select 1 -- :no\n/* :no */ , :yes" << "select 1 -- :no\n/* :no */ , $1" << QStringList{"YES"};
        QTest::newRow("quoted identifier") << "select \"a:b\" from t where c=:c" << "select \"a:b\" from t where c=$1" << QStringList{"C"};
        // Nothing inside a dollar-quoted body is rewritten, so := and :y stay and no names are
        // listed.
        QTest::newRow("dollar body") << "do $$ begin x := :y; end $$" << "do $$ begin x := :y; end $$" << QStringList{};
    }
    void rewrite()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        const NamedSql n = parseNamedParams(sql);
        QCOMPARE(QString::fromUtf8(n.sql), expected);
        QCOMPARE(n.names, names);
    }
};

QTEST_GUILESS_MAIN(tst_NamedParams)
#include "tst_namedparams.moc"
