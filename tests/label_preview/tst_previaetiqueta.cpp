#include "TestDatabase.h"
#include "db/Database.h"
#include "label_generation/EtiquetaZplRegras.h"
#include "label_generation/ExportaLayout.h"
#include "label_generation/SaidaImpressora.h"
#include "label_preview/PreviaEtiqueta.h"
#include "label_preview/ZplCodigoBarras.h"
#include "label_preview/ZplDesenho.h"
#include "label_preview/ZplLeitura.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

// Reference pictures: tests/label_preview/images. PESAGEM_GRAVA_IMAGENS=1 writes them afresh
// (after a deliberate change to the renderer; look at every one before committing).
#ifndef PREVIA_IMAGENS
#error PREVIA_IMAGENS must name the reference folder
#endif

namespace {
QImage cinza(const QImage& i) { return i.convertToFormat(QImage::Format_Grayscale8); }

bool tinta(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// The inked box of a picture (or of a rectangle of it); null when blank.
QRect areaTinta(const QImage& img, QRect dentro = {})
{
    if (dentro.isNull())
        dentro = img.rect();
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = dentro.top(); y <= dentro.bottom(); ++y)
        for (int x = dentro.left(); x <= dentro.right(); ++x)
            if (tinta(img, x, y)) {
                x0 = qMin(x0, x);
                y0 = qMin(y0, y);
                x1 = qMax(x1, x);
                y1 = qMax(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Widths in dots of the alternating bars and spaces of one row, from the first bar to the last.
QList<int> corridas(const QImage& img, int y)
{
    QList<int> r;
    int x = 0;
    while (x < img.width() && !tinta(img, x, y))
        ++x;
    while (x < img.width()) {
        const bool t = tinta(img, x, y);
        int n = 0;
        while (x < img.width() && tinta(img, x, y) == t) {
            ++x;
            ++n;
        }
        if (x >= img.width() && !t)
            break; // trailing white
        r << n;
    }
    return r;
}

QImage imagemUnica(const QByteArray& zpl, int dpi = 203, QStringList* problemas = nullptr)
{
    const std::vector<EtiquetaZplLida> e = LeEtiquetasZpl(zpl);
    return e.empty() ? QImage() : ImagemEtiquetaZpl(e.front(), dpi, problemas);
}

// Compares with the stored picture: sizes within 2 dots and at most 0.5% of the shared area's
// pixels differing by more than a grey half (font rasterisation is all that may differ).
void comparaReferencia(const QString& nome, const QImage& atual)
{
    const QString caminho = QStringLiteral(PREVIA_IMAGENS "/") + nome + QStringLiteral(".png");
    if (qEnvironmentVariable("PESAGEM_GRAVA_IMAGENS") == QLatin1String("1")) {
        QVERIFY(cinza(atual).save(caminho, "PNG"));
        qInfo("written %s", qPrintable(caminho));
        return;
    }
    const QImage ref = cinza(QImage(caminho));
    QVERIFY2(!ref.isNull(), qPrintable(QStringLiteral("no reference picture ") + caminho));
    const QImage img = cinza(atual);
    const QString copia = QDir::temp().filePath(QStringLiteral("previa-") + nome + QStringLiteral(".png"));
    QVERIFY2(qAbs(ref.width() - img.width()) <= 2 && qAbs(ref.height() - img.height()) <= 2,
             qPrintable(QStringLiteral("%1: %2x%3, reference %4x%5")
                            .arg(nome).arg(img.width()).arg(img.height()).arg(ref.width()).arg(ref.height())));
    const int w = qMin(ref.width(), img.width()), h = qMin(ref.height(), img.height());
    qint64 diferentes = 0;
    for (int y = 0; y < h; ++y) {
        const uchar* a = ref.constScanLine(y);
        const uchar* b = img.constScanLine(y);
        for (int x = 0; x < w; ++x)
            diferentes += qAbs(int(a[x]) - int(b[x])) > 128;
    }
    const double fracao = double(diferentes) / (double(w) * h);
    if (fracao > 0.005)
        img.save(copia, "PNG");
    QVERIFY2(fracao <= 0.005, qPrintable(QStringLiteral("%1 differs in %2% of its pixels (picture saved as %3)")
                                             .arg(nome).arg(fracao * 100, 0, 'f', 2).arg(copia)));
}

QString arquivoDemo(const QString& nome)
{
    QFile f(qEnvironmentVariable("PESAGEM_SQL_DIR") + QStringLiteral("/demo/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    return QString::fromUtf8(f.readAll());
}

// Captures what a layout export writes.
class SaidaMemoria : public SaidaImpressora {
public:
    void escreve(const QByteArray& d) override { dados += d; }
    void fecha(bool) override {}
    QString descricao() const override { return QStringLiteral("memória"); }
    QByteArray dados;
};
}

// The preview's pictures: the demo plant's layouts against stored pictures, and the drawing
// rules a picture must keep (baseline, reverse print, blocks, bar code modules).
class tst_PreviaEtiqueta : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<Database> m_db;

    // The demo files' records and fields as they are, under statements of fixed values.
    void carregaLayoutsCampos()
    {
        m_tdb = std::make_unique<TestDatabase>();
        m_db = m_tdb->openMain();
        const QList<QPair<int, QByteArray>> layouts{
            {1, "select 4711::bigint as ordem, 'COXÃO MOLE'::text as produto, 1234.5::numeric as quantidade, "
                "date '2026-12-17' as data"},
            {2, "select 'L0042'::text as lote, '351'::text as dia, date '2026-12-17' as data_producao, "
                "date '2026-12-15' as data_abate, 'MERCADO INTERNO'::text as mercado"},
            {11, "select '000000101'::text as numero_caixa, '1001'::text as codigo_produto, "
                 "'COXÃO MOLE'::text as produto, 12.345::numeric as peso, 3::numeric as quantidade, "
                 "date '2026-12-17' as data_producao, date '2027-01-17' as data_validade"}};
        for (const auto& [id, sql] : layouts)
            m_tdb->exec("insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo, sql) values ("
                        + QByteArray::number(id) + ", 'demo', 1, $q$" + sql + "$q$)");
        const QRegularExpression re(QStringLiteral("insert into korva_ven\\.layout_exp_(registro|campo)\\b.*?;"),
                                    QRegularExpression::DotMatchesEverythingOption);
        int executados = 0;
        for (const char* nome : {"demo_etiquetas.sql", "demo_zpl.sql"}) {
            const QString texto = arquivoDemo(QString::fromLatin1(nome));
            for (auto it = re.globalMatch(texto); it.hasNext(); ++executados)
                m_tdb->exec(it.next().captured(0).toUtf8());
        }
        QCOMPARE(executados, 4);
    }

private slots:
    void initTestCase()
    {
        // Stored pictures are drawn with DejaVu (Debian's fonts-dejavu-core).
        for (const QChar f : {QLatin1Char('0'), QLatin1Char('A')})
            QVERIFY2(QFontInfo(QFont(FamiliaFonteZpl(f))).family() == FamiliaFonteZpl(f),
                     "the preview's fonts are missing: install fonts-dejavu-core");
    }

    void cleanupTestCase()
    {
        m_db.reset();
        m_tdb.reset();
    }

    // Layout 10: the ZPL template of each resolution, filled with fixed values.
    void modeloZplDemo_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<int>("dpi");
        QTest::newRow("203 dpi") << QStringLiteral("layout_etiqueta") << 203;
        QTest::newRow("300 dpi") << QStringLiteral("layout_etiqueta_300dpi") << 300;
        QTest::newRow("600 dpi") << QStringLiteral("layout_etiqueta_600dpi") << 600;
    }
    void modeloZplDemo()
    {
        QFETCH(QString, coluna);
        QFETCH(int, dpi);
        const QRegularExpression re(QStringLiteral("\\b%1 = \\$zpl\\$(.*?)\\$zpl\\$").arg(coluna),
                                    QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = re.match(arquivoDemo(QStringLiteral("demo_zpl.sql")));
        QVERIFY2(m.hasMatch(), qPrintable(coluna));
        const QStringList nomes{"NUMERO_CAIXA", "CODIGO_PRODUTO", "PRODUTO", "PESO", "PECAS",
                                "PRODUCAO", "VALIDADE", "SIF", "IDIOMA"};
        const QVector<QString> valores{"000000101", "1001", "COXÃO MOLE", "12,345", "3",
                                       "17/12/2026", "17/01/2027", "1234", "1"};
        const QString zpl = PreencheModeloZpl(m.captured(1), nomes, valores);
        QVERIFY(!zpl.contains(QLatin1String("<<")));
        const PreviaEtiqueta p = MontaPreviaEtiqueta(zpl.toUtf8(), dpi);
        QVERIFY(p.zpl);
        QCOMPARE(int(p.paginas.size()), 1);
        QCOMPARE(p.naoDesenhados, QStringList());
        QCOMPARE(p.problemas, QStringList());
        comparaReferencia(QStringLiteral("demo_layout10_%1dpi").arg(dpi), p.paginas.front());
    }

    // Layouts 1, 2 (the station's) and 11 (the box label field by field): the demo plant's
    // records and fields over a statement of fixed values, exported as the printer gets them.
    void layoutCamposDemo_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("layout 1") << 1;
        QTest::newRow("layout 2") << 2;
        QTest::newRow("layout 11") << 11;
    }
    void layoutCamposDemo()
    {
        QFETCH(int, id);
        if (!m_tdb)
            carregaLayoutsCampos();
        SaidaMemoria saida;
        ExportaLayout(*m_db, id, {}, saida);
        QVERIFY(EhZpl(saida.dados));
        const PreviaEtiqueta p = MontaPreviaEtiqueta(saida.dados, 203);
        QCOMPARE(int(p.paginas.size()), 1);
        QCOMPARE(p.naoDesenhados, QStringList());
        QCOMPARE(p.problemas, QStringList());
        comparaReferencia(QStringLiteral("demo_layout%1_203dpi").arg(id), p.paginas.front());
    }

    // A text-lines label: monospaced, every line, in the bytes' own encoding.
    void linhasDeTexto()
    {
        const QByteArray texto = "CAIXA 000000101\r\nCOX\xc3\x83O MOLE      12,345 kg\r\nVALIDADE 17/01/2027\r\n";
        const PreviaEtiqueta p = MontaPreviaEtiqueta(texto, 203);
        QVERIFY(!p.zpl);
        QCOMPARE(int(p.paginas.size()), 1);
        comparaReferencia(QStringLiteral("linhas_texto"), p.paginas.front());
    }

    void textoDosBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("texto");
        QTest::newRow("UTF-8") << QByteArray("Cox\xc3\xa3o") << QStringLiteral("Coxão");
        QTest::newRow("Windows-1252 (ANSI port output)") << QByteArray("Cox\xe3o \x80") << QStringLiteral("Coxão €");
        QTest::newRow("ASCII") << QByteArray("abc") << QStringLiteral("abc");
    }
    void textoDosBytes()
    {
        QFETCH(QByteArray, bytes);
        QTEST(TextoDosBytes(bytes), "texto");
    }

    // ^FO is the top of the text, ^FT its baseline: capitals end on the baseline.
    void origemDoTexto()
    {
        const QImage fo = imagemUnica("^XA^PW300^LL200^FO20,100^A0N,40,40^FDHEH^FS^XZ");
        const QImage ft = imagemUnica("^XA^PW300^LL200^FT20,100^A0N,40,40^FDHEH^FS^XZ");
        const QRect a = areaTinta(fo), b = areaTinta(ft);
        QVERIFY(a.top() >= 100 && a.top() <= 112);
        QVERIFY2(qAbs(b.bottom() - 99) <= 1, qPrintable(QString::number(b.bottom())));
        QVERIFY(qAbs(a.left() - 20) <= 4 && qAbs(b.left() - 20) <= 4);
        // Height and width settings scale the glyphs.
        const QRect alta = areaTinta(imagemUnica("^XA^PW300^LL200^FO20,20^A0N,80,40^FDHEH^FS^XZ"));
        const QRect larga = areaTinta(imagemUnica("^XA^PW600^LL200^FO20,20^A0N,40,80^FDHEH^FS^XZ"));
        QVERIFY(alta.height() > 1.8 * a.height() && qAbs(alta.width() - a.width()) <= 3);
        QVERIFY(larga.width() > 1.8 * a.width() && qAbs(larga.height() - a.height()) <= 2);
    }

    void reversoECaixas()
    {
        // A reversed box over a black box prints white; over white, black.
        QImage img = imagemUnica("^XA^PW200^LL200^FO10,10^GB100,100,100^FS^FO60,60^FR^GB100,100,100^FS^XZ");
        QVERIFY(tinta(img, 30, 30));
        QVERIFY(!tinta(img, 80, 80));
        QVERIFY(tinta(img, 130, 130));
        // Without ^FR it is just black.
        img = imagemUnica("^XA^PW200^LL200^FO10,10^GB100,100,100^FS^FO60,60^GB100,100,100^FS^XZ");
        QVERIFY(tinta(img, 80, 80));
        // Reversed text inside a black box: white glyphs.
        img = imagemUnica("^XA^PW300^LL120^FO10,10^GB280,100,100^FS^FO20,30^FR^A0N,60,60^FDHH^FS^XZ");
        QVERIFY(!areaTinta(img).isNull());
        int brancos = 0;
        for (int y = 30; y < 90; ++y)
            for (int x = 20; x < 120; ++x)
                brancos += !tinta(img, x, y);
        QVERIFY(brancos > 300);
        // A white box clears; a frame leaves its inside white; rounding clears the corner.
        img = imagemUnica("^XA^PW200^LL200^FO10,10^GB100,100,100^FS^FO30,30^GB20,20,20,W^FS^XZ");
        QVERIFY(!tinta(img, 40, 40) && tinta(img, 20, 20));
        img = imagemUnica("^XA^PW200^LL200^FO10,10^GB100,80,5^FS^XZ");
        QVERIFY(tinta(img, 12, 50) && tinta(img, 60, 87) && !tinta(img, 60, 50));
        QCOMPARE(areaTinta(img), QRect(10, 10, 100, 80));
        img = imagemUnica("^XA^PW200^LL200^FO10,10^GB100,80,5,B,8^FS^XZ");
        QVERIFY(!tinta(img, 11, 11) && tinta(img, 12, 50));
    }

    void blocoDeCampo_data()
    {
        QTest::addColumn<QByteArray>("just");
        QTest::addColumn<int>("esquerda"); // expected left edge of the last (short) line's ink
        QTest::newRow("left") << QByteArray("L") << 50;
        QTest::newRow("centre") << QByteArray("C") << -1;
        QTest::newRow("right") << QByteArray("R") << -2;
    }
    void blocoDeCampo()
    {
        QFETCH(QByteArray, just);
        QFETCH(int, esquerda);
        const QImage img = imagemUnica("^XA^PW500^LL300^FO50,20^FB300,3,10," + just
                                       + "^A0N,30,30^FDAAAA BBBB CCCC DDDD EEEE FFFF GGGG HHHH II^FS^XZ");
        const QRect tudo = areaTinta(img);
        // Three lines at most: 30 dots each and 10 between.
        QVERIFY2(tudo.top() >= 20 && tudo.bottom() <= 20 + 3 * 30 + 2 * 10 + 2, qPrintable(QString::number(tudo.bottom())));
        QVERIFY(tudo.left() >= 48 && tudo.right() <= 352);
        // The first line fills the block's width; the rest are overprinted on the last line.
        const QRect primeira = areaTinta(img, QRect(0, 20, 500, 30));
        QVERIFY(primeira.width() > 200);
        const QRect meio = areaTinta(img, QRect(0, 60, 500, 30));
        if (esquerda == 50)
            QVERIFY(qAbs(meio.left() - 50) <= 4);
        else if (esquerda == -1)
            QVERIFY(qAbs((meio.left() + meio.right()) / 2 - 200) <= 6);
        else
            QVERIFY(qAbs(meio.right() - 350) <= 6);
        // An explicit break starts a new line.
        const QImage quebra = imagemUnica("^XA^PW500^LL300^FO50,20^FB300,2,0^A0N,30,30^FDA\\&B^FS^XZ");
        QVERIFY(!areaTinta(quebra, QRect(0, 20, 500, 28)).isNull());
        QVERIFY(!areaTinta(quebra, QRect(0, 52, 500, 28)).isNull());
    }

    // Code 128 read back from the picture: every bar and space a whole number of modules of
    // ^BY's width, a start code, the stop pattern, 11 modules per symbol.
    void code128Modulos_data()
    {
        QTest::addColumn<int>("modulo");
        QTest::addColumn<QByteArray>("dados");
        QTest::newRow("^BY2 digits") << 2 << QByteArray("000000101");
        QTest::newRow("^BY3 text") << 3 << QByteArray("ABC-123");
        QTest::newRow("^BY1") << 1 << QByteArray("1234567890");
    }
    void code128Modulos()
    {
        QFETCH(int, modulo);
        QFETCH(QByteArray, dados);
        const QImage img = imagemUnica("^XA^PW900^LL200^FO20,20^BY" + QByteArray::number(modulo) + "^BCN,60,N^FD" + dados + "^FS^XZ");
        const QList<int> r = corridas(img, 50);
        QVERIFY(r.size() > 13);
        QList<int> modulos;
        for (const int w : r) {
            QCOMPARE(w % modulo, 0);
            QVERIFY(w / modulo >= 1 && w / modulo <= 4);
            modulos << w / modulo;
        }
        const QList<QList<int>> inicios{{2, 1, 1, 4, 1, 2}, {2, 1, 1, 2, 1, 4}, {2, 1, 1, 2, 3, 2}};
        QVERIFY(inicios.contains(modulos.mid(0, 6)));
        QCOMPARE(modulos.mid(modulos.size() - 7), (QList<int>{2, 3, 3, 1, 1, 1, 2}));
        int total = 0;
        for (const int m : modulos)
            total += m;
        QCOMPARE((total - 13) % 11, 0);
        QCOMPARE(areaTinta(img).left(), 20);
        QCOMPARE(areaTinta(img).height(), 60); // no interpretation line
        // ^FT puts the bars' bottom on y.
        const QImage ft = imagemUnica("^XA^PW900^LL200^FT20,150^BY2^BCN,60,N^FD" + dados + "^FS^XZ");
        QCOMPARE(areaTinta(ft).bottom(), 149);
    }

    // Mode N without a start code is subset B, as the printer does: 11 modules a digit. The
    // automatic mode and ">;" let digit pairs share a symbol (subset C).
    void code128Subconjunto_data()
    {
        QTest::addColumn<QByteArray>("bc");
        QTest::addColumn<QByteArray>("dados");
        QTest::addColumn<int>("modulos");
        QTest::addColumn<QString>("legivel");
        QTest::newRow("mode N: B") << QByteArray("^BCN,40,Y") << QByteArray("000000101") << 11 + 9 * 11 + 11 + 13 << "000000101";
        QTest::newRow("mode N, >: start B") << QByteArray("^BCN,40,Y") << QByteArray(">:12") << 11 + 2 * 11 + 11 + 13 << "12";
        QTest::newRow("mode N, >; start C") << QByteArray("^BCN,40,Y") << QByteArray(">;123456") << 11 + 3 * 11 + 11 + 13 << "123456";
        QTest::newRow("mode A: C for digits") << QByteArray("^BCN,40,Y,N,N,A") << QByteArray("123456") << 11 + 3 * 11 + 11 + 13 << "123456";
    }
    void code128Subconjunto()
    {
        QFETCH(QByteArray, bc);
        QFETCH(QByteArray, dados);
        QFETCH(int, modulos);
        const std::vector<EtiquetaZplLida> e = LeEtiquetasZpl("^XA^PW900^LL200^FO20,20^BY2" + bc + "^FD" + dados + "^FS^XZ");
        const QImage img = ImagemEtiquetaZpl(e.front(), 203, nullptr);
        const QList<int> r = corridas(img, 40);
        int total = 0;
        for (const int w : r)
            total += w / 2;
        QCOMPARE(total, modulos);
        QTEST(CodificaSimbolo(e.front().elementos.front().codigo, e.front().elementos.front().texto).texto, "legivel");
    }

    void simbolosModulos_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("largura"); // inked width in dots
        QTest::newRow("EAN-13: 95 modules") << QByteArray("^BY2^BEN,60,N^FD590123412345") << 203 << 190;
        QTest::newRow("EAN-13 given its check digit") << QByteArray("^BY3^BEN,60,N^FD5901234123457") << 203 << 285;
        QTest::newRow("QR version 1: 21 modules") << QByteArray("^BQN,2,4^FDQA,1") << 203 << 84;
        QTest::newRow("QR magnification from 203 dpi") << QByteArray("^BQN,2^FDQA,1") << 203 << 42;
        QTest::newRow("QR magnification from 600 dpi") << QByteArray("^BQN,2^FDQA,1") << 600 << 126;
        QTest::newRow("Data Matrix 10x10") << QByteArray("^BXN,5,200^FDABC") << 203 << 50;
        QTest::newRow("Code 39: 13 modules a character") << QByteArray("^BY1^B3N,N,40,N^FDA") << 203 << -1;
    }
    void simbolosModulos()
    {
        QFETCH(QByteArray, zpl);
        QFETCH(int, dpi);
        QFETCH(int, largura);
        QStringList problemas;
        const QImage img = imagemUnica("^XA^PW900^LL400^FO20,20" + zpl + "^FS^XZ", dpi, &problemas);
        QCOMPARE(problemas, QStringList());
        const QRect a = areaTinta(img);
        QCOMPARE(a.left(), 20);
        QCOMPARE(a.top(), 20);
        if (largura > 0) {
            QCOMPARE(a.width(), largura);
        } else {
            // "*A*" with narrow gaps: 3 characters of 12 modules plus 2 gaps (wide = 2 or 3 narrow).
            QVERIFY(a.width() >= 3 * 12 + 2 - 1);
        }
    }

    // Data a symbology refuses is reported, not dropped and not drawn as text.
    void codigoRecusadoListado()
    {
        const PreviaEtiqueta p = MontaPreviaEtiqueta("^XA^PW300^LL100^FO10,10^BEN,50^FDABC^FS^PQ3^XZ", 203);
        QCOMPARE(p.problemas.size(), 1);
        QVERIFY(p.problemas.first().contains(QStringLiteral("posição 15")));
        QCOMPARE(p.naoDesenhados, QStringList{QStringLiteral("^PQ3 na posição 39")});
        QVERIFY(areaTinta(p.paginas.front()).isNull());
    }

    void tamanhoDaEtiqueta()
    {
        QCOMPARE(imagemUnica("^XA^PW406^LL203^FO10,10^FDa^FS^XZ").size(), QSize(406, 203));
        // Without ^PW/^LL: what the fields cover and a margin.
        const QImage img = imagemUnica("^XA^FO10,10^GB300,100,2^FS^XZ");
        QCOMPARE(img.size(), QSize(310 + 12, 110 + 12));
        // Three labels in one text: three pictures.
        QCOMPARE(int(MontaPreviaEtiqueta("^XA^FDa^FS^XZ^XA^FDb^FS^XZ^XA^FDc^FS^XZ", 203).paginas.size()), 3);
    }

    // Out-of-range numbers and odd text: bounded pictures, no crash.
    void entradasExtremas_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::newRow("huge label") << QByteArray("^XA^PW99999^LL99999^FO1,1^FDa^FS^XZ");
        QTest::newRow("position past int range") << QByteArray("^XA^LH32000,32000^FO2147483647,99999999999^FDa^FS^XZ");
        QTest::newRow("huge font") << QByteArray("^XA^PW400^LL400^FO1,1^A0N,99999,99999^FDa^FS^XZ");
        QTest::newRow("huge module") << QByteArray("^XA^PW400^LL400^FO1,1^BY99^BXN,99999^FDa^FS^BQN,2,99^FDQA,a^FS^XZ");
        QTest::newRow("negative sizes") << QByteArray("^XA^FO-5,-5^GB-10,-10,-3^FS^FB-1,-1,-1^FDa^FS^XZ");
        QTest::newRow("only carets") << QByteArray("^^^^~~~^");
        QTest::newRow("a very long text line") << QByteArray(200000, 'x');
    }
    void entradasExtremas()
    {
        QFETCH(QByteArray, zpl);
        const PreviaEtiqueta p = MontaPreviaEtiqueta(zpl, 600);
        for (const QImage& i : p.paginas)
            QVERIFY(i.width() <= 4096 && i.height() <= 8192);
    }

    // Commands cut and mixed at random (seeded): every run gives pictures, none crashes.
    void zplAleatorio()
    {
        const QList<QByteArray> pecas{"^XA", "^XZ", "^FO10,20", "^FT5,60", "^A0N,30,30", "^ADR", "^CF0,20", "^FB200,2,0,J",
                                      "^GB100,50,3,W,4", "^FR", "^LRY", "^FH", "^FH\\", "^CI28", "^LH5,5", "^BY3",
                                      "^BCN,50,Y,Y", "^BEN,40", "^B3N,Y,40", "^BQN,2,3", "^BXN,4", "^FDQA,abc", "^FD_C3_A7",
                                      "^FD123456789012", "^FS", "^PQ2", "~SD20", ",", "\\&", "\xc3", "_", "^FW"};
        QRandomGenerator aleatorio(1717);
        for (int n = 0; n < 200; ++n) {
            QByteArray zpl;
            const int partes = int(aleatorio.bounded(1, 25));
            for (int i = 0; i < partes; ++i)
                zpl += pecas.at(int(aleatorio.bounded(pecas.size())));
            const PreviaEtiqueta p = MontaPreviaEtiqueta(zpl, 203);
            QVERIFY2(!p.paginas.empty(), zpl.constData());
        }
    }

    void rotacao()
    {
        // R: reads downwards, the field's box (taller than wide) starts at ^FO.
        const QRect r = areaTinta(imagemUnica("^XA^PW400^LL400^FO50,60^A0R,40,40^FDHEHEH^FS^XZ"));
        QVERIFY(r.height() > 2 * r.width());
        QVERIFY(qAbs(r.left() - 50) <= 10 && qAbs(r.top() - 60) <= 6);
        const QRect i = areaTinta(imagemUnica("^XA^PW400^LL400^FO50,60^A0I,40,40^FDHEHEH^FS^XZ"));
        QVERIFY(i.width() > 2 * i.height());
        QVERIFY(qAbs(i.left() - 50) <= 6 && qAbs(i.top() - 60) <= 10);
    }
};

QTEST_MAIN(tst_PreviaEtiqueta)
#include "tst_previaetiqueta.moc"
