// Pallet feeding on the real station offscreen and the real database: Tendal pallets and sets
// grouped by lot loaded from their labels, the grouped set consumed by weight (a label of that
// weight, the whole set, a part that dismantles the pallets it covers, a reception's set), the
// Tendal pallet weighed as one load, and failures that leave stock as it was.
#include "EstacaoFixture.h"
#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "side_screens/TF_MensagensPesagemDesossa.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
// Product 105 and 101 hang in the Tendal; 104 does not. Pallet 70 is a Tendal pallet of both, 71 mixes
// Tendal and other products, 73 holds a Tendal product outside the order's family. Table 11
// keeps a set grouped by lot of product 10101 on pallets 80 (10 + 20 kg) and 81 (15 kg);
// reception 45 received 5 + 7 kg of it. The barcode parameters cut the whole label as the box
// number for the fixture's 5-character boxes and the 8-digit ones a split generates.
const char* PalletSqlFixture = R"SQL(
insert into korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) values (1, 5), (2, 8);
insert into korva_pcp.item_parametro_codigo_barras (id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos)
values (1, 'NUMERO_CAIXA', 1, 5), (2, 'NUMERO_CAIXA', 1, 8);
insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) values (10, 1, 'Produção');
insert into korva_ven.linha (codigo_linha, origem, descricao) values (1, 'T', 'Tendal'), (2, 'N', 'Desossa');
insert into korva_mat.material (codigo_material, descricao) values (2, 'Fora da família');
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto, codigo_material, codigo_linha)
values (104, '10104', 'Acém', 20, 1, 2), (105, '10105', 'Dianteiro Tendal', 20, 1, 1), (106, '10106', 'Ponta', 20, 2, 1);
update korva_ven.produto set codigo_linha = 1 where sequencial_produto = 101;
insert into korva_pcp.pallet (id_pallet) values (70), (71), (73), (80), (81);
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, codigo_almoxarifado,
                                    id_pallet, id_tabela_pcp, id_linha_producao, cancelado, expedido, data_producao)
values (7001, 'T7001', 101, 10, 1, 10, 70, null, 1, 0, 0, current_date),
       (7002, 'T7002', 105, 20, 1, 10, 70, null, 1, 0, 0, current_date),
       (7101, 'T7101', 105, 10, 1, 10, 71, null, 1, 0, 0, current_date),
       (7102, 'T7102', 104, 10, 1, 10, 71, null, 1, 0, 0, current_date),
       (7301, 'T7301', 106, 12, 1, 10, 73, null, 1, 0, 0, current_date),
       (8001, 'G8001', 101, 10, 1, 10, 80, 11, 1, 0, 0, current_date - 2),
       (8002, 'G8002', 101, 20, 1, 10, 80, 11, 1, 0, 0, current_date - 2),
       (8101, 'G8101', 101, 15, 1, 10, 81, 11, 1, 0, 0, current_date - 1);
insert into korva_ven.conta_corrente_produto (operacao, id_lote_entrada, quantidade, quantidade2, historico, sequencial_produto)
select 'E', id_lote_entrada, peso, 1, numero_caixa, sequencial_produto from korva_pcp.lote_entrada where id_lote_entrada >= 8001;
insert into korva_ven.recepcao_produto (id_recepcao_produto, tipo_recepcao) values (45, 'N');
insert into korva_ven.item_recepcao_produto (id_recepcao_produto, sequencial_produto, peso, codigo_empresa, codigo_almoxarifado)
values (45, 101, 5, 1, 10), (45, 101, 7, 1, 10);
)SQL";

// Fingerprint of the five tables a weighing can touch: each row is turned into text tagged with
// its table's letter, sorted, joined and hashed. Sorting makes it independent of row order, and
// coalesce keeps an empty join from being null. Two equal fingerprints mean no row was inserted,
// updated or deleted in any of them, pallet dismantling dates included.
const char* Retrato = R"SQL(
select md5(coalesce(string_agg(t, '|' order by t), '')) from (
    select 'L' || row(l.*)::text t from korva_pcp.lote_entrada l
    union all select 'C' || row(c.*)::text from korva_ven.conta_corrente_produto c
    union all select 'P' || row(p.*)::text from korva_pec.pesagem_desossa p
    union all select 'I' || row(i.*)::text from korva_ven.item_recepcao_produto i
    union all select 'A' || row(a.*)::text from korva_pcp.pallet a) x)SQL";

// Returns the first column of the first row, or an invalid QVariant when the query has no rows.
QVariant valor(const QString& sql)
{
    Query q;
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}
// An empty result converts to 0.
qint64 numero(const QString& sql) { return valor(sql).toLongLong(); }
QString retrato() { return valor(QString::fromUtf8(Retrato)).toString(); }
// Counts the weighings of production order 1101 whose entry form is 'A'.
qint64 pesagensDoPallet()
{
    return numero(QStringLiteral("select count(*) from korva_pec.pesagem_desossa where id_ordem_producao = 1101 "
                                 "and forma_entrada = 'A'"));
}
}

// init builds a fresh database for every test function, so no test sees another's writes.
class TstPallet : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    // The main connection, checked after each weighing for a transaction left open.
    std::unique_ptr<Database> m_main;
    // The station context the form reads through its getter; the form's loader replaces it.
    ContextoEstacao m_ctx;

    // Builds the weighing form with a getter that returns m_ctx and a loader that swaps m_ctx for
    // the fixture context of the given id and always succeeds.
    std::unique_ptr<TF_PesagemDesossaDetalhe> abre(ScriptedMessages& msgs)
    {
        auto f = std::make_unique<TF_PesagemDesossaDetalhe>([this] { return m_ctx; },
                                                            [this](qint64 id) {
                                                                m_ctx = contextoFixture(id);
                                                                return true;
                                                            });
        // The form runs its show-time work but never appears on screen.
        f->setAttribute(Qt::WA_DontShowOnScreen);
        f->show();
        // Lets events queued by show run before the test goes on.
        QCoreApplication::processEvents();
        f->setFormaEntrada(3);
        msgs.clear(); // the terminal without scales says so on opening
        return f;
    }

    // The label read as the dispatcher hands it over, then the weighing confirmed (F5) on the
    // scale's weight.
    static void carrega(TF_PesagemDesossaDetalhe& f, const QString& etiqueta)
    {
        // Mimics the dispatcher: clears the error flag, puts the label in CodBarra and Edit6, and
        // stores the loader's result in the flag that the later confirmation checks.
        f.v_erro = false;
        f.CodBarra = etiqueta;
        f.Edit6->setText(etiqueta);
        // A P prefix goes to the Tendal pallet loader; every other label to the grouped-by-lot
        // loader.
        if (etiqueta.startsWith(u'P'))
            f.vLendoPalletTendal = f.alimentarPalletTendal();
        else
            f.vLendoPalletAgrupadoPorLote = f.alimentarPalletAgrupadoPorLote();
    }
    static void confirma(TF_PesagemDesossaDetalhe& f, double peso)
    {
        // Edit6 gets a placeholder when empty, so the confirmation never meets an empty field.
        f.Edit6->setText(f.Edit6->text().isEmpty() ? QStringLiteral("X") : f.Edit6->text());
        f.Peso_Gravar = peso;
        f.Nova_Pesagem = true;
        f.B_Confirma->setEnabled(true);
        // Confirms with the given weight as if F5 had been pressed on a new weighing with the
        // button enabled.
        f.confirmarPesagem();
    }

private slots:
    // The pallet fixture runs after the station fixture because it updates product 101 and uses
    // rows the latter must already hold.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(EstacaoFixtureSql);
        m_db->exec(PalletSqlFixture);
        m_main = m_db->openMain();
        m_ctx = contextoFixture();
    }
    void cleanup()
    {
        // The connection goes before the database it belongs to.
        m_main.reset();
        m_db.reset();
    }

    void carregamento_data()
    {
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<bool>("carregou");
        QTest::addColumn<int>("etiquetas");
        QTest::addColumn<QString>("mensagem");
        // Pallet 70 holds only Tendal products, so its two labels load.
        QTest::newRow("a Tendal pallet") << "P70" << true << 2 << QString();
        // Pallet 71 mixes in product 104, so nothing loads and no message is shown: the operator
        // reads label by label.
        QTest::newRow("Tendal and other products: read label by label") << "P71" << false << 0 << QString();
        // An unknown pallet shows a message and sets v_erro.
        QTest::newRow("a pallet that does not exist") << "P99" << false << 0 << "Pallet não Encontrado!";
        // The digits after OP carry table 11 and product 10101: the three boxes on pallets 80 and
        // 81.
        QTest::newRow("a production table's set") << "OP00000001100010101" << true << 3 << QString();
        // The same layout after RP names reception 45, whose two items load.
        QTest::newRow("a reception's set") << "RP00000004500010101" << true << 2 << QString();
        // Table 11 holds no set of product 10104, so it counts as not found.
        QTest::newRow("a set of another product") << "OP00000001100010104" << false << 0 << "Pallet não Encontrado!";
    }
    void carregamento()
    {
        QFETCH(QString, etiqueta);
        QFETCH(QString, mensagem);
        ScopedScriptedMessages msgs;
        auto f = abre(*msgs);
        carrega(*f, etiqueta);
        const bool tendal = etiqueta.startsWith(u'P');
        QTEST(tendal ? f->vLendoPalletTendal : f->vLendoPalletAgrupadoPorLote, "carregou");
        QTEST(int(tendal ? f->cdsPalletTendal.size() : f->cdsPalletAgrupadoPorLote.size()), "etiquetas");
        QCOMPARE(msgs->texts().join(u'|'), mensagem);
        // v_erro is set exactly when a message was shown.
        QCOMPARE(f->v_erro, !mensagem.isEmpty());
        if (!tendal && !f->cdsPalletAgrupadoPorLote.isEmpty()) {
            // oldest first, each with its pallet's weight within the set
            QCOMPARE(f->cdsPalletAgrupadoPorLote.first().pesoTotal, etiqueta.startsWith(u'O') ? 45.0 : 12.0);
            if (etiqueta.startsWith(u'O')) {
                // G8001 comes first because it is the oldest, two days back, and pallet 80 weighs
                // 10 + 20 = 30 kg.
                QCOMPARE(f->cdsPalletAgrupadoPorLote.first().codbarEtiqueta, QStringLiteral("G8001"));
                QCOMPARE(f->cdsPalletAgrupadoPorLote.first().pesoTotalPallet, 30.0);
                QCOMPARE(f->vTipoEtqAgrupadaPorLote, QStringLiteral("OP"));
            }
        }
    }

    // A weight taken from the set grouped by lot of table 11.
    void agrupado_data()
    {
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<double>("peso");
        QTest::addColumn<int>("novas");      // entries the split created
        QTest::addColumn<QString>("consumida"); // the box weighed, when an existing one
        QTest::addColumn<bool>("desmontou80");
        // 20 kg matches box G8002 exactly, so that box itself is weighed and pallet 80 stays
        // whole.
        QTest::newRow("equal to one label: consumed as it is, no split") << "OP00000001100010101" << 20.0 << 0
                                                                         << "G8002" << false;
        // 45 kg takes the whole set, and both pallets are dismantled.
        QTest::newRow("equal to the set: one entry, no remainder") << "OP00000001100010101" << 45.0 << 1 << QString()
                                                                   << true;
        // 25 kg walks oldest first through pallet 80's 10 and 20 kg boxes, so pallet 80 is
        // dismantled but not 81.
        QTest::newRow("a part: the pallet covered by the walk dismantled")
            << "OP00000001100010101" << 25.0 << 2 << QString() << true;
        // 9 kg of the reception's 12 kg leaves pallet 80 untouched.
        QTest::newRow("a reception's set: new reception items") << "RP00000004500010101" << 9.0 << 2 << QString()
                                                                << false;
    }
    void agrupado()
    {
        QFETCH(QString, etiqueta);
        QFETCH(double, peso);
        QFETCH(int, novas);
        QFETCH(QString, consumida);
        QFETCH(bool, desmontou80);
        ScopedScriptedMessages msgs;
        auto f = abre(*msgs);
        // Ids before the weighing as a text array, later cast to bigint[] to count the rows
        // created since.
        const QString antes = valor(QStringLiteral("select array_agg(id_lote_entrada)::text from korva_pcp.lote_entrada")).toString();
        // Stock in grams, rounded, so the before-and-after comparison is exact integer arithmetic.
        const qint64 estoque = numero(QStringLiteral("select round(sum(peso) * 1000) from korva_pcp.lote_entrada "
                                                     "where sequencial_produto = 101 and coalesce(cancelado, 0) = 0"));
        carrega(*f, etiqueta);
        QVERIFY(f->vLendoPalletAgrupadoPorLote);
        confirma(*f, peso);
        // On failure prints every message that was shown.
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
        QVERIFY(!f->vLendoPalletAgrupadoPorLote);
        QVERIFY(f->cdsPalletAgrupadoPorLote.isEmpty());
        QVERIFY(!m_main->inTransaction());

        Query p;
        // The weighing's entry always ends cancelled and weighs exactly the weight taken, and the
        // traceability label equals its box number, whether the box existed or the split made it.
        p.setSql(QStringLiteral("select p.peso, p.etiqueta_rastreabilidade, l.numero_caixa, l.cancelado, l.peso, l.id_lote_entrada "
                                "from korva_pec.pesagem_desossa p join korva_pcp.lote_entrada l on l.id_lote_entrada = "
                                "p.id_lote_entrada where p.forma_entrada = 'A'"));
        p.open();
        QCOMPARE(p.recordCount(), 1);
        QCOMPARE(p.field(0).asFloat(), peso);
        QCOMPARE(p.field(1).asString(), p.field(2).asString());
        QCOMPARE(p.field(3).asInteger(), 1);
        QCOMPARE(p.field(4).asFloat(), peso);
        if (!consumida.isEmpty())
            QCOMPARE(p.field(2).asString(), consumida);
        Query criadas;
        criadas.setSql(QStringLiteral("select count(*) from korva_pcp.lote_entrada "
                                      "where id_lote_entrada <> all(cast(:ANTES as bigint[]))"));
        criadas.setParam(QStringLiteral("ANTES"), antes);
        criadas.open();
        // Checks the number of entries the split created against the row's expectation.
        QCOMPARE(int(criadas.field(0).asInteger()), novas);
        // what was consumed plus what stays in stock is what the set held
        QCOMPARE(numero(QStringLiteral("select round(sum(peso) * 1000) from korva_pcp.lote_entrada "
                                       "where sequencial_produto = 101 and coalesce(cancelado, 0) = 0")),
                 estoque - qRound64(peso * 1000));
        // Taking 25 kg of the set lowers the stock by 25000 g; the pallet checks follow.
        QCOMPARE(!valor(QStringLiteral("select data_desmontagem from korva_pcp.pallet where id_pallet = 80")).isNull(),
                 desmontou80);
        // pallet 81 is covered only by the whole set
        QCOMPARE(!valor(QStringLiteral("select data_desmontagem from korva_pcp.pallet where id_pallet = 81")).isNull(),
                 etiqueta.startsWith(u'O') && peso == 45.0);
    }

    void agrupadoRecusado_data()
    {
        QTest::addColumn<double>("peso");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("fonte");
        // One gram above the 45 kg set is refused with a 16-point message, no weight with a
        // 20-point one.
        QTest::newRow("0.001 kg above the set")
            << 45.001 << "O Peso da Etiqueta informada é menor do que o peso informadado na pesagem!" << 16;
        QTest::newRow("no weight") << 0.0 << "O Peso deve ser maior que zero!" << 20;
    }
    void agrupadoRecusado()
    {
        QFETCH(double, peso);
        ScopedScriptedMessages msgs;
        auto f = abre(*msgs);
        carrega(*f, QStringLiteral("OP00000001100010101"));
        // Fingerprint taken after loading, so only the refused confirmation is measured.
        const QString antes = retrato();
        confirma(*f, peso);
        QCOMPARE(msgs->shown.size(), 1);
        QTEST(msgs->shown.first().text, "texto");
        QTEST(msgs->shown.first().fontSize, "fonte");
        QCOMPARE(retrato(), antes);
        QVERIFY(f->v_erro);
        QVERIFY(!f->vLendoPalletAgrupadoPorLote);
        QVERIFY(f->cdsPalletAgrupadoPorLote.isEmpty());
        // A refusal drops the loaded set and disables confirming until a new label is read.
        QVERIFY(!f->B_Confirma->isEnabled());
    }

    // An exception inside the server's split: the error box, and stock exactly as before.
    void agrupadoComExcecao()
    {
        ScopedScriptedMessages msgs;
        auto f = abre(*msgs);
        carrega(*f, QStringLiteral("OP00000001100010101"));
        // No fixture movement has quantity 5, so only a write made during the 25 kg split can fire
        // this trigger.
        m_db->exec(R"SQL(
create function korva_pcp.falha_na_divisao() returns trigger language plpgsql as $$
begin
    raise exception 'falha provocada na divisão';
end $$;
create trigger falha_na_divisao before insert on korva_ven.conta_corrente_produto
    for each row when (new.quantidade = 5) execute function korva_pcp.falha_na_divisao();
)SQL");
        const QString antes = retrato();
        confirma(*f, 25.0);
        // An equal fingerprint shows that every write of the split was rolled back.
        QCOMPARE(retrato(), antes);
        QCOMPARE(msgs->shown.size(), 1);
        // The error box carries the server's text followed by a fixed sentence.
        QCOMPARE(msgs->shown.first().caption, QStringLiteral(".:: Erro ::."));
        QCOMPARE(msgs->shown.first().text,
                 QStringLiteral("falha provocada na divisão\nProblemas ao confirmar processo. Processo cancelado!"));
        QVERIFY(!f->vLendoPalletAgrupadoPorLote);
        QVERIFY(f->cdsPalletAgrupadoPorLote.isEmpty());
        QVERIFY(!m_main->inTransaction());
    }

    // The Tendal pallet weighed as one load: 27 kg over labels of 10 and 20 kg.
    void tendal()
    {
        ScopedScriptedMessages msgs;
        auto f = abre(*msgs);
        carrega(*f, QStringLiteral("P70"));
        QVERIFY(f->vLendoPalletTendal);
        // 27 kg is shared in proportion to the labels: 27 × 10 / 30 = 9 kg and 27 × 20 / 30 = 18
        // kg.
        confirma(*f, 27.0);
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
        Query q;
        q.setSql(QStringLiteral("select p.peso, p.etiqueta_rastreabilidade, l.cancelado, p.sequencial_produto "
                                "from korva_pec.pesagem_desossa p "
                                "join korva_pcp.lote_entrada l on l.id_lote_entrada = p.id_lote_entrada "
                                "where p.forma_entrada = 'A' order by p.numero"));
        q.open();
        // One weighing per label, ordered by weighing number.
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.field(0).asFloat(), 9.0);
        QCOMPARE(q.field(1).asString(), QStringLiteral("T7001"));
        QCOMPARE(q.field(2).asInteger(), 1);
        QCOMPARE(q.field(3).asInteger(), 101); // each label under its own product
        q.next();
        QCOMPARE(q.field(0).asFloat(), 18.0);
        QCOMPARE(q.field(1).asString(), QStringLiteral("T7002"));
        QCOMPARE(q.field(3).asInteger(), 105);
        // Weighing the whole pallet dismantles pallet 70.
        QVERIFY(!valor(QStringLiteral("select data_desmontagem from korva_pcp.pallet where id_pallet = 70")).isNull());
        QVERIFY(!f->vLendoPalletTendal);
        QVERIFY(f->cdsPalletTendal.isEmpty());
        // The form stays in weighing mode for the next load.
        QVERIFY(f->Pesando);
        QVERIFY(!m_main->inTransaction());
    }

    // A failure on the second label undoes the first one too; the pallet stays whole.
    void tendalComExcecao()
    {
        ScopedScriptedMessages msgs;
        auto f = abre(*msgs);
        carrega(*f, QStringLiteral("P70"));
        // Fires only on the second label, after the first one's weighing was already written.
        m_db->exec(R"SQL(
create function korva_pec.falha_segunda_etiqueta() returns trigger language plpgsql as $$
begin
    raise exception 'falha provocada na segunda etiqueta';
end $$;
create trigger falha_segunda_etiqueta before insert on korva_pec.pesagem_desossa
    for each row when (new.etiqueta_rastreabilidade = 'T7002') execute function korva_pec.falha_segunda_etiqueta();
)SQL");
        const QString antes = retrato();
        confirma(*f, 27.0);
        QCOMPARE(retrato(), antes);
        // No weighing of the first label survives either.
        QCOMPARE(pesagensDoPallet(), 0);
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown.first().caption, QStringLiteral(".:: Erro ::."));
        QVERIFY(msgs->shown.first().text.startsWith(QStringLiteral("falha provocada na segunda etiqueta\n")));
        QVERIFY(!f->vLendoPalletTendal);
        QVERIFY(!m_main->inTransaction());
    }

    // Under yield control a pallet product outside the order's family is refused at its write:
    // nothing of the pallet is recorded and it is not dismantled.
    void tendalForaDaFamilia()
    {
        ScopedScriptedMessages msgs;
        auto f = abre(*msgs);
        carrega(*f, QStringLiteral("P73"));
        QVERIFY(f->vLendoPalletTendal);
        // Turns yield control on before weighing; pallet 73's product 106 has another material.
        f->utiliza_rendimento = 1;
        const QString antes = retrato();
        // The refusal comes as a weighing message, which the driver reads and cancels.
        ModalDriver tela;
        QString texto;
        tela.then([&](QDialog* d) {
            auto* m = qobject_cast<TF_MensagensPesagemDesossa*>(d);
            QVERIFY(m);
            texto = m->Label1->text();
            m->B_Cancelar->click();
        });
        // Calls the pallet weighing directly with 12 kg, the single label's weight, bypassing the
        // confirm button.
        f->Nova_Pesagem = true;
        f->pesarPalletTendal(QStringLiteral("P73"), 12.0);
        QCOMPARE(texto, QStringLiteral("Produto não permitido porque não pertence à Família Traseiro!"));
        QCOMPARE(retrato(), antes);
        QVERIFY(f->v_erro);
        QVERIFY(!m_main->inTransaction());
    }
};

// QTEST_MAIN, since the form is a widget that needs an application object.
QTEST_MAIN(TstPallet)
#include "tst_pallet.moc"
