// Pure rules of the destination-market check: the strictest combination of several
// destinations, the pH range and its ends, chronology, Chile classifications, band letters.
#include "station/ExigenciasDestinoRegras.h"

#include <QtTest>

using namespace ExigenciasDestinoRegras;
// Registers the vector type with Qt's metatype system so a QTest column can hold a whole list of
// destinations, as combinacao_data does.
Q_DECLARE_METATYPE(QVector<ExigenciaDestino>)

namespace {
// Builds a destination that demands the pH check (ph = 1) and sets only the plain pH range. The
// matured range and every other field keep their defaults.
ExigenciaDestino ph(double min, double max)
{
    ExigenciaDestino d;
    d.ph = 1;
    d.minimoPh = min;
    d.maximoPh = max;
    return d;
}
// Builds a destination with a chronology range. QVariant bounds let a row pass null bounds. exige
// defaults to 1, so passing 0 gives a destination that does not demand the check.
ExigenciaDestino cronologia(const QVariant& min, const QVariant& max, int exige = 1)
{
    ExigenciaDestino d;
    d.exigenciaCronologia = exige;
    d.mesMinimoCronologia = min;
    d.mesMaximoCronologia = max;
    return d;
}
}

class TstExigenciasDestinoRegras : public QObject {
    Q_OBJECT
private slots:
    // Two destinations with pH 5.4-5.8 and 5.5-6.0 accept only 5.5 to 5.8, both ends included.
    void faixaCombinada_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("dentro");
        QTest::newRow("5.4") << 5.4 << false;
        QTest::newRow("5.49") << 5.49 << false;
        QTest::newRow("5.5") << 5.5 << true;
        QTest::newRow("5.65") << 5.65 << true;
        QTest::newRow("5.8") << 5.8 << true;
        QTest::newRow("5.81") << 5.81 << false;
        QTest::newRow("6.0") << 6.0 << false;
    }
    void faixaCombinada()
    {
        QFETCH(double, valor);
        // The combined range keeps the highest minimum (5.5) and the lowest maximum (5.8), which
        // is why 5.49 and 5.81 fall outside.
        const ExigenciasOrdem e = combinarExigencias({ph(5.4, 5.8), ph(5.5, 6.0)});
        QCOMPARE(e.ph, 1);
        // Selector 0 asks faixaPh for the plain range, not the matured one.
        QTEST(dentroDaFaixa(valor, faixaPh(e, 0)), "dentro");
    }

    void combinacao_data()
    {
        QTest::addColumn<QVector<ExigenciaDestino>>("destinos");
        QTest::addColumn<int>("minimo");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("exige");
        // With no destination, nothing is demanded and the range opens to 0 to 99.
        QTest::newRow("no destination: nothing demanded, widest range") << QVector<ExigenciaDestino>{} << 0 << 99 << 0;
        QTest::newRow("one range") << QVector<ExigenciaDestino>{cronologia(0, 30)} << 0 << 30 << 1;
        // 0-30 and 24-48 narrow to 24-30, the highest minimum and the lowest maximum.
        QTest::newRow("two ranges narrow") << QVector<ExigenciaDestino>{cronologia(0, 30), cronologia(24, 48)} << 24 << 30 << 1;
        // The second destination has exige 0, so its 30-36 is ignored and only 24-48 remains.
        QTest::newRow("a destination that does not demand it gives no bounds")
            << QVector<ExigenciaDestino>{cronologia(24, 48), cronologia(30, 36, 0)} << 24 << 48 << 1;
        // Null bounds still switch the demand on, but they leave the widest range, 0 to 99.
        QTest::newRow("demanded without bounds") << QVector<ExigenciaDestino>{cronologia(QVariant(), QVariant())} << 0 << 99 << 1;
    }
    void combinacao()
    {
        QFETCH(QVector<ExigenciaDestino>, destinos);
        const ExigenciasOrdem e = combinarExigencias(destinos);
        QTEST(e.mesMinimoCronologia, "minimo");
        QTEST(e.mesMaximoCronologia, "maximo");
        QTEST(e.exigenciaCronologia, "exige");
        // ordemExportacao is expected to equal the number of destinations combined, which is 0 for
        // the empty row.
        QCOMPARE(e.ordemExportacao, int(destinos.size()));
    }

    // Any destination's demand switches it on; the other columns take the highest value.
    void demandasLigam()
    {
        // a does not demand the slaughter date, uses model N and 24, and is the only destination
        // with a slaughter date. b demands the date and uses model B and 36.
        ExigenciaDestino a, b;
        a.dataAbate = 0;
        b.dataAbate = 1;
        a.modeloRastreabilidade = QStringLiteral("N");
        b.modeloRastreabilidade = QStringLiteral("B");
        a.qtdeTempoMaturacao = 24;
        b.qtdeTempoMaturacao = 36;
        a.dataAbateOrdem = QDateTime(QDate(2026, 1, 10), QTime(0, 0));
        const ExigenciasOrdem e = combinarExigencias({a, b});
        QCOMPARE(e.dataAbate, 1);
        QVERIFY(e.exigeDadosCarcaca());
        // The letters N and B combine to the number 2, and the maturation time takes the higher
        // 36.
        QCOMPARE(e.modeloRastreabilidade, 2);
        QCOMPARE(e.qtdeTempoMaturacao, 36.0);
        // The order's slaughter date comes from a, the only destination that set one.
        QCOMPARE(e.dataAbateOp, a.dataAbateOrdem);
        QVERIFY(dataAbateInformada(e.dataAbateOp));
        // b alone set no date, so none is informed. a alone does not demand the slaughter date, so
        // no carcass data is required.
        QVERIFY(!dataAbateInformada(combinarExigencias({b}).dataAbateOp));
        QVERIFY(!combinarExigencias({a}).exigeDadosCarcaca());
    }

    void faixaMaturada()
    {
        ExigenciaDestino d = ph(5.5, 5.8);
        d.minimoPhMaturado = 5.3;
        d.maximoPhMaturado = 6.1;
        const ExigenciasOrdem e = combinarExigencias({d});
        // Selector 1 gives the matured range 5.3-6.1. Selector 0, and also 2, give the plain
        // 5.5-5.8.
        QCOMPARE(faixaPh(e, 1).maximo, 6.1);
        QCOMPARE(faixaPh(e, 0).maximo, 5.8);
        QCOMPARE(faixaPh(e, 2).maximo, 5.8); // only 1 means matured
    }

    void cronologiaDaCarcaca_data()
    {
        QTest::addColumn<int>("minDestino");
        QTest::addColumn<int>("maxDestino");
        QTest::addColumn<double>("minCarcaca");
        QTest::addColumn<double>("maxCarcaca");
        QTest::addColumn<bool>("valida");
        // The carcass chronology must lie inside the destination range with both ends included.
        // Against 0-30, the carcass maximum 36 exceeds 30.
        QTest::newRow("30-36 against 0-30") << 0 << 30 << 30.0 << 36.0 << false;
        QTest::newRow("30-36 against 24-48") << 24 << 48 << 30.0 << 36.0 << true;
        QTest::newRow("30-36 against 30-36: ends included") << 30 << 36 << 30.0 << 36.0 << true;
        // 0-24 reaches 24 only at its top. Its minimum 0 is below the destination's 24, so it is
        // refused.
        QTest::newRow("0-24 against 24-48") << 24 << 48 << 0.0 << 24.0 << false;
    }
    void cronologiaDaCarcaca()
    {
        QFETCH(int, minDestino);
        QFETCH(int, maxDestino);
        QFETCH(double, minCarcaca);
        QFETCH(double, maxCarcaca);
        QTEST(cronologiaValida(minDestino, maxDestino, minCarcaca, maxCarcaca), "valida");
    }

    void chile_data()
    {
        QTest::addColumn<QString>("classificacao");
        QTest::addColumn<QString>("permitidas");
        QTest::addColumn<bool>("permitida");
        // permitidas is a semicolon-separated list. Each item is compared whole after trimming the
        // spaces around it.
        QTest::newRow("in the list") << "U" << "V;U;N" << true;
        QTest::newRow("spaces around") << "U" << " V ; U " << true;
        QTest::newRow("not in the list") << "X" << "V;U;N" << false;
        // "V" does not match the item "VU", because items match whole and never as a substring.
        QTest::newRow("part of a name is not a name") << "V" << "VU;N" << false;
        // An empty classification does not match the empty item between the two semicolons.
        QTest::newRow("no classification") << "" << "V;;U" << false;
        QTest::newRow("no list") << "V" << "" << false;
    }
    void chile()
    {
        QFETCH(QString, classificacao);
        QFETCH(QString, permitidas);
        QTEST(classificacaoChilePermitida(classificacao, permitidas), "permitida");
    }

    void bandas()
    {
        // A digit band becomes its letter (1 gives A, 2 gives B). A letter passes through
        // unchanged, and 0 stays 0.
        QCOMPARE(letraBanda(QStringLiteral("1")), QStringLiteral("A"));
        QCOMPARE(letraBanda(QStringLiteral("2")), QStringLiteral("B"));
        QCOMPARE(letraBanda(QStringLiteral("B")), QStringLiteral("B"));
        QCOMPARE(letraBanda(QStringLiteral("0")), QStringLiteral("0"));
        // For band B the third argument is returned. For band 0 the second is returned.
        QCOMPARE(classificacaoChileDaBanda(QStringLiteral("B"), QStringLiteral("V"), QStringLiteral("X")), QStringLiteral("X"));
        QCOMPARE(classificacaoChileDaBanda(QStringLiteral("0"), QStringLiteral("V"), QStringLiteral("X")), QStringLiteral("V"));
    }

    void resultadoPh_data()
    {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<bool>("aceito");
        // Model 3 takes EX and refuses NR. Model 2 refuses an empty result. Model 1 refuses NE but
        // takes NR. Model 0 checks nothing, so even NE passes.
        QTest::newRow("model 3 wants EX") << 3 << "EX" << true;
        QTest::newRow("model 3 refuses NR") << 3 << "NR" << false;
        QTest::newRow("model 2 refuses an empty result") << 2 << "" << false;
        QTest::newRow("model 1 refuses NE") << 1 << "NE" << false;
        QTest::newRow("model 1 takes NR") << 1 << "NR" << true;
        QTest::newRow("no model checks nothing") << 0 << "NE" << true;
    }
    void resultadoPh()
    {
        QFETCH(int, modelo);
        QFETCH(QString, resultado);
        QTEST(resultadoPhAceito(modelo, resultado), "aceito");
    }

    void textos()
    {
        // numeroTexto writes no trailing zeros. dataHoraTexto drops the time at midnight and shows
        // it with seconds otherwise.
        QCOMPARE(numeroTexto(5.8), QStringLiteral("5.8"));
        QCOMPARE(numeroTexto(30), QStringLiteral("30"));
        QCOMPARE(dataHoraTexto(QDateTime(QDate(2026, 1, 10), QTime(0, 0))), QStringLiteral("10/01/2026"));
        QCOMPARE(dataHoraTexto(QDateTime(QDate(2026, 1, 10), QTime(6, 30))), QStringLiteral("10/01/2026 06:30:00"));
    }
};

// The GUI-less main is enough here because these rules use no widgets.
QTEST_GUILESS_MAIN(TstExigenciasDestinoRegras)
#include "tst_exigenciasdestinoregras.moc"
