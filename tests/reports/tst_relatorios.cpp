// The report framework: layout into pages, group bands, the print form's guard, the preview
// window, PDF and spreadsheet exports, the export dialog and the inconsistency report.
#include "ModalDriver.h"
#include "FormsFixture.h"
#include "LeituraArquivos.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DbRoutines.h"
#include "db/Formatting.h"
#include "db/Query.h"
#include "forms/Guard.h"
#include "forms/RelatorioGrupos.h"
#include "forms/TF_Preview.h"
#include "forms/TF_Print_Form5.h"
#include "forms/TF_ProcessarContabilizacaoInconsistencia.h"
#include "forms/TF_RelatorioExportar.h"
#include "forms/VisorRelatorio.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Rel;

namespace {
// A report of n lines of 10 mm under a title, a page header and a page footer.
Documento documentoTeste(int linhas)
{
    Documento d;
    d.titulo = QStringLiteral("Teste");
    // All bands span the usable width, which is the page width less its margins.
    const double w = d.larguraUtil();
    d.cabecalho = Banda(QStringLiteral("Titulo"));
    d.cabecalho.texto(QRectF(0, 0, w, 20 * Mm), QStringLiteral("Relatório de Teste"), fonte(14, true));
    d.cabecalhoPagina = Banda(QStringLiteral("CabecalhoPagina"));
    d.cabecalhoPagina.texto(QRectF(0, 0, w, 8 * Mm), QStringLiteral("Colunas"));
    // The footer is built per page from the page number and the page total, so its text is known
    // only once pagination has counted the pages.
    d.rodapePagina = [w](int p, int t) {
        Banda b(QStringLiteral("Rodape"));
        b.texto(QRectF(0, 0, w, 6 * Mm), QStringLiteral("Página %1 de %2").arg(p).arg(t));
        return b;
    };
    // Each detail band is given an explicit height of 10 mm, so paging depends only on the number
    // of lines.
    for (int i = 1; i <= linhas; ++i) {
        Banda b(QStringLiteral("Detalhe"), 10 * Mm);
        b.texto(QRectF(0, 0, w, 10 * Mm), QStringLiteral("Linha %1").arg(i));
        d.corpo << b;
    }
    return d;
}

// A print screen whose "Visualiza" counts its runs, can be told to fail once, and previews.
class RelatorioTeste : public TF_Print_Form5 {
public:
    // The handler counts every run, including failed ones. When falhar is set it clears the flag
    // before throwing, so only the next run fails. Otherwise it previews 120 lines.
    RelatorioTeste()
    {
        EventoVisualizaFilho = [this](QObject*) {
            ++execucoes;
            if (falhar) {
                falhar = false;
                throw ModuleError(QStringLiteral("falhou"));
            }
            Preview([] { return documentoTeste(120); });
        };
    }
    int execucoes = 0;
    bool falhar = false;
};

// Swaps in a Guard handler that collects described errors and restores the previous handler on
// destruction, so that errors in one test do not reach the global handler.
class GuardaErros {
public:
    GuardaErros()
    {
        m_anterior = Guard::setHandler([this](std::exception_ptr e) { erros << Guard::describe(e); });
    }
    ~GuardaErros() { Guard::setHandler(m_anterior); }
    QStringList erros;

private:
    Guard::Handler m_anterior;
};
}

class TstRelatorios : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Database> m_main;
    QTemporaryDir m_dir;

    // Paths inside the temporary directory, which is removed along with the test object.
    QString arquivo(const QString& nome) const { return m_dir.filePath(nome); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = std::make_unique<TestDatabase>();
        m_main = m_db->openMain();
        m_db->exec(FormsFixtureSql);
    }
    void cleanupTestCase()
    {
        m_main.reset();
        m_db.reset();
    }

    // Every band lies between the page's header and footer; the title only on page 1; the
    // footer counts the pages.
    void paginacao()
    {
        // 60 lines of 10 mm under a title and headers must need at least three pages.
        Documento d = documentoTeste(60);
        d.paginar();
        QVERIFY(d.totalPaginas() >= 3);
        // The bottom limit for detail bands is the page height less the bottom margin and the 6 mm
        // footer. A tolerance of 0.01 absorbs floating-point rounding.
        const double base = d.pagina().height() - d.margens.bottom() - 6 * Mm;
        int linhas = 0;
        for (int p = 0; p < d.totalPaginas(); ++p) {
            const auto& bandas = d.paginas()[p].bandas;
            // Page 1 opens with the title band and every later page opens with the page header.
            QCOMPARE(bandas.first().banda.nome, p == 0 ? QStringLiteral("Titulo") : QStringLiteral("CabecalhoPagina"));
            QCOMPARE(bandas.last().banda.textos(), QStringList{QStringLiteral("Página %1 de %2").arg(p + 1).arg(d.totalPaginas())});
            for (const Colocada& c : bandas) {
                if (c.banda.nome != QLatin1String("Detalhe"))
                    continue;
                ++linhas;
                QVERIFY2(c.y + c.banda.altura <= base + 0.01, qPrintable(c.banda.textos().join(u' ')));
            }
        }
        // Each of the 60 lines must be placed exactly once, with none lost or repeated across page
        // breaks.
        QCOMPARE(linhas, 60);
        const QStringList textos = d.textos();
        QCOMPARE(textos.count(QStringLiteral("Relatório de Teste")), 1);
        QCOMPARE(textos.count(QStringLiteral("Colunas")), d.totalPaginas());
    }

    // A memo grows its band to hold its lines.
    void memoCresce()
    {
        // The short text fits the 4 mm it was given and keeps that height. Two hundred repetitions
        // wrap onto many lines and push the band past ten times that height.
        Banda curta, longa;
        curta.memo(QRectF(0, 0, 100 * Mm, 4 * Mm), QStringLiteral("12.000 -"));
        longa.memo(QRectF(0, 0, 100 * Mm, 4 * Mm), QStringLiteral(" 12.000 -").repeated(200));
        QCOMPARE(curta.altura, 4 * Mm);
        QVERIFY(longa.altura > 10 * curta.altura);
    }

    // Group headers and footers around their rows, footers seeing the group's rows, inner
    // groups breaking with the outer; a kept-together group that does not fit starts a page.
    void gruposEPaginas()
    {
        Query q;
        // The rows in order are (g1,s1,10), (g1,s1,11), (g1,s2,12) and (g2,s2,13), with indexes 0
        // to 3.
        q.setSql(QStringLiteral("select g, s, n from (values (1, 1, 10), (1, 1, 11), (1, 2, 12), (2, 2, 13)) v(g, s, n) order by n"));
        q.open();
        QStringList ordem;
        auto faixa = [&](const QString& nome) {
            // Each band records its name, the current row's n and the row range [de-ate] of its
            // group. Footers are built on the group's last row, as in RS11[0-1].
            return [&ordem, nome](Query& q, const Faixa& l) {
                ordem << QStringLiteral("%1%2[%3-%4]").arg(nome).arg(q.field(QStringLiteral("n")).asInteger()).arg(l.de).arg(l.ate);
                return Banda(nome, 100 * Mm);
            };
        };
        Definicao def;
        // Only g passes true as its fourth member; s leaves it at its default.
        Grupo g{QStringLiteral("g"), faixa(QStringLiteral("CG")), faixa(QStringLiteral("RG")), true};
        Grupo s{QStringLiteral("s"), faixa(QStringLiteral("CS")), faixa(QStringLiteral("RS"))};
        def.grupos = {g, s};
        def.detalhe = faixa(QStringLiteral("D"));
        def.sumario = faixa(QStringLiteral("T"));
        Documento d;
        MontaCorpo(d, q, def);
        // Row 13 keeps s = 2 yet gets a new CS13 because the outer group g changed. The sumario T
        // sees all rows, 0 to 3.
        QCOMPARE(ordem, (QStringList{"CG10[0-2]", "CS10[0-1]", "D10[0-0]", "D11[1-1]", "RS11[0-1]", "CS12[2-2]",
                                     "D12[2-2]", "RS12[2-2]", "RG12[0-2]", "CG13[3-3]", "CS13[3-3]", "D13[3-3]",
                                     "RS13[3-3]", "RG13[3-3]", "T13[0-3]"}));
        // Keeping group 2 (five bands of 100 mm) together is impossible, but its header is not
        // left alone at the foot of a page.
        for (Banda& b : d.corpo)
            b.altura = 40 * Mm;
        // At 40 mm, group 2's five bands take 200 mm. Pagination must still not end a page with a
        // group header.
        d.paginar();
        for (const Pagina& p : d.paginas())
            QVERIFY(p.bandas.last().banda.nome != QLatin1String("CG") && p.bandas.last().banda.nome != QLatin1String("CS"));
        // Small enough to keep together: group 2 starts a page of its own.
        for (Banda& b : d.corpo)
            b.altura = 25 * Mm;
        // At 25 mm, group 2 takes 125 mm and moves whole to page 2, while group 1's nine bands
        // stay on page 1.
        d.paginar();
        QCOMPARE(d.totalPaginas(), 2);
        QCOMPARE(d.paginas()[1].bandas.first().banda.nome, QStringLiteral("CG"));
    }

    void duasClicadasUmaVisualizacao()
    {
        // Inside the modal preview, the repeated Visualiza click and the Imprime click must both
        // be ignored. One preview and one run prove this, and BotaoClicado is clear again once the
        // preview returns.
        RelatorioTeste f;
        ModalDriver driver;
        driver.then([&](QWidget*) {
            f.B_Visualiza->click(); // while the first is still running
            f.B_Imprime->click();   // no handler of its own: nothing either
        });
        f.B_Visualiza->click();
        QCOMPARE(driver.shown, QStringList{QStringLiteral("TF_Preview")});
        QCOMPARE(f.execucoes, 1);
        QVERIFY(!f.BotaoClicado);
    }

    void handlerQueFalhaLiberaOBotao()
    {
        // The ModuleError thrown by the first run reaches Guard's handler as "falhou". Because
        // BotaoClicado is cleared after the failure, the second click runs again: two runs but
        // only one preview.
        RelatorioTeste f;
        GuardaErros guarda;
        ModalDriver driver;
        f.falhar = true;
        f.B_Visualiza->click();
        QCOMPARE(guarda.erros, QStringList{QStringLiteral("falhou")});
        QVERIFY(!f.BotaoClicado);
        f.B_Visualiza->click();
        QCOMPARE(f.execucoes, 2);
        QCOMPARE(driver.shown, QStringList{QStringLiteral("TF_Preview")});
    }

    // The preview produces the report when its page edit takes the focus, moves through
    // pages with the keys and buttons, zooms, shows its status and closes with Esc.
    void visualizacao()
    {
        TF_Print_Form5 f;
        ModalDriver driver;
        bool percorreu = false;
        driver.then([&](QWidget* w) {
            auto* p = static_cast<TF_Preview*>(w);
            // The window must be active before keys are sent. Executed is set asynchronously,
            // hence the polling wait.
            QVERIFY(QTest::qWaitForWindowActive(p));
            QTRY_VERIFY(p->Executed);
            QCOMPARE(p->windowTitle(), QStringLiteral("Visualização"));
            VisorRelatorio* v = p->ppViewer1;
            const int total = v->totalPaginas();
            QVERIFY(total >= 3);
            QCOMPARE(p->cmbZoom->currentText(), QStringLiteral("Largura da Página"));
            QCOMPARE(p->L_Status->text(), QStringLiteral("Página 1 de %1").arg(total));

            // Page Down scrolls, and at the bottom turns to the next page's top.
            for (int i = 0; i < 500 && v->pagina() == 1; ++i)
                QTest::keyClick(p->NumEdit1, Qt::Key_PageDown);
            QCOMPARE(v->pagina(), 2);
            QVERIFY(v->noTopo());
            QCOMPARE(p->NumEdit1->value(), 2);
            QTest::keyClick(p->NumEdit1, Qt::Key_PageUp);
            QCOMPARE(v->pagina(), 1);
            QTest::keyClick(p->NumEdit1, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(v->pagina(), total);
            // Extra Page Down presses on the last page leave the viewer at its end and do not go
            // past the last page.
            for (int i = 0; i < 500; ++i)
                QTest::keyClick(p->NumEdit1, Qt::Key_PageDown);
            QCOMPARE(v->pagina(), total);
            QVERIFY(v->noFim());
            QTest::keyClick(p->NumEdit1, Qt::Key_Home);
            QVERIFY(v->noTopo());
            QTest::keyClick(p->NumEdit1, Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(v->pagina(), 1);
            // SpeedButton6 jumps to the last page and SpeedButton4 steps back one, and the status
            // label follows.
            p->SpeedButton6->click();
            QCOMPARE(v->pagina(), total);
            p->SpeedButton4->click();
            QCOMPARE(v->pagina(), total - 1);
            QCOMPARE(p->L_Status->text(), QStringLiteral("Página %1 de %2").arg(total - 1).arg(total));

            // A page beyond the last: the viewer stays within the report, no message.
            p->NumEdit1->selectAll();
            // Typing 99 then Return asks for a page beyond the report; the viewer must stay within
            // 1 to total.
            QTest::keyClicks(p->NumEdit1, QStringLiteral("99"));
            QTest::keyClick(p->NumEdit1, Qt::Key_Return);
            QVERIFY(v->pagina() >= 1 && v->pagina() <= total);

            QStringList itens;
            for (int i = 0; i < p->cmbZoom->count(); ++i)
                itens << p->cmbZoom->itemText(i);
            QCOMPARE(itens, (QStringList{"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%",
                                         "75%", "100%", "150%"}));
            // Item 1 is "Página Inteira". After a zoom change the focus goes back to the page
            // edit.
            emit p->cmbZoom->activated(1);
            QCOMPARE(v->zoom(), VisorRelatorio::Zoom::PaginaInteira);
            QCOMPARE(p->focusWidget(), p->NumEdit1);
            // Item 2, "Tamanho Normal", is a 100 percent zoom, and item 3 sets 10 percent.
            emit p->cmbZoom->activated(2);
            QCOMPARE(v->zoom(), VisorRelatorio::Zoom::Percentual);
            QCOMPARE(v->percentual(), 100);
            emit p->cmbZoom->activated(3);
            QCOMPARE(v->percentual(), 10);

            // Ctrl+Z moves the focus to the zoom box and Ctrl+G returns it to the page edit.
            QTest::keyClick(p->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(p->focusWidget(), p->cmbZoom);
            QTest::keyClick(p->cmbZoom, Qt::Key_G, Qt::ControlModifier);
            QCOMPARE(p->focusWidget(), p->NumEdit1);
            percorreu = true;
            QTest::keyClick(p->NumEdit1, Qt::Key_Escape);
            QVERIFY(!p->isVisible());
        });
        ScopedScriptedMessages msgs;
        // Preview is called on the plain form with no handler, and nothing is left open and no
        // message is shown once Esc closes it.
        f.Preview([] { return documentoTeste(60); });
        QVERIFY(percorreu);
        QCOMPARE(driver.leftOpen, 0);
        QVERIFY(msgs->shown.isEmpty());
    }

    // Over an existing file: No keeps it untouched and says nothing more; Yes writes the PDF.
    void pdfSobreArquivoExistente()
    {
        // The file holds known bytes, so an untouched file can be recognised after the No answer.
        const QString caminho = arquivo(QStringLiteral("existente.pdf"));
        {
            QFile a(caminho);
            QVERIFY(a.open(QIODevice::WriteOnly));
            a.write("antigo");
        }
        TF_Print_Form5 f;
        ScopedScriptedMessages msgs;
        msgs->answers = {MessageService::Answer::No};
        f.exportar_pdf([] { return documentoTeste(5); }, caminho);
        QCOMPARE(msgs->texts(), QStringList{"O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"});
        QCOMPARE(msgs->shown.first().kind, MessageService::Kind::Warning);
        QFile a(caminho);
        QVERIFY(a.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), QByteArray("antigo"));
        a.close();

        // The recorded messages are cleared so that lastText checks only the second export.
        msgs->clear();
        msgs->answers = {MessageService::Answer::Yes};
        f.exportar_pdf([] { return documentoTeste(5); }, caminho);
        QCOMPARE(msgs->lastText(), QStringLiteral("Relatório exportado com sucesso"));
        const QString texto = textoPdf(caminho);
        QVERIFY2(texto.contains(QStringLiteral("Relatório de Teste")) && texto.contains(QStringLiteral("Linha 5"))
                     && texto.contains(QStringLiteral("Página 1 de 1")),
                 qPrintable(texto));
    }

    // Numbers as numbers, integers as integers, dates as dates, the rest as text, under the
    // display names; No to the question opens nothing.
    void planilha()
    {
        Query q;
        // The second row holds nulls for both date columns, so empty cells are checked as well.
        q.setSql(QStringLiteral("select 1234.5::numeric(15,3) peso, 42::bigint pecas, date '2024-03-05' data,\n"
                                "       timestamp '2024-03-05 08:07:09' movimento, 'Picanha, \"A\"'::text produto,\n"
                                "       '007'::varchar codigo\n"
                                "union all select 0.25, 7, null, null, 'Alcatra', '010'"));
        q.open();
        const QString caminho = arquivo(QStringLiteral("planilha.xlsx"));
        TF_Print_Form5 f;
        ScopedScriptedMessages msgs;
        msgs->answers = {MessageService::Answer::No};
        // The mapping key PESO is upper case while the column is peso, and the header still
        // becomes "Peso (Kg)", so the match ignores case. Unmapped columns keep their names.
        f.exportar_excel2(q, caminho, {{QStringLiteral("PESO"), QStringLiteral("Peso (Kg)")}});
        QCOMPARE(msgs->texts(), QStringList{"Exportação concluída! \r\nDeseja visualizar a planilha?"});
        QCOMPARE(msgs->shown.first().caption, QStringLiteral(".:: Processo Concluído ::."));

        // xlsx2csv renders date cells with the given format. The timestamp therefore also shows
        // only its date.
        const QString csv = executa(QStringLiteral("xlsx2csv"), {QStringLiteral("-f"), QStringLiteral("%d/%m/%Y"), caminho});
        QCOMPARE(csv.split(QStringLiteral("\n"), Qt::SkipEmptyParts),
                 (QStringList{"Peso (Kg),pecas,data,movimento,produto,codigo",
                              "1234.5,42,05/03/2024,05/03/2024,\"Picanha, \"\"A\"\"\",007", "0.25,7,,,Alcatra,010"}));
        const QString xml = QString::fromUtf8(membroZip(caminho, QStringLiteral("xl/worksheets/sheet1.xml")));
        // Numeric cells carry no string type; text cells do, "007" included.
        QVERIFY2(QRegularExpression(QStringLiteral("<c r=\"A2\"( s=\"\\d+\")?><v>1234.5</v>")).match(xml).hasMatch(), qPrintable(xml));
        QVERIFY(QRegularExpression(QStringLiteral("<c r=\"B2\"( s=\"\\d+\")?><v>42</v>")).match(xml).hasMatch());
        // Spreadsheet dates are day counts from 30/12/1899, so the date cell must hold that count
        // rather than text.
        const int serial = QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5));
        QVERIFY(QRegularExpression(QStringLiteral("<c r=\"C2\" s=\"\\d+\"><v>%1</v>").arg(serial)).match(xml).hasMatch());
        // "007" must be a string cell so that its leading zeros survive.
        QVERIFY(QRegularExpression(QStringLiteral("<c r=\"F2\"[^>]* t=\"s\"")).match(xml).hasMatch());
        const QString livro = QString::fromUtf8(membroZip(caminho, QStringLiteral("xl/workbook.xml")));
        QVERIFY(livro.contains(QStringLiteral("name=\"Relatório\"")));
    }

    void planilhaQueFalha()
    {
        Query q;
        q.setSql(QStringLiteral("select 1 um"));
        q.open();
        TF_Print_Form5 f;
        ScopedScriptedMessages msgs;
        // The path lies under directories that do not exist, so writing fails and the
        // informational message about the office suite is shown.
        f.exportar_excel2(q, arquivo(QStringLiteral("nao/existe/planilha.xlsx")));
        QCOMPARE(msgs->texts(), QStringList{"Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."});
        QCOMPARE(msgs->shown.first().kind, MessageService::Kind::Information);
    }

    // The export dialog: Excel first, an empty path refused with the focus back on it, PDF to
    // the path plus ".pdf".
    void dialogoExportar()
    {
        Query q;
        q.setSql(QStringLiteral("select 1 um"));
        q.open();
        TF_Print_Form5 f;
        ScopedScriptedMessages msgs;
        ModalDriver driver;
        // The path has no extension; the PDF export must append ".pdf" to it.
        const QString base = arquivo(QStringLiteral("exportado"));
        driver.then([&](QWidget* w) {
            auto* d = static_cast<TF_RelatorioExportar*>(w);
            QCOMPARE(d->windowTitle(), QStringLiteral("Exportar"));
            QCOMPARE(d->B_Localiza->text(), QStringLiteral("&Salvar"));
            QCOMPARE(d->cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
            // An empty path must be refused with a message, and the focus must return to the path
            // field.
            d->B_Localiza->click();
            QCOMPARE(msgs->texts(), QStringList{"Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"});
            QCOMPARE(d->focusWidget(), d->caminho);
            d->caminho->setText(base);
            d->cxComboFormaExportar->setCurrentText(QStringLiteral("PDF"));
            d->B_Localiza->click();
            // B_Sair closes the dialog so that exportar_relatorio can return.
            d->B_Sair->click();
        });
        f.exportar_relatorio(&q, [] { return documentoTeste(3); }, 1);
        QCOMPARE(driver.shown, QStringList{QStringLiteral("TF_RelatorioExportar")});
        QCOMPARE(msgs->lastText(), QStringLiteral("Relatório exportado com sucesso"));
        QVERIFY(textoPdf(base + QStringLiteral(".pdf")).contains(QStringLiteral("Linha 3")));
    }

    // The inconsistency report carries the company and the period of today on the server.
    void relatorioInconsistencias()
    {
        // The upsert lets the test run whether or not the company row already exists. a_gravar = 3
        // sets up the three rows expected below.
        m_db->exec("insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Frigorífico Teste')"
                   " on conflict (codigo_empresa) do update set razao_social = excluded.razao_social;"
                   "update forms_teste.contabil set a_gravar = 3;");
        // recorded by this session: the list holds only the session's own inconsistencies
        Query grava;
        // Recorded by this connection, so the report's session-scoped list contains these rows.
        grava.setSql(QStringLiteral("select korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia()"));
        grava.execSql();
        TF_ProcessarContabilizacaoInconsistencia f;
        QCOMPARE(f.B_Imprime->text(), QStringLiteral("&Imprime"));
        QCOMPARE(f.reabre(), 3);
        // The period is taken from the server's date, formatted as the report formats it, so the
        // test does not depend on the client's clock.
        const QString hoje = DateToStr(DataHoraServidor().date());
        Documento d = f.Relatorio();
        d.paginar();
        const QString caminho = arquivo(QStringLiteral("inconsistencias.pdf"));
        d.gravaPdf(caminho);
        const QString texto = textoPdf(caminho);
        // The company name appears upper-cased in the report.
        QVERIFY2(texto.contains(QStringLiteral("FRIGORÍFICO TESTE")) && texto.contains(hoje + QStringLiteral(" a ") + hoje)
                     && texto.contains(QStringLiteral("Conta sem plano 3")) && texto.contains(QStringLiteral("Total: 3")),
                 qPrintable(texto));
    }
};

// Builds a test executable that runs every private slot of the class in turn.
QTEST_MAIN(TstRelatorios)
#include "tst_relatorios.moc"
