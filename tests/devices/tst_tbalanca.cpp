/*
 * Checks the scale reader TBalanca with table-driven Qt tests. In the main table each row builds a
 * Config, applies it to a fresh reader and passes its readings to processarString one by one; only
 * the final weight, stability flag and processed flag are checked. Other tests check how
 * geraStringLeitura cuts readings out of serial chunks around a start character, how that step and
 * the parser work together, and which fields ConfiguraBalanca takes from a terminal's record.
 * initTestCase fixes the module's separators before any row runs, because the rows write numbers
 * with '.' and ','.
 */
#include "db/ModuleSettings.h"
#include "devices/ConfiguraBalanca.h"
#include "devices/TBalanca.h"
#include "devices/TParametrizacaoPeriferico.h"

#include <QTest>

namespace {
// Reader settings of one case; the fields not set keep the reader's initial zero.
struct Config {
    // Positions count from 1: in "XE  001234" porCaracter's 'E' is at 2 and the six weight digits
    // run from 5 to 10.
    qint16 posEstab = 0;
    QString carEstab;
    qint16 posPeso = 0;
    qint16 tamPeso = 0;
    qint16 decimais = 0;
    qint16 utilizaEstab = 0;
    // With utilizaEstab 0, stability comes from repeated equal readings: with 3, the third equal
    // reading is still unstable and the fourth is stable. With 0 the reading never becomes stable
    // unless Prt1 is on.
    qint16 verificacoes = 0;
    // Stored in the record as protocoloBalancaPrix 1 or 0; configuraDoRegistro shows that a value
    // of 2 reads as off.
    bool prt1 = false;
    // 2 selects the bracketed format of colchetes, such as "[12.345]" or "[U12.345]".
    qint16 protocolo = 0;
    qint16 tamBuffer = 0;
    qint16 formaEnvio = 0;
    qint16 posSeq = 0;

    // The settings a terminal's record carries go through the record, as in the module; the
    // rest are the reader's own switches.
    void apply(TBalanca& b) const
    {
        TParametrizacaoPeriferico p;
        p.PosicoesInicioEstab = posEstab;
        p.CaracterEstab = carEstab;
        p.PosicoesInicioPeso = posPeso;
        p.TamanhoString = tamPeso;
        p.NumeroDecimais = decimais;
        p.UtilizaEstabilizacaoBalanca = utilizaEstab;
        p.QuantidadeVerificacaoPeso = verificacoes;
        p.protocoloBalancaPrix = prt1 ? 1 : 0;
        // ConfiguraBalanca leaves capture protocol, send mode and buffer length at zero on a fresh
        // reader (see configuraDoRegistro), so these four are set afterwards through the reader's
        // own setters.
        ConfiguraBalanca(b, p);
        b.setProtocoloCapturaPeso(protocolo);
        b.setTamanhoBuffer(tamBuffer);
        b.setFormaEnvioPeso(formaEnvio);
        b.setPosicaoInicioIndicadorPesagem(posSeq);
    }
};

// Stability character 'E' at 2, weight at 5..10 with 3 decimals: "XE  001234".
Config porCaracter()
{
    Config c;
    c.posEstab = 2;
    c.carEstab = QStringLiteral("E");
    c.posPeso = 5;
    c.tamPeso = 6;
    c.decimais = 3;
    c.utilizaEstab = 1;
    return c;
}

// Same field layout as porCaracter, but stability comes from counting repeats, so the rows use
// readings like "X   001000" with no 'E'.
Config porRepeticao(qint16 verificacoes, bool prt1 = false)
{
    Config c = porCaracter();
    c.utilizaEstab = 0;
    c.verificacoes = verificacoes;
    c.prt1 = prt1;
    return c;
}

// No positions are set: the bracket protocol finds the number itself, and the rows show that three
// equal readings are needed before the weight counts.
Config colchetes()
{
    Config c;
    c.protocolo = 2;
    c.utilizaEstab = 1;
    return c;
}

// In sequence mode a reading starts with a weighing number. A new number opens a weighing at zero,
// and only a repeat of the same number reads the weight after it.
Config sequencia()
{
    Config c = porCaracter();
    c.formaEnvio = 1;
    c.posSeq = 1;
    return c;
}

// Returns n copies of s, or an empty list when n is 0 or less, for rows built by repetition.
QStringList vezes(const QString& s, int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << s;
    return l;
}
}
// Needed so Config can be a column type in addColumn and QFETCH.
Q_DECLARE_METATYPE(Config)

class TstTBalanca : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Module-wide settings, so they stay set for every row and test in this run.
        ModuleSettings::instance().decimalSeparator = u'.';
        ModuleSettings::instance().thousandSeparator = u',';
    }

    void processarString_data()
    {
        QTest::addColumn<Config>("config");
        QTest::addColumn<QStringList>("leituras");
        QTest::addColumn<double>("peso");
        QTest::addColumn<bool>("estavel");
        QTest::addColumn<bool>("processada");

        const QString ok = QStringLiteral("XE  001234");
        QTest::newRow("fixed positions and decimals") << porCaracter() << QStringList{ok} << 1.234 << true << true;
        // Separators in the field do not shift the fixed three decimals: "01.234", "1,2.34" and
        // "001234" all give 1.234.
        QTest::newRow("dotted field") << porCaracter() << QStringList{"XE  01.234"} << 1.234 << true << true;
        QTest::newRow("comma and dot both dropped") << porCaracter() << QStringList{"XE  1,2.34"} << 1.234 << true << true;
        QTest::newRow("a second dot is the decimal point") << porCaracter() << QStringList{"XE  1.2.34"} << 0.01234 << true << true;
        QTest::newRow("spaces around the number") << porCaracter() << QStringList{"XE    1234"} << 1.234 << true << true;
        QTest::newRow("unstable character") << porCaracter() << QStringList{"XI  001234"} << 1.234 << false << true;
        // processada false means the last reading was refused; weight and stability keep what the
        // earlier "XE" reading gave, even though the refused text carries 'I'.
        QTest::newRow("minus sign keeps the previous reading")
            << porCaracter() << QStringList{ok, "XI  -01234"} << 1.234 << true << false;
        QTest::newRow("letter keeps the previous reading")
            << porCaracter() << QStringList{ok, "XI  00A234"} << 1.234 << true << false;
        QTest::newRow("space inside the number keeps the previous reading")
            << porCaracter() << QStringList{ok, "XI  01 234"} << 1.234 << true << false;
        // "XE" has the stability character at 2 but no weight field, so nothing is taken: the
        // weight stays 0 and even the 'E' does not make it stable.
        QTest::newRow("empty field keeps the initial zero") << porCaracter() << QStringList{"XE"} << 0.0 << false << false;
        // A leading "\r\n" is not counted when positions are taken, so 'E' is still found at 2.
        QTest::newRow("carriage return prefix: positions without it")
            << porCaracter() << QStringList{"\r\nXE  001234"} << 1.234 << true << true;
        QTest::newRow("carriage return prefix: unstable")
            << porCaracter() << QStringList{"\r\nXI  002000\r\n"} << 2.0 << false << true;

        // Three identical readings with 3 checks: the weight is taken at once, but it becomes
        // stable only on the fourth.
        QTest::newRow("3 checks: third reading unstable")
            << porRepeticao(3) << vezes("X   001000", 3) << 1.0 << false << true;
        QTest::newRow("3 checks: fourth reading stable")
            << porRepeticao(3) << vezes("X   001000", 4) << 1.0 << true << true;
        QTest::newRow("3 checks: stays stable while repeated")
            << porRepeticao(3) << vezes("X   001000", 7) << 1.0 << true << true;
        // After four equal readings, two readings of 1.005 replace the weight but start the count
        // again, so it is unstable.
        QTest::newRow("3 checks: a different weight resets")
            << porRepeticao(3) << vezes("X   001000", 4) + QStringList{"X   001005", "X   001005"} << 1.005 << false << true;
        QTest::newRow("zero checks: never stable") << porRepeticao(0) << vezes("X   001000", 6) << 1.0 << false << true;
        QTest::newRow("zero checks with Prt1: stable at once")
            << porRepeticao(0, true) << QStringList{"X   001000"} << 1.0 << true << true;
        QTest::newRow("Prt1 overrides an unstable character")
            << [] { Config c = porCaracter(); c.prt1 = true; return c; }() << QStringList{"XI  001000"} << 1.0 << true << true;
        // Only mode 1 reads the stability character; with 2 the same "XE" reading gives the weight
        // but never stability.
        QTest::newRow("stability mode 2: never stable")
            << [] { Config c = porCaracter(); c.utilizaEstab = 2; return c; }() << QStringList{ok} << 1.234 << false << true;

        // With tamBuffer 10 an 11-character reading is refused and the 10-character one before it
        // stays.
        QTest::newRow("length check: wrong length keeps the previous reading")
            << [] { Config c = porCaracter(); c.tamBuffer = 10; return c; }() << QStringList{ok, "XE  0012345"} << 1.234
            << true << false;

        // Bracket readings are held until three equal ones arrive: the weight stays at its initial
        // 0, while the stability flag already reads true.
        QTest::newRow("brackets: one reading is not yet processed")
            << colchetes() << QStringList{"[12.345]"} << 0.0 << true << false;
        QTest::newRow("brackets: two readings are not yet processed")
            << colchetes() << vezes("[12.345]", 2) << 0.0 << true << false;
        QTest::newRow("brackets: three equal readings, stable")
            << colchetes() << vezes("[12.345]", 3) << 12.345 << true << true;
        QTest::newRow("brackets: U marks unstable")
            << colchetes() << vezes("[U12.345]", 3) << 12.345 << false << true;
        // Four readings of 12.345 and then two of 12.350: the new weight is not taken yet, so
        // 12.345 stays and the last reading counts as unprocessed.
        QTest::newRow("brackets: a change needs three new readings")
            << colchetes() << vezes("[12.345]", 4) + vezes("[12.350]", 2) << 12.345 << true << false;
        QTest::newRow("brackets: the third new reading counts")
            << colchetes() << vezes("[12.345]", 4) + vezes("[12.350]", 3) << 12.350 << true << true;
        QTest::newRow("brackets: double opening bracket keeps the weight")
            << colchetes() << vezes("[12.345]", 4) + QStringList{"[[12.000]"} << 12.345 << true << false;
        QTest::newRow("brackets: double closing bracket keeps the weight")
            << colchetes() << vezes("[12.345]", 4) + QStringList{"[12.000]]"} << 12.345 << true << false;
        QTest::newRow("brackets: U after the number is refused")
            << colchetes() << vezes("[12.345]", 4) + QStringList{"[12.000U]"} << 12.345 << true << false;
        QTest::newRow("brackets: two dots are refused")
            << colchetes() << vezes("[12.345]", 4) + QStringList{"[12.0.00]"} << 12.345 << true << false;
        // A refused text once brought back the weight before the last change (or, after a new
        // weighing number, the last weighing's weight).
        QTest::newRow("brackets: a refused reading after a change keeps the new weight")
            << colchetes() << vezes("[10.000]", 3) + vezes("[20.000]", 3) + QStringList{"[[1.000]"} << 20.0 << true
            << false;
        QTest::newRow("brackets: a reading that is no number after a change keeps the new weight")
            << colchetes() << vezes("[10.000]", 3) + vezes("[U20.000]", 3) + QStringList{"[--]"} << 20.0 << false
            << false;
        QTest::newRow("brackets: negative weight")
            << colchetes() << vezes("[-0.500]", 3) << -0.5 << true << true;

        // The first reading with number 0042 opens the weighing at zero, even though it carries
        // 001234.
        QTest::newRow("sequence: a new number opens a weighing at zero")
            << sequencia() << QStringList{"0042 001234"} << 0.0 << true << true;
        QTest::newRow("sequence: the same number reads the weight after it")
            << sequencia() << vezes("0042 001234", 2) << 1.234 << true << true;
        QTest::newRow("sequence: the next number starts again")
            << sequencia() << vezes("0042 001234", 2) + QStringList{"0043 002000"} << 0.0 << true << true;
        QTest::newRow("sequence: a refused reading keeps the new weighing at zero")
            << sequencia() << vezes("0042 001234", 2) + QStringList{"0043 002000", "0043 00x000"} << 0.0 << true
            << false;
    }

    // Each row starts from a fresh reader, so no state passes between rows.
    void processarString()
    {
        QFETCH(Config, config);
        QFETCH(QStringList, leituras);
        TBalanca b;
        config.apply(b);
        for (const QString& l : leituras)
            b.processarString(l);
        QTEST(b.Peso(), "peso");
        QTEST(b.PesoEstavel(), "estavel");
        QTEST(b.StringProcessada(), "processada");
    }

    // "7 001234" has a one-digit number: the reader sets the indicator length to 2 and moves the
    // weight start to 3, to follow that reading.
    void sequenceMovesTheWeightField()
    {
        TBalanca b;
        sequencia().apply(b);
        b.processarString(QStringLiteral("7 001234"));
        QCOMPARE(b.TamanhoIndicadorPesagem(), qint16(2));
        QCOMPARE(b.PosicaoInicioPeso(), qint16(3));
    }

    // tamanho is the reader's buffer length, and restante is how many characters stay buffered
    // after the last chunk.
    void geraStringLeitura_data()
    {
        QTest::addColumn<qint16>("tamanho");
        QTest::addColumn<QStringList>("pedacos");
        QTest::addColumn<QStringList>("leituras"); // result after each chunk
        QTest::addColumn<int>("restante");

        // Character code 2, the same start character that geraStringLeitura sets with
        // setCaracterInicioString(2).
        const QString stx = QStringLiteral("\x02");
        const QString corpo = QString(25, u'7');
        // With tamanho 0 the rows treat 25 characters after the start as one reading. The start
        // plus 23 characters stays buffered (24 left), while the start plus corpo's 25 comes back
        // whole.
        QTest::newRow("24 characters: nothing yet, nothing consumed")
            << qint16(0) << QStringList{stx + QString(23, u'1')} << QStringList{""} << 24;
        QTest::newRow("300 characters without a start: trimmed to 200")
            << qint16(0) << QStringList{QString(300, u'a')} << QStringList{""} << 200;
        QTest::newRow("one whole reading") << qint16(0) << QStringList{stx + corpo} << QStringList{corpo} << 0;
        QTest::newRow("a reading in two chunks")
            << qint16(0) << QStringList{stx + corpo.left(10), corpo.mid(10)} << QStringList{"", corpo} << 0;
        // Worked: "abc" + start + 25 characters + "xy" returns corpo, and only "xy" (2) stays for
        // the next reading.
        QTest::newRow("garbage before the start is dropped with the reading")
            << qint16(0) << QStringList{"abc" + stx + corpo + "xy"} << QStringList{corpo} << 2;
        // 30 'a's + start + "12345": the 'a's are dropped and the start plus five characters (6)
        // are kept.
        QTest::newRow("an incomplete reading keeps only its start")
            << qint16(0) << QStringList{QString(30, u'a') + stx + "12345"} << QStringList{""} << 6;
        // With length 6 the first reading "123456" is returned, and the second start plus "654321"
        // (7) waits, since one call returns one reading.
        QTest::newRow("the buffer length sets the reading length")
            << qint16(6) << QStringList{"z" + stx + "123456" + stx + "654321"} << QStringList{"123456"} << 7;
    }

    // The reader is built here without Config, so only the start character and buffer length take
    // part in assembly.
    void geraStringLeitura()
    {
        QFETCH(qint16, tamanho);
        QFETCH(QStringList, pedacos);
        QFETCH(QStringList, leituras);
        TBalanca b;
        b.setCaracterInicioString(2);
        b.setTamanhoBuffer(tamanho);
        for (int i = 0; i < pedacos.size(); ++i)
            QCOMPARE(b.geraStringLeitura(pedacos[i]), leituras[i]);
        QTEST(int(b.tamanhoStringSerial()), "restante");
    }

    void readingsFromTheStreamParse()
    {
        // The stream assembler and the parser together, as a scale without a packet splitter uses them.
        TBalanca b;
        porCaracter().apply(b);
        b.setCaracterInicioString(2);
        // Here 10 is both the length of one cut reading and the length processarString accepts, so
        // "XE  004321" passes both steps.
        b.setTamanhoBuffer(10);
        // The stream holds garbage, one full reading and the start of another; only the full one
        // is returned.
        const QString stream = QStringLiteral("garbage\x02XE  004321\x02XE  0043");
        const QString leitura = b.geraStringLeitura(stream);
        QCOMPARE(leitura, QStringLiteral("XE  004321"));
        b.processarString(leitura);
        QCOMPARE(b.Peso(), 4.321);
        QVERIFY(b.PesoEstavel());
    }

    // The terminal's record sets the reader's switches the module uses; the others stay off.
    void configuraDoRegistro()
    {
        // Every field is set, so the checks show which ones ConfiguraBalanca copies and which stay
        // at the fresh reader's zero.
        TParametrizacaoPeriferico p;
        p.PosicoesInicioEstab = 2;
        p.CaracterEstab = QStringLiteral("E");
        p.PosicoesInicioPeso = 5;
        p.TamanhoString = 6;
        p.NumeroDecimais = 3;
        p.UtilizaEstabilizacaoBalanca = 0;
        p.QuantidadeVerificacaoPeso = 4;
        p.protocoloBalancaPrix = 1;
        p.protocoloCapturaPeso = 2; // not a switch of the reader in this module
        p.FormaEnvioPeso = 1;
        p.TamanhoBuffer = 30;
        p.CaracterInicio = 2;
        TBalanca b;
        ConfiguraBalanca(b, p);
        QCOMPARE(b.PosicaoCaracterEstabilizacao(), qint16(2));
        QCOMPARE(b.CaracterPesoEstavel(), QStringLiteral("E"));
        QCOMPARE(b.PosicaoInicioPeso(), qint16(5));
        QCOMPARE(b.TamanhoPeso(), qint16(6));
        QCOMPARE(b.CasasDecimaisPeso(), qint16(3));
        QCOMPARE(b.UtilizaEstabilizacaoBalanca(), qint16(0));
        QCOMPARE(b.QuantidadeVerificacoesPeso(), qint16(4));
        QVERIFY(b.UtilizaProtocoloPrt1());
        // protocoloCapturaPeso, FormaEnvioPeso, TamanhoBuffer and CaracterInicio are set in the
        // record but still read 0 on the reader.
        QCOMPARE(b.ProtocoloCapturaPeso(), qint16(0));
        QCOMPARE(b.FormaEnvioPeso(), qint16(0));
        QCOMPARE(b.TamanhoBuffer(), qint16(0));
        QCOMPARE(b.CaracterInicioString(), 0);
        // Reapplying to the same reader with value 2 turns Prt1 off, so the switch follows the
        // value, not just whether it is nonzero.
        p.protocoloBalancaPrix = 2;
        ConfiguraBalanca(b, p);
        QVERIFY(!b.UtilizaProtocoloPrt1());
    }
};

// The reader needs no widgets, so a non-GUI application runs the tests.
QTEST_GUILESS_MAIN(TstTBalanca)
#include "tst_tbalanca.moc"
