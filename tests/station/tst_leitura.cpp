// Label reading at the station, driven offscreen on the real database: the dispatcher's
// branches and messages, hook racks read in one transaction, the box checks, traceability
// labels with their flags and the rack's label list, and arbitrary reader text.
#include "EstacaoFixture.h"
#include "LeituraFixture.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "side_screens/TF_PesagemDesossaLeituraEtiqueta.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

// m_db owns the test database, and m_main is the main connection opened on it. m_ctx is the
// station context each screen reads through abre's first lambda.
class TstLeitura : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    // cleanup resets this before m_db, so the connection closes before its database goes.
    std::unique_ptr<Database> m_main;
    ContextoEstacao m_ctx;

    // Opens the detail screen offscreen in the given entry mode. The first lambda hands it the
    // current context. The second replaces the context with the fixture context for the requested
    // id and reports success. Events are processed after show so the screen finishes starting up
    // before the mode and product 10101 are set.
    std::unique_ptr<TF_PesagemDesossaDetalhe> abre(int modo)
    {
        auto f = std::make_unique<TF_PesagemDesossaDetalhe>([this] { return m_ctx; }, [this](qint64 id) {
            m_ctx = contextoFixture(id);
            return true;
        });
        f->setAttribute(Qt::WA_DontShowOnScreen);
        f->show();
        QCoreApplication::processEvents();
        f->setFormaEntrada(modo);
        f->Edit3->setText(QStringLiteral("10101"));
        return f;
    }
    // Returns the first field of the first row, or a null QVariant when the query returns no rows.
    QVariant umValor(const QString& sql)
    {
        Query q;
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QVariant() : q.field(0).value();
    }
    // What a refused read must leave untouched.
    QString retrato()
    {
        // Joins the weighing count, the sum of cancelled lots and the quartering count into one
        // string such as "3/1/0". A single comparison of two snapshots then shows whether a read
        // wrote to any of the three tables.
        return umValor(QStringLiteral("select (select count(*) from korva_pec.pesagem_desossa) || '/' || "
                                      "(select coalesce(sum(cancelado), 0) from korva_pcp.lote_entrada) || '/' || "
                                      "(select count(*) from korva_pcp.quarteio)"))
            .toString();
    }
    int cancelado(int idLote)
    {
        // In these tests an accepted read leaves the lot's cancelado at 1, and an open lot reads
        // 0.
        return umValor(QStringLiteral("select cancelado from korva_pcp.lote_entrada where id_lote_entrada = %1").arg(idLote))
            .toInt();
    }
    // The reader's text as the label-reading screen hands it over; a database error fails.
    static void le(TF_PesagemDesossaDetalhe& f, const QString& codigo)
    {
        // Only DbError is caught, and its message is turned into a test failure. Any other
        // exception passes through to the caller.
        try {
            f.LerCodigoBarraAcumulado(codigo);
        } catch (const DbError& e) {
            QFAIL(qPrintable(QStringLiteral("database error: ") + e.message()));
        }
    }

private slots:
    void init()
    {
        // Every slot starts from a new database loaded with both fixtures, so rows written by one
        // test never reach the next.
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(EstacaoFixtureSql);
        m_db->exec(LeituraFixtureSql);
        m_main = m_db->openMain();
        m_ctx = contextoFixture();
    }
    void cleanup()
    {
        // The main connection is released first, then the database it was opened on.
        m_main.reset();
        m_db.reset();
    }

    void espacosNaoFazemNada()
    {
        ScopedScriptedMessages msgs;
        auto f = abre(ModoLeitor);
        // Messages shown while the screen opened are cleared, so only the read's own messages are
        // checked.
        msgs->clear();
        const QString antes = retrato();
        // A text of blanks only must show no message, raise no error, keep no barcode and change
        // no row.
        le(*f, QStringLiteral("      "));
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
        QVERIFY(!f->v_erro);
        QVERIFY(f->CodBarra.isEmpty());
        QCOMPARE(retrato(), antes);
    }

    // Refused reads: each says what is wrong, at its size, and nothing is written.
    void recusas_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tamanho");
        // The expired-box message carries a date two days before today in dd/MM/yyyy. It is
        // computed at run time so the expected text holds on any day.
        const QString venc = QDate::currentDate().addDays(-2).toString(QStringLiteral("dd/MM/yyyy"));
        QTest::newRow("RP is grouped by lot: needs reader and scale")
            << int(ModoLeitor) << "RP00000001200010101"
            << "É Necessário informar a Forma de Entrada Leitor e Balança para a leitura de Produtos Agrupados por Lote! "
            << 20;
        QTest::newRow("R is traceability: looked up in stock") << int(ModoLeitor) << "R999999999999911"
                                                               << "Etiqueta não localizada no estoque!" << 20;
        QTest::newRow("hook rack needs the reader mode")
            << int(ModoLeitorBalanca) << "G5"
            << "É Necessário informar a Forma de Entrada Leitor para a leitura de Etiqueta de Gancheira! " << 20;
        QTest::newRow("unknown hook rack") << int(ModoLeitor) << "G99" << "A Etiqueta de Gancheira não Encontrada no Sistema! "
                                           << 20;
        QTest::newRow("pallet needs the reader mode in stock version 1")
            << int(ModoLeitorBalanca) << "P1" << "É Necessário informar a Forma de Entrada Leitor para a leitura de Pallet! "
            << 20;
        // The short code is refused as an invalid barcode at size 24, even though the box it names
        // exists.
        QTest::newRow("short box number although that box exists") << int(ModoLeitor) << "AB1234567"
                                                                    << "Código de Barras Inválido!" << 24;
        QTest::newRow("box of a hook rack read alone") << int(ModoLeitor) << "1000000002"
                                                       << "Operação não permitida.\r A Etiqueta lida pertence à Gancheira 5 !"
                                                       << 24;
        QTest::newRow("box already consumed") << int(ModoLeitor) << "1000000022" << "Etiqueta já lida na Desossa!" << 24;
        QTest::newRow("expired box") << int(ModoLeitor) << "1000000012"
                                     << "Operação não permitida! Produto com data validade vencida (" + venc
                                            + ")! Verifique!"
                                     << 20;
        QTest::newRow("blocked box")
            << int(ModoLeitor) << "1000000040"
            << "Operação não permitida! Esse produto foi bloqueado pelo Setor: 3-Qualidade! Pelo motivo: 7-Hematoma! "
               "Verifique!"
            << 20;
        QTest::newRow("box in the returns storeroom")
            << int(ModoLeitor) << "1000000050"
            << "Operação não Permitida! Etiqueta se Encontra no Almoxarifado Devolução: \"Devolução\".\r É Necessário "
               "Finalizar o Controle de Qualidade para Transferir esta Etiqueta para o Almoxarifado de Produção!"
            << 18;
        QTest::newRow("box not in stock") << int(ModoLeitor) << "1999999999" << "Etiqueta não localizada no estoque!" << 27;
    }
    void recusas()
    {
        QFETCH(int, modo);
        QFETCH(QString, codigo);
        ScopedScriptedMessages msgs;
        auto f = abre(modo);
        msgs->clear();
        const QString antes = retrato();
        le(*f, codigo);
        // Every refusal must show at least one message, and the last one is compared with its text
        // and font size.
        QVERIFY2(!msgs->shown.isEmpty(), "no message");
        QTEST(msgs->shown.last().text, "texto");
        QTEST(msgs->shown.last().fontSize, "tamanho");
        // The snapshot and the empty barcode prove a refusal writes nothing and keeps nothing.
        QCOMPARE(retrato(), antes);
        QVERIFY(f->CodBarra.isEmpty());
    }

    // In "Leitor" an accepted box is weighed with its own weight at once.
    void caixaAceitaNoLeitorEPesada()
    {
        ScopedScriptedMessages msgs;
        auto f = abre(ModoLeitor);
        msgs->clear();
        // In Leitor mode the accepted box is consumed (lot 9020 goes to cancelado 1), and a
        // weighing of 10 is written for it.
        le(*f, QStringLiteral("1000000020"));
        QVERIFY2(!f->v_erro, qPrintable(msgs->texts().join(u'|')));
        QCOMPARE(cancelado(9020), 1);
        QCOMPARE(umValor(QStringLiteral("select peso from korva_pec.pesagem_desossa where id_lote_entrada = 9020")).toDouble(),
                 10.0);
    }

    // The other ways a barcode comes in: the Ctrl+Shift+E input box and the label field typed
    // by a keyboard reader (Enter ends it).
    void outrasEntradas_data()
    {
        QTest::addColumn<bool>("caixaDeEntrada");
        QTest::newRow("input box") << true;
        QTest::newRow("keyboard reader in the label field") << false;
    }
    void outrasEntradas()
    {
        QFETCH(bool, caixaDeEntrada);
        ScopedScriptedMessages msgs;
        auto f = abre(ModoLeitor);
        msgs->clear();
        if (caixaDeEntrada) {
            // The scripted answer is queued before the shortcut, because the input box asks for
            // its text as soon as Ctrl+Shift+E opens it.
            msgs->inputs << QStringLiteral("1000000020");
            QTest::keyClick(f.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(msgs->shown.first().kind, MessageService::Kind::Input);
        } else {
            QVERIFY(f->CheckBox2->isChecked()); // a keyboard reader keeps the field open
            QVERIFY(f->Edit6->isEnabled());
            f->Edit6->setFocus();
            // Typing the code into Edit6 and pressing Return is how a keyboard reader delivers a
            // barcode.
            QTest::keyClicks(f->Edit6, QStringLiteral("1000000020"));
            QTest::keyClick(f->Edit6, Qt::Key_Return);
        }
        QVERIFY2(!f->v_erro, qPrintable(msgs->texts().join(u'|')));
        QCOMPARE(cancelado(9020), 1);
    }

    // Procedence checked against the order's allowed destinations when the line asks for it.
    void procedencia_data()
    {
        QTest::addColumn<int>("procedencia");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("allowed destination") << 1 << true;
        QTest::newRow("destination not allowed") << 2 << false;
    }
    void procedencia()
    {
        QFETCH(int, procedencia);
        QFETCH(bool, aceita);
        // Destinations 1 and 3 are allowed for order 1101, and the line switches the check on. The
        // lot's procedence then names an allowed or a refused destination. The expected message
        // lists UE without the trailing space it is stored with.
        m_db->exec("insert into korva_pec.destino_abate (id_destino_abate, sigla, descricao) values "
                   "(1, 'UE ', 'União Europeia'), (2, 'CHN', 'China'), (3, 'MI', 'Mercado Interno');"
                   "insert into korva_pcp.ordem_producao_procedencia (id_ordem_producao, id_destino_abate) "
                   "values (1101, 1), (1101, 3);"
                   "update korva_pcp.linha_producao set ativar_validacao_procedencia = 1;");
        m_db->exec(QStringLiteral("update korva_pcp.lote_entrada set procedencia = %1 where id_lote_entrada = 9020")
                       .arg(procedencia).toUtf8());
        ScopedScriptedMessages msgs;
        auto f = abre(ModoLeitor);
        msgs->clear();
        le(*f, QStringLiteral("1000000020"));
        // A refused lot stays at cancelado 0, gets exactly one message and has its label field
        // cleared.
        QCOMPARE(cancelado(9020), aceita ? 1 : 0);
        if (!aceita) {
            QCOMPARE(msgs->shown.size(), 1);
            QCOMPARE(msgs->lastText(),
                     QStringLiteral("Não é possível fazer a Entrada dessa MP, a procedência da mesma é \"CHN\" e não está "
                                    "permitida para esta Ordem de Produção! Procedências permitidas: (UE,MI)!"));
            QVERIFY(f->Edit6->text().isEmpty());
        }
    }

    // A product must have been received in one of the order's receptions (IN-clause key 3).
    void produtoRecepcionado_data()
    {
        QTest::addColumn<int>("ordem");
        QTest::addColumn<QString>("produto");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("order without a reception") << 2101 << "10101" << true;
        QTest::newRow("received as a product") << 1101 << "10102" << true;
        QTest::newRow("received as its material") << 1102 << "10103" << true;
        QTest::newRow("not received") << 1101 << "10101" << false;
    }
    void produtoRecepcionado()
    {
        QFETCH(int, ordem);
        QFETCH(QString, produto);
        QFETCH(bool, aceita);
        // Reception 500 holds product 102 and is linked to order 1101. Reception 501 holds
        // material 9 and is linked to order 1102. Product 103 is given material 9, so it counts as
        // received through 501.
        m_db->exec("insert into korva_mat.material (codigo_material, descricao) values (9, 'Hambúrguer');"
                   "update korva_ven.produto set codigo_material = 9 where sequencial_produto = 103;"
                   "insert into korva_ven.recepcao_produto (id_recepcao_produto, tipo_recepcao) values (500, 'X'), (501, 'X');"
                   "insert into korva_ven.item_recepcao_produto (id_recepcao_produto, sequencial_produto, numero_caixa, "
                   "codigo_almoxarifado) values (500, 102, 'REC-1', 10);"
                   "insert into korva_ven.item_recepcao_material (id_recepcao_produto, codigo_material) values (501, 9);"
                   "update korva_pcp.ordem_producao set id_recepcao_produto = 500 where id_ordem_producao = 1101;"
                   "update korva_pcp.ordem_producao set id_recepcao_produto = 501 where id_ordem_producao = 1102;");
        ScopedScriptedMessages msgs;
        auto f = abre(ModoLeitor);
        msgs->clear();
        // The same number serves as the lot and, divided by 100, as the order. Lot 1101 gives
        // order 11, as the expected message shows.
        QCOMPARE(f->validarProdutoRecepcao(produto, ordem, ordem / 100), aceita);
        if (!aceita)
            QCOMPARE(msgs->lastText(),
                     QStringLiteral("Produto não permitido!\rO lote de matéria prima 1101 da Ordem de Produção 11 está "
                                    "relacionado à recepção [500] e este produto não foi recepcionado!"));
        else
            QVERIFY(msgs->shown.isEmpty());
        // The check uses IN-clause rows under key 3, and none may be left behind whether the
        // product is accepted or refused.
        QCOMPARE(umValor(QStringLiteral("select count(*) from korva.clausula_in where chave = 3")).toInt(), 0);
    }

    // A rack stops at its weighed box: nothing of the rack is kept, not even the box before it.
    void gancheiraComCaixaPesadaNaoGravaNada()
    {
        ScopedScriptedMessages msgs;
        auto f = abre(ModoLeitor);
        msgs->clear();
        const QString antes = retrato();
        // The rack is read as a whole. Its already-weighed box stops it, so lots 9001 and 9003
        // stay open, the rack flag is reset and no transaction is left open.
        le(*f, QStringLiteral("G5"));
        QVERIFY(msgs->texts().contains(QStringLiteral("Etiqueta já lida na Desossa!")));
        QCOMPARE(retrato(), antes);
        QCOMPARE(cancelado(9001), 0);
        QCOMPARE(cancelado(9003), 0);
        QVERIFY(!f->lendo_gancheira);
        QVERIFY(!m_main->inTransaction());
    }

    // An expired box of a rack is skipped; the rest of the rack is weighed and kept.
    void gancheiraComCaixaVencidaPulaACaixa()
    {
        ScopedScriptedMessages msgs;
        auto f = abre(ModoLeitor);
        msgs->clear();
        // Inside rack G6 the expired lot 9012 is skipped. 9011 and 9013 are consumed and weighed,
        // which gives two weighings for three lots.
        le(*f, QStringLiteral("G6"));
        QCOMPARE(cancelado(9011), 1);
        QCOMPARE(cancelado(9012), 0);
        QCOMPARE(cancelado(9013), 1);
        QCOMPARE(umValor(QStringLiteral("select count(*) from korva_pec.pesagem_desossa where id_lote_entrada in "
                                        "(9011, 9012, 9013)"))
                     .toInt(),
                 2);
        QVERIFY(!f->lendo_gancheira);
        QVERIFY(!m_main->inTransaction());
    }

    // A pallet with products outside the line's family names each of them once and reads none.
    void palletForaDaFamilia()
    {
        // With utiliza_rendimento on, products 102 and 103 are moved to material 2, outside the
        // line's family. Pallet 900 holds two boxes of 102, yet the message names 10102 only once.
        m_db->exec("update korva.config_korva set utiliza_rendimento = 1;"
                   "insert into korva_mat.material (codigo_material, descricao) values (2, 'Industrializado');"
                   "update korva_ven.produto set codigo_material = 2 where sequencial_produto in (102, 103);"
                   "insert into korva_pcp.pallet (id_pallet, desmontar_automatico) values (900, 0);"
                   "insert into korva_pcp.lote_entrada (numero_caixa, sequencial_produto, peso, quantidade, "
                   "codigo_almoxarifado, liberado, bloqueado, expedido, cancelado, id_pallet, data_validade) values "
                   "('9000000001', 101, 10, 1, 10, 1, 0, 0, 0, 900, current_date + 9),"
                   "('9000000002', 102, 20, 1, 10, 1, 0, 0, 0, 900, current_date + 9),"
                   "('9000000003', 102, 20, 1, 10, 1, 0, 0, 0, 900, current_date + 9),"
                   "('9000000004', 103, 2, 1, 10, 1, 0, 0, 0, 900, current_date + 9)");
        ScopedScriptedMessages msgs;
        auto f = abre(ModoLeitor);
        msgs->clear();
        const QString antes = retrato();
        le(*f, QStringLiteral("P900"));
        QCOMPARE(msgs->lastText(), QStringLiteral("O(s) Produto(s) 10102, 10103 não pertence à Família Traseiro"));
        QCOMPARE(msgs->shown.last().fontSize, 27);
        QCOMPARE(retrato(), antes);
        // Both pallet flags are reset and the field is cleared, so the next read starts clean.
        QVERIFY(!f->ValidandoPallet);
        QVERIFY(!f->lendo_pallet);
        QVERIFY(f->Edit6->text().isEmpty());
    }

    // With cold-break control a quartered box is a "Leitor e Balança" read.
    void caixaDeQuarteio_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("refused in Leitor") << int(ModoLeitor) << false;
        QTest::newRow("accepted in Leitor e Balança") << int(ModoLeitorBalanca) << true;
    }
    void caixaDeQuarteio()
    {
        QFETCH(int, modo);
        QFETCH(bool, aceita);
        // With cold-break control on, the quartered box 1000000021 may only be read together with
        // the scale.
        m_db->exec("update korva_pcp.parametros set utiliza_quebra_frio_desossa = 1");
        ScopedScriptedMessages msgs;
        auto f = abre(modo);
        msgs->clear();
        le(*f, QStringLiteral("1000000021"));
        QCOMPARE(!f->v_erro, aceita);
        if (aceita) {
            QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
            // When accepted, the read loads the lot, the carcass weighing and the slaughter record
            // and opens the weighing. In both rows the lot stays at cancelado 0.
            QCOMPARE(f->id_lote_entrada, 9021.0);
            QCOMPARE(f->id_carcaca_pesagem, 7700.0);
            QCOMPARE(f->id_registro_abate, 77.0);
            QVERIFY(f->Pesando); // the weighing is opened for the scale
        } else {
            QCOMPARE(msgs->lastText(), QStringLiteral("Essa etiqueta de quarteio só pode ser lida na opção Leitor/Balança!"));
            QCOMPARE(msgs->shown.last().fontSize, 18);
        }
        QCOMPARE(cancelado(9021), 0);
    }

    // A band letter reads like its digit, also against the quarter's read flags.
    void bandaLetraComoDigito_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("flag"); // the flag already set, or none
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<int>("banda");
        // The band is the second-to-last character of the label. A reads like 1 and B like 2, and
        // the flags a1 and b1 block bands 1 and 2 respectively.
        QTest::newRow("1 read") << "R000000000007711" << "" << true << 1;
        QTest::newRow("A read like 1") << "R0000000000077A1" << "" << true << 1;
        QTest::newRow("B read like 2") << "R0000000000077B1" << "" << true << 2;
        QTest::newRow("1 already read") << "R000000000007711" << "a1" << false << 1;
        QTest::newRow("A already read like 1") << "R0000000000077A1" << "a1" << false << 1;
        QTest::newRow("flag of the other band does not count") << "R0000000000077A1" << "b1" << true << 1;
        QTest::newRow("2 already read") << "R000000000007721" << "b1" << false << 2;
    }
    void bandaLetraComoDigito()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, flag);
        QFETCH(bool, aceita);
        // The flag column name from the data row is formatted straight into the update.
        if (!flag.isEmpty())
            m_db->exec(QStringLiteral("update korva_pec.registro_abate set %1 = 1 where id_registro_abate = 77").arg(flag).toUtf8());
        ScopedScriptedMessages msgs;
        auto f = abre(ModoLeitorBalanca);
        msgs->clear();
        le(*f, codigo);
        QVERIFY2(!f->v_erro == aceita, qPrintable(msgs->texts().join(u'|')));
        if (aceita) {
            QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
            QTEST(int(f->banda), "banda");
            QCOMPARE(f->id_registro_abate, 77.0);
            QVERIFY(f->LeuEtiquetaRastreabilidade);
            QVERIFY(f->Pesando);
        } else {
            QCOMPARE(msgs->lastText(), QStringLiteral("A Etiqueta já foi lida!"));
            QCOMPARE(msgs->shown.last().fontSize, 23);
        }
    }

    // The label just weighed cannot start a new weighing on the same stable weight.
    void mesmaEtiquetaNoMesmoPesoEstavel_data()
    {
        QTest::addColumn<QString>("ultima");
        QTest::addColumn<bool>("estavel");
        QTest::addColumn<bool>("novaPesagem");
        QTest::newRow("same label, stable weight") << "1000000021" << true << false;
        QTest::newRow("same label, weight moving") << "1000000021" << false << true;
        QTest::newRow("another label, stable weight") << "1000000020" << true << true;
    }
    void mesmaEtiquetaNoMesmoPesoEstavel()
    {
        QFETCH(QString, ultima);
        QFETCH(bool, estavel);
        m_db->exec("update korva_pcp.parametros set utiliza_quebra_frio_desossa = 1");
        ScopedScriptedMessages msgs;
        auto f = abre(ModoLeitorBalanca);
        // Position 1 holds the stability character, where E means stable. The weight is six
        // characters from position 2 with three decimals, so "E012340" is a stable 12.340 and
        // "I012340" a moving one.
        TBalanca& b = f->objBalanca; // the scale's last reading: 'E' or 'I', then the weight
        b.setPosicaoCaracterEstabilizacao(1);
        b.setCaracterPesoEstavel(QStringLiteral("E"));
        b.setPosicaoInicioPeso(2);
        b.setTamanhoPeso(6);
        b.setCasasDecimaisPeso(3);
        b.setUtilizaEstabilizacaoBalanca(1);
        b.processarString(estavel ? QStringLiteral("E012340") : QStringLiteral("I012340"));
        QCOMPARE(b.PesoEstavel(), estavel);
        // The last confirmed barcode is set by hand to play the label just weighed.
        f->vUltimoCodigoBarraConfirmado = ultima;
        msgs->clear();
        le(*f, QStringLiteral("1000000021"));
        QVERIFY2(!f->v_erro, qPrintable(msgs->texts().join(u'|')));
        // Only the same label on a stable weight leaves Nova_Pesagem false. A moving weight, or
        // another label, starts a new weighing.
        QTEST(f->Nova_Pesagem, "novaPesagem");
    }

    // A weighed traceability label and one already waiting in the rack's list are both read.
    void rastreabilidadeJaLida()
    {
        // A stored weighing already carries label R000000000007721, so reading that label again is
        // refused at size 30.
        m_db->exec("insert into korva_pec.pesagem_desossa (numero, id_ordem_producao, peso, sequencial_produto, "
                   "etiqueta_rastreabilidade) values (5, 1101, 9, 101, 'R000000000007721')");
        ScopedScriptedMessages msgs;
        auto f = abre(ModoLeitorBalanca);
        msgs->clear();
        le(*f, QStringLiteral("R000000000007721"));
        QVERIFY(f->v_erro);
        QCOMPARE(msgs->lastText(), QStringLiteral("Etiqueta já Lida!"));
        QCOMPARE(msgs->shown.last().fontSize, 30);

        // With the rack box checked and three pieces set, labels collect in the rack's list.
        // Reading the same label twice is refused, and the list stays at one.
        f->cbGancheira->setChecked(true);
        f->SpinGancheira->setValue(3);
        msgs->clear();
        le(*f, QStringLiteral("R000000000008011"));
        QVERIFY2(!f->v_erro, qPrintable(msgs->texts().join(u'|')));
        QVERIFY(f->F_PesagemDesossaLeituraEtiqueta);
        QCOMPARE(f->F_PesagemDesossaLeituraEtiqueta->lidas(), 1);
        le(*f, QStringLiteral("R000000000008011"));
        QVERIFY(f->v_erro);
        QCOMPARE(msgs->lastText(), QStringLiteral("Etiqueta já Lida!"));
        QCOMPARE(f->F_PesagemDesossaLeituraEtiqueta->lidas(), 1);
    }

    // A rack of three pieces opens the weighing at the third label and refuses a fourth.
    void quartaEtiquetaDeGancheiraDeTres()
    {
        ScopedScriptedMessages msgs;
        auto f = abre(ModoLeitorBalanca);
        f->cbGancheira->setChecked(true);
        f->SpinGancheira->setValue(3);
        msgs->clear();
        const QStringList etiquetas = {QStringLiteral("R000000000008011"), QStringLiteral("R000000000008012"),
                                       QStringLiteral("R000000000008013")};
        // Pesando stays false before each of the three reads, and each accepted label grows the
        // list by one.
        for (int i = 0; i < etiquetas.size(); ++i) {
            QVERIFY(!f->Pesando);
            le(*f, etiquetas[i]);
            QVERIFY2(!f->v_erro, qPrintable(etiquetas[i] + u' ' + msgs->texts().join(u'|')));
            QCOMPARE(f->F_PesagemDesossaLeituraEtiqueta->lidas(), i + 1);
        }
        QVERIFY(f->Pesando); // the third label started the weighing
        // A fourth label beyond the rack's three pieces is refused at size 20, and the list stays
        // at three.
        le(*f, QStringLiteral("R000000000008021"));
        QVERIFY(f->v_erro);
        QCOMPARE(msgs->lastText(), QStringLiteral("Já foram lidas todas as 3 etiquetas informadas na Gancheira!\rPese o "
                                                  "Produto ou aumente a quantidade de Peças da Gancheira."));
        QCOMPARE(msgs->shown.last().fontSize, 20);
        QCOMPARE(f->F_PesagemDesossaLeituraEtiqueta->lidas(), 3);
    }

    // Whatever a reader sends: no crash, only the label messages (or the conversion error a
    // non-numeric band is documented to raise), and nothing written for what was refused.
    void textoArbitrarioDoLeitor_data()
    {
        QTest::addColumn<int>("modo");
        QTest::newRow("Leitor") << int(ModoLeitor);
        QTest::newRow("Leitor e Balança") << int(ModoLeitorBalanca);
    }
    void textoArbitrarioDoLeitor()
    {
        QFETCH(int, modo);
        ScopedScriptedMessages msgs;
        auto f = abre(modo);
        const QString antes = retrato();
        auto* rnd = QRandomGenerator::global();
        // The prefixes cover each label kind the dispatcher branches on, plus a blank start and a
        // traceability prefix without its number.
        const QStringList prefixos = {QString(), QStringLiteral("G"), QStringLiteral("P"), QStringLiteral("R"),
                                      QStringLiteral("OP"), QStringLiteral("RP"), QStringLiteral(" "),
                                      QStringLiteral("R00000000000")};
        // Tabs, line breaks, control characters, quotes, percent, underscore, backslash and
        // non-ASCII letters show how raw reader text reaches the queries.
        const QString letras = QStringLiteral("AB12 \t\r\n\x01\x7f;'\"%_\\-xyzÇã€");
        // The fixed cases are: empty, blanks, 5000 nines, 3000 Gs, a band Z, a letter inside the
        // number, a 40-digit rack, a negative pallet and a leading NUL.
        QStringList casos = {QString(), QStringLiteral("   "), QString(5000, u'9'), QString(3000, u'G'),
                             QStringLiteral("R0000000000077Z1"), QStringLiteral("R00000000000x7711"),
                             QStringLiteral("G") + QString(40, u'9'), QStringLiteral("P-1"), QString(QChar(0)) + QStringLiteral("G5")};
        // 300 random cases follow, each a prefix plus up to 39 characters. They come from the
        // global generator, so they differ from run to run.
        for (int i = 0; i < 300; ++i) {
            QString s = prefixos[rnd->bounded(prefixos.size())];
            const int n = rnd->bounded(40);
            for (int k = 0; k < n; ++k)
                s += letras[rnd->bounded(letras.size())];
            s += u'x'; // never a whole number: no real rack, pallet or box
            casos << s;
        }
        for (const QString& c : std::as_const(casos)) {
            // The product code is set again before every case, so each read starts from the same
            // product.
            f->Edit3->setText(QStringLiteral("10101"));
            try {
                f->LerCodigoBarraAcumulado(c);
            } catch (const ModuleError&) {
                // the number conversion of a band that is neither digit nor letter A/B
            } catch (const std::exception& e) {
                QFAIL(qPrintable(QStringLiteral("escaped for ") + c.toHtmlEscaped() + QStringLiteral(": ") + QString::fromUtf8(e.what())));
            }
            // After every case, accepted or refused, no transaction may be left open.
            QVERIFY(!m_main->inTransaction());
        }
        // Only big messages, warnings and information boxes may appear. Any other kind, such as an
        // input box, fails with its text.
        for (const auto& m : std::as_const(msgs->shown))
            QVERIFY2(m.kind == MessageService::Kind::BigMessage || m.kind == MessageService::Kind::Warning
                         || m.kind == MessageService::Kind::Information,
                     qPrintable(m.text));
        // The final snapshot must equal the first: no case wrote a weighing, consumed a lot or
        // added a quartering.
        QCOMPARE(retrato(), antes);
    }
};

// A full application main is used because the screens under test are widgets.
QTEST_MAIN(TstLeitura)
#include "tst_leitura.moc"
