// Pure rules of pallet feeding: the proportional split of a Tendal pallet's weight, the choice
// of the labels that cover a weight in a set grouped by lot, and the grouped label's layout.
#include "station/PalletRegras.h"

#include <QRandomGenerator>
#include <QtTest>
#include <numeric>

using namespace PalletRegras;
// Needed so vectors of EtiquetaPallet can be test data columns.
Q_DECLARE_METATYPE(EtiquetaPallet)

namespace {
// Test label with bar code "CX<id>", weight in kilograms, and pallet 0 with no pallet weight for a
// loose label.
EtiquetaPallet etiqueta(qint64 id, double peso, qint64 pallet = 0, double pesoPallet = 0)
{
    EtiquetaPallet e;
    e.idEtiqueta = id;
    e.codbarEtiqueta = QStringLiteral("CX%1").arg(id);
    e.pesoLoteEntrada = peso;
    e.idPallet = pallet;
    e.pesoTotalPallet = pesoPallet;
    return e;
}
qint64 soma(const QVector<qint64>& v) { return std::accumulate(v.begin(), v.end(), qint64(0)); }
}

class TstPalletRegras : public QObject {
    Q_OBJECT
private slots:
    void proporcional_data()
    {
        QTest::addColumn<QVector<qint64>>("pesos");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QVector<qint64>>("partes");
        // Each share is 10000/3, rounded to 3333, and the last takes what is left: 10000 − 6666 =
        // 3334.
        QTest::newRow("equal labels, the last absorbs the rounding")
            << QVector<qint64>{10000, 10000, 10000} << qint64(10000) << QVector<qint64>{3333, 3333, 3334};
        // 27000 × 20000/30000 = 18000, and 9000 for the other.
        QTest::newRow("in proportion to the labels") << QVector<qint64>{20000, 10000} << qint64(27000)
                                                     << QVector<qint64>{18000, 9000};
        // 5 × 1000/2000 = 2.5 g rounds to 2, the even gram, so the last takes 3.
        QTest::newRow("a half gram to the even gram") << QVector<qint64>{1000, 1000} << qint64(5)
                                                      << QVector<qint64>{2, 3};
        QTest::newRow("one label takes the whole weight") << QVector<qint64>{12345} << qint64(11111)
                                                          << QVector<qint64>{11111};
        // With a total weight of zero, the earlier shares are 0 and the last takes all 500 g.
        QTest::newRow("a set without weight leaves it to the last")
            << QVector<qint64>{0, 0} << qint64(500) << QVector<qint64>{0, 500};
    }
    void proporcional()
    {
        QFETCH(QVector<qint64>, pesos);
        QFETCH(qint64, total);
        const QVector<qint64> obtidas = dividirProporcional(pesos, soma(pesos), total);
        QTEST(obtidas, "partes");
        // Every row must also add up exactly to the total asked.
        QCOMPARE(soma(obtidas), total);
    }

    // Whatever the labels and the weight, the shares add up to the weight to the gram and no
    // share strays more than a gram from its exact proportion.
    void proporcionalAleatorio()
    {
        // Fixed seed, so the 2000 rounds are the same on every run.
        QRandomGenerator r(20261216);
        for (int rodada = 0; rodada < 2000; ++rodada) {
            QVector<qint64> pesos;
            const int n = 1 + int(r.bounded(40));
            for (int i = 0; i < n; ++i)
                pesos << 1 + qint64(r.bounded(60000));
            const qint64 total = qint64(r.bounded(2000000));
            const qint64 pesoTotal = soma(pesos);
            const QVector<qint64> partes = dividirProporcional(pesos, pesoTotal, total);
            QCOMPARE(partes.size(), n);
            QCOMPARE(soma(partes), total);
            // The last share is skipped because it absorbs the rounding. Every other share must
            // lie within half a gram of its exact value, with a small float tolerance.
            for (int i = 0; i + 1 < n; ++i) {
                const double exato = double(pesos[i]) * double(total) / double(pesoTotal);
                QVERIFY(std::abs(double(partes[i]) - exato) <= 0.5 + 1e-6);
            }
        }
    }

    void escolha_data()
    {
        QTest::addColumn<QVector<EtiquetaPallet>>("lista");
        QTest::addColumn<qint64>("peso");
        QTest::addColumn<int>("exata");
        QTest::addColumn<QVector<qint64>>("ids");
        QTest::addColumn<QVector<qint64>>("pallets");
        QTest::addColumn<bool>("alcancou");
        // pallet 7: labels 1 and 2 (30 kg); pallet 8: labels 3 and 4 (30 kg); label 5 loose
        const QVector<EtiquetaPallet> lista{etiqueta(1, 10, 7, 30), etiqueta(2, 20, 7, 30), etiqueta(3, 15, 8, 30),
                                            etiqueta(4, 15, 8, 30), etiqueta(5, 12.5)};
        // Labels 3 and 4 are both 15 kg; the first one, at index 2, is reported and no ids are
        // listed.
        QTest::newRow("a label of exactly the weight is used whole")
            << lista << qint64(15000) << 2 << QVector<qint64>{} << QVector<qint64>{} << false;
        // Labels 1 and 2 (30 kg) reach 25 kg, and both of pallet 7's labels were taken, so pallet
        // 7 counts as complete.
        QTest::newRow("a pallet covered whole though its last label is only partly needed")
            << lista << qint64(25000) << -1 << QVector<qint64>{1, 2} << QVector<qint64>{7} << true;
        // 10 + 20 + 15 = 45 kg reaches 40 kg, but pallet 8 gave only label 3, so only pallet 7 is
        // complete.
        QTest::newRow("a pallet walked only in part stays")
            << lista << qint64(40000) << -1 << QVector<qint64>{1, 2, 3} << QVector<qint64>{7} << true;
        QTest::newRow("the whole set") << lista << qint64(72500) << -1 << QVector<qint64>{1, 2, 3, 4, 5}
                                       << QVector<qint64>{7, 8} << true;
        // All labels together hold 72500 g; one gram more lists them all but alcancou stays false.
        QTest::newRow("more than the set never reaches") << lista << qint64(72501) << -1
                                                         << QVector<qint64>{1, 2, 3, 4, 5} << QVector<qint64>{7, 8}
                                                         << false;
        // 0.1 + 0.2 is not exactly 0.3 in double, yet label 1 must still be found at index 0 for
        // 300 g.
        QTest::newRow("float noise in the weights does not hide an exact label")
            << QVector<EtiquetaPallet>{etiqueta(1, 0.1 + 0.2), etiqueta(2, 1)} << qint64(300) << 0 << QVector<qint64>{}
            << QVector<qint64>{} << false;
    }
    void escolha()
    {
        QFETCH(QVector<EtiquetaPallet>, lista);
        QFETCH(qint64, peso);
        const EscolhaEtiquetas e = escolherEtiquetas(lista, peso);
        QTEST(e.exata, "exata");
        QTEST(e.ids, "ids");
        QTEST(e.palletsCompletos, "pallets");
        QTEST(e.alcancou, "alcancou");
    }

    void etiquetas_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<qint64>("chave");
        QTest::addColumn<qint64>("produto");
        QTest::newRow("OP") << "OP00000001100010101" << "OP" << qint64(11) << qint64(10101);
        QTest::newRow("RP with spaces around") << "  RP00000450200000777 " << "RP" << qint64(4502) << qint64(777);
        // Non-numeric fields give 0 for both key and product, while the type is still read.
        QTest::newRow("not numbers") << "OPABCDEFGHIXXXXXXXX" << "OP" << qint64(0) << qint64(0);
    }
    void etiquetas()
    {
        QFETCH(QString, codigo);
        const EtiquetaAgrupada e = cortarEtiquetaAgrupada(codigo);
        QTEST(e.tipo, "tipo");
        QTEST(e.chave, "chave");
        QTEST(e.codigoProduto, "produto");
    }

    void numeros()
    {
        // Surrounding spaces are ignored, and a non-numeric id gives 0.
        QCOMPARE(idPalletDaEtiqueta(QStringLiteral(" P123 ")), qint64(123));
        QCOMPARE(idPalletDaEtiqueta(QStringLiteral("PX")), qint64(0));
        QCOMPARE(registroAbateDaCaixa(QStringLiteral("R0000000005001113")), qint64(5001));
        // arrayDeIds keeps the given order, and an empty list gives "{}", which the split's cast
        // to bigint[] reads as an empty array.
        QCOMPARE(arrayDeIds({3, 1, 2}), QStringLiteral("{3,1,2}"));
        QCOMPARE(arrayDeIds({}), QStringLiteral("{}"));
    }
};

QTEST_GUILESS_MAIN(TstPalletRegras)
#include "tst_palletregras.moc"
