// The destination-market check on the real database: each row is an order whose sales orders
// name destinations with one kind of demand, a carcass (or a box) and the company's European
// Union switch; the row's own changes run inside a transaction that is rolled back after it.
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "station/ExigenciasDestino.h"

#include <QScopeGuard>
#include <QtTest>

using Forma = ResultadoExigenciasDestino::Forma;
// Registers Forma with Qt's metatype system so that it can be a QTest data column and be compared
// with QTEST against the enum returned in the result.
Q_DECLARE_METATYPE(ResultadoExigenciasDestino::Forma)

namespace {
// Destinations: 1 domestic, 2/3 pH ranges, 4/5 chronology, 6 Chile, 7 slaughter date,
// 8 maturation, 9 disqualification reasons, 10 the carcasses' procedence, 11 refuses it,
// 12 pH result with traceability model N. Sales order n names destination n; order n*100 (and
// its table) has one item on sales order n, order 100 an item without any.
const char* Fixture = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Empresa Teste');
insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) values (10, 1, 'Produção');
insert into korva_mat.camara (id_camara, numero_camara, descricao) values (1, 3, 'Câmara Três');
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo)
values (1, 1, 'Desossa', 1, 'D');
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto) values (101, '10101', 'Picanha', 10);
insert into korva_pec.destino_abate (id_destino_abate, sigla, descricao, data_abate, ph, tempo_maturacao,
        qtde_tempo_maturacao, classificado_abate, modelo_rastreabilidade, exigencia_cronologia, mes_minino_cronologia,
        mes_maximo_cronologia, minimo_ph_maturado, maximo_ph_maturado, minimo_ph, maximo_ph, mercado_interno,
        tipo_destino, classificacoes_permitidas, exige_classificacao_chile) values
 (1,  'MI',  'Mercado Interno',     0, 0, 0, null, 0, 'N', 0, null, null, null, null, null, null, 1, 'D', null, 0),
 (2,  'PH1', 'Faixa Um',            0, 1, 0, null, 0, 'S', 0, null, null, 5.30, 5.90, 5.40, 5.80, 0, 'E', null, 0),
 (3,  'PH2', 'Faixa Dois',          0, 1, 0, null, 0, 'B', 0, null, null, 5.50, 6.20, 5.50, 6.00, 0, 'E', null, 0),
 (4,  'C30', 'Até 30 meses',        0, 0, 0, null, 0, 'N', 1, 0,    30,   null, null, null, null, 0, 'E', null, 0),
 (5,  'C48', 'De 24 a 48 meses',    0, 0, 0, null, 0, 'N', 1, 24,   48,   null, null, null, null, 0, 'E', null, 0),
 (6,  'CL',  'Chile',               0, 0, 0, null, 0, 'N', 0, null, null, null, null, null, null, 0, 'E', 'V; U', 1),
 (7,  'DT',  'Mesma Data',          1, 0, 0, null, 0, 'N', 0, null, null, null, null, null, null, 0, 'E', null, 0),
 (8,  'MAT', 'Maturada',            0, 0, 1, 24,   0, 'N', 0, null, null, null, null, null, null, 0, 'E', null, 0),
 (9,  'DQ',  'Sem Anomalia',        0, 0, 0, null, 1, 'N', 0, null, null, null, null, null, null, 0, 'E', null, 0),
 (10, 'PRC', 'Procedência Própria', 0, 0, 0, null, 0, 'N', 0, null, null, null, null, null, null, 0, 'P', null, 0),
 (11, 'NP',  'Não Permite',         0, 0, 0, null, 0, 'N', 0, null, null, null, null, null, null, 0, 'E', null, 0),
 (12, 'NR',  'Modelo N',            0, 1, 0, null, 0, 'N', 0, null, null, null, null, 5.00, 5.10, 0, 'E', null, 0);
insert into korva_pec.destino_abate_procedencia (id_destino_abate, id_destino_procedencia, permitir)
select d, 10, case when d = 11 then 0 else 1 end from generate_series(1, 12) d where d <> 10;
insert into korva_pec.destino_abate_motivo (id_destino_abate, id_motivo, descricao, desclassifica) values
 (9, 1, 'Contusão', 1), (9, 2, 'Abscesso vacinal', 1), (9, 3, 'Hematoma', 0);
insert into korva_ven.ordem_venda (id_ordem_venda, id_destino_abate) select n, n from generate_series(1, 12) n;
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, origem, operacao)
select n * 100, 1, 'Tabela ' || n, current_date, 'P', 'C' from generate_series(1, 12) n;
insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, id_ordem_venda, sequencial_produto)
select n, n * 100, case when n = 1 then null else n end, 101 from generate_series(1, 12) n;
insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, id_ordem_venda, sequencial_produto)
values (203, 200, 3, 101);
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, data, data_abate, situacao)
select n * 100, n * 100, 1, current_date, timestamp '2026-01-10 00:00', 'P' from generate_series(1, 12) n;
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, data, data_abate, situacao)
values (701, 700, 1, current_date, null, 'P'), (702, 700, 1, current_date, timestamp '2026-01-11 00:00', 'P');
insert into korva_pec.lote_abate (id_lote_abate, numero_lote, sequencia, id_destino_abate) values (1, 2601, 1, null), (2, 2602, 1, null);
insert into korva_pec.registro_abate (id_registro_abate, id_carcaca_pesagem, id_lote_abate, data_abate, sequencia_abate,
                                      procedencia_final, procedencia_final_b, classificacao_chile_a, classificacao_chile_b,
                                      codigo_empresa) values
 (5001, 7001, 1,    timestamp '2026-01-10 00:00', 1, 10,   10,   'V', 'X', 1),
 (5002, 7002, 2,    timestamp '2026-01-10 00:00', 2, 10,   10,   'V', 'V', 1),
 (5003, 7003, 2,    timestamp '2026-01-10 00:00', 3, 10,   10,   'V', 'V', 1),
 (5004, 7004, null, timestamp '2026-01-10 00:00', 4, 10,   10,   'V', 'V', 1),
 (5005, 7005, 1,    timestamp '2026-01-10 00:00', 5, null, null, 'V', 'V', 1);
-- a 30-hour chamber opening with carcass 5001's pH
insert into korva_pec.historico_abertura_camara (id_historico_abertura_camara, id_camara, data_fechamento, data_abertura,
                                                 maturacao)
values (1, 1, timestamp '2026-01-10 06:00', timestamp '2026-01-11 12:00', 0);
insert into korva_pec.historico_abertura_camara_item (id_historico_abertura_camara, id_registro_abate, valor_ph,
                                                      resultado_classificacao)
values (1, 5001, 5.60, 'EX'), (1, 5002, 5.60, 'EX'), (1, 5003, 5.60, 'EX');
-- another carcass of lot 2 has a disqualifying anomaly; carcass 5004 (no lot) on its side A
insert into korva_pec.historico_anomalia (id_registro_abate, banda, id_motivo) values (5003, 'AB', 1), (5004, 'A', 2);
-- boxes: a received one, a plain one, one numbered R from a table item, one quartered from 5001
insert into korva_ven.recepcao_produto (id_recepcao_produto, tipo_recepcao, id_destino_abate, data_recepcao)
values (1, 'X', null, localtimestamp(0));
insert into korva_ven.item_recepcao_produto (id_recepcao_produto, sequencial_produto, peso, numero_caixa, quantidade,
                                             codigo_empresa, codigo_almoxarifado)
values (1, 101, 20, 'C0001', 1, 1, 10);
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, codigo_almoxarifado,
                                    id_item_tabela_pcp, cancelado, expedido) values
 (9002, 'S0001', 101, 20, 10, null, 0, 0),
 (9003, 'R0001', 101, 20, 10, 2, 0, 0),
 (9004, 'Q0001', 101, 20, 10, null, 0, 0);
insert into korva_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda, tipo_peca)
values (8004, 9004, 5001, 1, 1);
)SQL";

const QString Quebra = QStringLiteral("\n");
}

// Runs ExigenciasDestino against one shared fixture database. Every data row of validar and
// exigeDataAbate changes the data only inside its own transaction, so later rows see the fixture
// as it was inserted.
class TstExigenciasDestino : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    // The connection every test uses. It is opened from m_db, so it must be released before m_db
    // is.
    std::unique_ptr<Database> m_main;

    // Maps a box number such as "Q0001" to its lote_entrada id, so that data rows can name boxes
    // by their readable numbers. An empty number means the row reads a carcass rather than a box,
    // and it gives 0 without querying.
    qint64 idCaixa(const QString& numero)
    {
        if (numero.isEmpty())
            return 0;
        Query q(m_main.get());
        // Only lote_entrada is searched, so "C0001", which exists only as a received item in
        // item_recepcao_produto, finds no row here.
        q.setSql(QStringLiteral("select id_lote_entrada from korva_pcp.lote_entrada where numero_caixa = :N"));
        q.setParam(QStringLiteral("N"), numero);
        q.open();
        return q.field(0).asInteger();
    }

private slots:
    // The fixture is executed once for the whole test case. The rows then rely on its ids staying
    // fixed: sales order n names destination n, and table and order n*100 hold the item of sales
    // order n.
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(Fixture);
        m_main = m_db->openMain();
    }
    void cleanupTestCase()
    {
        // Resets in reverse order of creation: the main connection first, then the test database
        // it came from.
        m_main.reset();
        m_db.reset();
    }

    void validar_data()
    {
        // Optional SQL that is run inside the row's transaction before validation. It is used to
        // shift pH values, maturation flags, dates or reasons for a single row.
        QTest::addColumn<QByteArray>("preparo");
        QTest::addColumn<qint64>("ordem");
        QTest::addColumn<bool>("ue");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<qint64>("registro");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<Forma>("forma");
        QTest::addColumn<int>("fonte");
        QTest::addColumn<bool>("som");
        // The empty text is only a placeholder for accepted rows. The message, shape, font and
        // sound columns are compared only when a row expects rejection.
        const QByteArray nada;
        const QString ok;
        const Forma G = Forma::Grande, L = Forma::Linhas;
        // Updates every chamber item at once, so carcasses 5002 and 5003 get the same pH too. Only
        // carcass 5001 is validated in these rows.
        auto ph = [](const char* v) { return QByteArray("update korva_pec.historico_abertura_camara_item set valor_ph = ") + v; };

        // Order 100's only item has no sales order, so no destination adds demands and the carcass
        // passes.
        QTest::newRow("no demands") << nada << qint64(100) << true << ok << qint64(5001) << "1" << "C" << true << ok << G << 0 << false;
        // Carcass 5005 has no final procedence, so no destino_abate_procedencia pair matches it.
        // With the European Union switch on, this is rejected with the setup message. The next row
        // shows the same carcass passing with the switch off.
        QTest::newRow("no pair for the procedence, EU") << nada << qint64(100) << true << ok << qint64(5005) << "1" << "C" << false
            << QStringLiteral("Não está parametrizado as procedências do Mercado Destino Informado nos Itens desta Ordem de "
                              "Produção.\nAcesse o cadastro de \"Destino Abate\" e informe as procedências permitidas!!!")
            << G << 18 << false;
        QTest::newRow("no pair for the procedence, not EU") << nada << qint64(100) << false << ok << qint64(5005) << "1" << "C" << true << ok << G << 0 << false;
        // Operation "R" on order 700, whose destination demands the same slaughter date, accepts a
        // box with no carcass behind it. The plain-box check of the later rows does not apply to
        // this operation.
        QTest::newRow("order that reclassifies") << nada << qint64(700) << true << "S0001" << qint64(0) << "1" << "R" << true << ok << G << 0 << false;

        // Order 200 names destinations 2 and 3, whose pH ranges are 5.40 to 5.80 and 5.50 to 6.00.
        // The larger minimum and the smaller maximum give the joint range "5.5 a 5.8" shown in the
        // message.
        const QString foraDaFaixa = QStringLiteral("Esta carcaça não está classificada por PH!\nPH Carcaça = %1\nPH Mercado Destino = %2");
        QTest::newRow("pH 5.4 below the joint range") << ph("5.4") << qint64(200) << true << ok << qint64(5001) << "1" << "C" << false
            << foraDaFaixa.arg(QStringLiteral("5.4"), QStringLiteral("5.5 a 5.8")) << G << 22 << true;
        // Both ends of the joint range are accepted, so the bounds are inclusive.
        QTest::newRow("pH 5.5") << ph("5.5") << qint64(200) << true << ok << qint64(5001) << "1" << "C" << true << ok << G << 0 << false;
        QTest::newRow("pH 5.8") << ph("5.8") << qint64(200) << true << ok << qint64(5001) << "1" << "C" << true << ok << G << 0 << false;
        QTest::newRow("pH 5.9 above the joint range") << ph("5.9") << qint64(200) << true << ok << qint64(5001) << "1" << "C" << false
            << foraDaFaixa.arg(QStringLiteral("5.9"), QStringLiteral("5.5 a 5.8")) << G << 22 << true;
        // With the chamber marked as matured, the matured ranges apply instead: max(5.30, 5.50) to
        // min(5.90, 6.20), which is 5.5 to 5.9. That is why 5.9 passes here.
        QTest::newRow("pH 5.9 of a matured chamber") << ph("5.9") + "; update korva_pec.historico_abertura_camara set maturacao = 1"
            << qint64(200) << true << ok << qint64(5001) << "1" << "C" << true << ok << G << 0 << false;
        // Carcass 5004 has no chamber item, so no pH was typed. The message shows its slaughter
        // date and sequence 4.
        QTest::newRow("no pH typed") << nada << qint64(200) << true << ok << qint64(5004) << "1" << "C" << false
            << QStringLiteral("PH não informado para esta Carcaça!\nData Abate: 10/01/2026\nSequência: 4") << G << 22 << true;
        // Without the European Union switch, the typed classification ("EX" in the fixture)
        // decides rather than the range, so pH 5.0 passes.
        QTest::newRow("not EU: the typed result, not the range") << ph("5.0") << qint64(200) << false << ok << qint64(5001) << "1" << "C"
            << true << ok << G << 0 << false;
        // Order 200's destinations use traceability models S and B, where only "EX" is acceptable,
        // so "NE" is rejected with the message naming "EX" alone.
        QTest::newRow("not EU: NE against model S") << QByteArray("update korva_pec.historico_abertura_camara_item set resultado_classificacao = 'NE'")
            << qint64(200) << false << ok << qint64(5001) << "1" << "C" << false
            << QStringLiteral("Esta carcaça não está classificada como \"EX\" - Exportável na Digitação de PH. \nE o destino "
                              "informado na Ordem de Venda exige que o PH seja verificado.!!")
            << L << 20 << true;
        // Order 1200 names destination 12, with model N. Its message names both "EX" and "NR", and
        // the next row shows that "NR" is accepted there.
        QTest::newRow("not EU: NE against model N") << QByteArray("update korva_pec.historico_abertura_camara_item set resultado_classificacao = 'NE'")
            << qint64(1200) << false << ok << qint64(5001) << "1" << "C" << false
            << QStringLiteral("Esta carcaça não está classificada como \"EX\" ou \"NR\" - Exportável ou Não Exportável na "
                              "Digitação de PH. \nE o destino informado na Ordem de Venda exige que o PH seja verificado.!!")
            << L << 20 << true;
        QTest::newRow("not EU: NR against model N") << QByteArray("update korva_pec.historico_abertura_camara_item set resultado_classificacao = 'NR'")
            << qint64(1200) << false << ok << qint64(5001) << "1" << "C" << true << ok << G << 0 << false;

        // The carcass's chronology comes from the input, 30 to 36 months, and destination 4 allows
        // 0 to 30. So the range 30 to 36 is not inside it, while destination 5's 24 to 48 contains
        // it and passes.
        const QString cronologia = QStringLiteral("Esta carcaça possui uma cronologia(30 - 36) não válida para o Destino da "
                                                  "Ordem de Venda que prevê Cronologia de \"0 à 30\". \nO destino informado "
                                                  "na Ordem de Venda exige que a Cronologia seja válida!!");
        QTest::newRow("aged 30-36 against 0-30") << nada << qint64(400) << true << ok << qint64(5001) << "1" << "C" << false << cronologia << L << 18 << true;
        QTest::newRow("aged 30-36 against 24-48") << nada << qint64(500) << true << ok << qint64(5001) << "1" << "C" << true << ok << G << 0 << false;

        // Destination 6 allows the Chile classifications "V; U". Carcass 5001 is "V" on side A and
        // "X" on side B, so band "1" passes and band "2" fails with "X" in the message.
        QTest::newRow("Chile: side A classified V") << nada << qint64(600) << true << ok << qint64(5001) << "1" << "C" << true << ok << G << 0 << false;
        QTest::newRow("Chile: side B classified X") << nada << qint64(600) << true << ok << qint64(5001) << "2" << "C" << false
            << QStringLiteral("O Mercado Destino \"Chile\" da O.V. não permite a Classificação Chile \"X\"") << G << 18 << true;

        // Destination 11 has permitir 0 for procedence 10, which is carcass 5001's procedence, so
        // its pair forbids it.
        const QString naoPermite = QStringLiteral("O Mercado Destino \"NP\" - Não Permite da O.V. não permite carcaças "
                                                  "habilitada para \"PRC\" - Procedência Própria");
        QTest::newRow("PERMITIR 0, EU") << nada << qint64(1100) << true << ok << qint64(5001) << "1" << "C" << false << naoPermite << G << 18 << true;
        // The same forbidden pair passes when the European Union switch is off.
        QTest::newRow("PERMITIR 0, not EU") << nada << qint64(1100) << false << ok << qint64(5001) << "1" << "C" << true << ok << G << 0 << false;

        // Carcass 5002 has no anomaly of its own. It is rejected because carcass 5003 in the same
        // lot 2 has disqualifying reason 1, and the message names the destination's description.
        QTest::newRow("disqualified lot") << nada << qint64(900) << false << ok << qint64(5002) << "1" << "C" << false
            << QStringLiteral("Operação não permitida!\nEsta carcaça pertence a um lote desclassificado para o Mercado de "
                              "Destino Sem Anomalia!")
            << G << 18 << false;
        // Carcass 5004 has reason 2 recorded on side A. Bands "1" and "A" both match that side,
        // band "2" does not, and the message lists the reason's description.
        const QString desclassificada = QStringLiteral("Operação não Permitida! Carcaça foi Desclassificada para o Mercado "
                                                       "de Destino DQ\nMotivo(s) :Abscesso vacinal");
        QTest::newRow("reason on side A, band 1") << nada << qint64(900) << false << ok << qint64(5004) << "1" << "C" << false << desclassificada << G << 18 << false;
        QTest::newRow("reason on side A, band A") << nada << qint64(900) << false << ok << qint64(5004) << "A" << "C" << false << desclassificada << G << 18 << false;
        QTest::newRow("reason on side A, band 2") << nada << qint64(900) << false << ok << qint64(5004) << "2" << "C" << true << ok << G << 0 << false;
        // The inserted reason disqualifies for the domestic destination 1. Order 500 names only
        // destination 5, yet with the European Union switch on the carcass is rejected for "MI".
        QTest::newRow("reason for the domestic market, EU") << QByteArray("insert into korva_pec.destino_abate_motivo values (1, 2, 'Abscesso', 1)")
            << qint64(500) << true << ok << qint64(5004) << "1" << "C" << false
            << QStringLiteral("Operação não Permitida! Carcaça foi Desclassificada para o Mercado de Destino MI\nMotivo(s) :Abscesso")
            << G << 18 << false;

        // Orders 700, 701 and 702 all name destination 7, which demands equal slaughter dates.
        // Order 700 matches the carcass's date, 701 has none and 702 has the next day.
        QTest::newRow("same slaughter date") << nada << qint64(700) << true << ok << qint64(5001) << "1" << "C" << true << ok << G << 0 << false;
        QTest::newRow("order without slaughter date") << nada << qint64(701) << true << ok << qint64(5001) << "1" << "C" << false
            << QStringLiteral("Operação não Pemitida! É necessário informar a Data de Abate para a Ordem de Produção na Aba "
                              "\"Lote Matéria-Prima\".")
            << G << 20 << true;
        QTest::newRow("another slaughter date") << nada << qint64(702) << true << ok << qint64(5001) << "1" << "C" << false
            << QStringLiteral("A data de abate da ordem de produção (11/01/2026) não é a mesma do abate da carcaça "
                              "(10/01/2026). \nE o destino informado na Ordem de Venda exige que essas datas sejam iguais.!")
            << G << 20 << true;
        // Moving the order's slaughter time by 6 hours keeps the same displayed day, yet the
        // carcass is rejected. So the comparison covers the full timestamp, not just the date.
        QTest::newRow("same day, another hour") << QByteArray("update korva_pcp.ordem_producao set data_abate = data_abate + interval '6 hours' where id_ordem_producao = 700")
            << qint64(700) << true << ok << qint64(5001) << "1" << "C" << false
            << QStringLiteral("A data de abate da ordem de produção (10/01/2026) não é a mesma do abate da carcaça "
                              "(10/01/2026). \nE o destino informado na Ordem de Venda exige que essas datas sejam iguais.!")
            << G << 20 << true;

        // Destination 8 demands a matured chamber, and the fixture's chamber has maturacao 0.
        QTest::newRow("chamber not matured") << nada << qint64(800) << true << ok << qint64(5001) << "1" << "C" << false
            << QStringLiteral("A Carcaça pertence a uma Câmara que NÃO está marcada como Maturada na Digitação de PH!!") << G << 22 << true;
        // The chamber closed and reopened 30 hours apart. That covers destination 8's 24 hours,
        // but not the 36 set in the next row, whose message quotes both figures and the chamber as
        // "3 - Câmara Três".
        QTest::newRow("matured 30 h of 24") << QByteArray("update korva_pec.historico_abertura_camara set maturacao = 1")
            << qint64(800) << true << ok << qint64(5001) << "1" << "C" << true << ok << G << 0 << false;
        QTest::newRow("matured 30 h of 36") << QByteArray("update korva_pec.historico_abertura_camara set maturacao = 1; "
                                                          "update korva_pec.destino_abate set qtde_tempo_maturacao = 36 where id_destino_abate = 8")
            << qint64(800) << true << ok << qint64(5001) << "1" << "C" << false
            << QStringLiteral("A quantidade de tempo de maturação - 36 hora(s) -  é maior que o intervalo entre o fechamento e a "
                              "abertura da câmara (3 - Câmara Três) - 30 hora(s) -. \nE o destino informado na Ordem de Venda "
                              "exige que seja maior ou igual.!!")
            << G << 20 << true;

        // Order 700 has a demand that needs carcass data, so a box must lead back to a carcass
        // through a quartering.
        const QString semCarcaca = QStringLiteral("A etiqueta lida não foi gerada pela pesagem de Quarteio!\nNão é possível obter "
                                                  "dados necessários para validação de exigências do destino informado nos Itens "
                                                  "da Ordem de Venda desta O.P. !\nEsta etiqueta não pode ser lida nesta O.P.!");
        // This box is not found in lote_entrada, so it reaches validation without a lote_entrada
        // id and is accepted.
        QTest::newRow("received box without carcass data") << nada << qint64(700) << true << "C0001" << qint64(0) << "1" << "C" << true << ok << G << 0 << false;
        QTest::newRow("box of no item and no quartering") << nada << qint64(700) << true << "S0001" << qint64(0) << "1" << "C" << false << semCarcaca << L << 16 << true;
        // Being linked to table item 2 does not give box "R0001" carcass data, so it is rejected
        // like an unlinked box.
        QTest::newRow("box numbered R") << nada << qint64(700) << true << "R0001" << qint64(0) << "1" << "C" << false << semCarcaca << L << 16 << true;
        // The quartering links box "Q0001" to carcass 5001 on band 1. The test body checks that
        // the result carries that carcass's record and weighing ids.
        QTest::newRow("quartered box finds its carcass") << nada << qint64(700) << true << "Q0001" << qint64(0) << "1" << "C" << true << ok << G << 0 << false;
        // Order 100 demands nothing, so the same unlinked box that fails on order 700 passes here.
        QTest::newRow("plain box, no demand on the carcass") << nada << qint64(100) << true << "S0001" << qint64(0) << "1" << "C" << true << ok << G << 0 << false;
    }
    void validar()
    {
        QFETCH(QByteArray, preparo);
        QFETCH(qint64, ordem);
        QFETCH(bool, ue);
        QFETCH(QString, caixa);
        QFETCH(qint64, registro);
        QFETCH(QString, banda);
        QFETCH(QString, operacao);
        QFETCH(bool, aceito);

        // The scope guard rolls back even when a QCOMPARE or QTEST returns early on failure, so
        // one row's preparo never reaches later rows.
        m_main->startTransaction();
        auto desfaz = qScopeGuard([this] { m_main->rollback(); });
        if (!preparo.isEmpty())
            m_main->execDirect(preparo);

        DadosExigenciasDestino d;
        d.idOrdemProducao = ordem;
        d.operacaoOrdem = operacao;
        d.habilitadoUE = ue;
        d.idLoteEntrada = idCaixa(caixa);
        d.idRegistroAbate = registro;
        // The fixture pairs each slaughter record with a weighing 2000 above it (5001 with 7001).
        // Rows without a record pass 0 for both.
        d.idCarcacaPesagem = registro ? registro + 2000 : 0;
        d.banda = banda;
        // Every row validates a carcass typed as 30 to 36 months old, which the chronology rows
        // compare against destinations 4 and 5.
        d.minimoMesesCronologia = 30;
        d.maximoMesesCronologia = 36;
        ExigenciasDestino exigencias(*m_main);
        const ResultadoExigenciasDestino r = exigencias.validar(d);
        QCOMPARE(r.aceito, aceito);
        if (!aceito) {
            // QTEST compares against the current row's column of that name.
            QTEST(r.texto, "texto");
            QTEST(r.forma, "forma");
            QTEST(r.fonte, "fonte");
            QTEST(r.somErro, "som");
        }
        // Only the quartered box resolves a carcass from the database. The input record was 0, so
        // these ids must have come from the quartering of carcass 5001.
        if (caixa == u"Q0001") {
            QCOMPARE(r.idRegistroAbate, qint64(5001));
            QCOMPARE(r.idCarcacaPesagem, qint64(7001));
        }
    }

    void exigeDataAbate_data()
    {
        QTest::addColumn<QByteArray>("preparo");
        // The parameter passed as the first argument. Rows with 0 expect the date to be demanded
        // whatever the destination says.
        QTest::addColumn<int>("parametro");
        QTest::addColumn<qint64>("ordem");
        QTest::addColumn<bool>("exige");
        const QByteArray nada;
        QTest::newRow("parameter off: always") << nada << 0 << qint64(200) << true;
        QTest::newRow("destination demands it") << nada << 1 << qint64(700) << true;
        QTest::newRow("destination does not") << nada << 1 << qint64(200) << false;
        // Order 100 has no sales order, so the domestic destination (tipo_destino 'D') decides,
        // and its data_abate flag is 0 in the fixture.
        QTest::newRow("no sales order: domestic does not") << nada << 1 << qint64(100) << false;
        QTest::newRow("no sales order: domestic does")
            << QByteArray("update korva_pec.destino_abate set data_abate = 1 where id_destino_abate = 1") << 1 << qint64(100) << true;
        // Once destination 1 is no longer domestic, no destination is left to consult, and the row
        // expects the date to be demanded.
        QTest::newRow("no sales order, no domestic destination")
            << QByteArray("update korva_pec.destino_abate set tipo_destino = 'E' where id_destino_abate = 1") << 1 << qint64(100) << true;
    }
    void exigeDataAbate()
    {
        QFETCH(QByteArray, preparo);
        QFETCH(int, parametro);
        QFETCH(qint64, ordem);
        m_main->startTransaction();
        auto desfaz = qScopeGuard([this] { m_main->rollback(); });
        if (!preparo.isEmpty())
            m_main->execDirect(preparo);
        ExigenciasDestino exigencias(*m_main);
        QTEST(exigencias.exigeDataAbate(parametro, ordem), "exige");
    }

    // Several destinations: the demands switch on together and the ranges narrow.
    void exigenciasCombinadas()
    {
        // These checks run outside a transaction and only read the data, so they see the fixture
        // unchanged.
        ExigenciasDestino exigencias(*m_main);
        // Order 200 has items on sales orders 2 and 3. The pH limits are the larger minimums and
        // the smaller maximums of destinations 2 and 3, and the traceability models S and B yield
        // the 3 checked below.
        const auto e = exigencias.exigencias(200);
        QCOMPARE(e.ordemExportacao, 2);
        QCOMPARE(e.ph, 1);
        QCOMPARE(e.minimoPh, 5.5);
        QCOMPARE(e.maximoPh, 5.8);
        QCOMPARE(e.minimoPhMaturado, 5.5);
        QCOMPARE(e.maximoPhMaturado, 5.9);
        QCOMPARE(e.modeloRastreabilidade, 3);
        QCOMPARE(e.dataAbateOp, QDateTime(QDate(2026, 1, 10), QTime(0, 0)));
        // An order whose only item has no sales order yields no export demand and the placeholder
        // slaughter date checked below.
        const auto nenhuma = exigencias.exigencias(100);
        QCOMPARE(nenhuma.ordemExportacao, 0);
        QCOMPARE(nenhuma.dataAbateOp.date(), QDate(1900, 1, 1));
        // Lot 2 holds carcass 5003, with a disqualifying reason for order 900's destination, so
        // the destination's description comes back. Lot 1 has no such carcass and yields an empty
        // string.
        QCOMPARE(exigencias.desclassificacaoLote(2, 900), QStringLiteral("Sem Anomalia"));
        QCOMPARE(exigencias.desclassificacaoLote(1, 900), QString());
    }
};

QTEST_GUILESS_MAIN(TstExigenciasDestino)
#include "tst_exigenciasdestino.moc"
