// The label job's checks and stock writes on the real database, on a connection of their own
// as the job runs them.
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "label_generation/TEtiqueta.h"
#include "label_generation/TesteiraEstoque.h"

#include <QtTest>
#include <libpq-fe.h>

namespace {
// Each test gets a fresh database loaded with this fixture. Only product 101 has a description for
// language 1. Item 111 is active with 10 to produce and tolerance 10, and item 112 is in situation
// 'P', which the "pausa" case uses.
const char* FixtureSql = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Empresa Teste');
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao) values (101, '10101', 'Picanha'), (102, '10102', 'Maminha');
insert into korva_ven.produto_pcp (sequencial_produto, id_idioma, descricao) values (101, 1, 'Picanha');
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo) values (1, 1, 'Desossa', 1, 'D');
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, origem, operacao)
values (11, 1, 'Turno A', current_date, 'P', 'C');
insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa) values (7, 700, 'Lote 700', 1);
insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, quantidade_produzida,
                                       quantidade_produzir, tolerancia)
values (111, 11, 101, 'A', 0, 10, 10), (112, 11, 102, 'P', 0, 10, 0);
)SQL";

// A box that passes every check it asks for.
TEtiqueta caixa()
{
    TEtiqueta e;
    // Every id and code below points at a fixture row, so the database lookups in the checks
    // succeed; each data row then breaks a single one of them.
    e.validaTesteira = true;
    e.origemProcessoLinha = QStringLiteral("D");
    e.operacaoProcessoTela = QStringLiteral("EP");
    e.idTabelaPcp = 11;
    e.idItemTabelaPcp = 111;
    e.numeroLote = 700;
    e.idParametroLote = 7;
    e.codigoProduto = QStringLiteral("10101");
    e.sequencialProduto = 101;
    e.qtdPC = 10;
    e.pesoLiquido = 15;
    e.tara = 0.5;
    e.validaTara = e.validaPeso = true;
    // Dates are today at midnight, with validity 30 days later, so the expiry check passes unless
    // a case moves it.
    e.dataProducao = QDateTime(QDate::currentDate(), QTime(0, 0));
    e.dataImpressa = e.dataProducao;
    e.dataValidade = e.dataProducao.addDays(30);
    e.numeroCaixa = QStringLiteral("00000123");
    e.idLinhaProducao = 1;
    e.nomeTerminal = QStringLiteral("TESTE");
    e.producao = 1;
    return e;
}

// Returns the first column of the first row as an integer; it serves both for counts and for
// fetching an id.
qint64 conta(Database& db, const QString& sql)
{
    Query q(&db);
    q.setSql(sql);
    q.open();
    return q.field(0).asInteger();
}
}

class TstTesteiraEstoque : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    // Released before m_db in cleanup, so this connection is closed before the test database goes
    // away.
    std::unique_ptr<Database> m_main;

private slots:
    // Runs before every test function and every data row, so database writes made by one row never
    // reach the next.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(FixtureSql);
        m_main = m_db->openMain();
    }
    void cleanup()
    {
        m_main.reset();
        m_db.reset();
    }

    // The columns are the case key, the expected message and the expected font size, which is 0
    // when the box passes. The boundary rows show inclusive limits: 10 pieces pass a minimum of 10
    // while 9 fail, and 20.000 kg passes a 20 kg maximum while 20.001 and 9.999 fail.
    void validacao_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("fonte");
        QTest::newRow("all good") << "ok" << "" << 0;
        QTest::newRow("9 pieces under a minimum of 10") << "min9" << "Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: 10 )" << 20;
        QTest::newRow("10 pieces at a minimum of 10") << "min10" << "" << 0;
        QTest::newRow("13 pieces over a maximum of 12") << "max13" << "Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 12 )" << 20;
        QTest::newRow("20.000 kg at a 20 kg limit") << "peso20000" << "" << 0;
        QTest::newRow("20.001 kg over a 20 kg limit") << "peso20001" << "Peso inválido!\rDeve estar entre 10.000 Kg e 20.000 Kg" << 23;
        QTest::newRow("9.999 kg under a 10 kg limit") << "peso9999" << "Peso inválido!\rDeve estar entre 10.000 Kg e 20.000 Kg" << 23;
        QTest::newRow("RE skips the order's checks") << "re" << "" << 0;
        QTest::newRow("paused item") << "pausa" << "Item em Pausa!" << 35;
        QTest::newRow("item with manual production") << "manual" << "Operação não permitida! Já existe lançamento de produção manual para este produto 10101 e OP 11 !" << 18;
        QTest::newRow("unknown order") << "ordem" << "Ordem de Produção não informada!\rÉ necessário Informar!" << 24;
        QTest::newRow("unknown lot") << "lote" << "Informe o Lote!" << 35;
        QTest::newRow("no pieces") << "pecas" << "Informe a Quantidade de Peças!" << 35;
        QTest::newRow("negative tare") << "tara" << "Tara inválida, não pode ser negativa!" << 30;
        QTest::newRow("zero weight") << "zero" << "Peso inválido!\rPeso 0(zerado)!" << 30;
        QTest::newRow("language without a description") << "idioma" << "Idioma não cadastrado para o produto selecionado!" << 20;
        QTest::newRow("T line without plant code") << "fabrica" << "É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código => 1" << 20;
        QTest::newRow("expired") << "vencida" << "Data de Validade(01/01/2020) inválida!!" << 20;
        QTest::newRow("yield without raw-material family") << "rendimento" << "Rendimento ativado!!!\rProduto 10101 não possui \"parâmetro de rendimento\" cadastrado.\rProcesso abortado!" << 25;
    }
    void validacao()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        QFETCH(int, fonte);
        TEtiqueta e = caixa();
        // Each key either changes the box or writes to the database before validation. "re" zeroes
        // the pieces and weight, clears the product and points at an unknown order, yet still
        // expects no message. "manual" sets a produced quantity on item 111.
        const QHash<QString, std::function<void()>> casos{
            {QStringLiteral("ok"), [] {}},
            {QStringLiteral("min9"), [&] { e.validaQtdMinima = true; e.qtdPcMinima = 10; e.qtdPC = 9; }},
            {QStringLiteral("min10"), [&] { e.validaQtdMinima = true; e.qtdPcMinima = 10; e.qtdPC = 10; }},
            {QStringLiteral("max13"), [&] { e.validaQtdMaxima = true; e.qtdPcMaxima = 12; e.qtdPC = 13; }},
            {QStringLiteral("peso20000"), [&] { e.validaPesoMinimoMaximo = true; e.pesoMinimo = 10; e.pesoMaximo = 20; e.pesoLiquido = 20.000; }},
            {QStringLiteral("peso20001"), [&] { e.validaPesoMinimoMaximo = true; e.pesoMinimo = 10; e.pesoMaximo = 20; e.pesoLiquido = 20.001; }},
            {QStringLiteral("peso9999"), [&] { e.validaPesoMinimoMaximo = true; e.pesoMinimo = 10; e.pesoMaximo = 20; e.pesoLiquido = 9.999; }},
            {QStringLiteral("re"), [&] { e.operacaoProcessoTela = QStringLiteral("RE"); e.qtdPC = 0; e.codigoProduto.clear(); e.idTabelaPcp = 99; e.pesoLiquido = 0; }},
            {QStringLiteral("pausa"), [&] { e.idItemTabelaPcp = 112; e.codigoProduto = QStringLiteral("10102"); }},
            {QStringLiteral("manual"), [&] { m_db->exec("update korva_pcp.item_tabela_pcp set quantidade_produzida = 3 where id_item_tabela_pcp = 111"); }},
            {QStringLiteral("ordem"), [&] { e.idTabelaPcp = 99; }},
            {QStringLiteral("lote"), [&] { e.numeroLote = 701; }},
            {QStringLiteral("pecas"), [&] { e.qtdPC = 0; }},
            {QStringLiteral("tara"), [&] { e.tara = -0.1; }},
            {QStringLiteral("zero"), [&] { e.pesoLiquido = 0; }},
            {QStringLiteral("idioma"), [&] { e.validaIdiomaProduto = true; e.idIdioma = 2; }},
            {QStringLiteral("fabrica"), [&] { e.origemProcessoLinha = QStringLiteral("T"); e.imprimeCodigoFabricaCodBar = true; }},
            {QStringLiteral("vencida"), [&] { e.dataValidade = QDateTime(QDate(2020, 1, 1), QTime(0, 0)); }},
            {QStringLiteral("rendimento"), [&] { e.utilizaRendimento = true; m_db->exec("insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, situacao) values (11, 'A')"); }},
        };
        // A key missing from the map yields an empty std::function, which throws when called, so
        // every data row needs an entry here.
        casos.value(caso)();
        const ResultadoEtapa r = ValidarTesteira(*m_main, e);
        QCOMPARE(r.mensagem, mensagem);
        // Success, the error sound and a non-empty message always go together, so one expected
        // message checks all three.
        QCOMPARE(r.ok, mensagem.isEmpty());
        QCOMPARE(r.tamanhoFonte, fonte);
        QCOMPARE(r.somErro, !mensagem.isEmpty());
    }

    // A generic order's item passing its quantity plus tolerance is concluded; the label still goes.
    void ordemGenericaConcluiItem_data()
    {
        QTest::addColumn<double>("peso");
        QTest::addColumn<QString>("situacao");
        // 8 kg is already recorded for item 111, and 10 kg plus its 10% tolerance gives an 11 kg
        // limit. 8 + 3.5 = 11.5 kg passes it, so the item becomes 'C'; 8 + 3 = 11 kg does not, so
        // it stays 'A'.
        QTest::newRow("8 + 3.5 kg pass 10 kg + 10%") << 3.5 << "C";
        QTest::newRow("8 + 3 kg stay within 11 kg") << 3.0 << "A";
    }
    void ordemGenericaConcluiItem()
    {
        QFETCH(double, peso);
        QFETCH(QString, situacao);
        m_db->exec("insert into korva_pcp.lote_entrada (numero_caixa, peso, id_item_tabela_pcp) values ('1', 8, 111)");
        TEtiqueta e = caixa();
        e.OrdemProducaoGenerica = true;
        e.pesoLiquido = peso;
        // Validation still succeeds even when it concludes the item, so the label is printed.
        QVERIFY(ValidarTesteira(*m_main, e).ok);
        Query q;
        q.setSql(QStringLiteral("select situacao from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = 111"));
        q.open();
        QCOMPARE(q.field(0).asString(), situacao);
    }

    void geraLoteEntrada()
    {
        // The internal label must already exist so GerarLoteEntrada can link it to the new box;
        // the lambda answers 55 for column "ID".
        m_db->exec("insert into korva_pcp.etiqueta_interna (id_etiqueta_interna) values (55)");
        TEtiqueta e = caixa();
        e.geraProducaoAutomatica = true;
        e.PreEtiquetasLeitura = QStringLiteral("PLC1");
        e.PreEtiquetaQtdePecas = 4;
        e.atualizarQuantidadeEtiquetasInternasImpressas = true;
        e.Q_EtiquetaInterna = [](const QString& coluna) { return coluna == QLatin1String("ID") ? QVariant(55) : QVariant(); };
        // The time of 17:45 is dropped in the row, which is matched with date '2027-01-10'.
        e.dataValidade = QDateTime(QDate(2027, 1, 10), QTime(17, 45));
        const ResultadoEtapa r = GerarLoteEntrada(*m_main, e);
        QVERIFY2(r.ok, qPrintable(r.mensagem));
        // GerarLoteEntrada stores the new row's id here; it stays invalid when the write fails.
        const qint64 id = e.idLoteEntradaGerado.toLongLong();
        QVERIFY(id > 0);
        QCOMPARE(conta(*m_main, QStringLiteral("select count(*) from korva_pcp.lote_entrada where id_lote_entrada = %1 and "
                                               "numero_caixa = '00000123' and peso = 15 and quantidade = 10 and producao = 1 "
                                               "and data_validade = date '2027-01-10' and id_parametro_lote = 7").arg(id)),
                 1);
        // The expected PLC string is built from the PLC text, the 4 pieces padded to two digits,
        // and the 15 kg net weight written as 15000g.
        QCOMPARE(conta(*m_main, QStringLiteral("select count(*) from korva_pcp.producao_automatica where id_lote_entrada = %1 "
                                               "and string_plc = 'PLC1%04%15000g'").arg(id)),
                 1);
        QCOMPARE(conta(*m_main, QStringLiteral("select id_lote_entrada from korva_pcp.etiqueta_interna where id_etiqueta_interna = 55")), id);
    }

    // A write that fails leaves nothing of the box, and the job's transaction goes on.
    void geraLoteEntradaFalhaNaoDeixaNada()
    {
        // The test opens the transaction, as the job does, to show that a failed write rolls back
        // only its own part and leaves the transaction open.
        m_main->startTransaction();
        TEtiqueta e = caixa();
        e.geraProducaoAutomatica = true;
        // 300 characters.
        e.PreEtiquetasLeitura = QString(300, u'x'); // longer than the row takes
        const ResultadoEtapa r = GerarLoteEntrada(*m_main, e);
        QVERIFY(!r.ok);
        QVERIFY(r.mensagem.startsWith(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r")));
        QCOMPARE(r.tamanhoFonte, 12);
        QVERIFY(!e.idLoteEntradaGerado.isValid());
        QVERIFY(m_main->inTransaction());
        QCOMPARE(conta(*m_main, QStringLiteral("select count(*) from korva_pcp.lote_entrada")), 0);
        // Closes the transaction this test opened.
        m_main->commit();
    }

    void atualizaLoteAbate()
    {
        TEtiqueta e = caixa();
        QVERIFY(GerarLoteEntrada(*m_main, e).ok);
        // Box to slaughter lot 900 already has 2 pieces before the update.
        m_db->exec(QStringLiteral("insert into korva_pcp.lote_entrada_lote_abate (id_lote_entrada, id_lote_abate, quantidade_peca) "
                                  "values (%1, 900, 2)").arg(e.idLoteEntradaGerado.toLongLong()).toUtf8());
        // Lot 900 must grow from 2 to 5 pieces and lot 901 gets a new row of 4. Summing pieces
        // times lot id tells the rows apart: 900 * 5 + 901 * 4.
        e.listaLoteAbate = {{900, 3}, {901, 4}};
        QVERIFY(AtualizarLoteAbate(*m_main, e).ok);
        QVERIFY(e.listaLoteAbate.isEmpty());
        QCOMPARE(conta(*m_main, QStringLiteral("select sum(quantidade_peca * id_lote_abate) from korva_pcp.lote_entrada_lote_abate")),
                 900 * 5 + 901 * 4);
    }

    void prateleira_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QByteArray>("ocupadas"); // slot ids already holding a box
        QTest::addColumn<int>("esperado");        // slot taken, 0: none
        // loose shelves 1 (corridor 2) and 2 (corridor 1), slots ordem 1..3; product shelf 3
        QTest::newRow("loose, none full: one after the highest taken") << "A" << QByteArray("11, 21") << 22;
        // "0" matches no slot id, so nothing is occupied.
        QTest::newRow("loose, empty: the first order, first corridor") << "A" << QByteArray("0") << 21;
        // Shelf 1 is full, so the lowest free slot of corridor 1 is taken, slot 21, even though 22
        // is already used.
        QTest::newRow("loose, one full: lowest free of the first corridor") << "A" << QByteArray("11, 12, 13, 22") << 21;
        QTest::newRow("product shelf") << "P" << QByteArray("31") << 32;
        QTest::newRow("other kinds store nothing") << "X" << QByteArray("0") << 0;
    }
    void prateleira()
    {
        QFETCH(QString, tipo);
        QFETCH(QByteArray, ocupadas);
        QFETCH(int, esperado);
        // The listed slot ids are spliced into the in-list and marked with a box id that belongs
        // to no real box.
        m_db->exec("insert into korva_pcp.prateleira values (1, 1, 2, null), (2, 1, 1, null), (3, 1, 1, 101);"
                   "insert into korva_pcp.item_prateleira values (11, 1, 1, null), (12, 1, 2, null), (13, 1, 3, null),"
                   " (21, 2, 1, null), (22, 2, 2, null), (23, 2, 3, null), (31, 3, 1, null), (32, 3, 2, null);"
                   "update korva_pcp.item_prateleira set id_lote_entrada = 999999 where id_item_prateleira in (" + ocupadas + ")");
        TEtiqueta e = caixa();
        e.tipoPrateleira = tipo;
        // The box needs its lote_entrada id first, because the shelf slot is claimed for that id.
        QVERIFY(GerarLoteEntrada(*m_main, e).ok);
        QVERIFY(AtualizarPrateleira(*m_main, e).ok);
        // Yields 0 when no slot was claimed, as for shelf kind "X".
        QCOMPARE(conta(*m_main, QStringLiteral("select coalesce(max(id_item_prateleira), 0) from korva_pcp.item_prateleira "
                                               "where id_lote_entrada = %1").arg(e.idLoteEntradaGerado.toLongLong())),
                 esperado);
    }

    // Two terminals storing at once: the second waits for the first's slot and takes the next.
    void prateleiraEntreDoisTerminais()
    {
        // One shelf with three slots and two existing boxes, 'A' and 'B', one for each terminal.
        m_db->exec("insert into korva_pcp.prateleira values (1, 1, 1, null);"
                   "insert into korva_pcp.item_prateleira values (11, 1, 1, null), (12, 1, 2, null), (13, 1, 3, null);"
                   "insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa) values (501, 'A'), (502, 'B')");
        // The transaction stays open so that whatever AtualizarPrateleira locked is still held
        // when the second connection arrives.
        m_main->startTransaction();
        TEtiqueta e = caixa();
        e.tipoPrateleira = QStringLiteral("A");
        e.numeroCaixa = QStringLiteral("A");
        QVERIFY(AtualizarPrateleira(*m_main, e).ok);
        // A separate raw libpq connection plays the second terminal, and its call is sent without
        // waiting so this thread can go on.
        PGconn* outro = m_db->connect();
        QVERIFY(PQsendQuery(outro, "select korva_pcp.atualizar_prateleira('A', null, 'B')"));
        // the other terminal is held on the shelves until this one commits
        QVERIFY(QTest::qWaitFor([&] {
            return conta(*m_main, QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                                 "and wait_event_type = 'Lock'")) == 1;
        }, 10000));
        // Reads any pending input first, so PQisBusy being true shows that no result has arrived
        // yet.
        PQconsumeInput(outro);
        QVERIFY(PQisBusy(outro));
        // The commit releases the lock, letting the second call finish and return its slot.
        m_main->commit();
        PGresult* res = PQgetResult(outro);
        QCOMPARE(PQresultStatus(res), PGRES_TUPLES_OK);
        // The value is copied into a QByteArray before PQclear frees the result that owns it.
        const QByteArray slot = PQgetvalue(res, 0, 0);
        PQclear(res);
        // libpq needs PQgetResult drained until it returns null before the connection is finished.
        while ((res = PQgetResult(outro)))
            PQclear(res);
        PQfinish(outro);
        // The first terminal took slot 11, so the one that waited must get 12, and the two boxes
        // hold distinct slots.
        QCOMPARE(slot, QByteArray("12"));
        QCOMPARE(conta(*m_main, QStringLiteral("select count(distinct id_lote_entrada) from korva_pcp.item_prateleira "
                                               "where id_lote_entrada is not null")),
                 2);
    }
};

QTEST_MAIN(TstTesteiraEstoque)
#include "tst_testeiraestoque.moc"
