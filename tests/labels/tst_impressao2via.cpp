/*
 * Tests TF_Impressao2Via against a database seeded with one product, lot and reason, plus three
 * entry rows: one open for a second copy, one shipped and one tied to an order's lot. The id is
 * set in idLoteEntrada before show(). A refused id shows one message and ends the dialog rejected.
 * An accepted id fills the detail labels, and OK then accepts only after a known, non-zero reason
 * code is entered.
 */
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "labels/TF_Impressao2Via.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The second-copy dialog: which labels it accepts, what it shows, and the reason it demands.
class tst_Impressao2Via : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<Database> m_db;

private slots:
    void initTestCase()
    {
        m_tdb = std::make_unique<TestDatabase>();
        // One main connection serves every slot and is opened on the seeded test database.
        m_db = m_tdb->openMain();
        m_tdb->exec(R"(
            insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao) values (501, '123', 'Picanha');
            insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao) values (61, 4521, 'Lote');
            insert into korva_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) values (3, 'Etiqueta rasgada');
            insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade,
                                                tara_total, data_producao, usuario_criacao, segunda_via, id_parametro_lote,
                                                expedido, id_item_pedido_lote) values
              (9001, '000123', 501, 1234.5, 1200, 0.75, '2026-03-17 10:00', 'op01', 1, 61, 0, null),
              (9002, '000124', 501, 10, 1, 0, '2026-03-17 10:00', 'op01', 0, 61, 1, null),
              (9003, '000125', 501, 10, 1, 0, '2026-03-17 10:00', 'op01', 0, 61, 0, 44);
        )");
    }
    void cleanupTestCase()
    {
        // The main connection is closed before the test database it came from is released.
        m_db.reset();
        m_tdb.reset();
    }

    void etiquetaRecusada_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("shipped") << 9002;
        QTest::newRow("tied to an order's lot") << 9003;
        // An id with no row at all gets the same message as a shipped label.
        QTest::newRow("inexistent") << 1;
    }
    void etiquetaRecusada()
    {
        QFETCH(int, id);
        ScopedScriptedMessages msgs;
        TF_Impressao2Via dlg;
        dlg.idLoteEntrada = id;
        dlg.show();
        QCOMPARE(msgs->lastText(), QStringLiteral("Número de Etiqueta inexistente ou já expedida!\n"
                                                  "Caso a etiqueta for expedida, utilize a reimpressão."));
        // QTRY_VERIFY keeps processing events until the dialog has hidden itself.
        QTRY_VERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void detalhesEMotivo()
    {
        ScopedScriptedMessages msgs;
        TF_Impressao2Via dlg;
        dlg.idLoteEntrada = 9001;
        dlg.show();
        QVERIFY(msgs->shown.isEmpty());
        // Product code '123' is shown padded as " 00123".
        QCOMPARE(dlg.detalhe(TF_Impressao2Via::Produto)->text(), QStringLiteral(" 00123 - Picanha"));
        QCOMPARE(dlg.detalhe(TF_Impressao2Via::Lote)->text(), QStringLiteral("4521"));
        QCOMPARE(dlg.detalhe(TF_Impressao2Via::Quantidade)->text(), QStringLiteral("1,200"));
        // The gross weight of 1,235.250 is the net 1234.5 plus the tare 0.75.
        QCOMPARE(dlg.detalhe(TF_Impressao2Via::PesoBruto)->text(), QStringLiteral("1,235.250"));
        QCOMPARE(dlg.detalhe(TF_Impressao2Via::Tara)->text(), QStringLiteral("0.750"));
        QCOMPARE(dlg.detalhe(TF_Impressao2Via::PesoLiquido)->text(), QStringLiteral("1,234.500"));
        QCOMPARE(dlg.detalhe(TF_Impressao2Via::DataProducao)->text(), QStringLiteral("17/03/2026"));
        QCOMPARE(dlg.detalhe(TF_Impressao2Via::NumeroSerie)->text(), QStringLiteral("000123"));
        QCOMPARE(dlg.lblSegundaVia->text(), QStringLiteral("2ª VIA"));

        dlg.B_OK->click(); // no reason
        QCOMPARE(msgs->lastText(), QStringLiteral("É obrigatório informar o motivo da 2ª Via da Etiqueta!"));
        QVERIFY(dlg.isVisible());

        dlg.edtMotivo->setText(QStringLiteral("8"));
        // edtMotivoExit returns false and reports the error for a code with no row in
        // motivo_segunda_via, such as 8.
        QVERIFY(!dlg.edtMotivoExit());
        QCOMPARE(msgs->lastText(), QStringLiteral("Motivo Impressão 2ª Via não Localizado!"));
        msgs->clear();
        dlg.B_OK->click(); // an unknown reason is refused again, once
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Motivo Impressão 2ª Via não Localizado!")});
        QVERIFY(dlg.isVisible());

        // A code of 0 counts as no reason given.
        dlg.edtMotivo->setText(QStringLiteral("0"));
        dlg.B_OK->click();
        QCOMPARE(msgs->lastText(), QStringLiteral("É obrigatório informar o motivo da 2ª Via da Etiqueta!"));

        // Code 3 exists: its description is filled in, the dialog is accepted and the code is kept
        // in the field.
        dlg.edtMotivo->setText(QStringLiteral("3"));
        dlg.B_OK->click();
        QCOMPARE(dlg.txtMotivo->text(), QStringLiteral("Etiqueta rasgada"));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.edtMotivo->text(), QStringLiteral("3"));
    }
};

QTEST_MAIN(tst_Impressao2Via)
#include "tst_impressao2via.moc"
