// Stations weighing at once at full length: N stations (threads, each with its own connection
// and the confirmation core) confirm M weighings each on three shared orders, a share of their
// reads taking the label another station has just read. Reports weighings per second overall
// and the slowest confirmation, then judges the database as the test suite does.
// Needs the private cluster's environment and its template database (scripts/db.sh BUILD
// template). Not run by CTest:  bench_carga [stations] [weighings per station]
#include "BenchDb.h"
#include "CargaEstacoes.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Carga::Configuracao c;
    c.estacoes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    c.pesagensPorEstacao = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    const std::string banco = "bench_carga_" + std::to_string(QCoreApplication::applicationPid());
    PGconn* admin = conecta("postgres");
    int rc = 0;
    try {
        criaBancoBench(admin, banco, Carga::plantaSql(c.estacoes * c.pesagensPorEstacao).toStdString());
        const Carga::Resultado r = Carga::executar(c, [&] { return conecta(banco); });

        int gravadas = 0, recusadas = 0, erros = 0;
        std::vector<double> tempos;
        for (const Carga::Confirmada& o : r.confirmacoes) {
            gravadas += o.gravou ? 1 : 0;
            erros += o.erro ? 1 : 0;
            recusadas += !o.gravou && !o.erro ? 1 : 0;
            tempos.push_back(o.milissegundos);
        }
        std::sort(tempos.begin(), tempos.end());
        const auto quantil = [&](double q) { return tempos.empty() ? 0.0 : tempos[size_t(q * double(tempos.size() - 1))]; };
        std::printf("stations: %d x %d confirmations in %.2f s\n", c.estacoes, c.pesagensPorEstacao, r.segundos);
        std::printf("confirmations: %lld (written %d, refused as already weighed by another station %d, errors %d); "
                    "labels refused at reading: %d; pieces written: %d\n",
                    static_cast<long long>(r.confirmacoes.size()), gravadas, recusadas, erros, r.lidasJaPesadas, r.pecas());
        std::printf("weighings per second overall: %.1f confirmations/s, %.1f pieces/s\n",
                    double(r.confirmacoes.size()) / r.segundos, double(r.pecas()) / r.segundos);
        std::printf("confirmation time: median %.2f ms, p99 %.2f ms, slowest %.2f ms\n", quantil(0.5), quantil(0.99),
                    r.maisLenta());

        PGconn* juiz = conecta(banco);
        const QStringList falhas = Carga::conferir(juiz, r);
        PQfinish(juiz);
        if (falhas.isEmpty()) {
            std::printf("database: every number, piece, box, quartering and ledger row as the stations were told\n");
        } else {
            rc = 1;
            for (const QString& f : falhas)
                std::printf("BROKEN: %s\n", qPrintable(f));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_carga: %s\n", e.what());
        rc = 1;
    }
    try {
        apagaBancoBench(admin, banco);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_carga: %s\n", e.what());
    }
    PQfinish(admin);
    return rc;
}
