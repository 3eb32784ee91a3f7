// Opening the production entry list for one day, on an empty history and on a year of a
// plant's history (5.2 million weighings over 5,760 orders and 320 production days).
// Needs the private cluster's environment (PGHOST, PGPORT, PGUSER) and its template database
// "pesagem_template" (scripts/db.sh BUILD template). Works on a scratch database that it drops
// at the end. Not run by CTest:  bench_lista_ordens --benchmark_repetitions=15
#include "BenchDb.h"
#include "db/Database.h"
#include "db/Query.h"
#include "production_list/ListaSql.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {
// The process id in the name keeps concurrent runs from colliding on one cluster.
const std::string Banco = "bench_lista_" + std::to_string(QCoreApplication::applicationPid());

// One deboning line measured, two more beside it; today's tables of the measured line are
// the list's day in both runs.
const char* const Planta = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Bench');
insert into korva.config_korva (utiliza_rendimento, versao_controle_estoque) values (0, 1);
insert into korva_pcp.parametros (id_parametros, codigo_empresa, controla_producao_terminal, producao_por_local, hora_inicio_dia)
values (1, 1, 0, 0, '05:00');
insert into korva_pcp.procedencia (id_procedencia, descricao) values (1, 'Abate Próprio');
insert into korva_pcp.familia (id_familia, desc_familia) values (1, 'Traseiro');
insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao) values (1, 101, 'Lote');
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao)
select p, (10100 + p)::text, 'Produto ' || p from generate_series(1, 40) p;
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo)
values (1, 1, 'Desossa 1', 1, 'D'), (2, 1, 'Desossa 2', 1, 'D'), (3, 1, 'Industrializados', 1, 'I');
-- today's tables: three per line, two orders each
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, prioridade, id_familia, origem, operacao)
select l * 10 + k, l, 'Hoje ' || l || '/' || k, current_date, k, 1, 'P', 'C'
  from generate_series(1, 3) l, generate_series(1, 3) k;
insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, situacao, data_inicio)
select id_tabela_pcp, 'A', current_date + time '06:00' from korva_pcp.tabela_pcp where id_tabela_pcp % 10 <> 3;
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, data, quantidade,
                                      codigo_unidade_medida, situacao, sequencial_produto, id_parametro_lote)
select t.id_tabela_pcp * 10 + o, t.id_tabela_pcp, 1, 1, current_date, 500, case when o = 0 then 'KG' else 'UN' end, 'P',
       1 + (t.id_tabela_pcp + o) % 40, 1
  from korva_pcp.tabela_pcp t, generate_series(0, 1) o;
insert into korva_pec.pesagem_desossa (id_ordem_producao, numero, peso, sequencial_produto, nome_terminal, data_movimento, forma_entrada)
select o.id_ordem_producao, n, 5 + n % 17, o.sequencial_produto, 'BENCH', current_date + time '07:00' + n * interval '20 seconds', 'B'
  from korva_pcp.ordem_producao o, generate_series(1, 300) n;
)SQL";

// A year: 320 past days x 3 lines x 3 tables x 2 orders = 5,760 orders, 910 weighings each.
const char* const Historia = R"SQL(
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, prioridade, id_familia, origem, operacao, situacao, data_encerramento)
select 100000 + d * 100 + l * 10 + k, l, 'Dia ' || d || ' ' || l || '/' || k, current_date - d, k, 1, 'P', 'C',
       case when k = 1 then 'C' end, case when k = 1 then current_date - d + time '18:00' end
  from generate_series(1, 320) d, generate_series(1, 3) l, generate_series(1, 3) k;
insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, situacao, data_inicio, data_fim, motivo_parada)
select t.id_tabela_pcp, s.situacao, t.data_programacao + s.inicio, t.data_programacao + s.fim, s.motivo
  from korva_pcp.tabela_pcp t
 cross join (values ('A', time '06:00', time '11:00', 'Intervalo'), ('E', time '12:00', time '17:00', 'Produção Finalizada'),
                    ('S', time '17:00', null::time, null)) s(situacao, inicio, fim, motivo)
 where t.id_tabela_pcp >= 100000;
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, data, quantidade,
                                      codigo_unidade_medida, situacao, sequencial_produto, id_parametro_lote)
select t.id_tabela_pcp * 10 + o, t.id_tabela_pcp, 1, 1, t.data_programacao, 5000, case when o = 0 then 'KG' else 'UN' end, 'A',
       1 + (t.id_tabela_pcp + o) % 40, 1
  from korva_pcp.tabela_pcp t, generate_series(0, 1) o
 where t.id_tabela_pcp >= 100000;
insert into korva_pec.pesagem_desossa (id_ordem_producao, numero, peso, sequencial_produto, nome_terminal, data_movimento, forma_entrada)
select o.id_ordem_producao, n, 5 + n % 17, o.sequencial_produto, 'BENCH', o.data + time '07:00' + n * interval '30 seconds', 'B'
  from korva_pcp.ordem_producao o, generate_series(1, 910) n
 where o.id_ordem_producao >= 1000000;
)SQL";

// The measured connection, adopted in main once the scratch database is built and vacuumed, and
// released before the drop.
std::unique_ptr<Database> g_db;

// The SQL and parameters are set once and the query is marked prepared; each iteration only calls
// open. The date is the client's current date, so it must match the server's current_date used
// when today's tables were inserted. "BENCH" matches the nome_terminal of every weighing in the
// data.
void abreLista(benchmark::State& state)
{
    Query q(g_db.get());
    q.setSql(QString::fromUtf8(ListaSql::PesagemDesossa));
    q.setPrepared(true);
    q.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), 1);
    q.setParam(QStringLiteral("DATA_DESOSSA"), QDate::currentDate());
    q.setParam(QStringLiteral("ID_LOCAL_PRODUCAO"), 0);
    q.setParam(QStringLiteral("TERMINAL"), QStringLiteral("BENCH"));
    q.setParam(QStringLiteral("CONTROLA_PRODUCAO_TERMINAL"), 0);
    q.setParam(QStringLiteral("ID_PROCESSO"), 0);
    q.setParam(QStringLiteral("FILTRA_SITUACAO"), 0);
    for (const char* p : {"PROGRAMADA", "ATIVA", "DESATIVADA"})
        q.setParam(QString::fromLatin1(p), QStringLiteral("X"));
    for (auto _ : state) {
        q.open();
        if (q.recordCount() != 6)
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(q.recordCount());
    }
}

// Google Benchmark runs benchmarks in registration order, so this one measures the list before
// BM_ListaUmDia_UmAnoDeHistorico loads the history.
void BM_ListaUmDia_HistoricoVazio(benchmark::State& state) { abreLista(state); }

void BM_ListaUmDia_UmAnoDeHistorico(benchmark::State& state)
{
    // The history is loaded once per process, because the library calls this function several
    // times while sizing the iterations, and again for each repetition.
    static bool cheio = false;
    if (!cheio) {
        const auto t0 = std::chrono::steady_clock::now();
        // Loads the history on a separate connection and vacuums afterwards, so the year of data
        // is measured in the same vacuumed state as the empty run.
        PGconn* c = conecta(Banco);
        executa(c, Historia);
        executa(c, "vacuum analyze");
        // Prints the weighing count and load time; the expected count is 5,760 history orders
        // times 910 plus 18 of today's orders times 300, which is 5,247,000.
        PGresult* r = PQexec(c, "select count(*) from korva_pec.pesagem_desossa");
        std::fprintf(stderr, "history loaded: %s weighings in %.0f s\n", PQgetvalue(r, 0, 0),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        PQclear(r);
        PQfinish(c);
        cheio = true;
    }
    abreLista(state);
}
}

// Times are reported in milliseconds, and each benchmark runs for at least one second.
BENCHMARK(BM_ListaUmDia_HistoricoVazio)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListaUmDia_UmAnoDeHistorico)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PGconn* admin = conecta("postgres");
    int rc = 0;
    try {
        criaBancoBench(admin, Banco, Planta);
        // Vacuums on a short-lived connection that is closed before g_db opens, so only the
        // measured connection remains during the runs.
        PGconn* v = conecta(Banco);
        executa(v, "vacuum analyze"); // both runs measure a vacuumed database
        PQfinish(v);
        g_db = std::make_unique<Database>();
        g_db->adoptHandle(conecta(Banco));
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_lista_ordens: %s\n", e.what());
        rc = 1;
    }
    // Closing the measured connection first allows apagaBancoBench to drop the database, and the
    // drop runs even after a failure in setup or in the runs.
    g_db.reset();
    try {
        apagaBancoBench(admin, Banco);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_lista_ordens: %s\n", e.what());
    }
    PQfinish(admin);
    benchmark::Shutdown();
    return rc;
}
