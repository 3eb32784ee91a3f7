// Label rules as tables: the kind of a barcode, the box number cut with the factory code, the
// band letters, the per-quarter flag columns and the ids carried by hook-rack, pallet and
// traceability labels.
#include "station/LeituraRegras.h"

#include <QtTest>

// Table-driven QtTest checks of the station's pure label-reading functions: what kind a code is,
// the box number cut out of a barcode, the band and flag column of a traceability label, and the
// numeric ids read from fixed slices of a label. Each `*_data` slot fills rows that QtTest feeds
// one by one to the slot of the same name, which fetches the columns and compares the function's
// result. Q_DECLARE_METATYPE lets the enum be a row column and a QTEST value.
Q_DECLARE_METATYPE(TipoEtiqueta)

class TstLeituraRegras : public QObject {
    Q_OBJECT
private slots:
    void tipo_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<TipoEtiqueta>("tipo");
        QTest::newRow("empty") << "" << TipoEtiqueta::Vazia;
        QTest::newRow("only spaces") << "     " << TipoEtiqueta::Vazia;
        QTest::newRow("hook rack") << "G000000000000015" << TipoEtiqueta::Gancheira;
        QTest::newRow("pallet") << "P123" << TipoEtiqueta::Pallet;
        // The two-letter prefixes RP and OP must be recognised before the one-letter R and P
        // rules; otherwise these rows would come out as traceability and pallet.
        QTest::newRow("RP is grouped by lot, not traceability") << "RP00000001200010101" << TipoEtiqueta::AgrupadaPorLote;
        QTest::newRow("OP is grouped by lot, not a pallet") << "OP00000001100010101" << TipoEtiqueta::AgrupadaPorLote;
        QTest::newRow("R and anything else is traceability") << "R000000000007711" << TipoEtiqueta::Rastreabilidade;
        QTest::newRow("R alone") << "R" << TipoEtiqueta::Rastreabilidade;
        // Trimming happens before the prefix is looked at, but matching is case-sensitive, as the
        // lower-case g row shows.
        QTest::newRow("leading spaces are trimmed") << "  G5" << TipoEtiqueta::Gancheira;
        QTest::newRow("digits are a box") << "1000000001" << TipoEtiqueta::Caixa;
        QTest::newRow("lower-case g is a box") << "g5" << TipoEtiqueta::Caixa;
    }
    void tipo()
    {
        QFETCH(QString, codigo);
        QTEST(tipoEtiqueta(codigo), "tipo");
    }

    void corte_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("posicao");
        QTest::addColumn<int>("digitos");
        QTest::addColumn<int>("fabrica"); // factory-code length, 0 = no item
        QTest::addColumn<bool>("imprimeEmpresa");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("valido");
        // Positions are 1-based: characters 3 to 10 of "99000010010755" are "00001001".
        QTest::newRow("plain cut") << "99000010010755" << 3 << 8 << 2 << false << "00001001" << true;
        // With a factory item and printing the company on, the cut keeps its start and grows by
        // the factory length: 8 + 2 gives characters 3 to 12, "0000100107".
        QTest::newRow("factory code extends the number from the same start")
            << "99000010010755" << 3 << 8 << 2 << true << "0000100107" << true;
        QTest::newRow("printing the company without a factory item") << "99000010010755" << 3 << 8 << 0 << true
                                                                     << "00001001" << true;
        // A code too short for the item yields what it holds from the start position ("1234567")
        // and is flagged invalid, not padded.
        QTest::newRow("shorter than the table says") << "AB1234567" << 3 << 8 << 0 << false << "1234567" << false;
        // When only the extension overruns, the number falls back to the plain 8-digit cut and is
        // still flagged invalid.
        QTest::newRow("factory extension runs past the end") << "9900001001" << 3 << 8 << 2 << true << "00001001"
                                                            << false;
        QTest::newRow("spaces around are trimmed first") << "  99000010010755 " << 3 << 8 << 2 << false << "00001001"
                                                        << true;
        QTest::newRow("no item for this length") << "1234" << 0 << 0 << 0 << false << "" << false;
    }
    void corte()
    {
        QFETCH(QString, codigo);
        QFETCH(int, posicao);
        QFETCH(int, digitos);
        QFETCH(int, fabrica);
        QFETCH(bool, imprimeEmpresa);
        // A zero in the row means the table has no such item, so the optional stays empty; the
        // factory item is always placed at position 11 here.
        std::optional<ItemCodigoBarras> caixa, fab;
        if (posicao > 0)
            caixa = ItemCodigoBarras{posicao, digitos};
        if (fabrica > 0)
            fab = ItemCodigoBarras{11, fabrica};
        const CorteCaixa c = cortaNumeroCaixa(codigo, caixa, fab, imprimeEmpresa);
        QTEST(c.numero, "numero");
        QTEST(c.valido, "valido");
    }

    void banda_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("normalizado");
        QTest::addColumn<QString>("coluna");
        // The 15th character is the band and the 16th the piece: A becomes 1 and B becomes 2 in
        // the normalized code, while the column joins the band letter and the piece digit.
        QTest::newRow("A is band 1") << "R0000000000077A1" << "R000000000007711" << "A1";
        QTest::newRow("B is band 2") << "R0000000000077B3" << "R000000000007723" << "B3";
        QTest::newRow("digits stay") << "R000000000007722" << "R000000000007722" << "B2";
        // Only bands 1 and 2 (A and B) and the pieces used here give a column; band 0 or piece 4
        // give an empty one.
        QTest::newRow("band 0 has no flag") << "R000000000007701" << "R000000000007701" << "";
        QTest::newRow("piece 4 has no flag") << "R000000000007714" << "R000000000007714" << "";
        QTest::newRow("short label untouched") << "R12" << "R12" << "";
    }
    void banda()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, normalizado);
        QCOMPARE(normalizaBanda(codigo), normalizado);
        // Indexes 14 and 15 are the 15th and 16th characters; a shorter code passes a null QChar,
        // which colunaQuarto must accept.
        const QChar b = codigo.size() >= 15 ? codigo.at(14) : QChar();
        const QChar p = codigo.size() >= 16 ? codigo.at(15) : QChar();
        QTEST(colunaQuarto(b, p), "coluna");
        // the letter and its digit name the same column
        QCOMPARE(colunaQuarto(normalizado.size() >= 15 ? normalizado.at(14) : QChar(), p), colunaQuarto(b, p));
    }

    void ids_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<qint64>("gancheira"); // -1 = none
        QTest::addColumn<qint64>("pallet");
        QTest::addColumn<qint64>("registro");
        // the positions say where each id is, whatever the prefix
        QTest::newRow("hook rack padded") << "G000000000000015" << 15LL << 15LL << 0LL;
        QTest::newRow("hook rack short") << "G5" << 5LL << 5LL << 5LL;
        QTest::newRow("hook rack garbage") << "Gxyz" << -1LL << -1LL << -1LL;
        // The 17th character widens only the pallet id: 159, while gancheira stops at 15.
        QTest::newRow("hook rack id ends at 16") << "G0000000000000159" << 15LL << 159LL << 0LL;
        QTest::newRow("pallet") << "P123" << 123LL << 123LL << 123LL;
        // Characters 2 to 14 of "R000000000007711" are "0000000000077", so the record is 77; band
        // and piece digits are excluded.
        QTest::newRow("traceability record") << "R000000000007711" << 7711LL << 7711LL << 77LL;
        QTest::newRow("empty") << "" << -1LL << -1LL << -1LL;
        // Only ASCII digits count, so Arabic-Indic digits give no number at all.
        QTest::newRow("non-ascii digits are no number") << QString::fromUtf8("G١٢") << -1LL << -1LL << -1LL;
    }
    void ids()
    {
        QFETCH(QString, codigo);
        QFETCH(qint64, gancheira);
        QFETCH(qint64, pallet);
        QFETCH(qint64, registro);
        QCOMPARE(idGancheira(codigo).value_or(-1), gancheira);
        QCOMPARE(idPallet(codigo).value_or(-1), pallet);
        QCOMPARE(registroAbateDaEtiqueta(codigo).value_or(-1), registro);
    }
};

// Runs without a QApplication, so every function under test must work with no GUI objects.
QTEST_APPLESS_MAIN(TstLeituraRegras)
#include "tst_leituraregras.moc"
