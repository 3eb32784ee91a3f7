// One box label per iteration, both ways the label generator prints: a ZPL template filled from
// its statement and sent to a port, and a field layout exported through its work file to a
// port (layout header, column types, field list, formatting select, file, port). The plant
// holds 500,000 boxes and 2,000 layouts of 30 fields each, so the layout statements and the
// box lookup run on tables of a working plant's size.
// Needs the private cluster's environment (PGHOST, PGPORT, PGUSER) and its template database
// "pesagem_template" (scripts/db.sh BUILD template). Works on a scratch database that it drops
// at the end. Not run by CTest:  bench_etiqueta --benchmark_repetitions=5
#include "BenchDb.h"
#include "db/Database.h"
#include "label_generation/EtiquetaZPL.h"
#include "label_generation/EtiquetaZplRegras.h"
#include "label_generation/GeradorEtiqueta.h"
#include "label_generation/TEtiqueta.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

namespace {
// Putting the process id in the name keeps runs against the same cluster from sharing a scratch
// database; applicationPid is static and works before the application object exists.
const std::string Banco = "bench_etiqueta_" + std::to_string(QCoreApplication::applicationPid());
// Must equal the generate_series bound for lote_entrada in Planta, because proximaCaixa maps every
// call into 1..Caixas.
constexpr int Caixas = 500000;

const char* const Planta = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social, sif) values (1, 'Bench', '1234');
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, codigo_fabrica) values (1, 1, 'Desossa', '001');
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto)
select p, (10100 + p)::text, 'Produto ' || p, 10 from generate_series(1, 400) p;
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, data_producao, data_validade)
select n, lpad(n::text, 9, '0'), 1 + n % 400, 5 + (n % 1000) / 100.0, 1 + n % 12, current_date - (n % 700), current_date + 30 - (n % 700)
  from generate_series(1, 500000) n;
-- Other layouts of the plant, each with six records of five fields.
insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql)
select 1000 + l, 'Layout ' || l, 1, l % 2, 'select 1 x where cast(:NUMERO_CAIXA as text) is not null'
  from generate_series(1, 2000) l;
insert into korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo)
select (1000 + l) * 10 + r, 1000 + l, r, r % 2 from generate_series(1, 2000) l, generate_series(1, 6) r;
insert into korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, tamanho, conteudo, nome)
select ((1000 + l) * 10 + r) * 10 + c, (1000 + l) * 10 + r, c, 'C', 8, 'K' || c, 'campo'
  from generate_series(1, 2000) l, generate_series(1, 6) r, generate_series(1, 5) c;
-- The measured layouts: the demo plant's box label as a ZPL template and field by field.
insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, layout_etiqueta) values
(10, 'Etiqueta Caixa ZPL', 1, 1, $s$
select le.numero_caixa, p.codigo_produto, p.descricao as produto,
       to_char(le.peso, 'FM999990D000') as peso, to_char(le.quantidade, 'FM9990') as pecas,
       to_char(le.data_producao, 'DD/MM/YYYY') as producao, to_char(le.data_validade, 'DD/MM/YYYY') as validade
  from korva_pcp.lote_entrada le
  join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
 where le.numero_caixa = cast(:NUMERO_CAIXA as text)
 order by le.id_lote_entrada desc limit 1$s$, $z$^XA^CI28
^FO30,20^A0N,30,30^FD<<PRODUTO>>^FS
^FO30,60^A0N,24,24^FDCodigo <<CODIGO_PRODUTO>>  Pecas <<PECAS>>^FS
^FO30,95^A0N,24,24^FDProducao <<PRODUCAO>>  Validade <<VALIDADE>>^FS
^FO30,130^A0N,40,40^FDPeso liquido <<PESO>> kg^FS
^FO30,185^BY2^BCN,70,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ$z$),
(11, 'Etiqueta Caixa Campos', 1, 0, $s$
select le.numero_caixa, p.codigo_produto, p.descricao as produto, le.peso, le.quantidade,
       le.data_producao, le.data_validade
  from korva_pcp.lote_entrada le
  join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
 where le.numero_caixa = cast(:NUMERO_CAIXA as text)
 order by le.id_lote_entrada desc limit 1$s$, null);
insert into korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) values
    (1101, 11, 1, 0), (1102, 11, 2, 0), (1103, 11, 3, 1), (1104, 11, 4, 0), (1105, 11, 5, 0), (1106, 11, 6, 0);
insert into korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo, nome, elimina_espaco_vazio) values
    (11011, 1101, 1, 'C', null, null, '^XA', 'i', 0),
    (11021, 1102, 1, 'C', null, null, '^FO30,20^A0N,30,30^FD', 't', 0),
    (11022, 1102, 2, 'V', null, null, 'PRODUTO', 'p', 1),
    (11023, 1102, 3, 'C', null, null, '^FS', 'f', 0),
    (11031, 1103, 1, 'C', null, 22, '^FO30,60^A0N,24,24^FD', 't', 0),
    (11032, 1103, 2, 'V', null, 10, 'CODIGO_PRODUTO', 'c', 0),
    (11033, 1103, 3, 'C', null, 7, 'Pecas ', 'r', 0),
    (11034, 1103, 4, 'V', 'FM9990', 5, 'QUANTIDADE', 'q', 0),
    (11035, 1103, 5, 'C', null, 3, '^FS', 'f', 0),
    (11041, 1104, 1, 'C', null, null, '^FO30,95^A0N,24,24^FDProducao ', 't', 0),
    (11042, 1104, 2, 'V', 'DD/MM/YYYY', null, 'DATA_PRODUCAO', 'd', 0),
    (11043, 1104, 3, 'C', null, null, ' Validade ', 'r', 0),
    (11044, 1104, 4, 'V', 'DD/MM/YYYY', null, 'DATA_VALIDADE', 'v', 0),
    (11045, 1104, 5, 'C', null, null, '^FS^FO30,130^A0N,40,40^FDPeso liquido ', 't', 0),
    (11046, 1104, 6, 'V', 'FM999990D000', null, 'PESO', 'p', 1),
    (11047, 1104, 7, 'C', null, null, ' kg^FS', 'f', 0),
    (11051, 1105, 1, 'C', null, null, '^FO30,185^BY2^BCN,70,Y,N,N^FD', 'b', 0),
    (11052, 1105, 2, 'V', null, null, 'NUMERO_CAIXA', 'n', 1),
    (11053, 1105, 3, 'C', null, null, '^FS', 'f', 0),
    (11061, 1106, 1, 'C', null, null, '^XZ', 'f', 0);
)SQL";

// g_db is opened in main before any benchmark runs and reset before the scratch database is
// dropped; g_dir holds both the port file and TMPDIR.
std::unique_ptr<Database> g_db;
std::unique_ptr<QTemporaryDir> g_dir;
// Shared by both database benchmarks, so every label looks up a box that neither has printed
// recently.
int g_caixa = 0;

// 7919 shares no factor with 500,000 (2^5 * 5^6), so the sequence visits every box once before any
// repeats; for example, calls 0 and 1 give "000000001" and "000007920".
QString proximaCaixa() { return QStringLiteral("%1").arg(1 + (g_caixa++ * 7919) % Caixas, 9, 10, QLatin1Char('0')); }
// A plain file in the temporary directory serves as the printer port, so sending a label means
// writing to disk.
QString porta() { return g_dir->filePath(QStringLiteral("zebra.prn")); }

// Each iteration binds a new box number and fills and sends layout 10; a failed print marks the
// benchmark with an error instead of reporting a time.
void BM_Zpl_PreencheEEnvia(benchmark::State& state)
{
    for (auto _ : state) {
        TParametrosEtiquetaList l;
        l.Add(QStringLiteral("NUMERO_CAIXA"), proximaCaixa(), TipoDado::String);
        if (!ImprimirEtiquetaZPL(*g_db, l, porta(), {}, QStringLiteral("1"), 10))
            state.SkipWithError("ZPL label not printed");
    }
}

// The label settings stay fixed and only the box changes, while a new GeradorEtiqueta is built
// each iteration, so every label pays for the whole layout-11 sequence that the header comment
// lists.
void BM_Campos_ExportaUmaEtiqueta(benchmark::State& state)
{
    TEtiqueta e;
    e.portaImpressora = porta();
    e.idLayoutImpressao = 11;
    e.idLinhaProducao = 1;
    for (auto _ : state) {
        e.numeroCaixa = proximaCaixa();
        GeradorEtiqueta g(*g_db, e);
        if (!g.ImprimirEtiquetaLayout(false))
            state.SkipWithError("field layout not printed");
    }
}

// Only the filling of one template (no database, no port).
void BM_Zpl_SoPreenche(benchmark::State& state)
{
    // Only the text work of filling a template: nomes and valores are parallel, index by index,
    // and the placeholders are uppercase while the names are lowercase.
    const QString modelo = QStringLiteral("^XA^FD<<PRODUTO>>^FS^FD<<CODIGO_PRODUTO>> <<PECAS>>^FS^FD<<PRODUCAO>> "
                                          "<<VALIDADE>>^FS^FD<<PESO>>^FS^FD<<NUMERO_CAIXA>>^FS^XZ");
    const QStringList nomes{QStringLiteral("numero_caixa"), QStringLiteral("codigo_produto"), QStringLiteral("produto"),
                            QStringLiteral("peso"), QStringLiteral("pecas"), QStringLiteral("producao"),
                            QStringLiteral("validade")};
    const QVector<QString> valores{QStringLiteral("000000101"), QStringLiteral("10101"), QStringLiteral("Picanha"),
                                   QStringLiteral("12.345"), QStringLiteral("3"), QStringLiteral("04/03/2026"),
                                   QStringLiteral("04/04/2026")};
    for (auto _ : state)
        benchmark::DoNotOptimize(PreencheModeloZpl(modelo, nomes, valores));
}
}

// The database benchmarks run for at least two seconds each, so enough labels are timed to smooth
// out disk and server noise.
BENCHMARK(BM_Zpl_PreencheEEnvia)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Campos_ExportaUmaEtiqueta)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Zpl_SoPreenche)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The temporary directory exists before TMPDIR points at it, so the work file written during
    // the field export lands there and disappears with g_dir.
    g_dir = std::make_unique<QTemporaryDir>();
    qputenv("TMPDIR", g_dir->path().toUtf8());
    // The admin connection goes to the postgres maintenance database, because a database cannot be
    // created or dropped while connected to it.
    PGconn* admin = conecta("postgres");
    int rc = 0;
    try {
        criaBancoBench(admin, Banco, Planta);
        g_db = std::make_unique<Database>();
        g_db->adoptHandle(conecta(Banco));
        // Refreshes the planner statistics after the bulk inserts, so the box lookup and layout
        // statements are planned for tables of 500,000 and 60,000 rows.
        g_db->execDirect("vacuum analyze");
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_etiqueta: %s\n", e.what());
        rc = 1;
    }
    // The measured connection must close before the drop, because PostgreSQL refuses to drop a
    // database that still has sessions; the drop is attempted even after a failure.
    g_db.reset();
    try {
        apagaBancoBench(admin, Banco);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_etiqueta: %s\n", e.what());
    }
    PQfinish(admin);
    benchmark::Shutdown();
    return rc;
}
