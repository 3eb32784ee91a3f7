// Time from a row held by another terminal to the operator's message: the manual close of an
// order whose row another session holds, with the installation's lock timeout (the default,
// and a shorter configured one). The message is ready when the close has failed with the
// lock error, its transaction is rolled back and the operator's text is built.
// Needs the private cluster's environment (PGHOST, PGPORT, PGUSER) and its template database
// "pesagem_template" (scripts/db.sh BUILD template). Not run by CTest:  bench_bloqueio
#include "BenchDb.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DbRoutines.h"
#include "db/Query.h"
#include "production_list/ListaSql.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>

namespace {
const std::string Banco = "bench_bloqueio_" + std::to_string(QCoreApplication::applicationPid());

// state.range(0): the configured lock timeout in ms, 0 for the installation default.
void BM_BloqueioAteMensagem(benchmark::State& state)
{
    PGconn* admin = conecta(Banco);
    executa(admin, "delete from korva.config_korva");
    if (state.range(0) > 0)
        executa(admin, "insert into korva.config_korva (tempo_espera_bloqueio) values (" + std::to_string(state.range(0)) + ")");
    Database db;
    db.adoptHandle(conecta(Banco));
    AplicaLimitesSessao(db);
    PGconn* outra = conecta(Banco);
    QString mensagem;
    for (auto _ : state) {
        executa(outra, "begin; select * from korva_pcp.ordem_producao where id_ordem_producao = 1 for update");
        const auto inicio = std::chrono::steady_clock::now();
        db.startTransaction();
        try {
            Query q(&db);
            q.setSql(QString::fromUtf8(ListaSql::Encerramento));
            q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), 1);
            q.setParam(QStringLiteral("DESCRICAO"), QStringLiteral("bench"));
            q.execSql();
            state.SkipWithError("the close did not wait for the lock");
        } catch (const DbError& e) {
            db.rollback();
            mensagem = e.message();
        }
        const auto fim = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(fim - inicio).count());
        executa(outra, "rollback");
    }
    state.SetLabel(mensagem.toStdString());
    PQfinish(outra);
    db.close();
    PQfinish(admin);
}
BENCHMARK(BM_BloqueioAteMensagem)->Arg(0)->Arg(1000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PGconn* postgres = conecta("postgres");
    executa(postgres, "create database " + Banco + " template pesagem_template");
    {
        PGconn* c = conecta(Banco);
        executa(c, "insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Bench');"
                   "insert into korva_pcp.ordem_producao (id_ordem_producao, codigo_empresa, situacao) values (1, 1, 'P')");
        PQfinish(c);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    executa(postgres, "drop database " + Banco + " with (force)");
    PQfinish(postgres);
    return 0;
}
