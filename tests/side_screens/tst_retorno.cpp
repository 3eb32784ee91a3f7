// The return weighing on the real database: label padding, the confirmation's checks and
// writes, re-arming at zero, the second copy's right and the reversal; the screen offscreen.
#include "ModalDriver.h"
#include "PapelTeste.h"
#include "RetornoFixture.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "label_generation/TGeraEtiquetaTesteira.h"
#include "labels/TF_Impressao2Via.h"
#include "side_screens/RetornoConfirmacao.h"
#include "side_screens/RetornoRegras.h"
#include "side_screens/TF_PesagemDesossaRetorno.h"
#include "side_screens/TF_PesagemDesossaRetornoEstorno.h"
#include "side_screens/TF_VerificaSenha.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {
// Runs the SQL on a Query given no database of its own and returns the first column of the first
// row, or a null QVariant when no row comes back.
QVariant valor(const QString& sql)
{
    Query q;
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}
// A null value converts to 0, so a query that returns no row counts as zero.
qint64 conta(const QString& sql) { return valor(sql).toLongLong(); }

// A key as the operator presses it: to the focused control, or to the screen.
void tecla(QWidget* tela, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget* foco = QApplication::focusWidget();
    // Without the window check, a focus left in another window, such as a dialog that has just
    // closed, would take the key instead of the screen under test.
    QTest::keyClick(foco && foco->window() == tela ? foco : tela, k, m);
}

// The box read by the label weighed 10 (pesoDesossa), the same 10 that recusas passes as the box's
// weight. Only the net weight varies. The validity's 17:45 lets confirmacaoGrava see the time
// dropped on write.
DadosRetorno dadosDoRotulo(double liquido)
{
    DadosRetorno d;
    d.idOrdemProducao = 1101;
    d.idLinhaProducao = 1;
    d.nomeTerminal = QStringLiteral("TESTE");
    d.idLoteEntradaLido = 9001;
    d.pesoDesossa = 10;
    d.idTabelaPcp = 11;
    d.sequencialProduto = 201;
    d.dataProducao = QDateTime(QDate(2026, 12, 10), QTime(8, 0));
    d.dataValidade = QDateTime(QDate(2027, 1, 10), QTime(17, 45));
    d.dataImpressa = d.dataProducao;
    d.tipoEmbalagem = 4;
    d.codigoSif = QStringLiteral("1234");
    d.origem = QStringLiteral("R");
    d.idItemRecepcaoProduto = 77;
    d.liquido = liquido;
    d.quantidade = 2;
    d.tara = 1.5;
    return d;
}
}

// init builds a fresh database from the return fixture for every test function and cleanup drops
// it, so rows written by one test never reach the next.
class TstRetorno : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    // Opened from m_db and reset before it in cleanup, so this session ends while its database
    // still exists.
    std::unique_ptr<Database> m_main;
    // The screen's first callback returns this by value on each call, so it reads the context as
    // it stands at that moment.
    ContextoRetorno m_ctx;
    // Every order id the screen asks to position on, in call order. The callback always reports
    // success.
    QList<qint64> m_posicionadas;

    std::unique_ptr<TF_PesagemDesossaRetorno> abre(const TParametrizacaoPeriferico& p = perifericoRetorno())
    {
        // The screen is given the context source, the positioning callback, the peripheral
        // settings, a tare of 0.5 and a printer name; telaConfirmaEZeraAntesDaProxima relies on
        // that 0.5 when it turns a 3.5 reading into 3.000 net.
        auto f = std::make_unique<TF_PesagemDesossaRetorno>([this] { return m_ctx; },
                                                            [this](qint64 id) {
                                                                m_posicionadas << id;
                                                                return true;
                                                            },
                                                            p, 0.5, QStringLiteral("PRN"));
        // Shown but never drawn on screen, so focus and key handling work without a display.
        f->setAttribute(Qt::WA_DontShowOnScreen);
        f->show();
        // Lets the show's pending events run before the test starts pressing keys.
        QCoreApplication::processEvents();
        return f;
    }

    // A new return weighed on the screen: open, read the label, the scale's readings, F5.
    static void pesa(TF_PesagemDesossaRetorno& f, const QString& etiqueta, const QList<QString>& leituras)
    {
        // A second call within one test reuses the weighing still open instead of starting
        // another.
        if (!f.pesagemAberta())
            f.B_PesagemClick();
        f.edtEtiqueta->setText(etiqueta);
        // Called directly because setText does not move focus, so the field's exit handler would
        // not otherwise run.
        f.edtEtiquetaExit();
        for (const QString& l : leituras)
            f.processaLeitura(l);
    }
    // The screen's label job runs on a session of its own: it has to end before the test's
    // database goes, or its lost session shows up in the next test.
    static void esperaEtiqueta(TF_PesagemDesossaRetorno& f)
    {
        // Only a screen that started a label job has one to wait for.
        if (f.v_gera_etiqueta)
            TGeraEtiquetaTesteira::Aguardar(f.v_gera_etiqueta);
    }
    // Records an earlier return of the given weight against lot 9001 of order 1101, the box
    // dadosDoRotulo reads. For example, 7 here plus a later 4 net exceeds that box's 10.
    static void retornoDireto(double peso)
    {
        Database::main().execDirect(QByteArray("insert into korva_pec.entrada_desossa_retorno (id_ordem_producao, "
                                               "id_lote_entrada_lido, peso_retorno, qtde_pecas_retorno) values (1101, 9001, ")
                                    + QByteArray::number(peso) + ", 1)");
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        // The fixture must be in place before the main session opens and the context is built from
        // it.
        m_db->exec(RetornoFixtureSql);
        m_main = m_db->openMain();
        m_ctx = contextoRetorno();
        m_posicionadas.clear();
    }
    void cleanup()
    {
        // The session goes before the database it belongs to, the same order esperaEtiqueta relies
        // on for the label job.
        m_main.reset();
        m_db.reset();
    }

    void padding_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<int>("qtdDigitos"); // -1: no layout of that length
        QTest::addColumn<QString>("esperado");
        QTest::newRow("digits get R and zeros") << "123" << true << -1 << "R000000000000123";
        QTest::newRow("R keeps its letter") << "R123" << true << -1 << "R000000000000123";
        QTest::newRow("A keeps its letter") << "A55" << true << -1 << "A000000000000055";
        // The text is 3 long while the layout wants 8 digits, so the text does not fit the layout
        // and is padded as if there were none.
        QTest::newRow("a layout saying another length pads") << "123" << true << 8 << "R000000000000123";
        QTest::newRow("a layout of that length keeps it") << "123" << true << 3 << "123";
        QTest::newRow("PA is never padded") << "PA" << true << -1 << "PA";
        QTest::newRow("reader entry is never padded") << "123" << false << -1 << "123";
        QTest::newRow("16 characters stay") << "R000000000000999" << true << -1 << "R000000000000999";
    }
    void padding()
    {
        QFETCH(QString, texto);
        QFETCH(bool, manual);
        QFETCH(int, qtdDigitos);
        QFETCH(QString, esperado);
        // Turns the -1 marker into an empty optional, the no-layout case.
        const std::optional<int> q = qtdDigitos < 0 ? std::nullopt : std::optional<int>(qtdDigitos);
        QCOMPARE(RetornoRegras::completaEtiqueta(texto, manual, q), esperado);
        // Adds a layout whose key is the text's length with the row's digit count, so the table
        // lookup below meets the same case the optional described.
        if (qtdDigitos >= 0)
            m_db->exec(QStringLiteral("insert into korva_pcp.parametro_codigo_barras values (1, %1);"
                                      "insert into korva_pcp.item_parametro_codigo_barras (id_parametro_codigo_barras, "
                                      "coluna_relacionada, posicao, qtd_digitos) values (1, 'NUMERO_CAIXA', 1, %2)")
                           .arg(texto.size()).arg(qtdDigitos).toUtf8());
        // The same expected value as above, so the rule fed from the table has to agree with the
        // rule fed the length directly.
        QCOMPARE(CompletaEtiquetaRetorno(texto, manual), esperado); // the layout read from the table
    }

    void recusas_data()
    {
        QTest::addColumn<double>("tara");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("produto");
        QTest::addColumn<double>("liquido");
        QTest::addColumn<double>("retornado");
        QTest::addColumn<QString>("mensagem");
        const QString e = QStringLiteral("R000000000000123"), p = QStringLiteral("10101");
        // With a 10 kg box read and 7 already returned, 4 more makes 11, above 10, so the weighing
        // is refused. In the next row 3 + 7 = 10 is accepted, with an empty message.
        QTest::newRow("4 kg after 7 of a 10 kg box") << 0.0 << e << p << 4.0 << 7.0
            << "Atenção! O Peso da Etiqueta Lida: 10.000 é Menor que o Peso de Retorno: 11.000 ! ";
        QTest::newRow("exactly the rest passes") << 0.0 << e << p << 3.0 << 7.0 << "";
        QTest::newRow("negative tare") << -1.25 << e << p << 1.0 << 0.0 << "Valor Tara (-1.25) não pode ser menor que zero!";
        QTest::newRow("no label") << 0.0 << "" << p << 1.0 << 0.0 << "É necessário informar o Código de Barras!";
        QTest::newRow("no product") << 0.0 << e << "" << 1.0 << 0.0 << "É necessário informar o Código do Produto!";
        QTest::newRow("zero weight") << 0.0 << e << p << 0.0 << 0.0 << "Peso Zerado(0)!\rPeso Inválido!!";
    }
    void recusas()
    {
        QFETCH(double, tara);
        QFETCH(QString, etiqueta);
        QFETCH(QString, produto);
        QFETCH(double, liquido);
        QFETCH(double, retornado);
        QFETCH(QString, mensagem);
        // The last field is the weight of the box read, the 10 of every row's messages.
        RetornoRegras::EntradaConfirmacao e{tara, etiqueta, produto, liquido, retornado, 10.0};
        QCOMPARE(RetornoRegras::recusaConfirmacao(e), mensagem);
    }

    // The new box and the return row as the confirmation writes them.
    void confirmacaoGrava()
    {
        // Net 2.5 with dadosDoRotulo's tare 1.5 and quantity 2; each of the three comes back in
        // its own column below.
        const ResultadoRetorno r = ConfirmaRetorno(*m_main, dadosDoRotulo(2.5));
        QVERIFY(r.gravado);
        // The new box number is 11 characters long.
        QCOMPARE(r.numeroCaixa.size(), 11);
        QVERIFY(r.numeroCaixa.endsWith(QLatin1String("007"))); // the line's plant code
        Query q;
        q.setSql(QStringLiteral("select * from korva_pcp.lote_entrada where id_lote_entrada = :id"));
        q.setParam(QStringLiteral("id"), r.idLoteEntrada);
        q.open();
        QCOMPARE(q.field(QStringLiteral("numero_caixa")).asString(), r.numeroCaixa);
        QCOMPARE(q.field(QStringLiteral("peso")).asFloat(), 2.5);
        QCOMPARE(q.field(QStringLiteral("tara_total")).asFloat(), 1.5);
        QCOMPARE(q.field(QStringLiteral("quantidade")).asFloat(), 2.0);
        QCOMPARE(q.field(QStringLiteral("tipo_movimento")).asInteger(), 50);
        QCOMPARE(q.field(QStringLiteral("especie_movimento")).asString(), QStringLiteral("DEV"));
        QCOMPARE(q.field(QStringLiteral("codigo_almoxarifado")).asInteger(), 3);
        // The label's validity was 17:45. The stored value is that day at midnight.
        QCOMPARE(q.field(QStringLiteral("data_validade")).asDateTime(), QDateTime(QDate(2027, 1, 10), QTime(0, 0)));
        QCOMPARE(q.field(QStringLiteral("id_tabela_pcp")).asInteger(), 11);
        QCOMPARE(q.field(QStringLiteral("sequencial_produto")).asInteger(), 201);
        QCOMPARE(q.field(QStringLiteral("producao")).asInteger(), 1);
        QCOMPARE(q.field(QStringLiteral("quarteio")).asInteger(), 1);
        QCOMPARE(q.field(QStringLiteral("desossa")).asInteger(), 1);
        QCOMPARE(q.field(QStringLiteral("nome_terminal")).asString(), QStringLiteral("TESTE"));
        // Exactly one return row carries the weight and the receipt item and points at the box
        // just created.
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pec.entrada_desossa_retorno where id_lote_entrada_lido = 9001 "
                                      "and peso_retorno = 2.5 and id_item_recepcao_produto = 77 and id_lote_entrada_retorno = %1")
                           .arg(r.idLoteEntrada)),
                 1);
        // The confirmation has closed its transaction on success too, not only on failure.
        QVERIFY(!m_main->inTransaction());
    }

    // A failed or refused write leaves neither box nor return behind.
    void falhaNaoDeixaNada_data()
    {
        QTest::addColumn<QByteArray>("preparo");
        QTest::addColumn<double>("liquido");
        QTest::addColumn<bool>("lanca");
        // In the first and third rows the write itself fails with a DbError. In the second, 9
        // returned elsewhere plus 2 exceeds the 10 kg box, so the call refuses without throwing.
        QTest::newRow("plant code not a number") << QByteArray("update korva_pcp.linha_producao set codigo_fabrica = 'X7'")
                                                 << 2.0 << true;
        QTest::newRow("another terminal returned meanwhile")
            << QByteArray("insert into korva_pec.entrada_desossa_retorno (id_ordem_producao, id_lote_entrada_lido, "
                          "peso_retorno) values (1101, 9001, 9)")
            << 2.0 << false;
        QTest::newRow("the line is gone") << QByteArray("update korva_pcp.tabela_pcp set id_linha_producao = null; "
                                                        "delete from korva_pcp.linha_producao")
                                          << 2.0 << true;
    }
    void falhaNaoDeixaNada()
    {
        QFETCH(QByteArray, preparo);
        QFETCH(double, liquido);
        QFETCH(bool, lanca);
        m_db->exec(preparo);
        // Counted after the setup, because the second row's setup adds a return of its own.
        const qint64 retornos = conta(QStringLiteral("select count(*) from korva_pec.entrada_desossa_retorno"));
        bool lancou = false;
        try {
            // Only the refused case gets here without an exception; it reports what had already
            // gone back, the 9 the setup inserted.
            const ResultadoRetorno r = ConfirmaRetorno(*m_main, dadosDoRotulo(liquido));
            QVERIFY(!r.gravado);
            QCOMPARE(r.retornado, 9.0);
        } catch (const DbError&) {
            lancou = true;
        }
        QCOMPARE(lancou, lanca);
        QVERIFY(!m_main->inTransaction());
        // The box table still holds only its one row, so no box was left behind.
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pcp.lote_entrada")), 1);
        // The return count has not moved from what the setup left.
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pec.entrada_desossa_retorno")), retornos);
    }

    // The screen end to end: open, product, label, a stable weight, F5; then the same weight
    // for the next label does nothing until the scale has shown zero.
    void telaConfirmaEZeraAntesDaProxima()
    {
        // Captures the messages the screen would show, so they can be checked instead of blocking
        // the test.
        ScopedScriptedMessages msgs;
        auto f = abre();
        // Nothing can be confirmed before a weighing exists.
        QVERIFY(!f->B_Confirma->isEnabled());
        // The zero reading arms the scale. 3.5 less the 0.5 tare is the 3.000 net checked below.
        pesa(*f, QStringLiteral("123"), {leitura(0), leitura(3.5)});
        QCOMPARE(f->txtProduto->text(), QStringLiteral("Picanha"));
        // Reading the label made the screen position on order 1101 exactly once.
        QCOMPARE(m_posicionadas, QList<qint64>{1101});
        QVERIFY(f->Pesando);
        QCOMPARE(f->txtLiquido->text(), QStringLiteral("3.000")); // tare 0.5
        QVERIFY(f->B_Confirma->isEnabled());
        // F5 confirms, as the operator presses it.
        tecla(f.get(), Qt::Key_F5);
        // Shows the unexpected messages, joined with |, if there are any.
        QVERIFY2(msgs->texts().isEmpty(), qPrintable(msgs->texts().join(u'|')));
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pec.entrada_desossa_retorno where peso_retorno = 3")), 1);
        QCOMPARE(f->lblMensagem->text(), QStringLiteral("Etiqueta : R000000000000123. Peso Liquido: 3.00, Gravada com Sucesso"));
        // The screen's list of returns now holds the one just written, and one label job was
        // started for its box.
        QCOMPARE(f->Q_PesagemRetorno.recordCount(), 1);
        QCOMPARE(f->etiquetasIniciadas(), 1);
        // The label printed is the box of the row shown in the list.
        QCOMPARE(f->etq.numeroCaixa, f->Q_PesagemRetorno.field(QStringLiteral("numero_caixa")).asString());
        QCOMPARE(f->etq.idLoteEntrada.toLongLong(), f->Q_PesagemRetorno.field(QStringLiteral("id_lote_entrada")).asInteger());
        QVERIFY(!f->etq.seta2ViaImpressa);
        QVERIFY(f->etq.imprimeTesteira); // the box's product prints its label
        QCOMPARE(f->etq.idIdioma.toInt(), 2);
        QVERIFY(!f->Pesando);

        // the next label, the scale still loaded: no confirmation
        pesa(*f, QStringLiteral("123"), {leitura(2.5), leitura(2.5)});
        QVERIFY(!f->B_Confirma->isEnabled());
        // Zero alone arms it without enabling confirmation. The next 2.5 enables it.
        f->processaLeitura(leitura(0));
        QVERIFY(!f->B_Confirma->isEnabled());
        f->processaLeitura(leitura(2.5));
        QVERIFY(f->B_Confirma->isEnabled());
        // A reading with its second argument false disables confirmation again.
        f->processaLeitura(leitura(2.6, false));
        QVERIFY(!f->B_Confirma->isEnabled());
        // Waits for the first return's label job before the database is dropped.
        esperaEtiqueta(*f);
    }

    // The weight refusal shows what the box weighed and what would have gone back; nothing is written.
    void telaRecusaPesoAlemDaCaixa()
    {
        ScopedScriptedMessages msgs;
        // 7 already returned. The 4.5 reading less the 0.5 tare gives 4, and 7 + 4 = 11 exceeds
        // the 10 kg box.
        retornoDireto(7);
        auto f = abre();
        pesa(*f, QStringLiteral("R123"), {leitura(0), leitura(4.5)});
        tecla(f.get(), Qt::Key_F5);
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Atenção! O Peso da Etiqueta Lida: 10.000 é Menor que o Peso de "
                                                           "Retorno: 11.000 ! ")});
        // The refusal is shown at font size 24.
        QCOMPARE(msgs->shown.first().fontSize, 24);
        // Only the directly inserted return exists, and no label was started.
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pec.entrada_desossa_retorno")), 1);
        QCOMPARE(f->etiquetasIniciadas(), 0);
    }

    void telaEtiquetaRecusada_data()
    {
        QTest::addColumn<QByteArray>("preparo");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QStringList>("mensagens");
        // An unknown box brings two messages, in this order.
        QTest::newRow("unknown box") << QByteArray() << "999"
            << QStringList{"\rEtiqueta inválida, ou não Efetuada a Entrada na Desossa!",
                           "\rNão foi encontrada a Ordem de Produção para a Etiqueta Lida!"};
        QTest::newRow("order stopped in production control")
            << QByteArray("update korva_pcp.historico_horas_tabela_pcp set data_fim = localtimestamp(0)") << "123"
            << QStringList{"Atenção! \rA Ordem de Produção 11 Linha: Desossa Data: 16/12/2026\r , não esta ativa no "
                           "Controle de Produção!"};
    }
    void telaEtiquetaRecusada()
    {
        QFETCH(QByteArray, preparo);
        QFETCH(QString, etiqueta);
        QFETCH(QStringList, mensagens);
        // An empty setup means the fixture as it is.
        if (!preparo.isEmpty())
            m_db->exec(preparo);
        ScopedScriptedMessages msgs;
        auto f = abre();
        pesa(*f, etiqueta, {leitura(0), leitura(3)});
        QCOMPARE(msgs->texts(), mensagens);
        // After a refused label the weighing is not running and the label field is cleared for the
        // next read.
        QVERIFY(!f->Pesando);
        QVERIFY(f->edtEtiqueta->text().isEmpty());
    }

    // The second copy needs a login whose user has the right; without it nothing is printed.
    void segundaVia_data()
    {
        QTest::addColumn<int>("direito");
        QTest::addColumn<bool>("imprime");
        QTest::newRow("user without the right") << 0 << false;
        QTest::newRow("user with the right") << 1 << true;
    }
    void segundaVia()
    {
        QFETCH(int, direito);
        QFETCH(bool, imprime);
        // Supplies the login name and password typed into the password dialog below.
        PapelTeste papel(*m_db);
        // Creates the employee for that login with the row's second-copy right, and reason 5 for
        // the reason dialog.
        m_db->exec(QStringLiteral("insert into korva_rh.funcionario (username, permite_impressao_2_via) values ('%1', %2);"
                                  "insert into korva_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) "
                                  "values (5, 'Etiqueta rasgada')")
                       .arg(papel.nome()).arg(direito).toUtf8());
        // A return already exists before the screen opens, so F10 has a box to print again.
        const ResultadoRetorno r = ConfirmaRetorno(*m_main, dadosDoRotulo(2));
        ScopedScriptedMessages msgs;
        auto f = abre();
        // The handlers below are used in turn for the modal dialogs as they appear: first the
        // password check, then the second-copy reason.
        ModalDriver driver;
        driver.then([&](QDialog* d) {
            auto* v = static_cast<TF_VerificaSenha*>(d);
            v->Usuario->setText(papel.nome());
            QTest::keyClicks(v->Senha, papel.senha());
            QTest::keyClick(v->Senha, Qt::Key_Return);
        });
        driver.then([](QDialog* d) {
            auto* v = static_cast<TF_Impressao2Via*>(d);
            v->edtMotivo->setText(QStringLiteral("5"));
            v->B_OKClick();
        });
        // F10 asks for a second copy.
        tecla(f.get(), Qt::Key_F10);
        QCOMPARE(f->etiquetasIniciadas(), imprime ? 1 : 0);
        // Without the right the flow stops after the password dialog, with a message, and the
        // reason dialog never opens.
        if (!imprime) {
            QCOMPARE(driver.shown, QStringList{QStringLiteral("TF_VerificaSenha")});
            QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Usuário sem permissão para emitir segunda via de etiqueta! "
                                                               "Verifique as permissões no cadastro de funcionário!")});
            return;
        }
        QCOMPARE(driver.shown, (QStringList{QStringLiteral("TF_VerificaSenha"), QStringLiteral("TF_Impressao2Via")}));
        QVERIFY(f->etq.seta2ViaImpressa);
        QCOMPARE(f->etq.idMotivoSegundaVia.toString(), QStringLiteral("5"));
        // The second copy is of the box confirmed above.
        QCOMPARE(f->etq.idLoteEntrada.toLongLong(), r.idLoteEntrada);
        QCOMPARE(f->etq.numeroCaixa, r.numeroCaixa);
        // The line id on the second copy's label is 0.
        QCOMPARE(f->etq.idLinhaProducao, 0.0);
        QCOMPARE(f->etq.codigoEmpresa.toInt(), 1);
        esperaEtiqueta(*f);
    }

    // With no return weighed, F10 only warns. No dialog opens.
    void segundaViaSemRetorno()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        ModalDriver driver;
        tecla(f.get(), Qt::Key_F10);
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("ATENÇÃO! Não existe(m) pesagem(s) para esta operação.")});
        QVERIFY(driver.shown.isEmpty());
    }

    // The reversal through its dialog: the newest return goes with its box, unless that box left
    // the plant or was used meanwhile.
    void estorno_data()
    {
        QTest::addColumn<QByteArray>("marca");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("removido");
        QTest::newRow("a return still in stock") << QByteArray() << "Estorno realizado com sucesso!" << true;
        QTest::newRow("its box was shipped") << QByteArray("expedido = 1")
                                             << "Operação não permitida! Esta Etiqueta já foi baixada no estoque!" << false;
        QTest::newRow("its box was cancelled") << QByteArray("cancelado = 1")
            << "Operação não permitida! Esta Etiqueta foi Cancelada ou Utilizada na Entada Desossa!" << false;
    }
    void estorno()
    {
        QFETCH(QByteArray, marca);
        QFETCH(QString, mensagem);
        QFETCH(bool, removido);
        // Two returns, 1 kg then 2 kg. The second is the newest and the one the reversal targets.
        ConfirmaRetorno(*m_main, dadosDoRotulo(1));
        const ResultadoRetorno r = ConfirmaRetorno(*m_main, dadosDoRotulo(2));
        // Marks that newest box as shipped or cancelled, the two refused cases.
        if (!marca.isEmpty())
            m_db->exec("update korva_pcp.lote_entrada set " + marca + " where id_lote_entrada = " + QByteArray::number(r.idLoteEntrada));
        ScopedScriptedMessages msgs;
        auto f = abre();
        ModalDriver driver;
        bool estornando = false;
        driver.then([&](QDialog* d) {
            auto* e = static_cast<TF_PesagemDesossaRetornoEstorno*>(d);
            // Manual entry starts selected in the dialog.
            QVERIFY(e->rbManual->isChecked()); // a keyboard reader types
            // F2 fills in the newest return's box.
            tecla(e, Qt::Key_F2);
            QCOMPARE(e->txtCaixa->text(), r.numeroCaixa);
            QVERIFY(e->B_OK->isEnabled());
            estornando = true;
            // Set before F5 so the test can tell that the handler ran to its end.
            tecla(e, Qt::Key_F5);
        });
        // Ctrl+F2 opens the reversal dialog.
        tecla(f.get(), Qt::Key_F2, Qt::ControlModifier);
        QVERIFY(estornando);
        // The dialog has closed by itself, with no dialog left open.
        QCOMPARE(driver.leftOpen, 0);
        QCOMPARE(msgs->texts(), QStringList{mensagem});
        // The screen has left its reversal state, whatever the outcome.
        QVERIFY(!f->Estorno);
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pcp.lote_entrada where id_lote_entrada = %1").arg(r.idLoteEntrada)),
                 removido ? 0 : 1);
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pec.entrada_desossa_retorno")), removido ? 1 : 2);
        QCOMPARE(f->Q_PesagemRetorno.recordCount(), removido ? 1 : 2);
    }

    // A box typed in the reversal is padded as the label field pads it: the plant's own box
    // numbers stay as typed because a barcode layout of their length says so.
    void estornoPorEtiquetaDigitada()
    {
        // An 11-digit layout, the length of the box numbers the confirmation creates.
        m_db->exec("insert into korva_pcp.parametro_codigo_barras values (1, 11);"
                   "insert into korva_pcp.item_parametro_codigo_barras (id_parametro_codigo_barras, coluna_relacionada, "
                   "posicao, qtd_digitos) values (1, 'NUMERO_CAIXA', 1, 11)");
        const ResultadoRetorno r = ConfirmaRetorno(*m_main, dadosDoRotulo(1));
        ConfirmaRetorno(*m_main, dadosDoRotulo(2));
        ScopedScriptedMessages msgs;
        auto f = abre();
        // Built without exec, so its handlers can be called one by one.
        TF_PesagemDesossaRetornoEstorno e(f.get());
        e.etiquetaDigitada();
        e.edtEtiqueta->setText(r.numeroCaixa);
        // An 11-character box number matches the layout, stays as typed and is found.
        e.edtEtiquetaExit();
        QCOMPARE(e.txtCaixa->text(), r.numeroCaixa);
        // "55" has no layout of length 2, so it is padded as in padding(). The padded number is no
        // box, so OK stays off and the message explains why.
        e.edtEtiqueta->setText(QStringLiteral("55"));
        e.edtEtiquetaExit();
        QCOMPARE(e.edtEtiqueta->text(), QStringLiteral("R000000000000055"));
        QVERIFY(!e.B_OK->isEnabled());
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Número de Etiqueta inexistente ou não foi lida na Conferência de Abate !")});
    }
};

// Creates the application and runs every private slot of TstRetorno as a test.
QTEST_MAIN(TstRetorno)
#include "tst_retorno.moc"
