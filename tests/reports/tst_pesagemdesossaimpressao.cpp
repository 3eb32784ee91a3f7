// The production entry report against a small order on the real database: empty results,
// the quality break, the guard, tares, the logo, PDF output and printing to a PDF printer.
#include "ModalDriver.h"
#include "LeituraArquivos.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "forms/TF_Preview.h"
#include "production_list/TF_PesagemDesossaImpressao.h"

#include <QBuffer>
#include <QCheckBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
// Order 900 of 05/03/2024: two species, two products, two qualities (one weighing without).
// Picanha of Bovino / Padrão has two weighings with different tares; Alcatra has no tares.
const char* Fixture = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Frigorífico Teste');
insert into korva_pcp.procedencia (id_procedencia, descricao) values (1, 'Abate Próprio');
insert into korva_pec.especie_gado (id_especie_gado, descricao_especie_gado) values (1, 'Bovino'), (2, 'Bubalino');
insert into korva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao_qualidade_carcaca) values (1, 'Padrão'), (2, 'Especial');
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao) values (101, '10101', 'Picanha'), (102, '10102', 'Alcatra');
insert into korva_pcp.ordem_producao (id_ordem_producao, id_procedencia, codigo_empresa, data, quantidade, situacao, placa,
                                      numero_certificado, sequencial_produto)
values (900, 1, 1, '2024-03-05', 1500, 'A', 'ABC1D23', 'CERT-900', 101),
       (901, 1, 1, '2024-03-05', 10, 'A', null, null, 101);
insert into korva_pec.pesagem_desossa (numero, id_ordem_producao, peso, sequencial_produto, id_especie_gado,
                                       id_qualidade_carcaca, tara_gancheira, tara_carretilha, tara_balancim) values
    (1, 900, 10.5,   101, 1, 1, 1.0, 0.5, null),
    (2, 900, 11.25,  101, 1, 1, 2.0, null, null),
    (3, 900, 1012.0, 101, 1, 2, null, null, null),
    (4, 900, 5,      102, 1, 1, null, null, null),
    (5, 900, 6,      102, 1, 1, null, null, null),
    (6, 900, 7,      102, 1, 1, null, null, null),
    (7, 900, 20,     101, 2, null, 0.25, 0.25, 0.25);
)SQL";

const QDate Dia(2024, 3, 5);

// Builds the print screen with company 1, the given order and date, all set before any report is
// opened; the defaults select order 900 on the fixture's day, so every weighing of the order is
// included.
std::unique_ptr<TF_PesagemDesossaImpressao> tela(qint64 ordem = 900, const QDate& dia = Dia)
{
    auto f = std::make_unique<TF_PesagemDesossaImpressao>();
    f->CodigoEmpresa = 1;
    f->OrdemProducao = ordem;
    f->DataDesossa = dia;
    return f;
}

// Sets the report type and the quality break exactly as a user would, then opens the queries; when
// abreRelatorio fails the result is an empty document. The builder that matches the chosen type
// makes the layout, and paginar places its bands on pages, which is what bandas() walks.
Rel::Documento relatorio(TF_PesagemDesossaImpressao& f, bool analitico, bool quebra)
{
    (analitico ? f.rbAnalitico : f.rbSintetico)->setChecked(true);
    f.ckBoxQuebra->setChecked(quebra);
    if (!f.abreRelatorio())
        return {};
    Rel::Documento d = analitico ? f.ppReportAnalitico() : f.ppReportSintetico();
    d.paginar();
    return d;
}

// The texts of the bands of one name, each band's texts joined by " | ".
QStringList bandas(const Rel::Documento& d, const QString& nome)
{
    // Collects matching bands in page order and then band order, so the expected lists in the
    // tests follow the report's group order.
    QStringList out;
    for (const Rel::Pagina& p : d.paginas())
        for (const Rel::Colocada& c : p.bandas)
            if (c.banda.nome == nome)
                out << c.banda.textos().join(QStringLiteral(" | "));
    return out;
}
}

// One database and one main connection serve every test in this class; m_dir receives the PDFs
// written by pdfEImpressora.
class TstPesagemDesossaImpressao : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Database> m_main;
    QTemporaryDir m_dir;

private slots:
    // The fixture is loaded once, after the main connection is open, and stays in place for all
    // tests.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = std::make_unique<TestDatabase>();
        m_main = m_db->openMain();
        m_db->exec(Fixture);
    }
    // The main connection is released before the database that opened it, the reverse of creation.
    void cleanupTestCase()
    {
        m_main.reset();
        m_db.reset();
    }

    // Order 900 has no weighings on the following day and order 901 has none at all. The "print"
    // row checks that B_Imprime stops at the same message as B_Visualiza.
    void nadaAImprimir_data()
    {
        QTest::addColumn<qint64>("ordem");
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<bool>("imprime");
        QTest::newRow("another date, preview") << qint64(900) << Dia.addDays(1) << false;
        QTest::newRow("no weighings, preview") << qint64(901) << Dia << false;
        QTest::newRow("no weighings, print") << qint64(901) << Dia << true;
    }
    // Both report types are clicked, so two identical messages are expected. An empty driver.shown
    // proves that neither a preview nor a print dialog was opened.
    void nadaAImprimir()
    {
        QFETCH(qint64, ordem);
        QFETCH(QDate, dia);
        QFETCH(bool, imprime);
        auto f = tela(ordem, dia);
        ScopedScriptedMessages msgs;
        ModalDriver driver;
        for (QRadioButton* tipo : {f->rbAnalitico, f->rbSintetico}) {
            tipo->setChecked(true);
            (imprime ? f->B_Imprime : f->B_Visualiza)->click();
        }
        QCOMPARE(msgs->texts(), QStringList(2, QStringLiteral("Não há nada a ser impresso!!!")));
        QVERIFY(driver.shown.isEmpty());
    }

    // One line per species/product/quality with the break, none without; the product and
    // species totals stay either way.
    void quebraPorQualidade_data()
    {
        QTest::addColumn<bool>("analitico");
        QTest::addColumn<bool>("quebra");
        QTest::addColumn<QStringList>("qualidades");
        QTest::addColumn<int>("detalhes");
        // Worked example: Picanha of Bovino in quality Padrão has weighings 1 and 2, which gives 2
        // pieces and 10.5 + 11.25 = 21.750 Kg. Weighing 7 has a null quality, so nothing follows
        // "Qualidade:". The analytic layout prints pieces with two decimals.
        QTest::newRow("analytic, break") << true << true
                                         << QStringList{"Subtotal   Qualidade: Padrão | 2.00 | Peças | 21.750 | Kg",
                                                        "Subtotal   Qualidade: Especial | 1.00 | Peças | 1,012.000 | Kg",
                                                        "Subtotal   Qualidade: Padrão | 3.00 | Peças | 18.000 | Kg",
                                                        "Subtotal   Qualidade:  | 1.00 | Peças | 20.000 | Kg"}
                                         << 4;
        // Without the break there is no quality footer, and one detail band is printed per species
        // and product: Bovino/Picanha, Bovino/Alcatra and Bubalino/Picanha.
        QTest::newRow("analytic, no break") << true << false << QStringList() << 3;
        // The synthetic layout prints the same groups as detail lines and shows pieces as whole
        // numbers.
        QTest::newRow("synthetic, break") << false << true
                                          << QStringList{"Qualidade: Padrão | 2 | Peças | 21.750 | Kg",
                                                         "Qualidade: Especial | 1 | Peças | 1,012.000 | Kg",
                                                         "Qualidade: Padrão | 3 | Peças | 18.000 | Kg",
                                                         "Qualidade:  | 1 | Peças | 20.000 | Kg"}
                                          << 4;
        // Without the break the synthetic layout prints no Detalhe band at all, only the totals.
        QTest::newRow("synthetic, no break") << false << false << QStringList() << 0;
    }
    void quebraPorQualidade()
    {
        QFETCH(bool, analitico);
        QFETCH(bool, quebra);
        QFETCH(QStringList, qualidades);
        QFETCH(int, detalhes);
        auto f = tela();
        const Rel::Documento d = relatorio(*f, analitico, quebra);
        // The per-quality rows are footers in the analytic layout and detail bands in the
        // synthetic one.
        QCOMPARE(bandas(d, analitico ? QStringLiteral("RodapeQualidade") : QStringLiteral("Detalhe")), qualidades);
        if (analitico)
            QCOMPARE(bandas(d, QStringLiteral("Detalhe")).size(), detalhes);
        // The three species/product pairs and the two species hold whether or not the break is on.
        QCOMPARE(bandas(d, QStringLiteral("RodapeProduto")).size(), 3);
        QCOMPARE(bandas(d, QStringLiteral("RodapeEspecie")).size(), 2);
    }

    // The memo lists each weight once, also when a product's weighings carry different tares;
    // the product total's average tare is zero with three decimals when there are none.
    void detalheETaraMedia()
    {
        auto f = tela();
        const Rel::Documento d = relatorio(*f, true, false);
        // With no break, the Picanha memo of Bovino holds both qualities' weights, 10.5, 11.25 and
        // 1012, each listed once.
        QCOMPARE(bandas(d, QStringLiteral("Detalhe")),
                 (QStringList{" 10.500 - 11.250 - 1,012.000 -", " 5.000 - 6.000 - 7.000 -", " 20.000 -"}));
        // Tare average for Picanha of Bovino: (1.0 + 0.5) + 2.0 + 0 = 3.5 over 3 pieces gives
        // 1.167. Alcatra has no tares and shows 0.000. Bubalino has 0.25 × 3 = 0.75 over 1 piece,
        // which gives 0.750.
        QCOMPARE(bandas(d, QStringLiteral("RodapeProduto")),
                 (QStringList{"Total do Produto:  | 3.00 | Peças | 1,033.75 | Kg | Tara Média | 1.167 | Kg",
                              "Total do Produto:  | 3.00 | Peças | 18.00 | Kg | Tara Média | 0.000 | Kg",
                              "Total do Produto:  | 1.00 | Peças | 20.00 | Kg | Tara Média | 0.750 | Kg"}));
        // 1033.75 + 18 + 20 = 1071.750 over the 7 weighings.
        QCOMPARE(bandas(d, QStringLiteral("Sumario")), QStringList{"Total Geral | 7.00 | Peças | 1,071.750 | Kg"});
        // The header's texts are split back into separate items so that their order and contents
        // can be checked individually.
        const QStringList cabecalho = bandas(d, QStringLiteral("Cabecalho")).value(0).split(QStringLiteral(" | "));
        QCOMPARE(cabecalho.mid(0, 3), (QStringList{"Resumo de Pesagem para Desossa - Analítico", "Ordem de Produção:", "900"}));
        QVERIFY(cabecalho.contains(QStringLiteral("05/03/2024")) && cabecalho.contains(QStringLiteral("CERT-900"))
                && cabecalho.contains(QStringLiteral("Abate Próprio")));
    }

    // A second Visualiza click made while the preview is modal must not open another preview.
    void duasClicadasUmaVisualizacao()
    {
        auto f = tela();
        ModalDriver driver;
        QStringList textos;
        // This runs while the preview is shown: it clicks again, captures the document's texts and
        // closes the window so that the first click can return.
        driver.then([&](QWidget* w) {
            f->B_Visualiza->click();
            textos = static_cast<TF_Preview*>(w)->documento().textos();
            w->close();
        });
        f->B_Visualiza->click();
        QCOMPARE(driver.shown, QStringList{QStringLiteral("TF_Preview")});
        QVERIFY(textos.contains(QStringLiteral("Total Geral")));
        // Both report queries are closed once the preview is gone.
        QVERIFY(!f->Q_Relatorio.isActive() && !f->Q_RelatorioSintetico.isActive());
    }

    // The company logo appears in the header when the company has one.
    void logotipo()
    {
        // The logo is built in memory and encoded as PNG, so the test needs no image file.
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::darkRed);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        logo.save(&b, "PNG");
        // Looks only at the first band of page 1 for an image item that holds a non-null image.
        auto temImagem = [](const Rel::Documento& d) {
            for (const Rel::Item& i : d.paginas().value(0).bandas.value(0).banda.itens)
                if (i.tipo == Rel::Item::Tipo::Imagem && !i.imagem.isNull())
                    return true;
            return false;
        };
        // The fixture gives company 1 no logo, so the header starts out without an image.
        QVERIFY(!temImagem(relatorio(*tela(), true, true)));
        // The PNG bytes are passed as hex through decode(). The synthetic layout is used here so
        // that both headers are covered. The logo is cleared afterwards so that later tests again
        // see a company without one.
        m_db->exec("update korva_fis.empresa set logotipo = decode('" + png.toHex() + "', 'hex') where codigo_empresa = 1");
        QVERIFY(temImagem(relatorio(*tela(), false, true)));
        m_db->exec("update korva_fis.empresa set logotipo = null");
    }

    // The analytic report exported to PDF holds the group totals; the synthetic one printed
    // through the print dialog to a PDF printer holds its own.
    void pdfEImpressora()
    {
        auto f = tela();
        ScopedScriptedMessages msgs;
        f->rbAnalitico->setChecked(true);
        // The queries must be open before exporting, because exportar_pdf receives only a builder
        // that reads them.
        QVERIFY(f->abreRelatorio());
        const QString pdf = m_dir.filePath(QStringLiteral("analitico.pdf"));
        f->exportar_pdf([&] { return f->ppReportAnalitico(); }, pdf);
        const QString texto = textoPdf(pdf);
        // These are lines as read back from the PDF's text, where a band's texts appear separated
        // by spaces.
        for (const char* linha : {"Resumo de Pesagem para Desossa - Analítico", "Espécie: Bovino", "Produto: 10102 Alcatra",
                                  "Total do Produto: 3.00 Peças 18.00 Kg Tara Média 0.000 Kg",
                                  "Total da Espécie: 6.00 Peças 1,051.75 Kg", "Total da Espécie: 1.00 Peças 20.00 Kg",
                                  "Total Geral 7.00 Peças 1,071.750 Kg", "Korva - Sistemas Corporativos", "Página 1 de 1"})
            QVERIFY2(texto.contains(QString::fromUtf8(linha)), qPrintable(QString::fromUtf8(linha) + QStringLiteral("\n") + texto));

        const QString impresso = m_dir.filePath(QStringLiteral("impresso.pdf"));
        // The driver acts as the user in the print dialog: it sends the printer's output to a PDF
        // file and accepts the dialog, so the printing path can be checked without a physical
        // printer.
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            auto* d = static_cast<QPrintDialog*>(w);
            d->printer()->setOutputFormat(QPrinter::PdfFormat);
            d->printer()->setOutputFileName(impresso);
            d->done(QDialog::Accepted);
        });
        // Switching to synthetic before B_Imprime means the printed file must hold the synthetic
        // totals. driver.shown proves that exactly one print dialog was opened.
        f->rbSintetico->setChecked(true);
        f->B_Imprime->click();
        QCOMPARE(driver.shown, QStringList{QStringLiteral("QPrintDialog")});
        const QString sintetico = textoPdf(impresso);
        // Synthetic totals show whole pieces and weights with three decimals, unlike the analytic
        // product totals.
        for (const char* linha : {"Resumo de Pesagem para Desossa - Sintético", "Total Produto: 3 Peças 1,033.750 Kg",
                                  "Total Espécie: 6 Peças 1,051.750 Kg", "Total Geral: 7 Peças 1,071.750 Kg"})
            QVERIFY2(sintetico.contains(QString::fromUtf8(linha)), qPrintable(QString::fromUtf8(linha) + QStringLiteral("\n") + sintetico));
    }
};

// Builds a test executable that runs every private slot of the class in turn.
QTEST_MAIN(TstPesagemDesossaImpressao)
#include "tst_pesagemdesossaimpressao.moc"
