// The station's destination-market check on the real form offscreen: the refusal through the
// message service with the keyboard reader's flags, and the confirmation in "Leitor" that
// writes nothing when the check refuses and records the carcass the check found.
#include "EstacaoFixture.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {
// Order 1101's sales order goes to a destination that wants the order's slaughter date;
// carcass 5001 was slaughtered that day; box S0001 has no carcass, box Q0001 was quartered
// from 5001.
const char* Destino = R"SQL(
insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) values (10, 1, 'Produção');
insert into korva_pec.destino_abate (id_destino_abate, sigla, descricao, data_abate, mercado_interno, tipo_destino) values
 (7, 'DT', 'Mesma Data', 1, 0, 'E'), (10, 'PRC', 'Procedência Própria', 0, 0, 'P');
insert into korva_pec.destino_abate_procedencia (id_destino_abate, id_destino_procedencia, permitir) values (7, 10, 1);
insert into korva_ven.ordem_venda (id_ordem_venda, id_destino_abate) values (7, 7);
insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, id_ordem_venda, sequencial_produto)
values (7, 11, 7, 101);
update korva_pcp.ordem_producao set data_abate = timestamp '2026-01-10 00:00' where id_ordem_producao = 1101;
insert into korva_pec.registro_abate (id_registro_abate, id_carcaca_pesagem, data_abate, sequencia_abate, procedencia_final,
                                      codigo_empresa)
values (5001, 7001, timestamp '2026-01-10 00:00', 1, 10, 1);
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, codigo_almoxarifado, cancelado,
                                    expedido)
values (9002, 'S0001', 101, 20, 10, 0, 0), (9004, 'Q0001', 101, 20, 10, 0, 0);
insert into korva_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda, tipo_peca)
values (8004, 9004, 5001, 1, 1);
)SQL";

const QString SemCarcaca = QStringLiteral(
    "A etiqueta lida não foi gerada pela pesagem de Quarteio!\nNão é possível obter dados necessários para validação de "
    "exigências do destino informado nos Itens da Ordem de Venda desta O.P. !\nEsta etiqueta não pode ser lida nesta O.P.!");

int pesagens()
{
    Query q;
    q.setSql(QStringLiteral("select count(*) from korva_pec.pesagem_desossa where id_ordem_producao = 1101"));
    q.open();
    return int(q.field(0).asInteger());
}
}

class TstEstacaoDestino : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Database> m_main;
    ContextoEstacao m_ctx;

    std::unique_ptr<TF_PesagemDesossaDetalhe> abre()
    {
        auto f = std::make_unique<TF_PesagemDesossaDetalhe>([this] { return m_ctx; }, [](qint64) { return false; });
        f->setAttribute(Qt::WA_DontShowOnScreen);
        f->show();
        QCoreApplication::processEvents();
        return f;
    }

    // A label already read in "Leitor": its box, the product and a typed weight.
    static void leuCaixa(TF_PesagemDesossaDetalhe& f, double idLoteEntrada, const QString& numero)
    {
        f.id_lote_entrada = idLoteEntrada;
        f.id_registro_abate = 0;
        f.id_carcaca_pesagem = 0;
        f.CodBarra = numero;
        f.Edit6->setText(numero);
        f.Edit3->setText(QStringLiteral("10101"));
        f.Edit2->setText(QStringLiteral("12.5"));
        f.B_Confirma->setEnabled(true);
        f.Nova_Pesagem = true;
        f.v_erro = false;
        f.erroUSB = false;
    }

private slots:
    void initTestCase() { qputenv("PESAGEM_SOM_OK", "/nonexistent/ok.wav"); }
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(EstacaoFixtureSql);
        m_db->exec(Destino);
        m_main = m_db->openMain();
        m_ctx = contextoFixture();
        m_ctx.dataAbate = QDate(2026, 1, 10); // the station opens on the reader
    }
    void cleanup()
    {
        m_main.reset();
        m_db.reset();
    }

    void recusaComMensagemEFlags()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        QCOMPARE(f->formaEntrada(), int(ModoLeitor));
        msgs->clear();
        f->CheckBox2->setChecked(true); // "F12 - Manual " with the terminal's keyboard reader
        leuCaixa(*f, 9002, QStringLiteral("S0001"));
        QVERIFY(!f->validarExigenciasDestino(QStringLiteral("1")));
        QVERIFY(f->v_erro);
        QVERIFY(f->erroUSB);
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].text, SemCarcaca);
        QCOMPARE(msgs->shown[0].fontSize, 16);
        QVERIFY(f->verificarExigenciaDataAbate());
    }

    void confirmacaoEmLeitor()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        QCOMPARE(f->formaEntrada(), int(ModoLeitor));
        const int antes = pesagens();

        // a box without carcass: refused once, nothing written
        msgs->clear();
        leuCaixa(*f, 9002, QStringLiteral("S0001"));
        f->confirmarPesagem();
        QCOMPARE(pesagens(), antes);
        QCOMPARE(msgs->texts(), QStringList{SemCarcaca});
        QVERIFY(f->v_erro);

        // the quartered box: the carcass it came from goes into the weighing record
        msgs->clear();
        leuCaixa(*f, 9004, QStringLiteral("Q0001"));
        f->confirmarPesagem();
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
        QCOMPARE(pesagens(), antes + 1);
        Query q;
        q.setSql(QStringLiteral("select id_registro_abate, id_lote_entrada from korva_pec.pesagem_desossa "
                                "where id_ordem_producao = 1101 order by id_pesagem_desossa desc limit 1"));
        q.open();
        QCOMPARE(q.field(0).asInteger(), 5001);
        QCOMPARE(q.field(1).asInteger(), 9004);
        QCOMPARE(qint64(f->id_carcaca_pesagem), qint64(7001));
    }
};

QTEST_MAIN(TstEstacaoDestino)
#include "tst_estacaodestino.moc"
