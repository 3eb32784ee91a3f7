// Production stop control on the real database: idle and button stops, the close rules, a
// stop left open, and log-off.
#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbRoutines.h"
#include "db/Query.h"
#include "side_screens/ParadaRegras.h"
#include "side_screens/TF_ControleParadaProducao.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>

namespace {
const char* Fixture = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Empresa Teste');
insert into korva_pcp.parametros (id_parametros, codigo_empresa, utiliza_controle_paradas, tempo_ocioso_ctrl_paradas)
values (1, 1, 1, 2);
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo)
values (1, 1, 'Linha com produção', 1, 'D'), (2, 1, 'Linha parada', 1, 'D');
insert into korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, nome_alias)
values (1, 1, 'TESTE', 'Mesa de Teste');
insert into korva_pcp.procedencia (id_procedencia, descricao) values (1, 'Abate');
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao)
values (11, 1, 'Tabela do dia', current_date), (21, 2, 'Tabela sem pesagem', current_date);
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, situacao)
values (1101, 11, 1, 1, 'P'), (2101, 21, 1, 1, 'P');
insert into korva_pec.pesagem_desossa (id_ordem_producao, peso, nome_terminal, data_movimento)
values (1101, 10, 'TESTE', localtimestamp(0));
insert into korva_pcp.categoria_parada (id_categoria_parada, descricao) values (1, 'Manutenção'), (2, 'Intervalo');
insert into korva_pcp.categoria_parada_motivo (id_categoria_parada_motivo, id_categoria_parada, descricao)
values (11, 1, 'Ajuste da balança'), (12, 1, 'Quebra da serra'), (21, 2, 'Almoço');
)SQL";

// Exact text match. The first hit is returned, or null when no item has that text.
QListWidgetItem* item(QListWidget* l, const QString& texto)
{
    const auto achados = l->findItems(texto, Qt::MatchExactly);
    return achados.isEmpty() ? nullptr : achados.first();
}

// Selects the item and then clicks its centre, so the list reacts as it would to a user. A missing
// item fails the test inside this helper, and the calling step goes on.
void clica(QListWidget* l, const QString& texto)
{
    QListWidgetItem* i = item(l, texto);
    QVERIFY2(i, qPrintable(texto));
    l->setCurrentItem(i);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(i).center());
}

// The condition is pasted into the SQL text as is. The default "true" counts every stop row.
int paradas(const char* condicao = "true")
{
    Query q;
    q.setSql(QStringLiteral("select count(*) from korva_pcp.controle_parada_producao where ") + QString::fromLatin1(condicao));
    q.open();
    return int(q.field(0).asInteger());
}
}

// Drives the production stop screen against the live database: idle and button stops, the close
// rules, recovery of a stop left open, a lost session, and log-off.
class TstParada : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Database> m_main;
    // The screen's own exit action, stored so logoffEncerraLacos can put it back.
    TF_ControleParadaProducao::Encerramento m_encerramentoReal;
    // Incremented by the substitute exit action, so the log-off tests can count exits without
    // ending the process.
    int m_encerramentos = 0;

private slots:
    void initTestCase()
    {
        // Set before any screen is built, so the workstation reads as TESTE and matches
        // parametro_balanca and the fixture's weighing.
        qputenv("ClientName", "TESTE");
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(Fixture);
        m_main = m_db->openMain();
        // Until logoffEncerraLacos restores it, a confirmed log-off only increments the counter.
        m_encerramentoReal = TF_ControleParadaProducao::setEncerrarAplicacao([this] { ++m_encerramentos; });
    }
    // Runs before every test function, so each one starts with no stop rows.
    void init() { m_db->exec("delete from korva_pcp.controle_parada_producao"); }
    void cleanupTestCase()
    {
        m_main.reset();
        m_db.reset();
    }

    void intervalo_data()
    {
        QTest::addColumn<QVariant>("minutos");
        QTest::addColumn<int>("ms");
        // A missing, zero or negative setting falls back to 30000 ms. A positive setting is
        // converted from minutes, so 2 gives 2 × 60000 = 120000 ms.
        QTest::newRow("missing") << QVariant() << 30000;
        QTest::newRow("zero") << QVariant(0) << 30000;
        QTest::newRow("negative") << QVariant(-3) << 30000;
        QTest::newRow("two minutes") << QVariant(2) << 120000;
    }
    void intervalo()
    {
        QFETCH(QVariant, minutos);
        QFETCH(int, ms);
        QCOMPARE(intervaloOciosoMs(minutos), ms);
    }

    void regrasDeTempo()
    {
        const QDateTime agora(QDate(2024, 3, 1), QTime(10, 0, 0));
        // The idle stop is dated back by the interval: 10:00:00 minus 120000 ms is 09:58:00 on the
        // same day.
        QCOMPARE(inicioParadaOciosa(agora, 120000), QDateTime(QDate(2024, 3, 1), QTime(9, 58, 0)));
        QCOMPARE(formataCronometro(0), QStringLiteral("00:00:00"));
        // 3 × 3600 + 25 × 60 + 7 = 12307 s, which formats as 03:25:07.
        QCOMPARE(formataCronometro(3 * 3600 + 25 * 60 + 7), QStringLiteral("03:25:07"));
        // Hours do not wrap at 24: 93600 s formats as 26:00:00.
        QCOMPARE(formataCronometro(26 * 3600), QStringLiteral("26:00:00"));
    }

    void gerenciarLeParametro()
    {
        TF_ControleParadaProducao f;
        f.gerenciarParada(TPrograma::EntradaProducao, 1);
        QCOMPARE(f.intervaloOcioso(), 120000);
        QVERIFY(f.TimerOcioso->isActive());
        QCOMPARE(f.vIdLinhaProducaoAtiva(), qint64(1));
    }

    // The stop button with no order weighed on this terminal today: a message, nothing written.
    void botaoSemOrdemAtiva()
    {
        ScopedScriptedMessages msgs;
        ModalDriver tela;
        TF_ControleParadaProducao f;
        f.gerenciarParada(TPrograma::EntradaProducao, 2);
        f.ativaParadaProducao();
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("ATENÇÃO! Não existe Ordem de Produção Ativa.")});
        QVERIFY(tela.shown.isEmpty());
        QCOMPARE(paradas(), 0);
    }

    // The idle timer in the same situation stays silent.
    void ociosoSemOrdemSilencioso()
    {
        ScopedScriptedMessages msgs;
        ModalDriver tela;
        TF_ControleParadaProducao f;
        f.gerenciarParada(TPrograma::EntradaProducao, 2);
        // A 100 ms interval over a 600 ms wait lets the timer fire several times. Every firing
        // must stay silent.
        f.setIntervaloOcioso(100);
        QTest::qWait(600);
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(tela.shown.isEmpty());
        QCOMPARE(paradas(), 0);
    }

    // Idle: a stop that began when the idleness began; closing needs category and reason.
    void paradaOciosa()
    {
        ScopedScriptedMessages msgs;
        ModalDriver tela;
        TF_ControleParadaProducao f;
        QDateTime inicio, agoraNaTela;
        QString cronometro;
        bool abertaSoComCategoria = false;
        // Runs once the stop screen is up, by which time the stop row must already be in the
        // table.
        tela.then([&](QDialog* d) {
            auto* t = static_cast<TF_ControleParadaProducao*>(d);
            agoraNaTela = DataHoraServidor();
            Query q;
            q.setSql(QStringLiteral("select * from korva_pcp.controle_parada_producao"));
            q.open();
            QCOMPARE(q.recordCount(), 1);
            inicio = q.field(QStringLiteral("data_hora_inicio")).asDateTime();
            QCOMPARE(q.field(QStringLiteral("id_tabela_pcp")).asInteger(), qint64(11));
            QCOMPARE(q.field(QStringLiteral("id_linha_producao")).asInteger(), qint64(1));
            QCOMPARE(q.field(QStringLiteral("estacao_trabalho")).asString(), QStringLiteral("TESTE"));
            QCOMPARE(q.field(QStringLiteral("operador")).asString(), QStringLiteral("postgres"));
            // An idle stop is recorded with origin 0.
            QCOMPARE(q.field(QStringLiteral("origem_parada")).asInteger(), qint64(0));
            QVERIFY(q.field(QStringLiteral("data_hora_final")).isNull());
            QCOMPARE(t->lblEstacao->text(), QStringLiteral("Mesa de Teste"));
            QCOMPARE(t->lblLinha->text(), QStringLiteral("Linha com produção"));
            QVERIFY(t->cronoTimer->isActive());
            cronometro = t->lblCronometro->text();
            clica(t->grdCategoria, QStringLiteral("Manutenção"));
            // With a category but no reason, Voltar must keep the screen open and show the
            // required-reason message.
            t->B_Voltar->click();
            abertaSoComCategoria = d->isVisible();
            clica(t->grdMotivo, QStringLiteral("Quebra da serra"));
            // Once a reason is chosen, Voltar closes the stop with reason 12 and the screen.
            t->B_Voltar->click();
        });
        f.gerenciarParada(TPrograma::EntradaProducao, 1);
        f.setIntervaloOcioso(3000);
        // Waits up to 15 s for the 3 s idle timer to open the screen.
        QTRY_COMPARE_WITH_TIMEOUT(tela.shown.size(), 1, 15000);
        QVERIFY(abertaSoComCategoria);
        QCOMPARE(tela.leftOpen, 0);
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("ATENÇÃO! É obrigatório informar o motivo da parada!")});
        // the stop is dated back by the idle interval (whole seconds on the server)
        const qint64 recuo = inicio.secsTo(agoraNaTela);
        // With a 3 s interval the start lies about 3 s before the server time read on the screen.
        // The server stores whole seconds, so a range of 2 to 6 is accepted.
        QVERIFY2(recuo >= 2 && recuo <= 6, qPrintable(QString::number(recuo)));
        // The clock counts from the back-dated start, so it still shows fewer than 10 seconds.
        QVERIFY(cronometro.startsWith(QStringLiteral("00:00:0")));
        QCOMPARE(paradas("data_hora_final is not null and id_categoria_parada_motivo = 12"), 1);
        QVERIFY(!f.cronoTimer->isActive());
    }

    // Key presses keep the station from counting as idle.
    void teclaReiniciaContagem()
    {
        ScopedScriptedMessages msgs;
        ModalDriver tela;
        // Closes whatever stop appears with Intervalo and Almoço, reason 21.
        tela.then([](QDialog* d) {
            auto* t = static_cast<TF_ControleParadaProducao*>(d);
            clica(t->grdCategoria, QStringLiteral("Intervalo"));
            clica(t->grdMotivo, QStringLiteral("Almoço"));
            t->B_Voltar->click();
        });
        // A focused widget of the application receives the key presses that the idle count must
        // notice.
        QLineEdit campo;
        campo.show();
        campo.setFocus();
        TF_ControleParadaProducao f;
        f.gerenciarParada(TPrograma::EntradaProducao, 1);
        f.setIntervaloOcioso(2500);
        // Four keys 1.2 s apart span 4.8 s, and no gap reaches the 2.5 s interval.
        for (int i = 0; i < 4; ++i) {
            QTest::qWait(1200);
            QTest::keyClick(&campo, Qt::Key_A);
        }
        QVERIFY(tela.shown.isEmpty()); // 4.8 s of work, never 2.5 s without a key
        QCOMPARE(paradas(), 0);
        // Once the keys stop, the screen must appear after 2.5 s of idleness.
        QTRY_COMPARE_WITH_TIMEOUT(tela.shown.size(), 1, 15000);
        QCOMPARE(paradas("id_categoria_parada_motivo = 21"), 1);
        QCOMPARE(tela.leftOpen, 0);
    }

    // A stop left open (a crash) comes back at the next start, counting from its first start.
    void paradaAbertaRecuperada()
    {
        // An open stop started 1 h 05 min ago by another operator, with no end time, as a crash
        // would leave it.
        m_db->exec("insert into korva_pcp.controle_parada_producao (id_linha_producao, id_tabela_pcp, estacao_trabalho, "
                   "data_hora_inicio, operador, origem_parada) "
                   "values (1, 11, 'TESTE', localtimestamp(0) - interval '1 hour 5 minutes', 'outro', 0)");
        ScopedScriptedMessages msgs;
        ModalDriver tela;
        TF_ControleParadaProducao f;
        QString cronometro, operador;
        QDateTime dataInicial;
        tela.then([&](QDialog* d) {
            auto* t = static_cast<TF_ControleParadaProducao*>(d);
            // Read from the screen, then compared with the stored start, to prove the recovered
            // stop keeps its first start time.
            dataInicial = t->dataInicial();
            cronometro = t->lblCronometro->text();
            Query q;
            q.setSql(QStringLiteral("select operador from korva_pcp.controle_parada_producao"));
            q.open();
            operador = q.field(0).asString();
            clica(t->grdCategoria, QStringLiteral("Manutenção"));
            clica(t->grdMotivo, QStringLiteral("Ajuste da balança"));
            // close() with a category and reason chosen must still record the end and reason 11.
            t->close();
        });
        f.gerenciarParada(TPrograma::EntradaProducao, 1);
        // The recovered stop opens its screen within gerenciarParada itself, without waiting for
        // the idle timer.
        QCOMPARE(tela.shown.size(), 1);
        // The recovered stop is taken over by the current user.
        QCOMPARE(operador, QStringLiteral("postgres"));
        // The clock text has a fixed HH:MM:SS width, so comparing the strings orders them by time.
        // The clock must start from the 1 h 05 min already elapsed.
        QVERIFY2(cronometro >= QStringLiteral("01:05:00") && cronometro < QStringLiteral("01:06:00"), qPrintable(cronometro));
        Query q;
        q.setSql(QStringLiteral("select data_hora_inicio, data_hora_final, id_categoria_parada_motivo from korva_pcp.controle_parada_producao"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(dataInicial, q.field(0).asDateTime());
        QVERIFY(!q.field(1).isNull());
        QCOMPARE(q.field(2).asInteger(), qint64(11));
    }

    // The session killed while the stop screen counts: one error, the clock stops asking the
    // server, and the operator's next action reconnects and records the stop.
    void sessaoPerdidaPausaRelogio()
    {
        ScopedScriptedMessages msgs;
        ModalDriver tela;
        TF_ControleParadaProducao f;
        int mensagensNaTela = -1;
        tela.then([&](QDialog* d) {
            auto* t = static_cast<TF_ControleParadaProducao*>(d);
            Query pid;
            pid.setSql(QStringLiteral("select pg_backend_pid()"));
            pid.open();
            // The main session's backend is killed through the separate test database connection,
            // because the main session itself is the one being cut.
            m_db->exec("select pg_terminate_backend(" + QByteArray::number(pid.field(0).asInteger()) + ")");
            // Three ticks of the clock pass with the session dead. The clock may report the loss
            // only once.
            QTest::qWait(3500); // three ticks of the clock
            mensagensNaTela = int(msgs->shown.size());
            clica(t->grdCategoria, QStringLiteral("Manutenção"));
            clica(t->grdMotivo, QStringLiteral("Ajuste da balança"));
            t->B_Voltar->click();
        });
        f.gerenciarParada(TPrograma::EntradaProducao, 1);
        // Table 11 is set before the button is pressed, so the stop can be written against that
        // table.
        f.setIdTabelaPCP(11);
        f.ativaParadaProducao();
        QCOMPARE(tela.shown.size(), 1);
        QCOMPARE(tela.leftOpen, 0);
        QCOMPARE(mensagensNaTela, 1);
        QVERIFY(msgs->shown.first().text.startsWith(QStringLiteral("Conexão com o servidor perdida")));
        // The main session was reconnected by the time the stop was recorded.
        QVERIFY(!m_main->connectionLost());
        QCOMPARE(paradas("data_hora_final is not null and id_categoria_parada_motivo = 11"), 1);
    }

    // Log-off keeps the stop open with the reason chosen so far, and asks first.
    void logoff()
    {
        ScopedScriptedMessages msgs;
        // The first log-off question is answered No and the second Yes.
        msgs->answers << MessageService::Answer::No << MessageService::Answer::Yes;
        ModalDriver tela;
        TF_ControleParadaProducao f;
        int encerramentosAposNao = -1;
        tela.then([&](QDialog* d) {
            auto* t = static_cast<TF_ControleParadaProducao*>(d);
            clica(t->grdCategoria, QStringLiteral("Manutenção"));
            clica(t->grdMotivo, QStringLiteral("Ajuste da balança"));
            t->B_Logoff->click();
            // Sampled between the two clicks: a No must not call the exit action.
            encerramentosAposNao = m_encerramentos;
            t->B_Logoff->click();
            // The step hides the screen so its modal loop returns, since the substitute exit
            // action only counts.
            t->hide();
        });
        const int antes = m_encerramentos;
        f.gerenciarParada(TPrograma::EntradaProducao, 1);
        f.setIdTabelaPCP(11);
        f.ativaParadaProducao();
        QCOMPARE(encerramentosAposNao, antes);
        QCOMPARE(m_encerramentos, antes + 1);
        QCOMPARE(msgs->texts(), (QStringList{QStringLiteral("Confirma o Logoff da Aplicação?"),
                                             QStringLiteral("Confirma o Logoff da Aplicação?")}));
        // The stop stays open with reason 11, the reason chosen before the log-off.
        QCOMPARE(paradas("data_hora_final is null and id_categoria_parada_motivo = 11"), 1);
    }

    // Last: the real log-off ends every running event loop of the application.
    void logoffEncerraLacos()
    {
        // Puts the real exit action back. This must be the last test, because the real action ends
        // the event loops the test runner also uses.
        TF_ControleParadaProducao::setEncerrarAplicacao(m_encerramentoReal);
        ScopedScriptedMessages msgs;
        msgs->answers << MessageService::Answer::Yes;
        ModalDriver tela;
        tela.then([](QDialog* d) { static_cast<TF_ControleParadaProducao*>(d)->B_Logoff->click(); });
        TF_ControleParadaProducao f;
        f.gerenciarParada(TPrograma::EntradaProducao, 1);
        QEventLoop externo;
        // Opening the screen from inside the outer loop makes the screen's modal loop nest within
        // it, so the log-off has two loops to end.
        QTimer::singleShot(0, &f, [&f] { f.ativaParadaProducao(); });
        const int rc = externo.exec(); // returns only because the log-off ended it
        QCOMPARE(rc, 0);
        // The log-off left the stop open.
        QCOMPARE(paradas("data_hora_final is null"), 1);
    }
};

// Supplies main() with a QApplication, which the modal screens, timers and event loops need.
QTEST_MAIN(TstParada)
#include "tst_parada.moc"
