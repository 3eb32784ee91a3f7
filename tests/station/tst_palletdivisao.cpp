// The splits of a set grouped by lot on the real database: the labels that cover a weight
// become one entry of exactly that weight and one remainder, conserving weight and ledger to
// the gram; a failure inside the split (an exception, a killed connection) leaves stock
// entries, ledger rows and weighings exactly as they were.
#include "RetratoEstoque.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "station/PalletRegras.h"
#include "station/PalletSql.h"

#include <QRandomGenerator>
#include <QtTest>
#include <atomic>
#include <numeric>
#include <thread>

using PalletRegras::arrayDeIds;

namespace {
const char* Fixture = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Empresa Teste');
insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) values (10, 1, 'Produção');
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao) values (1, 1, 'Desossa');
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao)
values (11, 1, 'OP 11', current_date);
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao) values (101, '10101', 'Costela');
insert into korva_ven.recepcao_produto (id_recepcao_produto, tipo_recepcao) values (45, 'X'), (46, 'N');
insert into korva_ven.item_pedido (id_item_pedido, sequencial_produto) values (1, 101);
insert into korva_pcp.pallet (id_pallet) values (7);
)SQL";


// Grams become kilograms with three decimals, so 12345 turns into "12.345". Every caller casts
// that text to numeric in SQL, so the weight reaches the database without binary float error.
QString quilos(qint64 g) { return QString::number(double(g) / 1000.0, 'f', 3); }

// Runs the query with its named parameters and returns the first column of the first row, or a
// null QVariant when no row comes back. Passing db runs it on another connection, as
// conexaoMortaNaDivisao does to read the pid of its victim session.
QVariant valor(const QString& sql, const QVariantMap& params = {}, Database* db = nullptr)
{
    Query q(db);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

// A null result (no row, or SQL null) turns into 0 through toLongLong.
qint64 numero(const QString& sql, const QVariantMap& params = {})
{
    return valor(sql, params).toLongLong();
}

// Live weight and ledger quantity of the product, in grams.
struct Saldo {
    // Sum of peso over the product's entries that are not cancelled, rounded in SQL to whole grams
    // so the comparison is exact.
    qint64 estoque = 0;
    // Sum of the product's ledger quantity in grams, over every row of product 101 whatever its
    // operation.
    qint64 razao = 0;
    // Lets QCOMPARE check that a split neither made nor lost a gram in stock or ledger.
    bool operator==(const Saldo& o) const { return estoque == o.estoque && razao == o.razao; }
};
// Reads both totals in two separate queries. coalesce makes a product with no rows read as 0
// rather than null.
Saldo saldo()
{
    Saldo s;
    s.estoque = numero(QStringLiteral("select coalesce(round(sum(peso) * 1000), 0) from korva_pcp.lote_entrada "
                                      "where sequencial_produto = 101 and coalesce(cancelado, 0) = 0"));
    s.razao = numero(QStringLiteral("select coalesce(round(sum(quantidade) * 1000), 0) from korva_ven.conta_corrente_produto "
                                    "where sequencial_produto = 101"));
    return s;
}
}

class TstPalletDivisao : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    // The connection that divideNaTransacao starts, commits and rolls back transactions on;
    // openMain supplies it once for the whole test case.
    std::unique_ptr<Database> m_main;
    // Id source for item_pedido_lote rows. The database is shared by every test function, so the
    // counter only grows and ids never repeat.
    int m_pedidoLote = 0;

    // The RetratoEstoque query's first column as text. The refusal and failure tests compare it
    // before and after a split to show nothing changed.
    QString retrato() { return valor(QString::fromUtf8(RetratoEstoque)).toString(); }

    // Adds one 'E' ledger row per entry, with the entry's peso as quantity and its box number as
    // historico. confere later ties ledger to entry through that historico.
    void razaoDe(qint64 idLote)
    {
        Query q;
        q.setSql(QStringLiteral("insert into korva_ven.conta_corrente_produto (operacao, id_lote_entrada, quantidade, "
                                "quantidade2, historico, sequencial_produto, codigo_empresa) "
                                "select 'E', l.id_lote_entrada, l.peso, 3, l.numero_caixa, 101, 1 "
                                "from korva_pcp.lote_entrada l where l.id_lote_entrada = cast(:ID as bigint)"));
        q.setParam(QStringLiteral("ID"), idLote);
        q.execSql();
    }

    // Boxes of production table 11 with their ledger rows; the first carries a weighing's link.
    QVector<qint64> caixasOP(const QVector<qint64>& gramas)
    {
        // Each box gets a 'V' number from the sequence and sits on pallet 7 of production table
        // 11. Ids are returned in the order the weights were given.
        QVector<qint64> ids;
        for (qint64 g : gramas) {
            Query q;
            q.setSql(QStringLiteral(
                "insert into korva_pcp.lote_entrada (numero_caixa, sequencial_produto, peso, quantidade, codigo_almoxarifado, "
                "id_tabela_pcp, id_linha_producao, id_pallet, cancelado, expedido, data_producao, tipo_movimento) "
                "values ('V' || nextval('korva_pcp.sq_numero_caixa'), 101, cast(:PESO as numeric), 3, 10, 11, 1, 7, 0, 0, "
                "localtimestamp(0), 5) returning id_lote_entrada"));
            q.setParam(QStringLiteral("PESO"), quilos(g));
            q.open();
            ids << q.field(0).asInteger();
            razaoDe(ids.last());
        }
        // Only the first box is linked to weighing 900. That is why OP splits expect exactly one
        // link to end on the consumed entry.
        Query link;
        link.setSql(QStringLiteral("insert into korva_pec.pesagem_desossa_saida_auto (id_pesagem_desossa, id_lote_entrada) "
                                   "values (900, cast(:ID as bigint))"));
        link.setParam(QStringLiteral("ID"), ids.first());
        link.execSql();
        return ids;
    }

    // Reception items of export reception 45, each served to sales-order item 1; the database
    // creates their boxes.
    QVector<qint64> caixasRP(const QVector<qint64>& gramas)
    {
        QVector<qint64> ids;
        for (qint64 g : gramas) {
            Query q;
            q.setSql(QStringLiteral(
                "insert into korva_ven.item_recepcao_produto (id_recepcao_produto, sequencial_produto, peso, peso_bruto, "
                "codigo_empresa, codigo_almoxarifado) values (45, 101, cast(:PESO as numeric), cast(:PESO as numeric) + 1, 1, 10) "
                "returning id_item_recepcao_produto"));
            q.setParam(QStringLiteral("PESO"), quilos(g));
            q.open();
            // The new reception item's id. The entry created for it is found below through this
            // id, not returned by the insert.
            const qint64 item = q.field(0).asInteger();
            Query pl;
            pl.setSql(QStringLiteral("insert into korva_ven.item_pedido_lote (id_item_pedido_lote, id_item_recepcao_produto, "
                                     "id_item_pedido) values (cast(:ID as bigint), cast(:ITEM as bigint), 1)"));
            // Pre-increment, so the first link gets id 1 and later calls keep counting up.
            pl.setParam(QStringLiteral("ID"), ++m_pedidoLote);
            pl.setParam(QStringLiteral("ITEM"), item);
            pl.execSql();
            // The entry the database made for this item, matched on id_item_recepcao_produto; its
            // ledger row is then added like an OP box's.
            ids << numero(QStringLiteral("select id_lote_entrada from korva_pcp.lote_entrada where id_item_recepcao_produto = "
                                         "cast(:ITEM as bigint)"),
                          {{QStringLiteral("ITEM"), item}});
            razaoDe(ids.last());
        }
        return ids;
    }

    // Reads the next id for the right kind of set. The split receives it as ID_NOVO and confere
    // finds the consumed entry by it.
    qint64 proximo(bool recepcao)
    {
        return numero(QString::fromUtf8(recepcao ? PalletSql::ProximoItemRecepcao : PalletSql::ProximoLoteEntrada));
    }

    // One run of the split statement: ids go as a Postgres array literal, the weight to carve off
    // as kilogram text, and the id reserved by proximo. Running on db lets the killed-connection
    // test use its own session.
    void divide(bool recepcao, qint64 idNovo, qint64 novo, const QVector<qint64>& ids, Database* db = nullptr)
    {
        Query q(db);
        q.setSql(QString::fromUtf8(recepcao ? PalletSql::DividirItemRecepcao : PalletSql::DividirLoteEntrada));
        q.setParam(QStringLiteral("ID_NOVO"), idNovo);
        q.setParam(QStringLiteral("NOVO_PESO"), quilos(novo));
        q.setParam(QStringLiteral("IDS"), arrayDeIds(ids));
        q.open();
    }

    // The split as the station runs it: inside a transaction, rolled back on failure.
    bool divideNaTransacao(bool recepcao, qint64 idNovo, qint64 novo, const QVector<qint64>& ids, QString* erro = nullptr)
    {
        // A DbError from the split rolls the transaction back before returning false. Its message
        // is handed out so tests can match texts such as "fora do total".
        m_main->startTransaction();
        try {
            divide(recepcao, idNovo, novo, ids);
            m_main->commit();
            return true;
        } catch (const DbError& e) {
            m_main->rollback();
            if (erro)
                *erro = e.message();
            return false;
        }
    }

    // After a split of ids (total grams) for novo: the listed entries are gone, the consumed
    // entry holds exactly novo, at most one remainder holds the rest, their ledger rows match,
    // and the weighing links moved with them.
    void confere(bool recepcao, qint64 idNovo, qint64 novo, qint64 total, const QVector<qint64>& ids, int links)
    {
        // The split's ids bound once, for both checks that none of them is left in stock or in the
        // ledger.
        const QVariantMap p{{QStringLiteral("IDS"), arrayDeIds(ids)}};
        QCOMPARE(numero(QStringLiteral("select count(*) from korva_pcp.lote_entrada where id_lote_entrada = any(cast(:IDS as bigint[]))"), p),
                 qint64(0));
        QCOMPARE(numero(QStringLiteral("select count(*) from korva_ven.conta_corrente_produto "
                                       "where id_lote_entrada = any(cast(:IDS as bigint[]))"), p),
                 qint64(0));
        // NovaLoteEntrada looks up the consumed entry by the kind ("RP" or "OP") and the reserved
        // id. Its peso must round to exactly novo grams.
        Query nova;
        nova.setSql(QString::fromUtf8(PalletSql::NovaLoteEntrada));
        nova.setParam(QStringLiteral("TIPO"), recepcao ? QStringLiteral("RP") : QStringLiteral("OP"));
        nova.setParam(QStringLiteral("ID"), idNovo);
        nova.open();
        QVERIFY(!nova.isEmpty());
        const qint64 consumida = nova.field(QStringLiteral("id_lote_entrada")).asInteger();
        QCOMPARE(ConfirmacaoGramas(nova.field(QStringLiteral("peso")).asFloat()), novo);

        // the entries made by this split: the consumed one and those newer than it
        const QVariantMap c{{QStringLiteral("ID"), consumida}};
        // Counts on the split giving its remainder an id above the consumed entry, and on entries
        // from earlier rounds, including their remainders, having lower ids.
        const QString novas = QStringLiteral("from korva_pcp.lote_entrada where id_lote_entrada >= cast(:ID as bigint) "
                                             "and sequencial_produto = 101 and coalesce(cancelado, 0) = 0");
        // For labels of 10000 and 12345 g (22345) and novo 15001, expect two entries, 15001 and a
        // 7344 g remainder. For novo 22345 expect only one.
        QCOMPARE(numero(QStringLiteral("select count(*) ") + novas, c), qint64(total > novo ? 2 : 1));
        QCOMPARE(numero(QStringLiteral("select round(sum(peso) * 1000) ") + novas, c), total);
        // The consumed entry and the remainder must each carry a box number of their own.
        QCOMPARE(numero(QStringLiteral("select count(distinct numero_caixa) ") + novas, c), qint64(total > novo ? 2 : 1));
        // Ledger joined to entries through historico = numero_caixa, so a ledger row still
        // carrying an old box number would not count toward the total.
        QCOMPARE(numero(QStringLiteral("select round(sum(r.quantidade) * 1000) from korva_ven.conta_corrente_produto r "
                                       "join korva_pcp.lote_entrada l on l.id_lote_entrada = r.id_lote_entrada "
                                       "where l.id_lote_entrada >= cast(:ID as bigint) and r.historico = l.numero_caixa"), c),
                 total);
        // Links are counted on the consumed entry only: 1 for OP sets, where the first box was
        // linked to weighing 900, and 0 for RP sets.
        QCOMPARE(numero(QStringLiteral("select count(*) from korva_pec.pesagem_desossa_saida_auto where id_lote_entrada = "
                                       "cast(:ID as bigint)"), c),
                 qint64(links));
    }

    // Rounds instead of truncating, so a stored 15.001 read back as 15.000999… still gives 15001.
    static qint64 ConfirmacaoGramas(double kg) { return qRound64(kg * 1000.0); }

private slots:
    // The fixture is loaded once. Every test then adds rows and nothing deletes them, so checks
    // filter by id or compare before and after.
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(Fixture);
        m_main = m_db->openMain();
    }

    void conservacao_data()
    {
        QTest::addColumn<bool>("recepcao");
        QTest::addColumn<QVector<qint64>>("etiquetas");
        QTest::addColumn<qint64>("novo");
        // 22345 g in labels, 15001 g consumed, 7344 g left as remainder.
        QTest::newRow("OP: part of two labels") << false << QVector<qint64>{10000, 12345} << qint64(15001);
        QTest::newRow("OP: the whole set, no remainder") << false << QVector<qint64>{10000, 12345} << qint64(22345);
        // Smallest case: 1 g carved off a 9999 g label leaves a 9998 g remainder.
        QTest::newRow("OP: one gram of one label") << false << QVector<qint64>{9999} << qint64(1);
        // 17777 g in three items, 12000 g consumed, 5777 g remainder.
        QTest::newRow("RP: part of three labels") << true << QVector<qint64>{5000, 5000, 7777} << qint64(12000);
        QTest::newRow("RP: the whole set, no remainder") << true << QVector<qint64>{5000, 7777} << qint64(12777);
    }
    void conservacao()
    {
        QFETCH(bool, recepcao);
        QFETCH(QVector<qint64>, etiquetas);
        QFETCH(qint64, novo);
        // The boxes are created before the snapshot, so antes already includes their stock and
        // ledger. The split must leave both totals exactly there.
        const QVector<qint64> ids = recepcao ? caixasRP(etiquetas) : caixasOP(etiquetas);
        const Saldo antes = saldo();
        const qint64 total = std::accumulate(etiquetas.begin(), etiquetas.end(), qint64(0));
        const qint64 idNovo = proximo(recepcao);
        QString erro;
        QVERIFY2(divideNaTransacao(recepcao, idNovo, novo, ids, &erro), qPrintable(erro));
        confere(recepcao, idNovo, novo, total, ids, recepcao ? 0 : 1);
        QCOMPARE(saldo(), antes);
        if (recepcao) {
            // the export reception's sales-order links went with their items
            QCOMPARE(numero(QStringLiteral("select count(*) from korva_ven.item_pedido_lote k where not exists (select 1 from "
                                           "korva_ven.item_recepcao_produto i where i.id_item_recepcao_produto = "
                                           "k.id_item_recepcao_produto)")),
                     qint64(0));
            // An RP split must leave sales-order item 1 with a data_atualizacao set.
            QVERIFY(!valor(QStringLiteral("select data_atualizacao from korva_ven.item_pedido where id_item_pedido = 1")).isNull());
        }
    }

    // Random sets and weights, both kinds: every split conserves the set's weight to the gram.
    void conservacaoAleatoria()
    {
        // Fixed seed, so any round that fails fails again on every run.
        QRandomGenerator r(1612);
        for (int rodada = 0; rodada < 40; ++rodada) {
            // Rounds alternate the kind of set: even rounds are OP, odd rounds are RP.
            const bool recepcao = rodada % 2 == 1;
            QVector<qint64> etiquetas;
            // One to six labels, each from 1 g to 40000 g.
            const int n = 1 + int(r.bounded(6));
            for (int i = 0; i < n; ++i)
                etiquetas << 1 + qint64(r.bounded(40000));
            const qint64 total = std::accumulate(etiquetas.begin(), etiquetas.end(), qint64(0));
            // One round in four consumes the whole set, with no remainder. Otherwise novo falls in
            // 1..total, since bounded(total) yields 0..total-1.
            const qint64 novo = r.bounded(4) == 0 ? total : 1 + qint64(r.bounded(quint64(total)));
            const QVector<qint64> ids = recepcao ? caixasRP(etiquetas) : caixasOP(etiquetas);
            const Saldo antes = saldo();
            const qint64 idNovo = proximo(recepcao);
            QString erro;
            QVERIFY2(divideNaTransacao(recepcao, idNovo, novo, ids, &erro), qPrintable(erro));
            confere(recepcao, idNovo, novo, total, ids, recepcao ? 0 : 1);
            QCOMPARE(saldo(), antes);
        }
    }

    void recusas_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("texto");
        // texto is a substring the error message must contain; each case breaks a different
        // precondition of the split.
        QTest::newRow("a label consumed meanwhile") << 0 << "já consumida";
        QTest::newRow("more than the labels") << 1 << "fora do total";
        QTest::newRow("no weight") << 2 << "fora do total";
        QTest::newRow("no labels") << 3 << "Nenhuma etiqueta";
    }
    void recusas()
    {
        QFETCH(int, caso);
        QFETCH(QString, texto);
        // An OP set of 8000 g and 9000 g (17000 g) from which 10000 g is normally asked.
        QVector<qint64> ids = caixasOP({8000, 9000});
        qint64 novo = 10000;
        // Case 0 cancels the second label on the fixture connection, case 1 asks one gram past
        // 17000, case 2 asks zero grams, and case 3 empties the list.
        if (caso == 0)
            m_db->exec(QStringLiteral("update korva_pcp.lote_entrada set cancelado = 1 where id_lote_entrada = %1")
                           .arg(ids.last()).toUtf8());
        else if (caso == 1)
            novo = 17001;
        else if (caso == 2)
            novo = 0;
        else
            ids.clear();
        // Snapshot taken after the setup, so only what the split itself does is compared.
        const QString antes = retrato();
        QString erro;
        QVERIFY(!divideNaTransacao(false, proximo(false), novo, ids, &erro));
        QVERIFY2(erro.contains(texto), qPrintable(erro));
        QCOMPARE(retrato(), antes);
    }

    // An exception after the merged entries were deleted and the consumed one written undoes
    // everything.
    void excecaoNaDivisao_data()
    {
        QTest::addColumn<bool>("recepcao");
        QTest::newRow("OP") << false;
        QTest::newRow("RP") << true;
    }
    void excecaoNaDivisao()
    {
        QFETCH(bool, recepcao);
        // 6000 + 7000 g with 7500 g consumed leaves a 5500 g remainder. Its ledger row is the only
        // insert under 6 kg, since the boxes' rows are 6 and 7 kg and the consumed entry's is 7.5,
        // so the trigger fires after the consumed entry is written.
        const QVector<qint64> ids = recepcao ? caixasRP({6000, 7000}) : caixasOP({6000, 7000});
        const qint64 idNovo = proximo(recepcao);
        m_db->exec(R"SQL(
create function korva_pcp.falha_no_resto() returns trigger language plpgsql as $$
begin
    raise exception 'falha provocada no resto';
end $$;
create trigger falha_no_resto before insert on korva_ven.conta_corrente_produto
    for each row when (new.quantidade < 6) execute function korva_pcp.falha_no_resto();
)SQL");
        const QString antes = retrato();
        QString erro;
        const bool dividiu = divideNaTransacao(recepcao, idNovo, 7500, ids, &erro);
        // The trigger is dropped before any check, so a failing QVERIFY cannot leave it behind for
        // later tests.
        m_db->exec("drop trigger falha_no_resto on korva_ven.conta_corrente_produto; drop function korva_pcp.falha_no_resto()");
        QVERIFY(!dividiu);
        QVERIFY2(erro.contains(QStringLiteral("falha provocada no resto")), qPrintable(erro));
        QCOMPARE(retrato(), antes);
        // After the rollback, m_main must not be left inside a transaction.
        QVERIFY(!m_main->inTransaction());
    }

    // The terminal's connection killed while the split is half done: nothing of it stays.
    void conexaoMortaNaDivisao()
    {
        // 11000 + 4000 g with 11000 g consumed makes the 4000 g remainder the only insert under 5
        // kg. The boxes were inserted before the trigger exists, so they are not held up.
        const QVector<qint64> ids = caixasOP({11000, 4000});
        const qint64 idNovo = proximo(false);
        // A separate session whose backend can be terminated while m_db keeps working. The trigger
        // sleeps only for this backend's pid.
        Database vitima(QStringLiteral("Vitima"));
        vitima.adoptHandle(m_db->connect());
        const qint64 pid = valor(QStringLiteral("select pg_backend_pid()"), {}, &vitima).toLongLong();
        // the remainder's insert waits until the connection is killed
        m_db->exec(QStringLiteral(R"SQL(
create function korva_pcp.espera_no_resto() returns trigger language plpgsql as $$
begin
    if pg_backend_pid() = %1 then
        perform pg_sleep(600);
    end if;
    return new;
end $$;
create trigger espera_no_resto before insert on korva_pcp.lote_entrada
    for each row when (new.peso < 5) execute function korva_pcp.espera_no_resto();
)SQL").arg(pid).toUtf8());
        const QString antes = retrato();
        // Atomic because the worker thread sets it and the main thread reads it after join.
        std::atomic<bool> falhou{false};
        std::thread t([&] {
            try {
                vitima.startTransaction();
                // Blocks inside the trigger's pg_sleep until the backend is terminated; the
                // failure then comes back as an exception.
                divide(false, idNovo, 11000, ids, &vitima);
                vitima.commit();
            } catch (const std::exception&) {
                falhou = true;
            }
        });
        // Waits up to 60 s for the victim to sit in PgSleep, which means the consumed entry is
        // written and the split is half done.
        const bool esperando = QTest::qWaitFor(
            [&] {
                return numero(QStringLiteral("select count(*) from pg_stat_activity where pid = %1 and wait_event = 'PgSleep'")
                                  .arg(pid)) == 1;
            },
            60000);
        // Terminating the backend makes the blocked split fail on the worker thread.
        m_db->exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid).toUtf8());
        // Joined before the trigger is dropped; every check comes after cleanup so the trigger
        // goes away even on failure.
        t.join();
        m_db->exec("drop trigger espera_no_resto on korva_pcp.lote_entrada; drop function korva_pcp.espera_no_resto()");
        QVERIFY(esperando);
        QVERIFY(falhou.load());
        QCOMPARE(retrato(), antes);
    }
};

QTEST_GUILESS_MAIN(TstPalletDivisao)
#include "tst_palletdivisao.moc"
