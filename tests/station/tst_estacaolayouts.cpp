// The station's order layouts at opening (IN-clause key 33 and the graphics packages), the
// grouped-by-lot search behind btnOp and the product description of the product search, on
// the real database with the real forms offscreen.
#include "EstacaoFixture.h"
#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "forms/TF_PesquisaGlobal5.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {
// Destination 1 prints with layout 501; material 1 (every fixture product) with 502; the
// line's entry label is 503. Packages: 7 used by 501 and 502, 8 by 503, 9 by none.
const char* const Layouts = R"SQL(
insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo)
values (501, 'Destino', 1), (502, 'Material', 1), (503, 'Entrada', 1), (504, 'Outro', 1);
insert into korva_pcp.pacote_grf (id_pacote_grf, descricao) values (7, 'Logos'), (8, 'Selo SIF'), (9, 'Sem uso');
insert into korva_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) values (501, 7), (502, 7), (503, 8), (504, 9);
insert into korva_pec.destino_abate (id_destino_abate, sigla, descricao, layout_etiqueta, imprime_etiqueta)
values (1, 'MI', 'Mercado Interno', 501, 1);
insert into korva_ven.ordem_venda (id_ordem_venda, id_destino_abate) values (1, 1);
)SQL";

// Runs a query and returns its first column as integers in row order; no rows give an empty list.
QList<qint64> numeros(const char* sql)
{
    Query q;
    q.setSql(QString::fromUtf8(sql));
    q.open();
    QList<qint64> v;
    for (; !q.eof(); q.next())
        v << q.field(0).asInteger();
    return v;
}
}

class TstEstacaoLayouts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Database> m_main;
    ContextoEstacao m_ctx;

    // The second callback, given a new production-order id, rebuilds the context from the fixture
    // for that id and accepts the change.
    std::unique_ptr<TF_PesagemDesossaDetalhe> abre()
    {
        auto f = std::make_unique<TF_PesagemDesossaDetalhe>([this] { return m_ctx; },
                                                            [this](qint64 id) {
                                                                m_ctx = contextoFixture(id);
                                                                return true;
                                                            });
        f->setAttribute(Qt::WA_DontShowOnScreen);
        f->show();
        QCoreApplication::processEvents();
        return f;
    }

private slots:
    // Each test gets a fresh database with the fixture and the layouts, so rows a test adds never
    // reach the next one.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(EstacaoFixtureSql);
        m_db->exec(Layouts);
        m_main = m_db->openMain();
        m_ctx = contextoFixture();
    }
    void cleanup()
    {
        m_main.reset();
        m_db.reset();
    }

    // Expected key 33 rows: the destination's layout or 0 in its place, then the material's layout
    // when set, then the line's entry label when set. Packages come out once each: 501 and 502
    // both use package 7, which is listed once.
    void layoutsDaOrdem_data()
    {
        QTest::addColumn<bool>("destino");
        QTest::addColumn<bool>("materialPesado");
        QTest::addColumn<QVariant>("layoutLinha");
        QTest::addColumn<double>("fpLayout");
        QTest::addColumn<QList<qint64>>("chave33");
        QTest::addColumn<QList<qint64>>("pacotes");
        QTest::newRow("destination, weighed material and line: each layout, a shared package once")
            << true << true << QVariant(503) << 501.0 << QList<qint64>{501, 502, 503} << QList<qint64>{7, 8};
        QTest::newRow("no destination: its place holds 0, the line's package comes")
            << false << true << QVariant(503) << 0.0 << QList<qint64>{0, 502, 503} << QList<qint64>{7, 8};
        QTest::newRow("a line without an entry label adds nothing and opens")
            << true << false << QVariant() << 501.0 << QList<qint64>{501} << QList<qint64>{7};
        QTest::newRow("nothing configured: no package")
            << false << false << QVariant() << 0.0 << QList<qint64>{0} << QList<qint64>{};
    }
    // The key is rebuilt at every opening: rows left from before are gone.
    void layoutsDaOrdem()
    {
        QFETCH(bool, destino);
        QFETCH(bool, materialPesado);
        QFETCH(QVariant, layoutLinha);
        ScopedScriptedMessages msgs;
        // Table 11 is linked to sales order 1, whose destination 1 prints with layout 501; without
        // this row the order has no destination.
        if (destino)
            m_db->exec("insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, id_ordem_venda) "
                       "values (1, 11, 1)");
        // Every fixture material is set to layout 502.
        if (materialPesado)
            m_db->exec("update korva_mat.material set id_layout_exp = 502");
        // An empty QVariant stands for a line with no entry label.
        m_ctx.idLayoutEtqEntradaDesossa = layoutLinha;
        // Stale key 33 rows, written through the main connection before the form opens. The
        // expected lists hold neither 504 nor 999, so opening must remove them.
        m_main->execDirect("insert into korva.clausula_in (chave, numero) values (33, 504), (33, 999)");
        auto f = abre();
        QTEST(f->FpLayout, "fpLayout");
        QTEST(numeros("select numero from korva.clausula_in where chave = 33 order by numero"), "chave33");
        QList<qint64> pacotes;
        for (f->Q_Grf.first(); !f->Q_Grf.eof(); f->Q_Grf.next())
            pacotes << f->Q_Grf.field(QStringLiteral("id_pacote_grf")).asInteger();
        QTEST(pacotes, "pacotes");
        QVERIFY2(!msgs->texts().join(u'|').contains(QStringLiteral("Tipo de dado")), qPrintable(msgs->texts().join(u'|')));
    }

    // Box sums per table: table 11 has box 1 (10.000, two days ago) and box 2 (5.500), giving
    // 15.500 and the oldest day. Box 2's null shipped and cancelled flags still count it. Table 12
    // keeps box 3 (4.000) and drops cancelled box 4. Table 13's only box is shipped and product
    // 102's box 6 belongs to another product, so neither is listed.
    void pesquisaOp_data()
    {
        QTest::addColumn<QString>("produto");
        QTest::addColumn<QStringList>("linhas"); // "OP/RP|oldest box's day|Peso|Etiqueta" per row
        QTest::addColumn<int>("escolhida");          // -1 cancels
        QTest::addColumn<QString>("etiqueta");       // in Edit6 afterwards
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("agrupadas"); // boxes of the grouped set the label loaded
        // Dates are built from today, matching the current_date rows inserted below, so the test
        // does not depend on the day it runs.
        const QDate hoje = QDate::currentDate();
        const QStringList duas{QStringLiteral("11|%1|15.500|OP00000001100010101").arg(hoje.addDays(-2).toString(Qt::ISODate)),
                               QStringLiteral("12|%1|4.000|OP00000001200010101").arg(hoje.toString(Qt::ISODate))};
        QTest::newRow("live boxes by table, the chosen label goes to the field")
            << "10101" << duas << 1 << "OP00000001200010101" << QString() << QStringList{QStringLiteral("3")};
        QTest::newRow("cancelled: the field keeps its text")
            << "10101" << duas << -1 << "" << QString() << QStringList{};
        QTest::newRow("a product without stock lists nothing")
            << "10103" << QStringList{} << -1 << "" << QString() << QStringList{};
        // The quote is matched as part of a product code, so the search finds no rows and still
        // opens its dialog.
        QTest::newRow("a code is a value, never SQL")
            << "10101' or ''='" << QStringList{} << -1 << "" << QString() << QStringList{};
        // -2 marks the case where no dialog may open at all; only the warning appears.
        QTest::newRow("no product: asked for, no search")
            << "" << QStringList{} << -2 << "" << "Atenção! É necessário informar o produto. " << QStringList{};
    }
    // Consumed and shipped boxes and boxes of another product stay out of the sums.
    void pesquisaOp()
    {
        QFETCH(QString, produto);
        QFETCH(QStringList, linhas);
        QFETCH(int, escolhida);
        ScopedScriptedMessages msgs;
        m_db->exec("insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, "
                   "prioridade, id_familia, origem, operacao) values (12, 1, 'Turno B', current_date, 2, 1, 'P', 'C'), "
                   "(13, 1, 'Turno C', current_date, 3, 1, 'P', 'C');"
                   "insert into korva_pcp.lote_entrada (numero_caixa, sequencial_produto, peso, id_tabela_pcp, "
                   "data_producao, expedido, cancelado) values "
                   "('1', 101, 10.000, 11, current_date - 2, 0, 0), ('2', 101, 5.500, 11, current_date - 1, null, null), "
                   "('3', 101, 4.000, 12, current_date, 0, 0), ('4', 101, 9.000, 12, current_date, 0, 1), "
                   "('5', 101, 8.000, 13, current_date, 1, 0), ('6', 102, 3.000, 11, current_date, 0, 0)");
        auto f = abre();
        // The grouped labels are read in this mode only; the field's exit handler loads their set.
        f->setFormaEntrada(ModoLeitorBalanca);
        msgs->clear();
        f->Edit3->setText(produto);
        f->Edit6->clear();
        int saidas = 0;
        // Counts exit signals from the label field: a chosen row must fire it exactly once, a
        // cancel never.
        connect(f->Edit6, &QLineEdit::editingFinished, f.get(), [&] { ++saidas; });
        QStringList vistas;
        // Answers the search dialog from inside its modal loop, recording every row it lists
        // before choosing or cancelling.
        ModalDriver tela;
        tela.then([&](QDialog* d) {
            auto* p = qobject_cast<TF_PesquisaGlobal5*>(d);
            QVERIFY(p);
            QCOMPARE(p->QueryPesquisa.fieldName(0), QStringLiteral("OP/RP"));
            QCOMPARE(p->QueryPesquisa.fieldName(1), QStringLiteral("Data Produção"));
            for (p->QueryPesquisa.first(); !p->QueryPesquisa.eof(); p->QueryPesquisa.next())
                vistas << QStringList{p->QueryPesquisa.currentValue(0).toString(),
                                      p->QueryPesquisa.currentValue(1).toDate().toString(Qt::ISODate),
                                      p->QueryPesquisa.currentValue(2).toString(), p->QueryPesquisa.currentValue(3).toString()}
                              .join(u'|');
            if (escolhida < 0) {
                p->B_CancelaClick();
                return;
            }
            // Rewinds and steps forward escolhida rows, so that row is the current one when OK is
            // clicked.
            p->QueryPesquisa.first();
            for (int i = 0; i < escolhida; ++i)
                p->QueryPesquisa.next();
            p->B_OKClick();
        });
        f->btnOpClick();
        // The dialog opens once unless the product is missing; leftOpen confirms none stays open
        // after the search.
        QCOMPARE(tela.shown.size(), escolhida == -2 ? 0 : 1);
        QCOMPARE(tela.leftOpen, 0);
        QCOMPARE(vistas, linhas);
        QTEST(f->Edit6->text(), "etiqueta");
        QCOMPARE(saidas, escolhida >= 0 ? 1 : 0);
        QTEST(msgs->texts().join(u'|'), "mensagem");
        QStringList agrupadas;
        for (const auto& e : f->cdsPalletAgrupadoPorLote)
            agrupadas << e.codbarEtiqueta;
        QTEST(agrupadas, "agrupadas");
        // The form is weighing exactly when a grouped set was loaded.
        QCOMPARE(f->Pesando, !agrupadas.isEmpty());
    }

    // The chosen product's description shows beside the product field.
    void descricaoDoProduto()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        f->versaoControleEstoque = 2;
        ModalDriver tela;
        tela.then([&](QDialog* d) {
            auto* p = qobject_cast<TF_PesquisaGlobal5*>(d);
            QVERIFY(p);
            // Stops on the row whose first column is 10102, so OK returns that product.
            for (p->QueryPesquisa.first(); !p->QueryPesquisa.eof(); p->QueryPesquisa.next())
                if (p->QueryPesquisa.currentValue(0).toString() == QLatin1String("10102"))
                    break;
            p->B_OKClick();
        });
        f->SpeedButton1->click();
        QCOMPARE(f->Edit3->text(), QStringLiteral("10102"));
        // The fixture's description for product 10102.
        QCOMPARE(f->Label13->text(), QStringLiteral("Carne Moída"));
    }
};

QTEST_MAIN(TstEstacaoLayouts)
#include "tst_estacaolayouts.moc"
