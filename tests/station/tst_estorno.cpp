// Reversal of weighings: the reversal dialog driven from the station (label, box, hook rack),
// the undo of the last weighing, the server reversal's all-or-nothing, and the activity the
// stop control counts on each confirmation. Real database, real forms offscreen.
#include "EstacaoFixture.h"
#include "EstornoFixture.h"
#include "ModalDriver.h"
#include "PtyPair.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "devices/SerialLink.h"
#include "labels/EstornoRegras.h"
#include "labels/EstornoSql.h"
#include "labels/EtiquetaEstorno.h"
#include "labels/TF_PesagemDesossaDetalheEstorno.h"
#include "side_screens/TF_ControleParadaProducao.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <libpq-fe.h>

namespace {
// What a reversal may touch, as text: weighings, ledger rows, boxes' consumption, quarterings.
const char* EstadoSql = R"SQL(
select coalesce((select string_agg(format('%s:%s:%s:%s', id_pesagem_desossa, id_lote_entrada, sq_conta_corrente_entrada,
                                          sq_conta_corrente_saida), ' ' order by id_pesagem_desossa)
                   from korva_pec.pesagem_desossa), '') || ' | ' ||
       coalesce((select string_agg(format('%s:%s:%s:%s:%s', id_conta_corrente_produto, id_pesagem_desossa, operacao,
                                          id_lote_entrada, quantidade), ' ' order by id_conta_corrente_produto)
                   from korva_ven.conta_corrente_produto), '') || ' | ' ||
       coalesce((select string_agg(format('%s:%s:%s:%s', id_lote_entrada, cancelado, data_cancelamento,
                                          usuario_cancelamento), ' ' order by id_lote_entrada)
                   from korva_pcp.lote_entrada), '') || ' | ' ||
       coalesce((select string_agg(format('%s:%s:%s', id_quarteio, data_estorno, usuario_estorno), ' ' order by id_quarteio)
                   from korva_pcp.quarteio), '')
)SQL";

// The key goes to the focused widget only when that widget belongs to the given window, and
// otherwise to the window itself. This way a dialog's keys never land on the station behind it.
void tecla(QWidget* tela, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == tela ? foco : tela, k, m);
}

// The operator types a label in manual mode and leaves the field.
void digita(TF_PesagemDesossaDetalheEstorno* d, const QString& codigo)
{
    // Focus and clear come first so a code typed earlier does not prefix the new one.
    d->edtEtiqueta->setFocus();
    d->edtEtiqueta->clear();
    QTest::keyClicks(d->edtEtiqueta, codigo);
    QTest::keyClick(d->edtEtiqueta, Qt::Key_Tab);
}
}

// A new database, main connection and station context are built for each test in init and released
// in cleanup.
class TstEstorno : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    // The main session the forms and Estorno::EstornaEtiqueta work through. A failure test may
    // kill it on the server.
    std::unique_ptr<Database> m_main;
    // The station context the form reads through its first callback; the form's second callback
    // can replace it.
    ContextoEstacao m_ctx;

    // A value read on a session of its own (the main one may be gone).
    QString valor(const QByteArray& sql)
    {
        // Each call opens and closes its own libpq connection, so it sees only committed data. If
        // the query fails or finds no row, it returns the error text in angle brackets, "<>" when
        // empty, so a comparison fails showing why.
        PGconn* c = m_db->connect();
        PGresult* r = PQexec(c, sql.constData());
        const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
            ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QStringLiteral("<%1>").arg(QString::fromUtf8(PQerrorMessage(c)));
        PQclear(r);
        PQfinish(c);
        return v;
    }
    // The snapshot of every table a reversal may touch, compared before and after, to prove that
    // nothing changed.
    QString estado() { return valor(EstadoSql); }
    QString pesagens()
    {
        // Fixture weighings are those with ids from 9000 up, joined by commas in ascending order;
        // the result is empty when all are gone.
        return valor("select coalesce(string_agg(id_pesagem_desossa::text, ',' order by id_pesagem_desossa), '') "
                     "from korva_pec.pesagem_desossa where id_pesagem_desossa >= 9000");
    }
    // the ledger rows of the fixture's weighings still there
    QString razao()
    {
        // Ids are distinct and sorted as text. For the four-digit fixture ids that is the same
        // order as numeric, so the result can be compared with pesagens().
        return valor("select coalesce(string_agg(distinct id_pesagem_desossa::text, ',' order by id_pesagem_desossa::text), '') "
                     "from korva_ven.conta_corrente_produto where id_pesagem_desossa >= 9000");
    }
    QString consumo(int idLote)
    {
        // The chained arg calls turn %1 and %2 into "%s" and %3 into the id, so the server's
        // format receives '%s:%s'. "0:t" means not cancelled, with cancellation date and user both
        // null.
        return valor(QStringLiteral("select format('%1:%2', cancelado, data_cancelamento is null and usuario_cancelamento is null) "
                                    "from korva_pcp.lote_entrada where id_lote_entrada = %3")
                         .arg(QStringLiteral("%s")).arg(QStringLiteral("%s")).arg(idLote).toUtf8());
    }

    std::unique_ptr<TF_PesagemDesossaDetalhe> abre()
    {
        // The first callback hands the form the current context; the second rebuilds it from the
        // fixture for the id the form passes and reports success.
        auto f = std::make_unique<TF_PesagemDesossaDetalhe>([this] { return m_ctx; },
                                                            [this](qint64 id) {
                                                                m_ctx = contextoFixture(id);
                                                                return true;
                                                            });
        // The form is shown but never painted, so focus and key events behave as on screen.
        f->setAttribute(Qt::WA_DontShowOnScreen);
        f->show();
        QCoreApplication::processEvents();
        // The station's startup message about the missing scale is dropped so that each test sees
        // only its own messages.
        if (auto* msgs = dynamic_cast<ScriptedMessages*>(&MessageService::instance()))
            msgs->clear(); // the terminal has no scale: the station says so
        return f;
    }

    // The dialog (Alt+F10) runs step; the station reverses what it hands back.
    void estornaPeloDialogo(TF_PesagemDesossaDetalhe* f, std::function<void(TF_PesagemDesossaDetalheEstorno*)> passo)
    {
        // ModalDriver runs the step when the dialog appears. A failing QVERIFY inside the step
        // returns from the lambda only, and the failure is still recorded.
        ModalDriver tela;
        tela.then([&](QDialog* d) {
            auto* e = qobject_cast<TF_PesagemDesossaDetalheEstorno*>(d);
            QVERIFY(e);
            passo(e);
        });
        tecla(f, Qt::Key_F10, Qt::AltModifier);
        // Exactly one dialog, the reversal one, must have appeared, and none may be left open
        // after the shortcut returns.
        QCOMPARE(tela.shown, QStringList{QStringLiteral("TF_PesagemDesossaDetalheEstorno")});
        QCOMPARE(tela.leftOpen, 0);
    }

    // A weighing of the fixture in Estorno's record, as the dialog's lookup fills it.
    Estorno::TEtiqueta etiquetaDaCaixa(const QString& caixa)
    {
        Query q;
        // The lookup runs for a box ("C") within order 1101.
        q.setSql(QString::fromUtf8(EstornoSql::Etiqueta));
        q.setParam(QStringLiteral("tipo_etiqueta"), QStringLiteral("C"));
        q.setParam(QStringLiteral("etiqueta"), caixa);
        q.setParam(QStringLiteral("id_ordem_producao"), 1101);
        q.open();
        Estorno::TEtiqueta e;
        // The record is filled only when a row comes back; otherwise it stays default, apart from
        // the confirmation set below.
        if (!q.isEmpty())
            Estorno::PreencheEtiqueta(e, q);
        // The record is marked confirmed so that EstornaEtiqueta acts on it. produtoComposto shows
        // that an unconfirmed record changes nothing.
        e.ConfimadoEstorno = true;
        return e;
    }

private slots:
    void initTestCase()
    {
        // The OK sound is pointed at a path that does not exist.
        qputenv("PESAGEM_SOM_OK", "/nonexistent/ok.wav");
        qputenv("ClientName", "TESTE");
    }
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        // Both fixture scripts run in this order on every fresh database, and the main session is
        // opened only after they finish.
        m_db->exec(EstacaoFixtureSql);
        m_db->exec(EstornoFixtureSql);
        m_main = m_db->openMain();
        m_ctx = contextoFixture();
    }
    void cleanup()
    {
        // The main session is dropped before the test database it connects to.
        m_main.reset();
        m_db.reset();
    }

    // A label is looked up by the weighing's traceability label, a box by its number, both
    // only within the station's order; shipped boxes and boxes of an order lot are not found.
    void estornoPorEtiqueta_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem"); // empty: found and reversed with OK
        QTest::addColumn<QString>("restantes");
        QTest::addColumn<QString>("comRazao");
        // todas lists every fixture weighing. In each row the remaining ledger ids equal the
        // remaining weighing ids, because a reversal removes both together.
        const QString todas = QStringLiteral("9001,9002,9003,9004,9005,9006,9007,9011,9012,9021,9022");
        const QString semRazao9001 = QStringLiteral("9002,9003,9004,9005,9006,9007,9011,9012,9021,9022");
        const QString naoEncontrada = QStringLiteral("Etiqueta não Encontrada !");
        QTest::newRow("rastreabilidade da ordem") << "R000000000012311" << "" << semRazao9001 << semRazao9001;
        QTest::newRow("caixa da ordem") << "CX0000000001" << "" << semRazao9001 << semRazao9001;
        // Box 2 was weighed as 9002 and 9003; both go with their ledger rows.
        QTest::newRow("caixa pesada duas vezes: as duas pesagens e suas linhas")
            << "CX0000000002" << "" << "9001,9004,9005,9006,9007,9011,9012,9021,9022"
            << "9001,9004,9005,9006,9007,9011,9012,9021,9022";
        QTest::newRow("rastreabilidade de outra ordem") << "R000000000012321" << naoEncontrada << todas << todas;
        QTest::newRow("caixa de outra ordem") << "CX0000000005" << naoEncontrada << todas << todas;
        QTest::newRow("caixa expedida") << "CX0000000003" << naoEncontrada << todas << todas;
        QTest::newRow("caixa de lote de pedido") << "CX0000000004" << naoEncontrada << todas << todas;
        // A box that belongs to a rack is refused with a message naming the rack, so the rack
        // label must be used instead.
        QTest::newRow("caixa de gancheira")
            << "CX0000000011" << QStringLiteral("A Etiqueta lida pertence à Gancheira 77.\rPara estornar informe a etiqueta da Gancheira!")
            << todas << todas;
    }
    void estornoPorEtiqueta()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        QFETCH(QString, restantes);
        QFETCH(QString, comRazao);
        ScopedScriptedMessages msgs;
        auto f = abre();
        estornaPeloDialogo(f.get(), [&](TF_PesagemDesossaDetalheEstorno* d) {
            // The fixture's reader is a keyboard one, so the reader option is disabled and manual
            // entry is checked.
            QVERIFY(!d->chkLeitor->isEnabled()); // a keyboard reader: manual entry
            QVERIFY(d->chkManual->isChecked());
            digita(d, codigo);
            if (!mensagem.isEmpty()) {
                // After a refused code, OK stays disabled: F5 leaves the dialog open, and F4
                // closes it with nothing reversed.
                QCOMPARE(msgs->lastText(), mensagem);
                QVERIFY(!d->SpeedButton2->isEnabled());
                tecla(d, Qt::Key_F5); // does nothing while OK is disabled
                QVERIFY(d->isVisible());
                tecla(d, Qt::Key_F4);
                return;
            }
            // A found code must raise no message; any texts shown are joined into the failure
            // message.
            QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
            QVERIFY(d->SpeedButton2->isEnabled());
            QCOMPARE(d->detalhe(TF_PesagemDesossaDetalheEstorno::Produto)->text(), QStringLiteral("10101 - Picanha"));
            QCOMPARE(d->detalhe(TF_PesagemDesossaDetalheEstorno::Lote)->text(), QStringLiteral("321"));
            tecla(d, Qt::Key_F5);
        });
        QCOMPARE(pesagens(), restantes);
        QCOMPARE(razao(), comRazao);
        if (mensagem.isEmpty()) {
            // The reversed box is 5002 when box 2 was read, and 5001 for the other two successful
            // rows.
            const int caixa = codigo == QLatin1String("CX0000000002") ? 5002 : 5001;
            QCOMPARE(consumo(caixa), QStringLiteral("0:t")); // the box can be read again
            // For semRazao9001, the 9 commas give 11 expected grid rows.
            QCOMPARE(f->modeloGrade->rowCount(), restantes.count(u',') + 2); // fixture's two plain weighings too
        }
        // When a message was shown, the station's record must not be left confirmed.
        QVERIFY(!f->Etiqueta.ConfimadoEstorno || mensagem.isEmpty());
    }

    // Cancel, and the window's close box, reverse nothing; also right after an earlier
    // reversal at the same station.
    void cancelarOuFecharNaoEstorna_data()
    {
        QTest::addColumn<bool>("estornoAntes");
        QTest::addColumn<bool>("fecharJanela");
        QTest::newRow("cancelar") << false << false;
        QTest::newRow("fechar a janela") << false << true;
        QTest::newRow("cancelar após um estorno") << true << false;
        QTest::newRow("fechar a janela após um estorno") << true << true;
    }
    void cancelarOuFecharNaoEstorna()
    {
        QFETCH(bool, estornoAntes);
        QFETCH(bool, fecharJanela);
        ScopedScriptedMessages msgs;
        auto f = abre();
        // The optional earlier reversal of box 2 happens before the snapshot, so only the
        // cancelled second dialog is measured.
        if (estornoAntes)
            estornaPeloDialogo(f.get(), [&](TF_PesagemDesossaDetalheEstorno* d) {
                digita(d, QStringLiteral("CX0000000002"));
                tecla(d, Qt::Key_F5);
            });
        const QString antes = estado();
        estornaPeloDialogo(f.get(), [&](TF_PesagemDesossaDetalheEstorno* d) {
            digita(d, QStringLiteral("R000000000012311"));
            // OK is enabled, so a reversal was possible and was turned down only by closing or
            // cancelling.
            QVERIFY(d->SpeedButton2->isEnabled());
            if (fecharJanela)
                d->close();
            else
                tecla(d, Qt::Key_F4);
        });
        QCOMPARE(estado(), antes);
        QVERIFY(!f->Etiqueta.ConfimadoEstorno);
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
    }

    // A hook rack is reversed box by box; a box not weighed in this order stops it with the
    // message, the boxes before it staying reversed and the ones after it untouched. A whole
    // rack closes the dialog.
    void gancheira_data()
    {
        QTest::addColumn<QString>("rack");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("restantes");
        QTest::newRow("para na caixa que falta")
            << "G000000000000077" << "Etiqueta de Gancheira não encontrada nessa Pesagem !"
            << "9001,9002,9003,9004,9005,9006,9007,9021,9022";
        QTest::newRow("inteira") << "G000000000000078" << "" << "9001,9002,9003,9004,9005,9006,9007,9011,9012";
    }
    void gancheira()
    {
        QFETCH(QString, rack);
        QFETCH(QString, mensagem);
        QFETCH(QString, restantes);
        ScopedScriptedMessages msgs;
        auto f = abre();
        // Box 5013's state before the run is kept, so it can be shown untouched when rack 77
        // stops.
        const QString caixa13 = consumo(5013);
        estornaPeloDialogo(f.get(), [&](TF_PesagemDesossaDetalheEstorno* d) {
            digita(d, rack);
            QVERIFY(d->SpeedButton2->isEnabled());
            // The dialog shows the rack number in its dotted form, and its box count as four
            // digits: three boxes for rack 77, two for 78.
            QCOMPARE(d->detalhe(TF_PesagemDesossaDetalheEstorno::EtiquetaLida)->text(),
                     rack.endsWith(QLatin1String("77")) ? QStringLiteral("77.000.000-000") : QStringLiteral("78.000.000-000"));
            QCOMPARE(d->detalhe(TF_PesagemDesossaDetalheEstorno::Quantidade)->text(),
                     rack.endsWith(QLatin1String("77")) ? QStringLiteral("0003") : QStringLiteral("0002"));
            tecla(d, Qt::Key_F5);
            if (mensagem.isEmpty()) {
                QVERIFY(!d->isVisible());
                return;
            }
            QCOMPARE(msgs->lastText(), mensagem);
            QVERIFY(d->isVisible()); // the dialog stays open
            tecla(d, Qt::Key_F4);
        });
        QCOMPARE(pesagens(), restantes);
        QCOMPARE(razao(), restantes);
        if (!mensagem.isEmpty()) {
            // Rack 77 stops at its third box: boxes 5011 and 5012 are already returned, and 5013
            // keeps its earlier state.
            QCOMPARE(consumo(5011), QStringLiteral("0:t"));
            QCOMPARE(consumo(5012), QStringLiteral("0:t"));
            QCOMPARE(consumo(5013), caixa13);
        }
        QVERIFY(!f->Etiqueta.ConfimadoEstorno);
    }

    // F10 on a weighing whose label is a box of a hook rack asks, then reverses every box of
    // the rack with their own ledger rows; a plain weighing goes alone.
    void ultimaPesagem_data()
    {
        QTest::addColumn<bool>("continuar");
        QTest::addColumn<QString>("restantes");
        QTest::newRow("gancheira, continuar") << true << "9001,9002,9003,9004,9005,9006,9007,9011,9012";
        QTest::newRow("gancheira, não continuar") << false << "9001,9002,9003,9004,9005,9006,9007,9011,9012,9021,9022";
    }
    void ultimaPesagem()
    {
        QFETCH(bool, continuar);
        QFETCH(QString, restantes);
        ScopedScriptedMessages msgs;
        auto f = abre();
        // The answers are used in order: Yes to reversing the last weighing, then this row's
        // answer to the rack question.
        msgs->answers = {MessageService::Answer::Yes, continuar ? MessageService::Answer::Yes : MessageService::Answer::No};
        QVERIFY(f->SpeedButton11->isEnabled());
        // F10 without Alt reverses the station's last weighing directly, with no dialog.
        tecla(f.get(), Qt::Key_F10);
        QCOMPARE(msgs->texts(), (QStringList{QStringLiteral("Deseja estornar a ultima pesagem?"),
                                             QStringLiteral("Esta etiqueta está na gancheira 78. Serão estornadas todas as "
                                                            "etiquetas desta gancheira.\rDeseja continuar?")}));
        QCOMPARE(pesagens(), restantes);
        QCOMPARE(razao(), restantes);
        // If the rack question is declined, box 5021 stays consumed ("1:f").
        QCOMPARE(consumo(5021), continuar ? QStringLiteral("0:t") : QStringLiteral("1:f"));
        // The field reads 11 when the rack's two weighings go, and 13 when they stay.
        QCOMPARE(f->Edit1->text(), continuar ? QStringLiteral("11") : QStringLiteral("13"));
    }

    // A composite product's box: its stock goes back with an entry row of the box's weight,
    // the weighing and its ledger rows go, the box is live again.
    void produtoComposto()
    {
        Estorno::TEtiqueta e = etiquetaDaCaixa(QStringLiteral("CX0000000006"));
        QCOMPARE(e.flagProdutoComposto, 1);
        // The reversal is called directly on the main session, without the forms.
        const Estorno::ResultadoEstorno r = Estorno::EstornaEtiqueta(*m_main, e, 1);
        QVERIFY(r.executado);
        QCOMPARE(r.pesagensRemovidas, 1);
        QVERIFY(!pesagens().contains(QLatin1String("9007")));
        QVERIFY(!razao().contains(QLatin1String("9007")));
        QCOMPARE(consumo(5006), QStringLiteral("0:t"));
        // The returned stock is one entry row ('E') of 15.000 for the box. It has no weighing id
        // and carries the box code as its history.
        QCOMPARE(valor("select format('%s:%s:%s', operacao, quantidade, historico) from korva_ven.conta_corrente_produto "
                       "where id_lote_entrada = 5006 and id_pesagem_desossa is null"),
                 QStringLiteral("E:15.000:CX0000000006"));
        // not confirmed: nothing
        e.ConfimadoEstorno = false;
        const QString antes = estado();
        QVERIFY(!Estorno::EstornaEtiqueta(*m_main, e, 1).executado);
        QCOMPARE(estado(), antes);
    }

    // The product quartered automatically: the weighing's quartering is reversed and its
    // carcass quarter marked unread; quarterings of other modules stay.
    void quarteioAutomatico_data()
    {
        QTest::addColumn<QString>("origem");
        QTest::addColumn<bool>("estornado");
        QTest::newRow("desossa") << "D" << true;
        QTest::newRow("outro módulo") << "H" << false;
    }
    void quarteioAutomatico()
    {
        QFETCH(QString, origem);
        QFETCH(bool, estornado);
        // The setup turns on stock from slaughter, registers product 101 for automatic quartering,
        // and adds slaughter record 123 with a1 = 1. It also adds quartering 700 on box 5001, with
        // this row's origin.
        m_db->exec(QStringLiteral("update korva.config_korva set gerar_estoque_abate = 'X';"
                                  "insert into korva_pcp.regra_quarteio_automatico (sequencial_produto) values (101);"
                                  "insert into korva_pec.registro_abate (id_registro_abate, a1) values (123, 1);"
                                  "insert into korva_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda, tipo_peca, origem) "
                                  "values (700, 5001, 123, 1, 1, '%1');")
                       .arg(origem).toUtf8());
        Estorno::TEtiqueta e = etiquetaDaCaixa(QStringLiteral("CX0000000001"));
        QCOMPARE(e.idQuarteio, 700.0);
        // The automatic-quartering flag is set for both origins. Only a "D" quartering is stamped
        // as reversed and has a1 set back to 0.
        QVERIFY(Estorno::EstornaEtiqueta(*m_main, e, 1).quarteioAutomatico);
        QCOMPARE(valor("select (data_estorno is not null)::text || ':' || coalesce(usuario_estorno, '-') "
                       "from korva_pcp.quarteio where id_quarteio = 700")
                     .startsWith(QLatin1String("true")),
                 estornado);
        QCOMPARE(valor("select a1 from korva_pec.registro_abate where id_registro_abate = 123"),
                 estornado ? QStringLiteral("0") : QStringLiteral("1"));
    }

    // Any failure inside the reversal, an error raised at any of its steps or the session
    // killed in the middle, leaves stock entries, ledger rows and weighings exactly as before.
    void falhaNaoDeixaNada_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("momento");
        QTest::addColumn<QString>("acao");
        const QString erro = QStringLiteral("raise exception 'falha injetada'");
        // This ends the server session the trigger runs in, which is the main session doing the
        // reversal.
        const QString mata = QStringLiteral("perform pg_terminate_backend(pg_backend_pid())");
        QTest::newRow("erro ao remover a pesagem") << "CX0000000006" << "korva_pec.pesagem_desossa" << "before delete" << erro;
        QTest::newRow("erro ao remover o razão") << "CX0000000002" << "korva_ven.conta_corrente_produto" << "before delete" << erro;
        QTest::newRow("erro ao devolver a caixa") << "CX0000000006" << "korva_pcp.lote_entrada" << "after update" << erro;
        QTest::newRow("sessão morta ao remover a pesagem") << "CX0000000006" << "korva_pec.pesagem_desossa" << "before delete" << mata;
        QTest::newRow("sessão morta ao devolver a caixa") << "CX0000000002" << "korva_pcp.lote_entrada" << "after update" << mata;
    }
    void falhaNaoDeixaNada()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, tabela);
        QFETCH(QString, momento);
        QFETCH(QString, acao);
        const Estorno::TEtiqueta e = etiquetaDaCaixa(caixa);
        QVERIFY(e.idPesagemDesossa > 0);
        // The trigger fires on each row at the chosen moment, so the injected failure strikes in
        // the middle of the reversal's own statements.
        m_db->exec(QStringLiteral("create function public.falha() returns trigger language plpgsql as $$ begin %1; "
                                  "return null; end $$;"
                                  "create trigger falha %2 on %3 for each row execute function public.falha();")
                       .arg(acao, momento, tabela).toUtf8());
        const QString antes = estado();
        // Each failure has to reach the caller as an exception, not as a result marked not
        // executed.
        QVERIFY_THROWS_EXCEPTION(std::exception, Estorno::EstornaEtiqueta(*m_main, e, 1));
        // Dropping the trigger removes the failure before the check. The function is left behind,
        // but the next test gets a fresh database.
        m_db->exec("drop trigger falha on " + tabela.toUtf8());
        // The state is read on a separate session, so the check works even when the main session
        // was killed.
        QCOMPARE(estado(), antes);
    }

    // A serial reader: the station lets its port go while the dialog reads labels on it (its
    // own end of line, lamp green, set-up shown), and takes it back afterwards.
    void leitorSerial()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        QTemporaryDir dir;
        {
            // The settings object lives in its own block, so the file is written when the object
            // is destroyed, before the form reads it.
            QSettings ini(dir.filePath(QStringLiteral("portas.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Portas/COM31"), pty.slavePath());
        }
        qputenv("PESAGEM_PORTAS_INI", dir.filePath(QStringLiteral("portas.ini")).toLocal8Bit());
        // The reader is set as serial on COM31, mapped to the pty's slave end, with '#' as its end
        // string; a scale item is added on COM39.
        m_db->exec("update korva_pcp.parametro_balanca set tipo_leitor = 'S', porta_leitor = 'COM31', string_fim_leitor = '#', "
                   "bits_segundos_leitor = 9600, bits_dados_leitor = 8, bits_parada_leitor = 1, paridade_leitor = 'NENHUM', "
                   "controle_fluxo_leitor = 'NENHUM';"
                   "insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, "
                   "padrao, porta, comunicacao) values (1, 1, 1, 1, 'COM39', 'S');");
        auto f = abre();
        estornaPeloDialogo(f.get(), [&](TF_PesagemDesossaDetalheEstorno* d) {
            // While the dialog is open, the station's reader port is closed and the dialog holds
            // the port, with a green lamp and its set-up button.
            QVERIFY(!f->ComPortLeitor->isOpen());
            QVERIFY(d->portaAberta());
            QCOMPARE(d->shpPorta->palette().color(QPalette::Window), QColor(Qt::green));
            QVERIFY(d->btnConfigurar->isVisible());
            QVERIFY(d->chkLeitor->isChecked());
            QVERIFY(d->edtEtiqueta->isReadOnly());
            pty.write("CX0000000001\r\n");
            // The line arrives asynchronously; the dialog has up to five seconds to look it up and
            // enable OK.
            QVERIFY(QTest::qWaitFor([d] { return d->SpeedButton2->isEnabled(); }, 5000));
            QCOMPARE(d->edtEtiqueta->text(), QStringLiteral("CX0000000001"));
            tecla(d, Qt::Key_F5);
        });
        // After the dialog closes, the station has reopened its reader port.
        QVERIFY(f->ComPortLeitor->isOpen());
        QVERIFY(!pesagens().contains(QLatin1String("9001")));
        qunsetenv("PESAGEM_PORTAS_INI");
    }

    // Rules: the barcode's kind, the box number's cut, the rack's display number.
    void regras_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("imprimeEmpresa");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("numero");
        // NUMERO_CAIXA starts at position 3 with length 6. Counting from 1, "0012345678" gives
        // "123456".
        QTest::newRow("número da posição 3") << "0012345678" << false << int(Estorno::CorteCaixa::Ok) << "123456";
        // With imprimeEmpresa set, the expected number widens to "12345678".
        QTest::newRow("com o código da fábrica") << "0012345678" << true << int(Estorno::CorteCaixa::Ok) << "12345678";
        // A code too short for the item is reported as Curto, with what could be cut ("123").
        QTest::newRow("curto") << "00123" << false << int(Estorno::CorteCaixa::Curto) << "123";
    }
    void regras()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, imprimeEmpresa);
        QFETCH(int, situacao);
        QFETCH(QString, numero);
        const QVector<Estorno::ItemCodigoBarras> itens{{QStringLiteral("NUMERO_CAIXA"), 3, 6},
                                                       {QStringLiteral("CODIGO_FABRICA"), 9, 2}};
        const Estorno::CorteCaixa c = Estorno::cortaNumeroCaixa(codigo, itens, imprimeEmpresa);
        QCOMPARE(int(c.situacao), situacao);
        QCOMPARE(c.numero, numero);
        // An item list without NUMERO_CAIXA makes the cut Invalido.
        QCOMPARE(int(Estorno::cortaNumeroCaixa(codigo, {{QStringLiteral("CODIGO_FABRICA"), 1, 2}}, false).situacao),
                 int(Estorno::CorteCaixa::Invalido));
        // 12345678901 is shown grouped by dots, with its last three digits after a dash.
        QCOMPARE(Estorno::numeroGancheira(12345678901), QStringLiteral("12.345.678-001"));
        // The leading "G" and the trailing space are stripped from a rack label.
        QCOMPARE(Estorno::idGancheiraDaEtiqueta(QStringLiteral("G000000000000077 ")), QStringLiteral("000000000000077"));
        QCOMPARE(Estorno::tipoLeitura(QStringLiteral("G1")), Estorno::TipoLeitura::Gancheira);
        QCOMPARE(Estorno::tipoLeitura(QStringLiteral("R1")), Estorno::TipoLeitura::Rastreabilidade);
        QCOMPARE(Estorno::tipoLeitura(QStringLiteral("CX1")), Estorno::TipoLeitura::Caixa);
    }

    // Each confirmation (F5) tells the stop control the operator is working: its idle count
    // starts again. Without the stop panel nothing is sent.
    void atividadeReiniciaOcioso_data()
    {
        QTest::addColumn<bool>("painelParar");
        QTest::newRow("com o painel de parada") << true;
        QTest::newRow("sem o painel") << false;
    }
    void atividadeReiniciaOcioso()
    {
        QFETCH(bool, painelParar);
        ScopedScriptedMessages msgs;
        TF_ControleParadaProducao parada;
        // The stop control is set up for the production entry program before the station opens.
        parada.gerenciarParada(TPrograma::EntradaProducao, 1);
        auto f = abre();
        f->pnlParar->setVisible(painelParar);
        QCoreApplication::processEvents();
        // The idle timer is stopped here, so an active timer afterwards can only come from the
        // confirmation restarting it.
        parada.TimerOcioso->stop();
        // The confirmation is called directly; the events that follow deliver its notice to the
        // stop control.
        f->B_ConfirmaClick();
        QCoreApplication::processEvents();
        QCOMPARE(parada.TimerOcioso->isActive(), painelParar);
    }
};

// A full QApplication is created because these tests drive real forms and dialogs.
QTEST_MAIN(TstEstorno)
#include "tst_estorno.moc"
