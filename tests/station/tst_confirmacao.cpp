// The weighing confirmation on the real database: refusals before the write, pieces of a rack,
// limits, the disarmed second confirmation, automatic quartering, a refusal and an error inside
// the write, the label side's transaction, and several terminals confirming on one order.
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "station/Confirmacao.h"
#include "station/ConfirmacaoRegras.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace ConfirmacaoRegras;
using D = ResultadoConfirmacao::Desfecho;
using A = ResultadoConfirmacao::Apresentacao;
using Alteracao = std::function<void(DadosConfirmacao&)>;
// Registering these types lets QTest carry the alteration function and the two enums in data
// columns.
Q_DECLARE_METATYPE(Alteracao)
Q_DECLARE_METATYPE(ResultadoConfirmacao::Desfecho)
Q_DECLARE_METATYPE(ResultadoConfirmacao::Apresentacao)

namespace {
// Orders 1101 and 1102 belong to the open table 11, and 1201 to table 12, which is concluded
// ('C'). Boxes 20001 to 20200 carry labels C1 to C200. Limits are 50 and 20 for the 10 kg product
// 101; the limits test expects bounds of 5.00 and 12.00 from them. Material 7001 of product 101 is
// only in family 2.
const char* Fixture = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social, sif) values (1, 'Empresa Teste', '1234');
insert into korva.config_korva (utiliza_rendimento, versao_controle_estoque, gerar_estoque_abate) values (0, 1, 'X');
insert into korva_mat.tipo_movimentacao (codigo_tipo_movimentacao, especie_relacionada, descricao)
values (50, 'QUA', 'Entrada de quarteio');
insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) values (10, 1, 'Produção');
insert into korva_pcp.parametros (id_parametros, codigo_empresa, hora_inicio_dia, limite_peso_minimo, limite_peso_maximo,
                                  tipo_mov_quarteio_entrada)
values (1, 1, '00:00', 50, 20, 50);
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto, dias_validade,
                               tara_embalagem_individual, tara_embalagem_coletiva)
values (101, '10101', 'Picanha', 10, 30, null, null),
       (201, '20201', 'Traseiro Especial', 60, 10, 0.2, 0.5);
insert into korva_ven.embalagem (sequencial_produto, peso) values (201, 1.1);
insert into korva_pcp.regra_quarteio_automatico (sequencial_produto, ativo) values (201, 1);
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
                                      codigo_almoxarifado_producao)
values (1, 1, 'Desossa', 1, 'D', 10);
insert into korva_pcp.procedencia (id_procedencia, descricao) values (1, 'Abate');
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, situacao)
values (11, 1, 'Em produção', current_date, null), (12, 1, 'Concluída', current_date, 'C');
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, situacao)
values (1101, 11, 1, 1, 'P'), (1102, 11, 1, 1, 'P'), (1201, 12, 1, 1, 'P');
insert into korva_pec.registro_abate (id_registro_abate, codigo_empresa) values (5001, 1), (5002, 1), (5003, 1);
-- a quarter already shipped (carcass 5002, band 1, hind quarter) and one still in stock (5003)
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, codigo_almoxarifado,
                                    expedido, cancelado)
values (9002, 'Q9002', 101, 50, 10, 1, 0), (9003, 'Q9003', 101, 50, 10, 0, 0);
insert into korva_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda, tipo_peca)
values (8002, 9002, 5002, 1, 1), (8003, 9003, 5003, 1, 1);
-- boxes read at the terminals
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, codigo_almoxarifado, cancelado)
select 20000 + n, 'C' || n, 101, 10, 10, 0 from generate_series(1, 200) n;
-- yield control: lot 1 for species 1; the product's material belongs to the fore quarter family only
insert into korva_mat.material (codigo_material, descricao) values (7001, 'Picanha');
update korva_ven.produto set codigo_material = 7001 where sequencial_produto = 101;
insert into korva_pec.especie_gado (id_especie_gado, descricao_especie_gado) values (1, 'Bovino'), (2, 'Bubalino');
insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa) values (1, 101, 'Lote', 1);
insert into korva_pcp.parametro_lote_usuario (id_parametro_lote, usuario) values (1, 'teste');
insert into korva_pcp.parametro_lote_especie (id_parametro_lote, id_especie_gado) values (1, 1);
insert into korva_pcp.familia (id_familia, desc_familia, referencia_rastreabilidade) values (1, 'Traseiro', 1), (2, 'Dianteiro', 3);
insert into korva_pcp.familia_materia_prima (id_familia, codigo_material) values (2, 7001);
-- a product quartered automatically whose packaging tares add up below zero
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto, tara_embalagem_coletiva)
values (301, '30301', 'Tara Errada', 10, -5);
insert into korva_pcp.regra_quarteio_automatico (sequencial_produto, ativo) values (301, 1);
-- another producer's box of a composite product
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tipo_movimento,
                                    especie_movimento, codigo_almoxarifado, id_linha_producao, cancelado)
values (9500, 'T9500', 101, 25, 3, 50, 'ENT', 10, 1, 0);
)SQL";

// A confirmation that passes every check: order 1101 of open table 11, scale entry, product 10101
// at 10 kg within the limits, and plenty of pieces left. Each test changes only what it tests.
DadosConfirmacao dadosBase()
{
    DadosConfirmacao d;
    d.idOrdemProducao = 1101;
    d.idTabelaPcp = 11;
    d.idLinhaProducao = 1;
    d.origemOrdem = QStringLiteral("P");
    d.dataProducao = QDate::currentDate();
    d.nomeTerminal = QStringLiteral("TESTE");
    d.usuarioConectado = QStringLiteral("teste");
    d.limitePesoMinimo = 50;
    d.limitePesoMaximo = 20;
    d.formaEntrada = Balanca;
    d.codigoProduto = QStringLiteral("10101");
    d.novaPesagem = true;
    d.pesoGravar = 10;
    d.qtdeRestanteProduto = 1000;
    d.restantes = 1000;
    return d;
}

// The first column of the first row as an integer, for counts and single values.
qint64 umValor(const QString& sql)
{
    Query q;
    q.setSql(sql);
    q.open();
    return q.field(0).asInteger();
}

// condicao is pasted into the WHERE clause as is.
int pesagens(const char* condicao = "true")
{
    return int(umValor(QStringLiteral("select count(*) from korva_pec.pesagem_desossa where ") + QString::fromLatin1(condicao)));
}
}

class TstConfirmacao : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    // The connection under test; TestDatabase owns the database for the whole class.
    std::unique_ptr<Database> m_main;

private slots:
    void initTestCase()
    {
        // The database and fixture are built once, so every test sees what earlier tests left that
        // init does not undo.
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(Fixture);
        m_main = m_db->openMain();
    }
    // Clears weighings of the open table's orders and un-consumes boxes above 20000. This covers
    // the reader boxes that erroNaSegundaPecaNaoDeixaNada and terminaisSimultaneos use. Boxes 9003
    // and 9500 are not reset here.
    void init()
    {
        m_db->exec("delete from korva_pec.pesagem_desossa where id_ordem_producao in (1101, 1102)");
        m_db->exec("update korva_pcp.lote_entrada set cancelado = 0, data_cancelamento = null where id_lote_entrada > 20000");
    }

    void recusasAntesDaGravacao_data()
    {
        // Each row is an alteration of dadosBase and the expected text, fonte value and
        // error-sound flag.
        QTest::addColumn<Alteracao>("altera");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("fonte");
        QTest::addColumn<bool>("som");
        using F = Alteracao;
        QTest::newRow("concluded order") << F([](DadosConfirmacao& d) { d.idTabelaPcp = 12; })
                                         << QStringLiteral("Operação não Permitida! Ordem de Produção já conclúida! ") << 27
                                         << true;
        QTest::newRow("no label read") << F([](DadosConfirmacao& d) { d.painelEtiquetaVisivel = true; })
                                       << QStringLiteral("Operação não Permitida! Realize a leitura da etiqueta antes de "
                                                         "realizar a pesagem! ")
                                       << 27 << true;
        QTest::newRow("reader and scale without traceability label")
            << F([](DadosConfirmacao& d) { d.formaEntrada = LeitorBalanca; })
            << QStringLiteral("É necessário informar o codigo de barras de rastreabilidade para a forma entrada "
                              "Leitor/Balança!")
            << 27 << true;
        QTest::newRow("composite label outside reader and scale")
            << F([](DadosConfirmacao& d) { d.leuProdutoCompostoBalanca = true; })
            << QStringLiteral("É necessário informar a forma entrada Leitor/Balança para ler uma etiqueta de terceiro "
                              "com produto composto!")
            << 27 << true;
        QTest::newRow("no product") << F([](DadosConfirmacao& d) { d.codigoProduto = QStringLiteral("  "); })
                                    << QStringLiteral("É necessário informar o produto!") << 27 << true;
        QTest::newRow("no entry mode") << F([](DadosConfirmacao& d) { d.formaEntrada = Nenhuma; })
                                       << QStringLiteral("Informe a \"Forma de Entrada\" para continuar !") << 20 << true;
        // Only under stock control version 2 with no pieces left. It is the one row whose refusal
        // is silent.
        QTest::newRow("pieces exhausted, without sound") << F([](DadosConfirmacao& d) {
            d.versaoControleEstoque = 2;
            d.qtdeRestanteProduto = 0;
        }) << QStringLiteral("Operação não Permitida! Quantidade de peças esgotada! ")
                                                         << 27 << false;
        QTest::newRow("lot missing with yield control") << F([](DadosConfirmacao& d) { d.utilizaRendimento = 1; })
                                                        << QStringLiteral("É necessário informar o Lote!!!") << 20 << true;
        // Lot 101 exists in the fixture for user teste and species 1. It is refused here, where
        // idParametroLote and idEspecie stay unset; the rendimento rows of recusasNaPeca set both
        // and pass this check.
        QTest::newRow("lot not allowed") << F([](DadosConfirmacao& d) {
            d.utilizaRendimento = 1;
            d.lote = QStringLiteral("101");
        }) << QStringLiteral("Lote Inexistente ou não permitido para o usuário ou Espécie de Gado. Checar Cadastro de "
                             "Lote!!!")
                                         << 12 << true;
    }
    // Each of these refusals comes before any write: no weighing exists and no transaction is left
    // open on m_main.
    void recusasAntesDaGravacao()
    {
        QFETCH(Alteracao, altera);
        QFETCH(QString, texto);
        QFETCH(int, fonte);
        QFETCH(bool, som);
        DadosConfirmacao d = dadosBase();
        altera(d);
        Confirmacao c(*m_main);
        const ResultadoConfirmacao r = c.confirmar(d);
        QCOMPARE(r.desfecho, D::Recusado);
        QCOMPARE(r.texto, texto);
        QCOMPARE(r.fonte, fonte);
        QCOMPARE(r.somErro, som);
        QCOMPARE(pesagens(), 0);
        QVERIFY(!m_main->inTransaction());
    }

    void limites_data()
    {
        QTest::addColumn<double>("peso");
        QTest::addColumn<bool>("grava");
        // Both bounds are inclusive: 5.00 and 12.00 are written, one hundredth beyond either side
        // is not.
        QTest::newRow("4.99 refused") << 4.99 << false;
        QTest::newRow("5.00 accepted") << 5.00 << true;
        QTest::newRow("12.00 accepted") << 12.00 << true;
        QTest::newRow("12.01 refused") << 12.01 << false;
    }
    void limites()
    {
        QFETCH(double, peso);
        QFETCH(bool, grava);
        DadosConfirmacao d = dadosBase();
        d.pesoGravar = peso;
        Confirmacao c(*m_main);
        const ResultadoConfirmacao r = c.confirmar(d);
        QCOMPARE(pesagens(), grava ? 1 : 0);
        if (grava) {
            QCOMPARE(r.desfecho, D::Gravado);
            return;
        }
        // An out-of-limit weight closes the weighing with a message form and a log line; the
        // weighing is not written.
        QCOMPARE(r.apresentacao, A::FormMensagens);
        QCOMPARE(r.fonte, 16);
        QVERIFY(r.fecharPesagem);
        QVERIFY2(r.mensagemLog.startsWith(QStringLiteral("PESO INVÁLIDO - ID_PESAGEM: ")), qPrintable(r.mensagemLog));
        // Only the maximum row checks the text, which shows both weights with two decimals.
        if (peso > 12)
            QCOMPARE(r.texto, QStringLiteral("Peso Inválido !!! 12.01 acima do peso máximo 12.00"));
    }

    // A hook rack weighed without labels: three pieces that add up to the weight, numbered in
    // turn, never limit-checked (3.333 is below the 5 kg minimum), and no rack tare per piece.
    void gancheiraDeTresPecas()
    {
        // No labels, three pieces, total 10 kg: 10 / 3 gives 3.333 for the first two pieces, and
        // the last takes the rest, 10 − 6.666 = 3.334. The 2.5 kg rack tare is not written on any
        // piece.
        DadosConfirmacao d = dadosBase();
        d.gancheiraLigada = true;
        d.pecasGancheira = 3;
        d.taraGancheira = 2.5;
        Confirmacao c(*m_main);
        const ResultadoConfirmacao r = c.confirmar(d);
        QCOMPARE(r.desfecho, D::Gravado);
        QCOMPARE(r.pecas.size(), 3);
        Query q;
        q.setSql(QStringLiteral("select numero, peso, tara_gancheira from korva_pec.pesagem_desossa "
                                "where id_ordem_producao = 1101 order by numero"));
        q.open();
        QCOMPARE(q.recordCount(), 3);
        const double esperado[] = {3.333, 3.333, 3.334};
        for (int i = 0; i < 3; ++i, q.next()) {
            QCOMPARE(q.field(QStringLiteral("numero")).asInteger(), qint64(i + 1));
            QCOMPARE(q.field(QStringLiteral("peso")).asFloat(), esperado[i]);
            QCOMPARE(q.field(QStringLiteral("tara_gancheira")).asFloat(), 0.0);
            QCOMPARE(r.pecas[i].numero, i + 1);
        }
        // numeroCarcaca in d now holds the number after the last piece, 3 + 1, and novaPesagem is
        // cleared until the scale re-arms.
        QCOMPARE(d.numeroCarcaca, 4.0);
        QVERIFY(!d.novaPesagem);
    }

    // The same load confirmed again without the scale re-arming: nothing more is written, and
    // the station still sounds success.
    void segundaConfirmacaoNaoGrava()
    {
        DadosConfirmacao d = dadosBase();
        Confirmacao c(*m_main);
        QCOMPARE(c.confirmar(d).desfecho, D::Gravado);
        // The same d is passed again. The first call cleared novaPesagem in it, so this call
        // writes nothing.
        const ResultadoConfirmacao r = c.confirmar(d);
        QCOMPARE(r.desfecho, D::SemGravacao);
        QVERIFY(!r.somErro);
        QCOMPARE(pesagens(), 1);
        QCOMPARE(d.numeroCarcaca, 2.0);
    }

    // Reader and scale, traceability label of a carcass quarter not yet quartered, product
    // quartered automatically: quartering, a new numbered box, and the weighing consumes it.
    void quarteioAutomatico()
    {
        // Product 201 weighs 60 kg, packaging tares 0.2 and 0.5, a 1.1 kg packaging and 10 days of
        // validity. The label names carcass 5001, band 2, which has no quarteio yet.
        DadosConfirmacao d = dadosBase();
        d.formaEntrada = LeitorBalanca;
        d.codigoProduto = QStringLiteral("20201");
        d.pesoGravar = 60;
        d.taraTotal = 1.2;
        d.leuEtiquetaRastreabilidade = true;
        d.etiqueta = QStringLiteral("R000000000500121");
        d.idRegistroAbate = 5001;
        d.banda = 2;
        d.tipoPeca = 1;
        int impressoes = 0;
        Confirmacao c(*m_main);
        // Called once during confirmar, with the one piece written.
        c.imprimirEtiquetas = [&](const DadosConfirmacao&, const QVector<PecaGravada>& p) {
            ++impressoes;
            QCOMPARE(p.size(), 1);
        };
        const ResultadoConfirmacao r = c.confirmar(d);
        QCOMPARE(r.desfecho, D::Gravado);
        QCOMPARE(impressoes, 1);
        const PecaGravada& p = r.pecas.first();
        QVERIFY(p.idQuarteio > 0);
        QVERIFY(p.idLoteEntrada > 0);
        // The new box gets an eight-digit number.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{8}$")).match(p.numeroCaixa).hasMatch(), qPrintable(p.numeroCaixa));

        Query q;
        q.setSql(QStringLiteral(
            "select l.numero_caixa, l.origem, l.quarteio, l.desossa, l.cancelado, l.codigo_sif, l.tara_total, "
            "       l.tara_embalagem, l.tara_caixa, l.data_validade::date = current_date + 10 validade, "
            "       q.id_lote_entrada quarteio_lote, q.tara, q.forma_pesagem, q.origem origem_quarteio, "
            "       p.id_lote_entrada pesagem_lote, p.forma_entrada, r.b1 "
            "  from korva_pcp.lote_entrada l "
            "  join korva_pcp.quarteio q on q.id_lote_entrada = l.id_lote_entrada "
            "  join korva_pec.pesagem_desossa p on p.id_pesagem_desossa = :ID "
            "  join korva_pec.registro_abate r on r.id_registro_abate = 5001 "
            " where l.id_lote_entrada = :LOTE"));
        q.setParam(QStringLiteral("ID"), p.idPesagem);
        q.setParam(QStringLiteral("LOTE"), p.idLoteEntrada);
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field(QStringLiteral("numero_caixa")).asString(), p.numeroCaixa);
        // The quartering box is origin QA, takes the company's SIF 1234 and is consumed by the
        // weighing at once (cancelado 1).
        QCOMPARE(q.field(QStringLiteral("origem")).asString(), QStringLiteral("QA"));
        QCOMPARE(q.field(QStringLiteral("codigo_sif")).asString(), QStringLiteral("1234"));
        QCOMPARE(q.field(QStringLiteral("cancelado")).asInteger(), qint64(1));
        QCOMPARE(q.field(QStringLiteral("tara_total")).asFloat(), 1.8); // 0.2 + 0.5 + 1.1
        // Packaging tare is individual plus collective, 0.2 + 0.5 = 0.7, and the box tare is the
        // packaging row's 1.1. The validity is today plus product 201's 10 days.
        QCOMPARE(q.field(QStringLiteral("tara_embalagem")).asFloat(), 0.7);
        QCOMPARE(q.field(QStringLiteral("tara_caixa")).asFloat(), 1.1);
        QVERIFY(q.field(QStringLiteral("validade")).value().toBool());
        // The quarteio keeps the station's total tare of 1.2 as a negative value.
        QCOMPARE(q.field(QStringLiteral("tara")).asFloat(), -1.2);
        QCOMPARE(q.field(QStringLiteral("forma_pesagem")).asString(), QStringLiteral("Q"));
        QCOMPARE(q.field(QStringLiteral("pesagem_lote")).asInteger(), p.idLoteEntrada);
        QCOMPARE(q.field(QStringLiteral("forma_entrada")).asString(), QStringLiteral("A"));
        QCOMPARE(q.field(QStringLiteral("b1")).asInteger(), qint64(1));
    }

    // Refusals inside the write: nothing of the piece is written; the lot of a rack of labels
    // not allowed to a label's species abandons the confirmation as an error.
    void recusasNaPeca_data()
    {
        // Each row is an alteration, the outcome, its presentation and the text.
        QTest::addColumn<Alteracao>("altera");
        QTest::addColumn<D>("desfecho");
        QTest::addColumn<A>("apresentacao");
        QTest::addColumn<QString>("texto");
        using F = Alteracao;
        // Lot 101 with parameter 1 and species 1, matching the fixture's permissions for user
        // teste.
        const auto rendimento = [](DadosConfirmacao& d) {
            d.utilizaRendimento = 1;
            d.lote = QStringLiteral("101");
            d.idParametroLote = 1;
            d.idEspecie = 1;
        };
        // A traceability label of carcass 5001, band 1, piece type 2.
        const auto rastreabilidade = [](DadosConfirmacao& d) {
            d.formaEntrada = LeitorBalanca;
            d.leuEtiquetaRastreabilidade = true;
            d.etiqueta = QStringLiteral("R000000000500112");
            d.idRegistroAbate = 5001;
            d.banda = 1;
            d.tipoPeca = 2;
        };
        QTest::newRow("negative hook-rack tare") << F([](DadosConfirmacao& d) { d.taraGancheira = -0.5; }) << D::Recusado
                                                 << A::Padrao
                                                 << QStringLiteral("Valor da tara gancheira não pode ser menor que zero!");
        QTest::newRow("negative carriage tare") << F([](DadosConfirmacao& d) { d.taraCarretilha = -0.5; }) << D::Recusado
                                                << A::Padrao
                                                << QStringLiteral("Valor da tara carretilha não pode ser menor que zero!");
        // Product 301's collective tare of −5 brings its tare sum below zero; the product is
        // quartered automatically.
        QTest::newRow("negative tare of a product quartered automatically")
            << F([=](DadosConfirmacao& d) {
                   rastreabilidade(d);
                   d.codigoProduto = QStringLiteral("30301");
               })
            << D::Recusado << A::Padrao
            << QStringLiteral("Valor da tara do produto não pode ser menor que zero! Verifique no cadastro do produto as "
                              "embalagens cadastradas, embalagem individual e coletiva!");
        // Piece type 1 maps to family 1, Traseiro (referencia_rastreabilidade 1). The product's
        // material 7001 is only in family 2, so the message names Traseiro.
        QTest::newRow("product outside the family of the label's quarter") << F([=](DadosConfirmacao& d) {
            rendimento(d);
            rastreabilidade(d);
            d.tipoPeca = 1;
        }) << D::Recusado << A::FormMensagens
                                                                           << QStringLiteral(
                                                                                  "O produto 10101 - Picanha não pertence a "
                                                                                  "família do Traseiro!. Verifique nos "
                                                                                  "Parâmetros de Rendimento!!");
        // The order's family is forced to 1, Traseiro, which does not hold material 7001.
        QTest::newRow("product outside the order's family") << F([=](DadosConfirmacao& d) {
            rendimento(d);
            d.idFamilia = 1;
        }) << D::Recusado << A::FormMensagens
                                                            << QStringLiteral("Produto não permitido porque não pertence à "
                                                                              "Família Traseiro!");
        // Two labels of species 1 and 2, while lot 101 is allowed only for species 1. This outcome
        // is Erro with the large presentation, not a refusal.
        QTest::newRow("rack of labels, lot not allowed to a label's species") << F([=](DadosConfirmacao& d) {
            rendimento(d);
            rastreabilidade(d);
            d.gancheiraLigada = true;
            d.pecasGancheira = 2;
            for (qint64 especie : {1, 2}) {
                EtiquetaGancheira e;
                e.sequencialProduto = 101;
                e.idOrdemProducao = 1101;
                e.idEspecie = especie;
                e.codigoBarras = QStringLiteral("R000000000500%1").arg(especie == 1 ? "331" : "321");
                d.etiquetasGancheira << e;
            }
        }) << D::Erro << A::Grande
                                                                              << QStringLiteral(
                                                                                     "Lote Informado não permitido para o "
                                                                                     "usuário ou Espécie de Gado código 2. "
                                                                                     "Checar Cadastro de permissões do Lote "
                                                                                     "e Espécies de Gado!!!");
    }
    void recusasNaPeca()
    {
        QFETCH(Alteracao, altera);
        QFETCH(D, desfecho);
        QFETCH(A, apresentacao);
        QFETCH(QString, texto);
        DadosConfirmacao d = dadosBase();
        altera(d);
        Confirmacao c(*m_main);
        const ResultadoConfirmacao r = c.confirmar(d);
        QCOMPARE(r.desfecho, desfecho);
        QCOMPARE(r.apresentacao, apresentacao);
        QCOMPARE(r.texto, texto);
        QVERIFY(r.pecas.isEmpty());
        QCOMPARE(pesagens(), 0);
        // Where quartering could have written a quarteio for 5001 band 1, none exists.
        QCOMPARE(umValor(QStringLiteral("select count(*) from korva_pcp.quarteio where id_registro_abate = 5001 and banda = 1")), qint64(0));
        QVERIFY(!m_main->inTransaction());
    }

    // Another producer's box of a composite product: the box is consumed and booked out of stock.
    void produtoComposto()
    {
        // Box 9500 of product 101 holds 25 kg in 3 pieces, movement type 50 ENT.
        DadosConfirmacao d = dadosBase();
        d.formaEntrada = LeitorBalanca;
        d.leuProdutoCompostoBalanca = true;
        d.produtoComposto = true;
        d.idLoteEntradaComposto = 9500;
        d.etiqueta = QStringLiteral("T9500");
        Confirmacao c(*m_main);
        QCOMPARE(c.confirmar(d).desfecho, D::Gravado);
        // Expected stock entry: one outgoing (S) ledger row, quantity 25 (the weight) and
        // quantity2 3 (the pieces), with the label as history. The box is cancelled, and one
        // weighing carries the label.
        Query q;
        q.setSql(QStringLiteral("select c.operacao, c.quantidade, c.quantidade2, c.historico, c.sequencial_produto, "
                                "       c.tipo_movimento, c.especie_movimento, l.cancelado "
                                "  from korva_ven.conta_corrente_produto c "
                                "  join korva_pcp.lote_entrada l on l.id_lote_entrada = c.id_lote_entrada "
                                " where c.id_lote_entrada = 9500"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field(QStringLiteral("operacao")).asString(), QStringLiteral("S"));
        QCOMPARE(q.field(QStringLiteral("quantidade")).asFloat(), 25.0);
        QCOMPARE(q.field(QStringLiteral("quantidade2")).asFloat(), 3.0);
        QCOMPARE(q.field(QStringLiteral("historico")).asString(), QStringLiteral("T9500"));
        QCOMPARE(q.field(QStringLiteral("especie_movimento")).asString(), QStringLiteral("ENT"));
        QCOMPARE(q.field(QStringLiteral("cancelado")).asInteger(), qint64(1));
        QCOMPARE(pesagens("etiqueta_rastreabilidade = 'T9500'"), 1);
    }

    // A rack of labels whose second label is an already shipped quarter: the first piece stays.
    void recusaNaSegundaPecaMantemAPrimeira()
    {
        DadosConfirmacao d = dadosBase();
        d.formaEntrada = LeitorBalanca;
        d.leuEtiquetaRastreabilidade = true;
        d.etiqueta = QStringLiteral("G000000000000001");
        d.gancheiraLigada = true;
        d.pecasGancheira = 2;
        d.taraGancheira = 3;
        // The first label is carcass 5003 with in-stock box 9003. The second is carcass 5002,
        // whose box 9002 is already shipped.
        for (qint64 registro : {5003, 5002}) {
            EtiquetaGancheira e;
            e.sequencialProduto = 101;
            e.codigoProduto = QStringLiteral("10101");
            e.idOrdemProducao = 1101;
            // The carcass id is zero-padded to 13 digits: 5003 gives R0000000005003111.
            e.codigoBarras = QStringLiteral("R%1111").arg(registro, 13, 10, QLatin1Char('0'));
            e.idRegistroAbate = registro;
            e.banda = 1;
            e.tipoPeca = 1;
            e.idLoteEntrada = registro == 5003 ? 9003 : 9002;
            d.etiquetasGancheira << e;
        }
        int impressoes = 0;
        Confirmacao c(*m_main);
        c.imprimirEtiquetas = [&](const DadosConfirmacao&, const QVector<PecaGravada>&) { ++impressoes; };
        const ResultadoConfirmacao r = c.confirmar(d);
        QCOMPARE(r.desfecho, D::Recusado);
        QCOMPARE(r.apresentacao, A::Padrao);
        QCOMPARE(r.texto, QStringLiteral("Esta etiqueta ja foi expedida no sistema!!"));
        // The first piece stays committed although the outcome is a refusal. The labels are not
        // printed.
        QCOMPARE(r.pecas.size(), 1);
        QCOMPARE(impressoes, 0);
        QVERIFY(!m_main->inTransaction());
        // The rack tare of 3 is split over its 2 labels: 3 / 2 = 1.5 per piece.
        QCOMPARE(pesagens("id_registro_abate = 5003 and tara_gancheira = 1.5 and id_lote_entrada = 9003"), 1);
        QCOMPARE(pesagens(), 1);
        // the rack's tare shared by its labels goes to the label's box
        QCOMPARE(umValor(QStringLiteral("select tara_total * 10 from korva_pcp.lote_entrada where id_lote_entrada = 9003")),
                 qint64(15));
        // Box 9003 is restored here because init only resets boxes above 20000.
        m_db->exec("update korva_pcp.lote_entrada set cancelado = 0, tara_total = null where id_lote_entrada = 9003");
    }

    // A database error on the second piece undoes the first piece, its box and its number.
    void erroNaSegundaPecaNaoDeixaNada()
    {
        // Fires only for terminal FALHA. It raises once the order already has a FALHA weighing,
        // which is the second piece inside the same write.
        m_db->exec(R"SQL(
create function korva_pec.falha_segunda_peca() returns trigger language plpgsql as $$
begin
    if exists (select 1 from korva_pec.pesagem_desossa p
                where p.id_ordem_producao = new.id_ordem_producao and p.nome_terminal = 'FALHA') then
        raise exception 'falha provocada na segunda peça';
    end if;
    return new;
end $$;
create trigger falha_segunda_peca before insert on korva_pec.pesagem_desossa
    for each row when (new.nome_terminal = 'FALHA') execute function korva_pec.falha_segunda_peca();
)SQL");
        DadosConfirmacao d = dadosBase();
        d.nomeTerminal = QStringLiteral("FALHA");
        // Reader entry with a typed 20 kg over two pieces, consuming box 20001.
        d.formaEntrada = Leitor;
        d.pesoDigitado = 20;
        d.quantidadeVisivel = true;
        d.gancheiraLigada = true;
        d.pecasGancheira = 2;
        d.idLoteEntrada = 20001;
        d.etiqueta = QStringLiteral("C1");
        Confirmacao c(*m_main);
        bool imprimiu = false;
        c.imprimirEtiquetas = [&](const DadosConfirmacao&, const QVector<PecaGravada>&) { imprimiu = true; };
        const ResultadoConfirmacao r = c.confirmar(d);
        // Dropped before the assertions: a failing QCOMPARE returns early and would otherwise
        // leave the trigger for later tests.
        m_db->exec("drop trigger falha_segunda_peca on korva_pec.pesagem_desossa");

        QCOMPARE(r.desfecho, D::Erro);
        QCOMPARE(r.apresentacao, A::CaixaErro);
        QVERIFY2(r.texto.startsWith(QStringLiteral("falha provocada na segunda peça")), qPrintable(r.texto));
        QVERIFY(r.texto.endsWith(QStringLiteral("\nProblemas ao confirmar processo. Processo cancelado!")));
        QVERIFY(r.pecas.isEmpty());
        QVERIFY(!imprimiu);
        QVERIFY(!m_main->inTransaction());
        QCOMPARE(pesagens(), 0);
        // Box 20001 is left unconsumed by the undone write.
        QCOMPARE(umValor(QStringLiteral("select coalesce(cancelado, 0) from korva_pcp.lote_entrada where id_lote_entrada = 20001")),
                 qint64(0));
        // the next weighing of the order is number 1 again
        QCOMPARE(c.numeroCarcaca(1101), 1);
    }

    // A failing label print undoes the written pieces as well.
    void falhaNaImpressaoDesfaz()
    {
        DadosConfirmacao d = dadosBase();
        Confirmacao c(*m_main);
        // Printing runs inside the write, so its exception undoes the weighing. The text is the
        // exception's message followed by the cancellation line.
        c.imprimirEtiquetas = [](const DadosConfirmacao&, const QVector<PecaGravada>&) {
            throw std::runtime_error("porta fechada");
        };
        const ResultadoConfirmacao r = c.confirmar(d);
        QCOMPARE(r.desfecho, D::Erro);
        QCOMPARE(r.texto, QStringLiteral("porta fechada\nProblemas ao confirmar processo. Processo cancelado!"));
        QCOMPARE(pesagens(), 0);
    }

    // While a rack is being read the label side owns the transaction: the confirmation neither
    // commits nor rolls back.
    void transacaoDaLeituraDeGancheira()
    {
        // The test opens the transaction itself. The weighing is visible inside it, and the test's
        // rollback removes it.
        m_main->startTransaction();
        DadosConfirmacao d = dadosBase();
        d.lendoGancheira = true;
        Confirmacao c(*m_main);
        QCOMPARE(c.confirmar(d).desfecho, D::Gravado);
        QVERIFY(m_main->inTransaction());
        m_main->rollback();
        QCOMPARE(pesagens(), 0);
    }

    // Several terminals confirming on one order at once: every weighing gets its own number,
    // none is lost, and every box read is consumed by exactly one weighing.
    void terminaisSimultaneos()
    {
        // 4 terminals × 12 weighings = 48 confirmations on order 1101, consuming boxes 20001 to
        // 20048.
        const int terminais = 4;
        const int porTerminal = 12;
        std::vector<std::unique_ptr<Database>> conexoes;
        for (int t = 0; t < terminais; ++t) {
            // Each terminal gets its own connection and, in its thread, its own Confirmacao, as
            // separate stations would.
            conexoes.push_back(std::make_unique<Database>(QStringLiteral("Terminal_%1").arg(t)));
            conexoes.back()->adoptHandle(m_db->connect());
        }
        std::atomic<int> falhas{0};
        // The threads spin until all are created, then start together to maximise overlap on the
        // order's numbering.
        std::atomic<bool> largada{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < terminais; ++t) {
            threads.emplace_back([&, t] {
                Confirmacao c(*conexoes[size_t(t)]);
                while (!largada.load())
                    std::this_thread::yield();
                for (int i = 0; i < porTerminal; ++i) {
                    DadosConfirmacao d = dadosBase();
                    d.formaEntrada = Leitor;
                    d.pesoDigitado = 10;
                    d.nomeTerminal = QStringLiteral("T%1").arg(t);
                    // Terminal t takes boxes 20001 + 12t to 20012 + 12t, so the ranges never
                    // overlap. The label Cn matches the fixture's numero_caixa.
                    d.idLoteEntrada = 20001 + t * porTerminal + i;
                    d.etiqueta = QStringLiteral("C%1").arg(d.idLoteEntrada - 20000);
                    if (c.confirmar(d).desfecho != D::Gravado)
                        ++falhas;
                }
            });
        }
        largada = true;
        for (auto& th : threads)
            th.join();
        // The terminal connections are closed before the checks, which run on the test's own
        // connection.
        conexoes.clear();

        const int total = terminais * porTerminal;
        QCOMPARE(falhas.load(), 0);
        QCOMPARE(pesagens("id_ordem_producao = 1101"), total);
        // 48 distinct numbers with a maximum of 48 means exactly 1 to 48, without gaps or
        // duplicates.
        QCOMPARE(int(umValor(QStringLiteral("select count(distinct numero) from korva_pec.pesagem_desossa "
                                            "where id_ordem_producao = 1101"))),
                 total);
        QCOMPARE(int(umValor(QStringLiteral("select max(numero) from korva_pec.pesagem_desossa where id_ordem_producao = 1101"))),
                 total);
        // Each of the 48 boxes is consumed and referenced by exactly one weighing.
        QCOMPARE(int(umValor(QStringLiteral("select count(*) from korva_pcp.lote_entrada l where l.id_lote_entrada > 20000 "
                                            "and l.cancelado = 1 and (select count(*) from korva_pec.pesagem_desossa p "
                                            "where p.id_lote_entrada = l.id_lote_entrada) = 1"))),
                 total);
        QCOMPARE(pesagens("id_lote_entrada > 20000"), total);
    }
};

// A test main without a GUI application.
QTEST_GUILESS_MAIN(TstConfirmacao)
#include "tst_confirmacao.moc"
