/*
 * Checks how CarregaParametrosBalanca fills a TParametrizacaoPeriferico from three sources: the
 * terminal's parametro_balanca row, one of its parametro_balanca_item rows, and that item's
 * balanca model row. It also checks how ParidadeDeTexto and ControleFluxoDeTexto turn words into
 * enum values. initTestCase loads the fixture once and every test reads those same rows, so each
 * expected value can be traced back to the SQL. The cases show which source wins when a column is
 * null on the item, the terminal or the model. They also show that an unknown company, terminal or
 * item id leaves the record unconfigured.
 */
#include "TestDatabase.h"
#include "db/Database.h"
#include "devices/TParametrizacaoPeriferico.h"

#include <QTest>

// Terminal TERM01 of company 1 has two scales: item 100 (default, model TOLEDO, no port of
// its own) and item 101 (no model name, its own port and parity). TERM02 has no scale item.
static const char* const Fixture = R"SQL(
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico'), (2, 'Outra');
INSERT INTO korva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem)
VALUES (1, 'toledo', 'f', 1, 3, 4), (2, NULL, NULL, NULL, NULL, NULL);
INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, balanca, porta, bits_segundos,
    bits_dados, bits_parada, paridade, controle_fluxo, variacao_verificacao_peso, equip_clas_bits_parada,
    caracter_estab, porta_leitor, bits_segundos_leitor, paridade_leitor, utiliza_estabilizacao_balanca,
    utiliza_estabilizacao_balancao, sleep, equip_clas_inicio_toucinho, usa_spool_impressao_etiqueta)
VALUES (10, 1, 'TERM01', 'digitron', 'com1', 9600, 8, 1.5, 'ímpar', 'hardware', 2.6, 1.5, 'E', 'com2', 1200, 'marca',
        0, 1, 150, 12, 1),
       (11, 1, 'TERM02', 'lider', 'com4', 2400, 7, 2, NULL, 'xon', 0, 1, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0);
INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao, porta,
    bits_segundos, paridade, forma_envio_peso, sleep, comunicacao, ip, ip_porta, protocolo_captura_peso,
    comando_leitura_balanca, detectar_porta_serial, tamanho_buffer)
VALUES (100, 10, 1, 1, NULL, 4800, NULL, NULL, NULL, 'S', NULL, NULL, 1, 5, 1, NULL),
       (101, 10, 2, 0, 'com9', NULL, 'par', 0, 80, 'I', '127.0.0.1', 4001, NULL, NULL, NULL, 12);
)SQL";

// Both members live for the whole suite: the fixture is inserted through m_db first, and only then
// is the main connection opened from it.
class TstParametrizacao : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Database> m_main;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(Fixture);
        m_main = m_db->openMain();
    }

    void cleanupTestCase()
    {
        // Released in reverse order, so the main connection opened from m_db goes before the test
        // database itself.
        m_main.reset();
        m_db.reset();
    }

    void defaultsBeforeLoading()
    {
        // A station name with no row gives back the record's defaults, which these checks pin: not
        // configured, both stabilisation flags 1, item and terminal ids 0, an empty port and no
        // parity.
        const TParametrizacaoPeriferico p = CarregaParametrosBalanca(1, QStringLiteral("NO-SUCH-TERMINAL"), 0);
        QVERIFY(!p.Parametrizado);
        // The default of 1 only shows when nothing is found, because a found row with a null flag
        // reads as 0 (see terminalWithoutScaleItems).
        QCOMPARE(p.UtilizaEstabilizacaoBalanca, 1);
        QCOMPARE(p.UtilizaEstabilizacaoBalancao, 1);
        QCOMPARE(p.id_parametro_balanca_item, QVariant(0));
        QCOMPARE(p.id_parametro_balanca, QVariant(0));
        QVERIFY(p.PortaComunicacao.isEmpty());
        QCOMPARE(p.Paridade, ppNenhum);
    }

    void otherCompanyIsNotConfigured()
    {
        // Company 2 exists but has no parametro_balanca row, so the same station name under that
        // company finds nothing.
        QVERIFY(!CarregaParametrosBalanca(2, QStringLiteral("TERM01"), 0).Parametrizado);
    }

    void defaultScaleWithoutItemId()
    {
        // Item id 0 picks the terminal's item marked padrao = 1, which is item 100 on model 1.
        const TParametrizacaoPeriferico p = CarregaParametrosBalanca(1, QStringLiteral("TERM01"), 0);
        QVERIFY(p.Parametrizado);
        QCOMPARE(p.id_parametro_balanca_item.toLongLong(), 100);
        QCOMPARE(p.id_parametro_balanca.toLongLong(), 10);
        QCOMPARE(p.PortaComunicacao, QStringLiteral("COM1"));   // item port null: the terminal's, upper case
        QCOMPARE(p.BitsSegundos, 4800);                          // the item's own
        QCOMPARE(p.Paridade, ppImpar);                           // item null, terminal "ímpar"
        QCOMPARE(p.ControleFluxo, cfHardware);
        QCOMPARE(p.Balanca, QStringLiteral("TOLEDO"));           // the model's name, upper case
        QCOMPARE(p.TipoRotinaBalanca, QStringLiteral("F"));
        QCOMPARE(p.FormaEnvioPeso, 1);                           // item null: the model's
        QCOMPARE(p.PosicaoInicioIndicadorPesagem, 3);
        QCOMPARE(p.TamanhoIndicadorPesagem, 4);
        QCOMPARE(p.TempoEspera, 150);
        QCOMPARE(p.CaracterEstab, QStringLiteral("E"));
        // Here bits_parada 1.5 keeps its fraction, while the two fields below are rounded.
        QCOMPARE(p.BitsParada, 1.5);
        // Worked case: the terminal's 2.6 reads as 3.0, and equip_clas_bits_parada 1.5 reads as
        // 2.0.
        QCOMPARE(p.VariacaoVerificacaoPeso, 3.0);                // whole number
        QCOMPARE(p.EquipClasBitsParada, 2.0);                    // whole number
        QCOMPARE(p.UtilizaEstabilizacaoBalanca, 0);
        // Item 100's tamanho_buffer is null, and it reads as 0.
        QCOMPARE(p.TamanhoBuffer, 0);
        // Item 100 stores protocolo_captura_peso 1, and both protocol fields read 1.
        // comando_leitura_balanca 5 and detectar_porta_serial 1 also come from the item.
        QCOMPARE(p.protocoloBalancaPrix, qint16(1));
        QCOMPARE(p.protocoloCapturaPeso, qint16(1));
        QCOMPARE(p.ComandoLeituraPrix, qint16(5));
        QCOMPARE(p.detectar_porta_serial, qint16(1));
        // The reader's settings come only from the terminal row: port com2 upper-cased, rate 1200
        // and the parity word 'marca'.
        QCOMPARE(p.PortaComunicacaoLeitor, QStringLiteral("COM2"));
        QCOMPARE(p.BitsSegundosLeitor, 1200);
        QCOMPARE(p.ParidadeLeitor, ppMarca);
        // These come from the terminal row's equip_clas_inicio_toucinho 12 and
        // usa_spool_impressao_etiqueta 1.
        QCOMPARE(p.PosicaoInicialToucinho, qint16(12));
        QVERIFY(p.UsaSpoolImpressaoEtiqueta);
    }

    void otherScaleByItemId()
    {
        // Passing 101 selects the non-default item of the same terminal. Its com9 and 'par'
        // override the terminal's com1 and 'ímpar'.
        const TParametrizacaoPeriferico p = CarregaParametrosBalanca(1, QStringLiteral("TERM01"), 101);
        QVERIFY(p.Parametrizado);
        QCOMPARE(p.id_parametro_balanca_item.toLongLong(), 101);
        QCOMPARE(p.PortaComunicacao, QStringLiteral("COM9"));
        QCOMPARE(p.BitsSegundos, 9600);                          // item null: the terminal's
        QCOMPARE(p.Paridade, ppPar);
        QCOMPARE(p.Balanca, QStringLiteral("DIGITRON"));         // no model name: the terminal's
        QCOMPARE(p.TipoRotinaBalanca, QStringLiteral("G"));      // no routine: generic
        QCOMPARE(p.FormaEnvioPeso, 0);                           // the item's 0 wins over the model
        QCOMPARE(p.TempoEspera, 80);
        QCOMPARE(p.TamanhoBuffer, 12);
        // The network settings come from item 101's comunicacao, ip and ip_porta columns.
        QCOMPARE(p.balancaComunicacao, QStringLiteral("I"));
        QCOMPARE(p.balancaIP, QStringLiteral("127.0.0.1"));
        QCOMPARE(p.balancaIpPorta, qint16(4001));
    }

    void unknownItemIdIsNotConfigured()
    {
        // 999 is not an item of TERM01, so nothing is loaded even though the terminal row exists.
        QVERIFY(!CarregaParametrosBalanca(1, QStringLiteral("TERM01"), 999).Parametrizado);
    }

    void terminalWithoutScaleItems()
    {
        // TERM02 has a terminal row but no item rows, so every value falls back to that row: com4,
        // a null parity, the flow word 'xon' and stop bits 2.
        const TParametrizacaoPeriferico p = CarregaParametrosBalanca(1, QStringLiteral("TERM02"), 0);
        QVERIFY(p.Parametrizado);
        // No item matched, so the item id is left null or invalid rather than the 0 of the
        // unloaded default.
        QVERIFY(p.id_parametro_balanca_item.isNull() || !p.id_parametro_balanca_item.isValid());
        QCOMPARE(p.PortaComunicacao, QStringLiteral("COM4"));
        QCOMPARE(p.Paridade, ppEspaco);                          // null parity
        QCOMPARE(p.ControleFluxo, cfNenhum);                     // unknown word
        QCOMPARE(p.BitsParada, 2.0);
        QCOMPARE(p.TipoRotinaBalanca, QStringLiteral("G"));
        QCOMPARE(p.UtilizaEstabilizacaoBalanca, 0);              // null reads as 0 once a row is found
        // TERM02's caracter_estab is null.
        QVERIFY(p.CaracterEstab.isEmpty());
    }

    void wordMappings_data()
    {
        // Each row feeds one text to both helpers, so a word meant for one helper also checks the
        // other's fallback: ppEspaco for parity and cfNenhum for flow.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("paridade");
        QTest::addColumn<int>("fluxo");
        QTest::newRow("nenhum") << "Nenhum" << int(ppNenhum) << int(cfNenhum);
        QTest::newRow("par") << "par" << int(ppPar) << int(cfNenhum);
        QTest::newRow("ímpar lower case") << "ímpar" << int(ppImpar) << int(cfNenhum);
        // Matching ignores case (MARCA, Nenhum, Software) but not the accent, so IMPAR without it
        // falls to ppEspaco.
        QTest::newRow("impar without accent") << "IMPAR" << int(ppEspaco) << int(cfNenhum);
        QTest::newRow("marca") << "MARCA" << int(ppMarca) << int(cfNenhum);
        QTest::newRow("empty") << "" << int(ppEspaco) << int(cfNenhum);
        QTest::newRow("hardware") << "hardware" << int(ppEspaco) << int(cfHardware);
        QTest::newRow("software") << "Software" << int(ppEspaco) << int(cfSoftware);
    }

    void wordMappings()
    {
        QFETCH(QString, texto);
        QTEST(int(ParidadeDeTexto(texto)), "paridade");
        QTEST(int(ControleFluxoDeTexto(texto)), "fluxo");
    }
};

QTEST_GUILESS_MAIN(TstParametrizacao)
#include "tst_parametrizacao.moc"
