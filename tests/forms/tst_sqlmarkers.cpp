/*
 * Checks the text functions that build the search and sorting SQL as lists of lines. Marker lines
 * from SqlMarkers let a later call find and replace the condition line or the ORDER BY tail. The
 * search text wraps the caller's statement as a subquery. Each predicate keeps the word out of the
 * SQL text and returns it as a value to bind to :PALAVRA_PESQUISA. The tests pin the exact lines,
 * so any change to the markers, quoting or spacing shows up here. No database or window is used.
 */
#include "forms/SqlMarkers.h"

#include <QtTest>

// The text rules behind title sorting and the search dialog.
class TstSqlMarkers : public QObject {
    Q_OBJECT
private slots:
    // A first sort appends a Where marker, an OrderBy marker and the ORDER BY line: 2 lines become
    // 5. A second sort replaces the last two lines and keeps 5, and sorting again by the same
    // column changes nothing.
    void sortingAppendsThreeLinesThenReplacesTwo()
    {
        const QStringList base{"select codigo, descricao", "  from produto"};
        const QStringList once = OrdenaPorCampo(base, "descricao");
        const QStringList expectedOnce = base + QStringList{SqlMarkers::Where, SqlMarkers::OrderBy, "ORDER BY \"descricao\""};
        QCOMPARE(once, expectedOnce);
        const QStringList twice = OrdenaPorCampo(once, "codigo");
        const QStringList expectedTwice = base + QStringList{SqlMarkers::Where, SqlMarkers::OrderBy, "ORDER BY \"codigo\""};
        QCOMPARE(twice, expectedTwice);
        QCOMPARE(OrdenaPorCampo(twice, "codigo"), twice);
    }

    void sortingKeepsTheSearchCondition()
    {
        // Without an ORDER BY marker a WHERE marker is appended, as on any first sort.
        const QStringList sql{"select * from t", SqlMarkers::Where, "where a = :a"};
        // The Where marker and the condition in the middle stay where they are; the new tail still
        // brings its own second Where marker, because the rule looks only for an OrderBy marker.
        const QStringList expected = sql + QStringList{SqlMarkers::Where, SqlMarkers::OrderBy, "ORDER BY \"b\""};
        QCOMPARE(OrdenaPorCampo(sql, "b"), expected);
    }

    void quotedIdentifierDoublesInnerQuotes()
    {
        // An inner double quote is doubled and the whole name is wrapped: a"b becomes "a""b".
        QCOMPARE(AspasIdentificador("a\"b"), QStringLiteral("\"a\"\"b\""));
        QCOMPARE(OrdenaPorCampo({"x"}, "a\"b").last(), QStringLiteral("ORDER BY \"a\"\"b\""));
    }

    // SqlPesquisa puts "SELECT * FROM (" first and the caller's statement second, and ends with
    // the ORDER BY of the trimmed column name. With an empty name the list ends at the OrderBy
    // marker.
    void searchTextWrapsTheCallersQuery()
    {
        const QStringList sql = SqlPesquisa("select 1 a", " descricao ");
        QCOMPARE(sql.first(), QStringLiteral("SELECT * FROM ("));
        QCOMPARE(sql.at(1), QStringLiteral("select 1 a"));
        QVERIFY(sql.contains(SqlMarkers::Where));
        QCOMPARE(sql.last(), QStringLiteral("ORDER BY \"descricao\""));
        QCOMPARE(SqlPesquisa("select 1 a", "").last(), SqlMarkers::OrderBy);
    }

    // Applying a condition twice leaves a single Where marker followed only by the latest
    // condition, then the OrderBy marker and the ORDER BY line.
    void conditionReplacesThePreviousOne()
    {
        QStringList sql = SqlPesquisa("select 1 a", "a");
        sql = AplicaCondicao(sql, "WHERE x = :P");
        sql = AplicaCondicao(sql, "WHERE y = :P");
        QCOMPARE(sql.count(SqlMarkers::Where), 1);
        QVERIFY(!sql.contains("WHERE x = :P"));
        const int where = sql.indexOf(SqlMarkers::Where);
        QCOMPARE(sql.at(where + 1), QStringLiteral("WHERE y = :P"));
        QCOMPARE(sql.at(where + 2), SqlMarkers::OrderBy);
        QCOMPARE(sql.last(), QStringLiteral("ORDER BY \"a\""));
    }

    // For each operator and case mode: the WHERE line expected for column d and the value bound
    // for the word "Pão".
    void predicate_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("value");
        using O = OperadorPesquisa;
        using C = CasoPesquisa;
        // The LIKE operators cast the column to text and declare backslash as the escape. In
        // upper-case mode both sides are upper-cased: "Pão" starts-with gives "PÃO%".
        QTest::newRow("starts upper") << int(O::Iniciado) << int(C::Maiusculas)
                                      << "WHERE upper((\"d\")::text) LIKE :PALAVRA_PESQUISA ESCAPE '\\'" << "PÃO%";
        QTest::newRow("ends lower") << int(O::Finalizado) << int(C::Minusculas)
                                    << "WHERE lower((\"d\")::text) LIKE :PALAVRA_PESQUISA ESCAPE '\\'" << "%pão";
        QTest::newRow("contains exact") << int(O::Contendo) << int(C::Identico)
                                        << "WHERE (\"d\")::text LIKE :PALAVRA_PESQUISA ESCAPE '\\'" << "%Pão%";
        // Exact equality compares the column with no cast and binds the word unchanged.
        QTest::newRow("equal exact") << int(O::Igual) << int(C::Identico) << "WHERE \"d\" = :PALAVRA_PESQUISA"
                                     << "Pão";
        // With a case mode the comparison operators cast and fold the column as LIKE does, but add
        // no % to the value.
        QTest::newRow("differs upper") << int(O::Diferente) << int(C::Maiusculas)
                                       << "WHERE upper((\"d\")::text) <> :PALAVRA_PESQUISA" << "PÃO";
        QTest::newRow("at most exact") << int(O::MenorIgual) << int(C::Identico)
                                       << "WHERE \"d\" <= :PALAVRA_PESQUISA" << "Pão";
    }

    void predicate()
    {
        QFETCH(int, op);
        QFETCH(int, caso);
        const CondicaoPesquisa c = Predicado("d", OperadorPesquisa(op), CasoPesquisa(caso), "Pão");
        QTEST(c.linhaWhere, "line");
        QTEST(c.valor.toString(), "value");
    }

    // For the LIKE operators, %, _ and backslash in the word each get a backslash before them, and
    // only then are the wildcards added: "50%" contains becomes "%50\%%". Equality leaves the word
    // untouched.
    void likeCharactersMeanThemselves_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("value");
        using O = OperadorPesquisa;
        QTest::newRow("percent") << int(O::Contendo) << "50%" << "%50\\%%";
        QTest::newRow("underscore") << int(O::Iniciado) << "a_b" << "a\\_b%";
        QTest::newRow("backslash") << int(O::Finalizado) << "abc\\" << "%abc\\\\";
        QTest::newRow("equal is not a pattern") << int(O::Igual) << "a_%\\" << "a_%\\";
    }

    void likeCharactersMeanThemselves()
    {
        QFETCH(int, op);
        QFETCH(QString, word);
        const CondicaoPesquisa c = Predicado("d", OperadorPesquisa(op), CasoPesquisa::Identico, word);
        QTEST(c.valor.toString(), "value");
    }

    // The word goes only into the bound value; the WHERE line holds none of its text.
    void wordNeverEntersTheText()
    {
        const QString word = "x' or 1=1; drop table t; --";
        const CondicaoPesquisa c = Predicado("d", OperadorPesquisa::Igual, CasoPesquisa::Identico, word);
        QVERIFY(!c.linhaWhere.contains("drop"));
        QCOMPARE(c.valor.toString(), word);
    }
};

QTEST_GUILESS_MAIN(TstSqlMarkers)
#include "tst_sqlmarkers.moc"
