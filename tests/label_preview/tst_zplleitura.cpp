/*
 * Checks the ZPL reader on short command strings. LeComandosZpl splits raw bytes into named
 * commands with their data. LeEtiquetasZpl groups commands into labels and turns each field into a
 * text, box or bar code element. Each label also lists the commands its elements leave out, with
 * their byte offsets. The data-driven slots feed rows through QFETCH and QTEST. The two helpers
 * narrow a parse to a single element or format the listed commands, and EhZpl decides whether sent
 * text is ZPL or plain lines.
 */
#include "label_preview/ZplLeitura.h"

#include <QtTest>

namespace {
// The one element a one-field label gives.
ElementoZpl unico(const QByteArray& zpl)
{
    // Parses the whole byte string. Expecting one label with one element lets each row name field
    // values without indexing into the result.
    const std::vector<EtiquetaZplLida> e = LeEtiquetasZpl(zpl);
    // For any other shape the helper warns and returns a default-constructed element. The caller's
    // comparisons then fail on its fields instead of indexing an empty vector.
    if (e.size() != 1 || e[0].elementos.size() != 1) {
        qWarning("expected one label with one element, got %d labels", int(e.size()));
        return {};
    }
    return e[0].elementos[0];
}

// Formats each listed command as name@offset, for example "^GC@16", so one QStringList comparison
// checks both the name and the byte where the command began.
QStringList nomes(const std::vector<ComandoZpl>& cs)
{
    QStringList l;
    for (const ComandoZpl& c : cs)
        l << c.nome + QLatin1Char('@') + QString::number(c.posicao);
    return l;
}
}

// ZPL read into labels: the splitter, each command form the preview draws, and what it lists.
class tst_ZplLeitura : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs ZPL bytes with the expected commands as "name|data". The data is empty for
    // commands that carry none, as in "^XA|".
    void comandos_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<QStringList>("esperados"); // name|data
        // The ^FD data runs to the next caret, so the commas and the tilde in "a,b~c" stay part of
        // it instead of starting new commands.
        QTest::newRow("field data keeps commas and tildes")
            << QByteArray("^FO10,20^FDa,b~c^FS") << QStringList{"^FO|10,20", "^FD|a,b~c", "^FS|"};
        // ^A takes only the caret and the letter as its name. The font letter (0 or D) goes into
        // the data, giving "^A|0N,30,30".
        QTest::newRow("font letter is not part of the name")
            << QByteArray("^A0N,30,30^ADR") << QStringList{"^A|0N,30,30", "^A|DR"};
        // ^A@ is read as its own name. The font file name after it stays in the data.
        QTest::newRow("font by name") << QByteArray("^A@N,30,30,E:X.TTF") << QStringList{"^A@|N,30,30,E:X.TTF"};
        // A tilde also starts a command, and names are upper-cased, so "~sd15" reads as ~SD with
        // data 15.
        QTest::newRow("tilde commands and lower case")
            << QByteArray("~sd15^xa^fo1,2") << QStringList{"~SD|15", "^XA|", "^FO|1,2"};
        // CR and LF are dropped anywhere, even inside data, so the split "1,\r\n2" still gives
        // "1,2" for ^FO.
        QTest::newRow("CR LF ignored, also inside data")
            << QByteArray("^XA\r\n^FO1,\r\n2^FDab\r\ncd^FS\r\n^XZ") << QStringList{"^XA|", "^FO|1,2", "^FD|abcd", "^FS|", "^XZ|"};
        QTest::newRow("text before the first command skipped") << QByteArray("lixo ^XA") << QStringList{"^XA|"};
        // Inside ^FX a tilde does not start a command; only the next caret ends the comment.
        QTest::newRow("comment runs to the next caret") << QByteArray("^FXa,~b^FS") << QStringList{"^FX|a,~b", "^FS|"};
    }
    void comandos()
    {
        QFETCH(QByteArray, zpl);
        QFETCH(QStringList, esperados);
        QStringList lidos;
        // The data is converted as Latin-1, so each byte maps to one character and the comparison
        // does not depend on an encoding.
        for (const ComandoZpl& c : LeComandosZpl(zpl))
            lidos << c.nome + QLatin1Char('|') + QString::fromLatin1(c.dados);
        QCOMPARE(lidos, esperados);
    }

    // Each row expects one text element and gives its final origin, whether that origin is the
    // baseline, and the font, size and orientation after ^A, ^CF, ^FW and the defaults.
    void posicoesEFontes_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("base");
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<int>("altura");
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("orientacao");
        QTest::newRow("^FO with ^A0 height and width") << QByteArray("^XA^FO30,20^A0N,30,25^FDx^FS^XZ") << 30 << 20 << false << "0" << 30 << 25 << 0;
        QTest::newRow("^FT is the baseline") << QByteArray("^XA^FT30,60^A0N,30,30^FDx^FS^XZ") << 30 << 60 << true << "0" << 30 << 30 << 0;
        // ^LH10,5 shifts ^FO30,20 to the origin 40,25.
        QTest::newRow("^LH moves every origin") << QByteArray("^XA^LH10,5^FO30,20^A0N,30^FDx^FS^XZ") << 40 << 25 << false << "0" << 30 << 30 << 0;
        // When only the height is given, the width copies it: 40 gives 40 by 40.
        QTest::newRow("height alone gives the width") << QByteArray("^XA^FO1,2^A0N,40^FDx^FS^XZ") << 1 << 2 << false << "0" << 40 << 40 << 0;
        QTest::newRow("width alone gives the height") << QByteArray("^XA^FO1,2^A0N,,22^FDx^FS^XZ") << 1 << 2 << false << "0" << 22 << 22 << 0;
        // Bitmap font E with no sizes takes its own 28 by 15 dots, not the sizes used by font 0.
        QTest::newRow("bitmap font without sizes") << QByteArray("^XA^FO1,2^AEN^FDx^FS^XZ") << 1 << 2 << false << "E" << 28 << 15 << 0;
        QTest::newRow("^CF when the field has no ^A") << QByteArray("^XA^CF0,50,40^FO1,2^FDx^FS^XZ") << 1 << 2 << false << "0" << 50 << 40 << 0;
        QTest::newRow("^CF font alone: its own size") << QByteArray("^XA^CFD^FO1,2^FDx^FS^XZ") << 1 << 2 << false << "D" << 18 << 10 << 0;
        // With neither ^A nor ^CF the field falls back to font A at 9 by 5.
        QTest::newRow("no font at all: font A") << QByteArray("^XA^FO1,2^FDx^FS^XZ") << 1 << 2 << false << "A" << 9 << 5 << 0;
        // The orientation letter R gives 1. In the ^FW row below, B gives 3.
        QTest::newRow("rotated 90") << QByteArray("^XA^FO1,2^A0R,30,30^FDx^FS^XZ") << 1 << 2 << false << "0" << 30 << 30 << 1;
        QTest::newRow("^FW gives the orientation") << QByteArray("^XA^FWB^FO1,2^A0,30,30^FDx^FS^XZ") << 1 << 2 << false << "0" << 30 << 30 << 3;
        // With neither ^FO nor ^FT the element sits at the label home, here 7,8.
        QTest::newRow("no position: label home") << QByteArray("^XA^LH7,8^A0N,30,30^FDx^FS^XZ") << 7 << 8 << false << "0" << 30 << 30 << 0;
    }
    void posicoesEFontes()
    {
        QFETCH(QByteArray, zpl);
        const ElementoZpl el = unico(zpl);
        QCOMPARE(int(el.tipo), int(ElementoZpl::Tipo::Texto));
        QTEST(el.x, "x");
        QTEST(el.y, "y");
        QTEST(el.origemBase, "base");
        QTEST(QString(el.fonte), "fonte");
        QTEST(el.alturaFonte, "altura");
        QTEST(el.larguraFonte, "largura");
        QTEST(int(el.orientacao), "orientacao");
    }

    // Each row gives field bytes and the decoded text, as affected by ^CI, ^FH and the printer's
    // default code page.
    void textoDoCampo_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<QString>("texto");
        QTest::newRow("plain") << QByteArray("^XA^FO1,1^FDPeso 1,5 kg^FS^XZ") << QStringLiteral("Peso 1,5 kg");
        QTest::newRow("^FV like ^FD") << QByteArray("^XA^FO1,1^FVvar^FS^XZ") << QStringLiteral("var");
        // ^CI28 makes the field bytes read as UTF-8.
        QTest::newRow("^CI28 UTF-8") << QByteArray("^XA^CI28^FO1,1^FDCox\xc3\xa3o^FS^XZ") << QStringLiteral("Coxão");
        // What the printer prints for Windows-1252 bytes: its code page 850 ("ã" is 0xC6 there).
        QTest::newRow("no ^CI: code page 850") << QByteArray("^XA^FO1,1^FDCox\xe3o \xc6\x87^FS^XZ") << QStringLiteral("CoxÒo ãç");
        QTest::newRow("^CI27 Windows-1252") << QByteArray("^XA^CI27^FO1,1^FDCox\xe3o^FS^XZ") << QStringLiteral("Coxão");
        // ^FH with no argument uses the underscore as the indicator. Each _XX is one hex byte, so
        // under ^CI28 the pair C3 A7 decodes to ç and 5e to ^.
        QTest::newRow("^FH default indicator, UTF-8 bytes")
            << QByteArray("^XA^CI28^FO1,1^FH^FDa_C3_A7_5e^FS^XZ") << QStringLiteral("aç^");
        // Here the backslash is the indicator, so "_41" stays as text and only "\42" becomes B.
        QTest::newRow("^FH with its own indicator")
            << QByteArray("^XA^FO1,1^FH\\^FD_41\\42^FS^XZ") << QStringLiteral("_41B");
        QTest::newRow("without ^FH an underscore is text") << QByteArray("^XA^FO1,1^FD_41^FS^XZ") << QStringLiteral("_41");
        // ^FH applies only to the field it precedes, so the second field's "_41" stays literal.
        QTest::newRow("^FH only for its own field")
            << QByteArray("^XA^FO1,1^FH^FDx^FS^FO1,1^FD_41^FS^XZ") << QStringLiteral("_41");
        // An escape with a single hex digit is kept as written.
        QTest::newRow("incomplete escape kept") << QByteArray("^XA^FO1,1^FH^FDab_4^FS^XZ") << QStringLiteral("ab_4");
        // The encoding chosen by ^CI28 carries over past ^XZ into the next label.
        QTest::newRow("^CI28 survives the next label") << QByteArray("^XA^CI28^XZ^XA^FO1,1^FD\xc3\xa9^FS^XZ") << QStringLiteral("é");
    }
    // Checks the last element of the last label, so rows with several fields or labels test the
    // final field.
    void textoDoCampo()
    {
        QFETCH(QByteArray, zpl);
        const std::vector<EtiquetaZplLida> e = LeEtiquetasZpl(zpl);
        QVERIFY(!e.empty() && !e.back().elementos.empty());
        QTEST(e.back().elementos.back().texto, "texto");
    }

    void blocoEReverso()
    {
        // The ^FB parameters, in order: block width 300, 3 lines, line spacing 4, justification C
        // and indent 8.
        ElementoZpl el = unico("^XA^FO10,10^FB300,3,4,C,8^A0N,20^FDa\\&b^FS^XZ");
        QVERIFY(el.bloco.ativo);
        QCOMPARE(el.bloco.largura, 300);
        QCOMPARE(el.bloco.linhas, 3);
        QCOMPARE(el.bloco.espacamento, 4);
        QCOMPARE(el.bloco.justificacao, QLatin1Char('C'));
        QCOMPARE(el.bloco.recuo, 8);
        QVERIFY(!el.reverso);
        // ^FB's own defaults: one line, left.
        el = unico("^XA^FO10,10^FB300^FDa^FS^XZ");
        QCOMPARE(el.bloco.linhas, 1);
        QCOMPARE(el.bloco.justificacao, QLatin1Char('L'));
        // ^FR reverses only the field it belongs to.
        QVERIFY(unico("^XA^FO1,1^FR^FDa^FS^XZ").reverso);
        // ^LRY reverses every field until ^LRN.
        const std::vector<EtiquetaZplLida> e = LeEtiquetasZpl("^XA^LRY^FO1,1^FDa^FS^LRN^FO1,1^FDb^FS^XZ");
        // at(0) throws if no label came out, instead of reading past an empty vector.
        QCOMPARE(int(e.at(0).elementos.size()), 2);
        QVERIFY(e[0].elementos[0].reverso);
        QVERIFY(!e[0].elementos[1].reverso);
    }

    // Every row places a ^GB box at ^FO5,6 and expects its sizes, thickness, colour and rounding.
    void caixas_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("altura");
        QTest::addColumn<int>("espessura");
        QTest::addColumn<bool>("branca");
        QTest::addColumn<int>("arredondamento");
        QTest::newRow("full") << QByteArray("^XA^FO5,6^GB200,100,4,B,3^FS^XZ") << 200 << 100 << 4 << false << 3;
        // A height of 0, which is below the thickness of 3, grows to 3, giving a 200 by 3 line.
        QTest::newRow("a line: sizes below the thickness grow to it") << QByteArray("^XA^FO5,6^GB200,0,3^FS^XZ") << 200 << 3 << 3 << false << 0;
        // A bare ^GB defaults to a 1 by 1 box of thickness 1.
        QTest::newRow("defaults: one-dot point") << QByteArray("^XA^FO5,6^GB^FS^XZ") << 1 << 1 << 1 << false << 0;
        // W sets the white flag, and a rounding of 12 is capped at 8.
        QTest::newRow("white, rounding capped at 8") << QByteArray("^XA^FO5,6^GB50,50,2,W,12^FS^XZ") << 50 << 50 << 2 << true << 8;
    }
    void caixas()
    {
        QFETCH(QByteArray, zpl);
        const ElementoZpl el = unico(zpl);
        QCOMPARE(int(el.tipo), int(ElementoZpl::Tipo::Caixa));
        QCOMPARE(el.x, 5);
        QCOMPARE(el.y, 6);
        QTEST(el.largura, "largura");
        QTEST(el.altura, "altura");
        QTEST(el.espessura, "espessura");
        QTEST(el.branca, "branca");
        QTEST(el.arredondamento, "arredondamento");
    }

    void codigos_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("altura");
        QTest::addColumn<int>("modulo");
        QTest::addColumn<bool>("interpretacao");
        QTest::addColumn<bool>("acima");
        QTest::addColumn<QString>("dados");
        // ^BY3 sets module 3. ^BC's own height of 70 wins over ^BY's 40.
        QTest::newRow("^BC with ^BY") << QByteArray("^XA^FO1,1^BY3,2.5,40^BCN,70,Y,N,N^FD123^FS^XZ")
                                      << int(TipoCodigoZpl::Code128) << 70 << 3 << true << false << "123";
        // With an empty ^BC height, ^BY's 55 is used, and N turns the interpretation line off.
        QTest::newRow("^BC height from ^BY") << QByteArray("^XA^FO1,1^BY2,3,55^BCN,,N^FD123^FS^XZ")
                                             << int(TipoCodigoZpl::Code128) << 55 << 2 << false << false << "123";
        // A bare ^BC with no ^BY gives height 10, module 2 and an interpretation line.
        QTest::newRow("^BC defaults") << QByteArray("^XA^FO1,1^BC^FD1^FS^XZ") << int(TipoCodigoZpl::Code128) << 10 << 2 << true << false << "1";
        // ^BE's fourth parameter, Y, places the interpretation text above the bars.
        QTest::newRow("^BE text above") << QByteArray("^XA^FO1,1^BEN,60,Y,Y^FD590123412345^FS^XZ")
                                        << int(TipoCodigoZpl::Ean13) << 60 << 2 << true << true << "590123412345";
        // ^B3's second parameter is the check digit, so the height is the third parameter (45) and
        // the interpretation flag is the fourth.
        QTest::newRow("^B3 fields after the check digit") << QByteArray("^XA^FO1,1^B3N,Y,45,N^FDABC^FS^XZ")
                                                          << int(TipoCodigoZpl::Code39) << 45 << 2 << false << false << "ABC";
        // The leading "HA," header is removed from the data, commas after it stay in the data, and
        // ^BQ's third parameter (5) becomes the module.
        QTest::newRow("^BQ header stripped, magnification") << QByteArray("^XA^FO1,1^BQN,2,5^FDHA,http://x/1,2^FS^XZ")
                                                            << int(TipoCodigoZpl::QrCode) << 10 << 5 << false << false << "http://x/1,2";
        // In manual mode both the "MM," header and the type letter A are removed, leaving 12345.
        QTest::newRow("^BQ manual mode type letter") << QByteArray("^XA^FO1,1^BQN,2,3^FDMM,A12345^FS^XZ")
                                                     << int(TipoCodigoZpl::QrCode) << 10 << 3 << false << false << "12345";
        // Module 0 means no magnification was given.
        QTest::newRow("^BQ without magnification: the printer's") << QByteArray("^XA^FO1,1^BQ^FDQA,1^FS^XZ")
                                                                  << int(TipoCodigoZpl::QrCode) << 10 << 0 << false << false << "1";
        // ^BX's second parameter (7) is the module. The 200 does not become the height, which
        // stays 10.
        QTest::newRow("^BX element height") << QByteArray("^XA^FO1,1^BXN,7,200^FDABC^FS^XZ")
                                            << int(TipoCodigoZpl::DataMatrix) << 10 << 7 << false << false << "ABC";
    }
    void codigos()
    {
        QFETCH(QByteArray, zpl);
        const ElementoZpl el = unico(zpl);
        QCOMPARE(int(el.tipo), int(ElementoZpl::Tipo::CodigoBarras));
        QTEST(int(el.codigo.tipo), "tipo");
        QTEST(el.codigo.altura, "altura");
        QTEST(el.codigo.modulo, "modulo");
        QTEST(el.codigo.interpretacao, "interpretacao");
        QTEST(el.codigo.interpretacaoAcima, "acima");
        QTEST(el.texto, "dados");
    }

    void qrCorrecao()
    {
        // The sixth ^BC parameter sets the Code 128 mode to A; without it the mode is N, as in the
        // next line.
        QCOMPARE(unico("^XA^FO1,1^BCN,50,Y,N,N,A^FD1^FS^XZ").codigo.modoCode128, QLatin1Char('A'));
        QCOMPARE(unico("^XA^FO1,1^BCN,50^FD1^FS^XZ").codigo.modoCode128, QLatin1Char('N'));
        // The QR error-correction letter comes from the first character of the data header: H in
        // "HA", L in "LA".
        QCOMPARE(unico("^XA^FO1,1^BQN,2,2^FDHA,x^FS^XZ").codigo.correcaoQr, QLatin1Char('H'));
        QCOMPARE(unico("^XA^FO1,1^BQN,2,2^FDLA,x^FS^XZ").codigo.correcaoQr, QLatin1Char('L'));
        QVERIFY(unico("^XA^FO1,1^B3N,Y^FDA^FS^XZ").codigo.digitoVerificador);
    }

    // Nothing is dropped: each command the picture leaves out is listed with its position,
    // and a bar code it cannot draw does not come out as its data in text.
    void naoDesenhadosListados()
    {
        // Offsets count from the start of the bytes: ~SD15 takes bytes 0 to 4, ^XA 5 to 7 and
        // ^FO10,10 8 to 15, so ^GC begins at 16.
        const QByteArray zpl = "~SD15^XA^FO10,10^GC100,3^FS^FO10,10^BAN,50^FD12345^FS^FN1^PQ2^XZ";
        const std::vector<EtiquetaZplLida> e = LeEtiquetasZpl(zpl);
        QCOMPARE(int(e.size()), 1);
        QCOMPARE(nomes(e[0].naoDesenhados), (QStringList{"~SD@0", "^GC@16", "^BA@35", "^FN@53", "^PQ@57"}));
        // The ^BA field yields no element at all, not even a text element carrying 12345.
        QVERIFY(e[0].elementos.empty());
        // No listed name may appear in ComandosZpl desenhados, so the drawn set and the listed set
        // stay apart.
        for (const ComandoZpl& c : e[0].naoDesenhados)
            QVERIFY2(!ComandosZplDesenhados().contains(c.nome), qPrintable(c.nome));
        // A font by name is listed, its text still drawn in the preview's font.
        const std::vector<EtiquetaZplLida> f = LeEtiquetasZpl("^XA^FO1,1^A@N,30,30,E:A.TTF^FDx^FS^XZ");
        // ^XA takes bytes 0 to 2 and ^FO1,1 bytes 3 to 8, so ^A@ is listed at 9.
        QCOMPARE(nomes(f[0].naoDesenhados), QStringList{"^A@@9"});
        QCOMPARE(int(f[0].elementos.size()), 1);
    }

    void variasEtiquetas()
    {
        const std::vector<EtiquetaZplLida> e =
            LeEtiquetasZpl("^XA^PW400^LL300^LH5,5^FO1,1^FDa^FS^XZ\r\n^XA^FO1,1^FDb^FS^XZ^XA^FDc^FS^XZ");
        QCOMPARE(int(e.size()), 3);
        QCOMPARE(e[0].larguraPw, 400);
        QCOMPARE(e[0].comprimentoLl, 300);
        // ^LH5,5 plus ^FO1,1 puts the first field at x 6.
        QCOMPARE(e[0].elementos[0].x, 6);
        // Label home belongs to its label.
        QCOMPARE(e[1].larguraPw, 0);
        QCOMPARE(e[1].elementos[0].x, 1);
        QCOMPARE(e[2].elementos[0].texto, QStringLiteral("c"));
        // Without ^XA: one label with everything.
        QCOMPARE(int(LeEtiquetasZpl("^FO1,1^FDa^FS^FO2,2^FDb^FS").size()), 1);
        QCOMPARE(int(LeEtiquetasZpl("^FO1,1^FDa^FS^FO2,2^FDb^FS")[0].elementos.size()), 2);
        // A field left open at ^XZ still prints.
        QCOMPARE(int(LeEtiquetasZpl("^XA^FO1,1^FDa^XZ")[0].elementos.size()), 1);
    }

    void zplOuLinhas_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("zpl");
        // EhZpl accepts ZPL in upper or lower case, but not text lines.
        QTest::newRow("ZPL") << QByteArray("^XA^FDa^FS^XZ") << true;
        QTest::newRow("lower case") << QByteArray("^xa^fda^fs^xz") << true;
        QTest::newRow("text lines") << QByteArray("CAIXA 000000101\r\nPESO 12,345\r\n") << false;
        // A single caret inside ordinary text does not make the text ZPL.
        QTest::newRow("a caret in text") << QByteArray("A^B\r\n") << false;
    }
    void zplOuLinhas()
    {
        QFETCH(QByteArray, texto);
        QTEST(EhZpl(texto), "zpl");
    }
};

// The tests create no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(tst_ZplLeitura)
#include "tst_zplleitura.moc"
