/*
 * Checks the text helpers row by row: replacement, digit filtering, character swapping, null
 * defaults, hex to text, the choice of station name and the working folders.
 */
#include "db/TextRoutines.h"
#include <QtTest>

class tst_TextRoutines : public QObject {
    Q_OBJECT
private slots:
    void substituiTexto_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("expected");
        // "aaa" with "aa" replaced by "b" gives "ba": matches are taken left to right without
        // overlap, so the leftover "a" stays.
        QTest::newRow("no overlap") << "aaa" << "aa" << "b" << "ba";
        QTest::newRow("case-sensitive") << "Abc abc" << "abc" << "x" << "Abc x";
        // An empty search text leaves the input unchanged rather than inserting at every position.
        QTest::newRow("empty old") << "abc" << "" << "x" << "abc";
        QTest::newRow("marker") << "where 1=1 /* Clausula WHERE */" << "/* Clausula WHERE */" << "and x" << "where 1=1 and x";
    }
    void substituiTexto()
    {
        QFETCH(QString, text);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, expected);
        QCOMPARE(SubstituiTexto(text, oldText, newText), expected);
    }

    void smallRoutines()
    {
        QCOMPARE(SomenteDigitos(QStringLiteral("12,5 kg")), QStringLiteral("125"));
        QCOMPARE(TrocaCaractere(QStringLiteral("1,5,0"), u',', u'.'), QStringLiteral("1.5.0"));
        QCOMPARE(Nvl(QVariant(), 7).toInt(), 7);
        // Only a null variant takes the default; zero is a real value and comes back as is.
        QCOMPARE(Nvl(QVariant(0), 7).toInt(), 0);
    }

    void hexParaTexto_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("expected");
        // These rows fix what happens on a trailing lone byte or digit and on a non-hex digit:
        // what was converted before them is kept, nothing after, and no error is raised.
        QTest::newRow("A, B and a lone byte") << QByteArray("4100420043") << "AB";
        QTest::newRow("lower case, odd digit") << QByteArray("e90041000") << QString::fromUtf8("éA");
        QTest::newRow("bad digit stops") << QByteArray("4100zz42") << "A";
    }
    void hexParaTexto()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QString, expected);
        QCOMPARE(HexParaTexto(hex), expected);
    }

    void nomeTerminal_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("expected");
        // A name that is too short, "Console", a font name, one with "?" or an empty one falls
        // back to the second argument upper-cased and cut to fifteen characters,
        // "computador-longo-demais" giving "COMPUTADOR-LONG"; an accepted name is trimmed and
        // upper-cased.
        QTest::newRow("two letters") << "ab" << "COMPUTADOR-LONG";
        QTest::newRow("nine lower case") << "  estacao1 " << "ESTACAO1";
        QTest::newRow("console") << "Console" << "COMPUTADOR-LONG";
        QTest::newRow("font name") << "MS Sans Serif" << "COMPUTADOR-LONG";
        QTest::newRow("question mark") << "abc?defg" << "COMPUTADOR-LONG";
        QTest::newRow("empty") << "" << "COMPUTADOR-LONG";
    }
    void nomeTerminal()
    {
        QFETCH(QString, client);
        QFETCH(QString, expected);
        QCOMPARE(NomeTerminalDe(client, QStringLiteral("computador-longo-demais")), expected);
    }

    void pastaTrabalhoExistsWithSeparator()
    {
        const QString dir = PastaTrabalho();
        // The working folder must exist and end in its fixed folder name plus a separator; the
        // temporary folder must end in a separator too.
        QVERIFY(dir.endsWith(QStringLiteral("TALVORIN/")));
        QVERIFY(QDir(dir).exists());
        QVERIFY(DiretorioTemporario().endsWith(u'/'));
    }
};

QTEST_GUILESS_MAIN(tst_TextRoutines)
#include "tst_textroutines.moc"
