// The weighing confirmation's write path for one piece (checks that read the database, id
// reservation, the piece's server function, commit), next to a bare INSERT + COMMIT of one
// weighing row on the same connection, on a database holding millions of weighings.
// Needs the private cluster's environment (PGHOST, PGPORT, PGUSER) and its template database
// "pesagem_template" (scripts/db.sh BUILD template). Works on a scratch database that it drops
// at the end. Not run by CTest:  bench_confirmacao --benchmark_repetitions=5
// The round trips of one confirmation are counted from libpq's protocol trace: one per simple
// query and one per Sync of the extended protocol.
#include "BenchDb.h"
#include "db/Database.h"
#include "db/Query.h"
#include "station/Confirmacao.h"
#include "station/ConfirmacaoRegras.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {
const std::string Banco = "bench_confirmacao_" + std::to_string(QCoreApplication::applicationPid());
constexpr int Caixas = 50000;

// One line, one measured order (1) with a day's weighings, and the boxes its labels read.
const char* const Planta = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social, sif) values (1, 'Bench', '1234');
insert into korva.config_korva (utiliza_rendimento, versao_controle_estoque, gerar_estoque_abate) values (0, 1, 'X');
insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) values (10, 1, 'Produção');
insert into korva_pcp.parametros (id_parametros, codigo_empresa, hora_inicio_dia, limite_peso_minimo, limite_peso_maximo)
values (1, 1, '05:00', 50, 20);
insert into korva_pcp.procedencia (id_procedencia, descricao) values (1, 'Abate Próprio');
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto)
select p, (10100 + p)::text, 'Produto ' || p, 10 from generate_series(1, 40) p;
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo, codigo_almoxarifado_producao)
values (1, 1, 'Desossa 1', 1, 'D', 10);
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao)
values (1, 1, 'Hoje', current_date);
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, data, situacao, sequencial_produto)
values (1, 1, 1, 1, current_date, 'P', 1);
insert into korva_pec.pesagem_desossa (id_ordem_producao, numero, peso, sequencial_produto, nome_terminal, data_movimento, forma_entrada)
select 1, n, 10, 1, 'BENCH', current_date + n * interval '20 seconds', 'L' from generate_series(1, 900) n;
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, codigo_almoxarifado, cancelado)
select 10000000 + n, 'B' || n, 1, 10, 10, 0 from generate_series(1, 50000) n;
)SQL";

// Two years of a plant: 2,000 past orders of 1,000 weighings each, every one with its box.
const char* const Historia = R"SQL(
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, situacao)
select 1000 + d, 1, 'Dia ' || d, current_date - d, 'C' from generate_series(1, 500) d;
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, data, situacao, sequencial_produto)
select 100 + (t.id_tabela_pcp - 1001) * 4 + o, t.id_tabela_pcp, 1, 1, t.data_programacao, 'A', 1 + o
  from korva_pcp.tabela_pcp t, generate_series(0, 3) o where t.id_tabela_pcp > 1000;
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, codigo_almoxarifado, cancelado)
select 20000000 + o.id_ordem_producao * 1000 + n, 'H' || o.id_ordem_producao || '.' || n, o.sequencial_produto, 10, 10, 1
  from korva_pcp.ordem_producao o, generate_series(1, 1000) n where o.id_ordem_producao >= 100;
insert into korva_pec.pesagem_desossa (id_ordem_producao, numero, peso, sequencial_produto, nome_terminal, data_movimento,
                                       forma_entrada, id_lote_entrada)
select o.id_ordem_producao, n, 5 + n % 17, o.sequencial_produto, 'BENCH', o.data + n * interval '30 seconds', 'L',
       20000000 + o.id_ordem_producao * 1000 + n
  from korva_pcp.ordem_producao o, generate_series(1, 1000) n where o.id_ordem_producao >= 100;
)SQL";

std::unique_ptr<Database> g_db;
int g_caixa = 0;
int g_viagens = -1;

DadosConfirmacao dados()
{
    DadosConfirmacao d;
    d.idOrdemProducao = 1;
    d.idTabelaPcp = 1;
    d.idLinhaProducao = 1;
    d.origemOrdem = QStringLiteral("P");
    d.dataProducao = QDate::currentDate();
    d.nomeTerminal = QStringLiteral("BENCH");
    d.usuarioConectado = QStringLiteral("bench");
    d.limitePesoMinimo = 50;
    d.limitePesoMaximo = 20;
    d.formaEntrada = ConfirmacaoRegras::Leitor;
    d.codigoProduto = QStringLiteral("10101");
    d.novaPesagem = true;
    d.pesoDigitado = 10.25;
    d.qtdeRestanteProduto = 1e9;
    d.restantes = 1e9;
    d.etiqueta = QStringLiteral("B1");
    return d;
}

void confirmaUma(Confirmacao& c)
{
    DadosConfirmacao d = dados();
    d.idLoteEntrada = 10000001 + (g_caixa++ % Caixas);
    if (c.confirmar(d).desfecho != ResultadoConfirmacao::Desfecho::Gravado)
        throw std::runtime_error("confirmation did not write");
}

// Round trips of one confirmation, read from the protocol trace of the connection.
int contaViagens(Confirmacao& c)
{
    PGconn* conn = g_db->handle();
    FILE* f = std::tmpfile();
    PQtrace(conn, f);
    PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
    confirmaUma(c);
    PQuntrace(conn);
    std::rewind(f);
    int viagens = 0;
    char linha[8192];
    while (std::fgets(linha, sizeof linha, f)) {
        if (linha[0] != 'F')
            continue;
        if (std::strstr(linha, "\tSync") || std::strstr(linha, "\tQuery\t"))
            ++viagens;
    }
    std::fclose(f);
    return viagens;
}

void carregaHistoria()
{
    static bool cheio = false;
    if (cheio)
        return;
    const auto t0 = std::chrono::steady_clock::now();
    PGconn* c = conecta(Banco);
    executa(c, Historia);
    executa(c, "vacuum analyze");
    PGresult* r = PQexec(c, "select count(*) from korva_pec.pesagem_desossa");
    std::fprintf(stderr, "history loaded: %s weighings in %.0f s\n", PQgetvalue(r, 0, 0),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    PQclear(r);
    PQfinish(c);
    cheio = true;
}

void BM_Confirmacao_UmaPeca(benchmark::State& state)
{
    carregaHistoria();
    Confirmacao c(*g_db);
    confirmaUma(c); // prepares the statements
    if (g_viagens < 0)
        g_viagens = contaViagens(c);
    for (auto _ : state)
        confirmaUma(c);
    state.counters["round_trips"] = g_viagens;
}

const char* const InsertSimples =
    "insert into korva_pec.pesagem_desossa (numero, peso, id_ordem_producao, sequencial_produto, usuario, "
    "data_movimento, forma_entrada, id_lote_entrada, etiqueta_rastreabilidade, tara_gancheira, "
    "tara_carretilha, tara_gancheira_produto, tara_carretilha_produto, nome_terminal) "
    "values ($1, 10.25, 1, 1, 'bench', localtimestamp(0), 'L', $2, 'B1', 0, 0, 0, 0, 'BENCH')";

// The bare write: BEGIN, one prepared INSERT of a weighing row, COMMIT.
class InsertCommit {
public:
    InsertCommit() : m_conn(g_db->handle())
    {
        PQclear(Database::checked(PQprepare(m_conn, "bench_insert", InsertSimples, 2, nullptr), m_conn));
    }
    ~InsertCommit() { PQclear(PQexec(m_conn, "DEALLOCATE bench_insert")); }
    void uma()
    {
        const std::string n = std::to_string(++m_numero);
        const std::string caixa = std::to_string(10000001 + (g_caixa++ % Caixas));
        const char* valores[] = {n.c_str(), caixa.c_str()};
        PQclear(Database::checked(PQexec(m_conn, "BEGIN"), m_conn));
        PQclear(Database::checked(PQexecPrepared(m_conn, "bench_insert", 2, valores, nullptr, nullptr, 0), m_conn));
        PQclear(Database::checked(PQexec(m_conn, "COMMIT"), m_conn));
    }

private:
    PGconn* m_conn;
    int m_numero = 1000000;
};

void BM_InsertCommit_UmaPesagem(benchmark::State& state)
{
    carregaHistoria();
    InsertCommit ins;
    for (auto _ : state)
        ins.uma();
    state.counters["round_trips"] = 3;
}

// Both writes taken turn about, so that a busy machine weighs on them alike: the ratio of their
// wall times is the figure to read.
void BM_Razao_ConfirmacaoSobreInsert(benchmark::State& state)
{
    carregaHistoria();
    Confirmacao c(*g_db);
    confirmaUma(c);
    InsertCommit ins;
    double conf = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        confirmaUma(c);
        const auto t1 = std::chrono::steady_clock::now();
        ins.uma();
        const auto t2 = std::chrono::steady_clock::now();
        conf += std::chrono::duration<double, std::micro>(t1 - t0).count();
        bare += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["confirmacao_us"] = conf / n;
    state.counters["insert_commit_us"] = bare / n;
    state.counters["ratio"] = conf / bare;
}
}

BENCHMARK(BM_Confirmacao_UmaPeca)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_InsertCommit_UmaPesagem)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Razao_ConfirmacaoSobreInsert)->Unit(benchmark::kMicrosecond)->MinTime(4.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PGconn* admin = conecta("postgres");
    int rc = 0;
    try {
        criaBancoBench(admin, Banco, Planta);
        g_db = std::make_unique<Database>();
        g_db->adoptHandle(conecta(Banco));
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_confirmacao: %s\n", e.what());
        rc = 1;
    }
    g_db.reset();
    try {
        apagaBancoBench(admin, Banco);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_confirmacao: %s\n", e.what());
    }
    PQfinish(admin);
    benchmark::Shutdown();
    return rc;
}
