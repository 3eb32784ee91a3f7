// Pure rules of the confirmation: the piece split, the weight limits and their texts.
#include "station/ConfirmacaoRegras.h"

#include <QtTest>
#include <numeric>

using namespace ConfirmacaoRegras;

// Checks the weighing-confirmation rules as plain functions: splitting a weight into pieces, the
// weight limits and their refusal texts, when the limit check is skipped, and the piece, tare and
// log values.
class TstConfirmacaoRegras : public QObject {
    Q_OBJECT
private slots:
    void divisao_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("n");
        QTest::addColumn<QVector<qint64>>("pecas");
        // 10000 / 3 is 3333.33, so each piece gets 3333 and the last gets 10000 - 6666 = 3334.
        QTest::newRow("rack of 3 for 10.000 kg: the last absorbs the rounding") << qint64(10000) << 3
                                                                                << QVector<qint64>{3333, 3333, 3334};
        QTest::newRow("one piece keeps the whole weight") << qint64(10001) << 1 << QVector<qint64>{10001};
        // 5 / 2 is 2.5, which rounds to the even 2, so the last piece takes 5 - 2 = 3.
        QTest::newRow("a half gram rounds to the even gram (down)") << qint64(5) << 2 << QVector<qint64>{2, 3};
        // 7 / 2 is 3.5, which rounds to the even 4, so the last piece takes 7 - 4 = 3.
        QTest::newRow("a half gram rounds to the even gram (up)") << qint64(7) << 2 << QVector<qint64>{4, 3};
        // 20000 / 3 is 6666.67, which rounds to 6667, so the last piece gets 20000 - 13334 = 6666.
        QTest::newRow("rounding up leaves the last piece lighter") << qint64(20000) << 3
                                                                   << QVector<qint64>{6667, 6667, 6666};
        // 2 / 4 is 0.5, which rounds to the even 0, so the last piece takes all 2 grams.
        QTest::newRow("more pieces than grams") << qint64(2) << 4 << QVector<qint64>{0, 0, 0, 2};
    }
    void divisao()
    {
        QFETCH(qint64, total);
        QFETCH(int, n);
        QFETCH(QVector<qint64>, pecas);
        const QVector<qint64> obtidas = dividirPecas(total, n);
        QCOMPARE(obtidas, pecas);
        // Whatever the rounding, the pieces must add up to the total exactly.
        QCOMPARE(std::accumulate(obtidas.begin(), obtidas.end(), qint64(0)), total);
    }

    void gramas()
    {
        // 0.1 + 0.2 style float noise must not move a gram
        QCOMPARE(paraGramas(0.1 + 0.2), qint64(300));
        // The division and multiplication need not land exactly on 10.0, so paraGramas must round
        // to the nearest gram rather than truncate.
        QCOMPARE(paraGramas(10.0 / 3.0 * 3.0), qint64(10000));
        // The whole path from a kilogram value to grams to pieces gives the same 3334 as the first
        // division row.
        QCOMPARE(dividirPecas(paraGramas(10.000), 3).last(), qint64(3334));
    }

    void limites_data()
    {
        QTest::addColumn<double>("bruto");
        QTest::addColumn<double>("peso");
        QTest::addColumn<QString>("recusa");
        // With limitesPeso(bruto, 50, 20) as called below, a gross of 10 gives a minimum of 5.00
        // and a maximum of 12.00, and a gross of 1000 gives a maximum of 1200.00. An empty refusal
        // means the weight is accepted.
        const double b = 10;
        QTest::newRow("5.00 is the minimum") << b << 5.00 << QString();
        QTest::newRow("12.00 is the maximum") << b << 12.00 << QString();
        QTest::newRow("4.99 below") << b << 4.99 << QStringLiteral("Peso Inválido !!! 4.99 abaixo do peso mínimo 5.00");
        QTest::newRow("12.01 above") << b << 12.01 << QStringLiteral("Peso Inválido !!! 12.01 acima do peso máximo 12.00");
        QTest::newRow("grouped thousands") << 1000.0 << 1234.5
                                           << QStringLiteral("Peso Inválido !!! 1,234.50 acima do peso máximo 1,200.00");
        QTest::newRow("no gross weight: every weight above 0 is refused")
            << 0.0 << 0.5 << QStringLiteral("Peso Inválido !!! 0.50 acima do peso máximo 0.00");
    }
    void limites()
    {
        QFETCH(double, bruto);
        QFETCH(double, peso);
        QFETCH(QString, recusa);
        QCOMPARE(verificarLimite(peso, limitesPeso(bruto, 50, 20)), recusa);
    }

    void dispensa_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("gancheira");
        QTest::addColumn<int>("pecas");
        QTest::addColumn<bool>("dispensa");
        QTest::newRow("scale, single piece: checked") << int(Balanca) << false << 1 << false;
        // With a rack of more than one piece, the limit check is skipped on the scale.
        QTest::newRow("scale, rack of 3: never checked") << int(Balanca) << true << 3 << true;
        QTest::newRow("reader and scale, rack of 1: checked") << int(LeitorBalanca) << true << 1 << false;
        QTest::newRow("reader and scale, rack of 2: never checked") << int(LeitorBalanca) << true << 2 << true;
        QTest::newRow("manual: never checked") << int(Manual) << false << 1 << true;
        QTest::newRow("reader: never checked") << int(Leitor) << false << 1 << true;
    }
    void dispensa()
    {
        QFETCH(int, modo);
        QFETCH(bool, gancheira);
        QFETCH(int, pecas);
        QFETCH(bool, dispensa);
        QCOMPARE(dispensaLimite(modo, gancheira, pecas), dispensa);
    }

    void pecasETaras()
    {
        QCOMPARE(numeroPecas(true, 3, Balanca, false, 0), 3);
        // A count of 3 with the flag on and 2.9 gives 2 pieces.
        QCOMPARE(numeroPecas(false, 3, Manual, true, 2.9), 2);
        QCOMPARE(numeroPecas(false, 1, Manual, true, 0), 1);
        QCOMPARE(numeroPecas(false, 1, Balanca, true, 5), 1);
        QCOMPARE(taraGancheiraPeca(1.5, 1, false), QVariant(1.5));
        // The rack tare of 1.5 split over 3 pieces gives 0.5 each; with the flag off and 3 pieces
        // there is no value.
        QCOMPARE(taraGancheiraPeca(1.5, 3, true), QVariant(0.5));
        QVERIFY(!taraGancheiraPeca(1.5, 3, false).isValid());
        // On the scale, the flag chooses between the first weight (10) and the second (7); the
        // reader takes the second.
        QCOMPARE(pesoRegistrar(Balanca, false, 10, 7), 10.0);
        QCOMPARE(pesoRegistrar(Balanca, true, 10, 7), 7.0);
        QCOMPARE(pesoRegistrar(Leitor, false, 10, 7), 7.0);
    }

    void textoDoLog()
    {
        // Without the invalid flag the text has no prefix, and the weight appears as given.
        QCOMPARE(mensagemLog(0, 7, 3.333, false), QStringLiteral(" ID_PESAGEM: 0 NÚMERO: 7 PESO: 3.333 "));
        QCOMPARE(mensagemLog(1500000, 12, 12.01, true),
                 QStringLiteral("PESO INVÁLIDO - ID_PESAGEM: 1500000 NÚMERO: 12 PESO: 12.01 "));
    }
};

// Every test here calls pure functions, so no application object is created.
QTEST_APPLESS_MAIN(TstConfirmacaoRegras)
#include "tst_confirmacaoregras.moc"
