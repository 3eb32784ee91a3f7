// A station's server connection terminated from another session at a random point of a
// confirmation, a pallet split or a reversal: afterwards the database shows the operation
// wholly done or not at all, and the caller was told success only when it was done, or else
// a clear connection error. The station itself shows the error and goes on working.
//
// Trials per operation: PESAGEM_TENTATIVAS_CONEXAO (100 unless set; the test command sets a
// few, scripts/conexao-morta.sh runs the full hundred). The kill comes a seeded
// random delay after the operation starts, uniform over 1.2 times the operation's own span,
// measured beforehand on unkilled runs; the span covers the whole operation, commit included.
#include "CargaEstacoes.h"
#include "EstacaoFixture.h"
#include "PtyPair.h"
#include "ScriptedMessages.h"
#include "RetratoEstoque.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/TransactionScope.h"
#include "labels/EstornoSql.h"
#include "labels/EtiquetaEstorno.h"
#include "station/Confirmacao.h"
#include "station/PalletRegras.h"
#include "station/PalletSql.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <libpq-fe.h>
#include <thread>

using D = ResultadoConfirmacao::Desfecho;

namespace {
int tentativas()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("PESAGEM_TENTATIVAS_CONEXAO", &ok);
    return ok && n > 0 ? n : 100;
}

const QString ConexaoPerdida = DbError::operatorText(DbError::Kind::ConnectionLost);

// For the splits: export reception 45 (its items served to sales-order item 1) and pallet 7.
const char* const FixtureDivisao = R"SQL(
insert into korva_ven.recepcao_produto (id_recepcao_produto, tipo_recepcao) values (45, 'X');
insert into korva_ven.item_pedido (id_item_pedido, sequencial_produto) values (1, 101);
insert into korva_pcp.pallet (id_pallet) values (7);
)SQL";

// Live weight and ledger quantity of the split product, in grams: a split moves them, never
// changes them.
const char* const Saldo = R"SQL(
select (select coalesce(round(sum(peso) * 1000), 0) from korva_pcp.lote_entrada
         where sequencial_produto = 101 and coalesce(cancelado, 0) = 0)
       || ':' ||
       (select coalesce(round(sum(quantidade) * 1000), 0) from korva_ven.conta_corrente_produto
         where sequencial_produto = 101 and operacao = 'E'))SQL";

// What the caller was told.
struct Resposta {
    bool sucesso = false;
    QString erro;
};
using Operacao = std::function<Resposta(Database&)>;

struct Contagem {
    int feitas = 0, feitasComErro = 0, naoFeitas = 0;
    QString texto(const char* nome, double spanUs) const
    {
        return QStringLiteral("%1: %2 trials over a span of %3 us: done %4 (%5 of them reported as an error), not done %6")
            .arg(QLatin1String(nome))
            .arg(feitas + naoFeitas)
            .arg(spanUs, 0, 'f', 0)
            .arg(feitas)
            .arg(feitasComErro)
            .arg(naoFeitas);
    }
};

void pausaMicro(double us)
{
    const auto fim = std::chrono::steady_clock::now() + std::chrono::nanoseconds(qint64(us * 1000));
    if (us > 200)
        std::this_thread::sleep_for(std::chrono::nanoseconds(qint64((us - 100) * 1000)));
    while (std::chrono::steady_clock::now() < fim)
        std::this_thread::yield();
}
}

class TstConexaoMorta : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Database> m_main;
    PGconn* m_admin = nullptr;
    QRandomGenerator m_rng{1612};
    int m_etiqueta = 0; // last label of the plant taken

    QString valor(const QByteArray& sql)
    {
        PGresult* r = PQexec(m_admin, sql.constData());
        const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
            ? QString::fromUtf8(PQgetvalue(r, 0, 0))
            : QStringLiteral("<%1>").arg(QString::fromUtf8(PQerrorMessage(m_admin)));
        PQclear(r);
        return v;
    }
    QString retrato() { return valor(RetratoEstoque); }

    // Runs op on a session of its own and, atrasoUs after it starts (negative: never), ends
    // that session's server process from this one. The session has first run the same
    // operation inside a transaction it rolled back, as a station's session has run many
    // before: the span is then the operation's, not the new server process's warming up.
    Resposta executa(const Operacao& op, double atrasoUs, double* duracaoUs = nullptr)
    {
        Database vitima(QStringLiteral("Vitima"));
        vitima.adoptHandle(m_db->connect());
        // the server's farewell to a session killed while idle is expected here
        PQsetNoticeProcessor(vitima.handle(), [](void*, const char*) {}, nullptr);
        const QString pid = QString::number(PQbackendPID(vitima.handle()));
        std::atomic<bool> comecou{false}, terminou{false};
        Resposta r;
        QElapsedTimer relogio;
        qint64 ns = 0;
        std::thread t([&] {
            try {
                vitima.startTransaction();
                op(vitima);
                vitima.rollback();
            } catch (const std::exception& e) {
                r.erro = QStringLiteral("warming up: ") + QString::fromUtf8(e.what());
                comecou = terminou = true;
                return;
            }
            relogio.start();
            comecou = true;
            try {
                r = op(vitima);
            } catch (const DbError& e) {
                r.erro = e.message();
            } catch (const std::exception& e) {
                r.erro = QString::fromUtf8(e.what());
            }
            ns = relogio.nsecsElapsed();
            terminou = true;
        });
        while (!comecou.load())
            std::this_thread::yield();
        if (atrasoUs >= 0) {
            pausaMicro(atrasoUs);
            valor("select pg_terminate_backend(" + pid.toLatin1() + ")");
        }
        const bool voltou = QTest::qWaitFor([&] { return terminou.load(); }, 60000);
        if (!voltou)
            valor("select pg_terminate_backend(" + pid.toLatin1() + ")");
        t.join();
        if (!voltou)
            r.erro = QStringLiteral("the operation hung");
        if (duracaoUs)
            *duracaoUs = double(ns) / 1000.0;
        return r;
    }

    // The trials of one operation. prepara(i) readies trial i's input and returns the check
    // that tells whether the operation is done; inteira(i) checks a done one is whole.
    void ensaia(const char* nome, const std::function<std::function<bool()>(int)>& prepara, const Operacao& op,
                const std::function<QString()>& inteira = {})
    {
        // the span: unkilled runs of the same operation
        QVector<double> duracoes;
        for (int i = 0; i < 5; ++i) {
            const auto feita = prepara(-1 - i);
            double us = 0;
            const Resposta r = executa(op, -1, &us);
            QVERIFY2(r.sucesso, qPrintable(r.erro));
            QVERIFY(feita());
            duracoes << us;
        }
        std::sort(duracoes.begin(), duracoes.end());
        const double span = duracoes[duracoes.size() / 2];

        Contagem c;
        const int n = tentativas();
        for (int i = 0; i < n; ++i) {
            const auto feita = prepara(i);
            const QString antes = retrato();
            const Resposta r = executa(op, m_rng.bounded(1.2) * span);
            const QString depois = retrato();
            const bool feito = feita();
            const QString onde = QStringLiteral("%1, trial %2: ").arg(QLatin1String(nome)).arg(i);
            QVERIFY2(r.erro != u"the operation hung", qPrintable(onde + r.erro));
            if (r.sucesso)
                QVERIFY2(feito, qPrintable(onde + QStringLiteral("reported done, nothing written")));
            else
                QVERIFY2(r.erro.contains(ConexaoPerdida), qPrintable(onde + QStringLiteral("unclear error: ") + r.erro));
            if (feito) {
                ++c.feitas;
                c.feitasComErro += r.sucesso ? 0 : 1;
                const QString falta = inteira ? inteira() : QString();
                QVERIFY2(falta.isEmpty(), qPrintable(onde + falta));
                const QStringList falhas = Carga::conferirBanco(m_admin);
                QVERIFY2(falhas.isEmpty(), qPrintable(onde + falhas.join(u'\n')));
            } else {
                ++c.naoFeitas;
                QVERIFY2(depois == antes, qPrintable(onde + QStringLiteral("not done, yet rows changed")));
            }
        }
        qInfo("%s", qPrintable(c.texto(nome, span)));
    }

    qint64 numero(const QByteArray& sql) { return valor(sql).toLongLong(); }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        // labels for the confirmations and for the weighings to reverse (not every kind is reversed)
        m_db->exec(Carga::plantaSql(20 + 3 * tentativas()));
        m_db->exec(FixtureDivisao);
        m_main = m_db->openMain();
        m_admin = m_db->connect();
    }
    void cleanupTestCase()
    {
        PQfinish(m_admin);
        m_main.reset();
        m_db.reset();
    }

    // Each trial confirms the plant's next label: boxes of one and two pieces, carcass
    // quarters quartered automatically, composite boxes with their ledger exit.
    void confirmacao()
    {
        int k = 0;
        ensaia(
            "confirmation",
            [&](int) {
                k = ++m_etiqueta;
                const QByteArray etiqueta = Carga::etiquetaDe(k).toLatin1();
                return std::function<bool()>([this, etiqueta] {
                    return numero("select count(*) from korva_pec.pesagem_desossa where etiqueta_rastreabilidade = '"
                                  + etiqueta + "'")
                        > 0;
                });
            },
            [&](Database& db) {
                Confirmacao c(db);
                DadosConfirmacao d = Carga::dadosDe(k, 1101 + k % 3);
                const ResultadoConfirmacao r = c.confirmar(d);
                return Resposta{r.desfecho == D::Gravado, r.texto};
            },
            [&] {
                const qint64 pecas = numero("select count(*) from korva_pec.pesagem_desossa where etiqueta_rastreabilidade = '"
                                            + Carga::etiquetaDe(k).toLatin1() + "'");
                return pecas == (k % 10 == 7 ? 2 : 1) ? QString() : QStringLiteral("%1 pieces written").arg(pecas);
            });
    }

    // Each trial splits a new set of two or three labels, by stock entry ("OP") and by
    // reception item ("RP") in turn, as the station does: in a transaction it commits.
    void divisaoDePallet()
    {
        bool recepcao = false;
        qint64 idNovo = 0;
        qint64 novo = 0;
        QVector<qint64> ids;
        QString saldo;
        int pedidoLote = 0;
        ensaia(
            "pallet split",
            [&](int i) {
                recepcao = (i & 1) != 0;
                ids.clear();
                qint64 total = 0;
                const int n = 2 + int(m_rng.bounded(2));
                for (int j = 0; j < n; ++j) {
                    const qint64 g = 1000 + qint64(m_rng.bounded(30000));
                    total += g;
                    const QByteArray kg = QByteArray::number(double(g) / 1000.0, 'f', 3);
                    if (recepcao) {
                        const QByteArray item = valor("insert into korva_ven.item_recepcao_produto (id_recepcao_produto, "
                                                      "sequencial_produto, peso, peso_bruto, codigo_empresa, codigo_almoxarifado) "
                                                      "values (45, 101, " + kg + ", " + kg + " + 1, 1, 10) "
                                                      "returning id_item_recepcao_produto").toLatin1();
                        valor("insert into korva_ven.item_pedido_lote (id_item_pedido_lote, id_item_recepcao_produto, "
                              "id_item_pedido) values (" + QByteArray::number(++pedidoLote) + ", " + item + ", 1) returning 1");
                        ids << numero("select id_lote_entrada from korva_pcp.lote_entrada where id_item_recepcao_produto = "
                                      + item);
                    } else {
                        ids << numero("insert into korva_pcp.lote_entrada (numero_caixa, sequencial_produto, peso, "
                                      "quantidade, codigo_almoxarifado, id_tabela_pcp, id_linha_producao, id_pallet, cancelado, "
                                      "expedido, data_producao, tipo_movimento) values ('V' || "
                                      "nextval('korva_pcp.sq_numero_caixa'), 101, " + kg + ", 3, 10, 11, 1, 7, 0, 0, "
                                      "localtimestamp(0), 5) returning id_lote_entrada");
                    }
                    valor("insert into korva_ven.conta_corrente_produto (operacao, id_lote_entrada, quantidade, quantidade2, "
                          "historico, sequencial_produto, codigo_empresa) select 'E', l.id_lote_entrada, l.peso, 3, "
                          "l.numero_caixa, 101, 1 from korva_pcp.lote_entrada l where l.id_lote_entrada = "
                          + QByteArray::number(ids.last()) + " returning 1");
                }
                novo = m_rng.bounded(3) == 0 ? total : 1 + qint64(m_rng.bounded(quint64(total - 1)));
                idNovo = numero(recepcao ? PalletSql::ProximoItemRecepcao : PalletSql::ProximoLoteEntrada);
                saldo = valor(Saldo);
                const QByteArray existe = recepcao
                    ? "select count(*) from korva_ven.item_recepcao_produto where id_item_recepcao_produto = "
                    : "select count(*) from korva_pcp.lote_entrada where id_lote_entrada = ";
                return std::function<bool()>(
                    [this, existe, id = idNovo] { return numero(existe + QByteArray::number(id)) > 0; });
            },
            [&](Database& db) {
                TransactionScope t(db);
                Query q(&db);
                q.setSql(QString::fromUtf8(recepcao ? PalletSql::DividirItemRecepcao : PalletSql::DividirLoteEntrada));
                q.setParam(QStringLiteral("ID_NOVO"), idNovo);
                q.setParam(QStringLiteral("NOVO_PESO"), QString::number(double(novo) / 1000.0, 'f', 3));
                q.setParam(QStringLiteral("IDS"), PalletRegras::arrayDeIds(ids));
                q.open();
                t.commit();
                return Resposta{true, {}};
            },
            [&] {
                if (valor(Saldo) != saldo)
                    return QStringLiteral("weight or ledger changed: %1 -> %2").arg(saldo, valor(Saldo));
                const QByteArray lista = PalletRegras::arrayDeIds(ids).toLatin1();
                if (numero("select count(*) from korva_pcp.lote_entrada where id_lote_entrada = any('" + lista + "')") != 0)
                    return QStringLiteral("split labels still in stock");
                return QString();
            });
    }

    // Each trial reverses a weighing just confirmed (a box or a carcass quarter quartered
    // automatically) that the label jobs have booked in the ledger.
    void estorno()
    {
        Estorno::TEtiqueta e;
        ensaia(
            "reversal",
            [&](int) {
                int k = ++m_etiqueta;
                while (k % 10 == 7 || k % 10 == 9)
                    k = ++m_etiqueta;
                Confirmacao c(*m_main);
                DadosConfirmacao d = Carga::dadosDe(k, 1101);
                const ResultadoConfirmacao r = c.confirmar(d);
                if (r.desfecho != D::Gravado)
                    qFatal("could not weigh the label to reverse: %s", qPrintable(r.texto));
                const QByteArray id = QByteArray::number(r.pecas.first().idPesagem);
                valor("insert into korva_ven.conta_corrente_produto (id_pesagem_desossa, operacao, id_lote_entrada, quantidade) "
                      "select p.id_pesagem_desossa, o.operacao, p.id_lote_entrada, p.peso from korva_pec.pesagem_desossa p "
                      "cross join (values ('S'), ('E')) o(operacao) where p.id_pesagem_desossa = " + id + " returning 1");
                Query q(m_main.get());
                q.setSql(QString::fromUtf8(EstornoSql::Etiqueta));
                const bool quarto = k % 10 == 8;
                q.setParam(QStringLiteral("tipo_etiqueta"), quarto ? QStringLiteral("R") : QStringLiteral("C"));
                q.setParam(QStringLiteral("etiqueta"), quarto ? d.etiqueta : Carga::etiquetaDe(k));
                q.setParam(QStringLiteral("id_ordem_producao"), 1101);
                q.open();
                e = Estorno::TEtiqueta();
                Estorno::PreencheEtiqueta(e, q);
                e.ConfimadoEstorno = true;
                return std::function<bool()>(
                    [this, id] { return numero("select count(*) from korva_pec.pesagem_desossa where id_pesagem_desossa = " + id) == 0; });
            },
            [&](Database& db) { return Resposta{Estorno::EstornaEtiqueta(db, e, 1).executado, {}}; },
            [&] {
                if (numero("select count(*) from korva_pcp.lote_entrada where id_lote_entrada = "
                           + QByteArray::number(qint64(e.idLoteEntrada)) + " and coalesce(cancelado, 0) = 0") != 1)
                    return QStringLiteral("box not back in stock");
                return QString();
            });
    }

    // The station's own connection killed while it writes a weighing: the operator sees the
    // error box, nothing of the weighing is left, and the next load is weighed as usual.
    void estacaoMostraOErroESegue()
    {
        TestDatabase banco;
        banco.exec(EstacaoFixtureSql);
        m_main.reset(); // the station's "Data_Base" is a session of its own database
        auto principal = banco.openMain();
        QTemporaryDir dir;
        PtyPair pty;
        {
            QSettings ini(dir.filePath(QStringLiteral("portas.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Portas/COM21"), pty.slavePath());
        }
        qputenv("PESAGEM_PORTAS_INI", dir.filePath(QStringLiteral("portas.ini")).toLocal8Bit());
        qputenv("PESAGEM_SOM_OK", "/nonexistent/ok.wav");
        banco.exec("insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, "
                   "padrao, porta, comunicacao, inicio_string, fim_string, caracter_estab, numero_decimais, posicoes_estab, "
                   "posicoes_peso, tamanho_string, utiliza_estabilizacao_balanca, bits_segundos, bits_dados, bits_parada, "
                   "paridade, controle_fluxo, protocolo_captura_peso, comando_leitura_balanca) values (1, 1, 1, 1, 'COM21', "
                   "'S', 2, 13, 'E', 3, 3, 5, 6, 1, 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 5)");
        const QByteArray pid = QByteArray::number(PQbackendPID(principal->handle()));
        // the weighing's insert on the station's session waits until that session is ended
        banco.exec("create function public.espera() returns trigger language plpgsql as $$ begin "
                   "if pg_backend_pid() = " + pid + " then perform pg_sleep(600); end if; return new; end $$;"
                   "create trigger espera before insert on korva_pec.pesagem_desossa "
                   "for each row execute function public.espera();");
        ScopedScriptedMessages msgs;
        ContextoEstacao ctx = contextoFixture();
        TF_PesagemDesossaDetalhe f([&] { return ctx; }, [](qint64) { return true; });
        f.setAttribute(Qt::WA_DontShowOnScreen);
        f.show();
        QCoreApplication::processEvents();
        f.Edit3->setText(QStringLiteral("10101"));
        std::atomic<bool> matou{false};
        std::thread carrasco([&] {
            PGconn* c = banco.connect();
            for (int i = 0; i < 6000 && !matou; ++i) {
                const QByteArray mata = "select pg_terminate_backend(pid) from pg_stat_activity where pid = " + pid
                    + " and wait_event = 'PgSleep'";
                PGresult* r = PQexec(c, mata.constData());
                matou = PQntuples(r) == 1;
                PQclear(r);
                if (!matou)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            PQfinish(c);
        });
        auto pesagens = [&] {
            PGconn* c = banco.connect();
            PGresult* r = PQexec(c, "select count(*) from korva_pec.pesagem_desossa where id_ordem_producao = 1101");
            const int n = QByteArray(PQgetvalue(r, 0, 0)).toInt();
            PQclear(r);
            PQfinish(c);
            return n;
        };
        auto toledo = [](char status, int milesimos) {
            return "\x02" "0" + QByteArray(1, status) + "0" + QByteArray::number(milesimos).rightJustified(6, '0') + "000000\r";
        };
        QTest::keyClick(&f, Qt::Key_F1);
        pty.write(toledo('E', 12340) + toledo('E', 12340));
        const bool falou = QTest::qWaitFor([&] { return !msgs->shown.isEmpty(); }, 60000);
        matou = true;
        carrasco.join();
        QVERIFY(falou);
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown.first().kind, MessageService::Kind::Error);
        QCOMPARE(msgs->shown.first().caption, QStringLiteral(".:: Erro ::."));
        QCOMPARE(msgs->shown.first().text,
                 ConexaoPerdida + QStringLiteral("\nProblemas ao confirmar processo. Processo cancelado!"));
        QCOMPARE(f.confirmacoes(), 0);
        QCOMPARE(pesagens(), 2);

        // the station's session comes back by itself: the next load is weighed once
        msgs->clear();
        pty.write(toledo('I', 6000) + toledo('E', 7000) + toledo('E', 7000));
        QVERIFY(QTest::qWaitFor([&] { return f.confirmacoes() == 1; }, 30000));
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join(u'|')));
        QCOMPARE(pesagens(), 3);
        qunsetenv("PESAGEM_PORTAS_INI");
    }
};

QTEST_MAIN(TstConexaoMorta)
#include "tst_conexaomorta.moc"
