// The station's whole weighing cycle, offscreen, on a database holding a year of a plant's
// history: two equal stable readings written to the scale's pseudo-terminal and accepted by the
// real form, F5, the confirmation's write, the destination's and the line's labels exported to
// a file port, the totals and the grid reopened, any label job let finish; then the scale back
// to zero. Each cycle is taken turn about with a bare INSERT + COMMIT of one weighing row on the
// same connection, and the ratio of their times is the figure to read. Also counted: the
// station's opening, its first five weighings (statements still being prepared and planned)
// and the round trips of one cycle.
// BM_Memoria: the process's resident memory (VmRSS) after 1,000 and after 5,000 weighings on a
// station open all along, once with every weighing on one order (the grid lists them all) and
// once with the order changing every 500 weighings (the grid stays the same size, so any growth
// is held by the station, not by its data).
// Needs the private cluster's environment (PGHOST, PGPORT, PGUSER) and its template database
// "pesagem_template" (scripts/db.sh BUILD template). Works on a scratch database that it drops
// at the end; with PESAGEM_BENCH_HISTORIA=<name> it clones a database of that name holding the
// plant and its history, made on the first such run and kept, which spares the load (minutes).
// Not run by CTest:  bench_ciclo [--benchmark_filter=Ciclo]
#include "BenchDb.h"
#include "EstacaoFixture.h"
#include "PtyPair.h"
#include "db/Database.h"
#include "db/DbRoutines.h"
#include "forms/MessageService.h"
#include "label_generation/TGeraEtiquetaTesteira.h"
#include "labels/TF_PesagemQuarteioImpressora.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
const std::string Banco = "bench_ciclo_" + std::to_string(QCoreApplication::applicationPid());

// The station's labels (destination and line, as the station test sets them) and the orders
// the memory runs weigh on: 1103 alone, then 1111 to 1120 by turns of 500.
const char* const Etiquetas = R"SQL(
insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo, sql) values
 (900, 'Destino', 1, 'select cast(:LOTE as text) as lote, cast(:DIA as text) as dia, cast(:DATA_PRODUCAO as date) as dp, cast(:DATA_ABATE as date) as da, ''MERCADO INTERNO''::text as mercado'),
 (901, 'Linha', 1, 'select o.id_ordem_producao as ordem from korva_pcp.ordem_producao o where o.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as bigint)');
insert into korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) values (9001, 900, 1, 0), (9011, 901, 1, 0);
insert into korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome) values
 (90011, 9001, 1, 'C', null, null, '^FD', 'Texto'), (90012, 9001, 2, 'V', null, null, 'MERCADO', 'Mercado'),
 (90111, 9011, 1, 'C', null, null, 'OP ', 'Texto'), (90112, 9011, 2, 'V', 'FM0000', null, 'ORDEM', 'Ordem');
insert into korva_pec.destino_abate (id_destino_abate, sigla, descricao, layout_etiqueta, imprime_etiqueta) values (1, 'MI', 'Mercado Interno', 900, 1);
insert into korva_ven.ordem_venda (id_ordem_venda, id_destino_abate) values (1, 1);
insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, id_ordem_venda, sequencial_produto) values (1, 11, 1, 101);
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, data, quantidade,
                                      codigo_unidade_medida, situacao, sequencial_produto)
select o, 11, 1, 1, current_date, 100000, 'KG', 'P', 101 from (select 1103 union all select generate_series(1111, 1120)) s(o);
)SQL";

// A year of the line: four orders a day of 1,000 weighings each, every one with its box, all
// from this terminal.
const char* const Historia = R"SQL(
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, prioridade, id_familia,
                                  origem, operacao, situacao)
select 1000 + d, 1, 'Dia ' || d, current_date - d, 1, 1, 'P', 'C', 'C' from generate_series(1, 365) d;
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, data, quantidade,
                                      codigo_unidade_medida, situacao, sequencial_produto)
select 100000 + (t.id_tabela_pcp - 1001) * 4 + o, t.id_tabela_pcp, 1, 1, t.data_programacao, 1000, 'UN', 'A', 101 + o % 3
  from korva_pcp.tabela_pcp t, generate_series(0, 3) o where t.id_tabela_pcp > 1000;
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, codigo_almoxarifado, cancelado,
                                    nome_terminal, data_producao, id_tabela_pcp)
select o.id_ordem_producao * 1000 + n, 'H' || o.id_ordem_producao || '.' || n, o.sequencial_produto, 10, null, 1,
       'TESTE', o.data, o.id_tabela_pcp
  from korva_pcp.ordem_producao o, generate_series(1, 1000) n where o.id_ordem_producao >= 100000;
insert into korva_pec.pesagem_desossa (id_ordem_producao, numero, peso, sequencial_produto, nome_terminal, data_movimento,
                                       forma_entrada, id_lote_entrada)
select o.id_ordem_producao, n, 5 + n % 17, o.sequencial_produto, 'TESTE', o.data + n * interval '30 seconds', 'B',
       o.id_ordem_producao * 1000 + n
  from korva_pcp.ordem_producao o, generate_series(1, 1000) n where o.id_ordem_producao >= 100000;
)SQL";

// The terminal's scale: a TOLEDO on the port named COM21, which the ports file points at the pty.
const char* const ItemBalanca = R"SQL(
delete from korva_pcp.parametro_balanca_item where id_parametro_balanca_item = 1;
insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao, porta,
        comunicacao, inicio_string, fim_string, caracter_estab, numero_decimais, posicoes_estab, posicoes_peso,
        tamanho_string, utiliza_estabilizacao_balanca, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo,
        protocolo_captura_peso, comando_leitura_balanca)
values (1, 1, 1, 1, 'COM21', 'S', 2, 13, 'E', 3, 3, 5, 6, 1, 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 5);
)SQL";

// Any message would wait for an operator: the bench counts them and stops.
class MensagensDaBancada : public MessageService {
public:
    int vistas = 0;
    QString ultima;
    Answer show(Kind, const QString&, const QString& text, Buttons, Answer def) override
    {
        anota(text);
        return def;
    }
    Answer showBig(const QString& text, int, Buttons) override
    {
        anota(text);
        return Answer::Ok;
    }
    bool input(const QString&, const QString& prompt, QString&) override
    {
        anota(prompt);
        return false;
    }

private:
    void anota(const QString& t)
    {
        ++vistas;
        ultima = t;
    }
};
MensagensDaBancada* g_mensagens = nullptr;

QByteArray toledo(char status, int milesimos)
{
    return "\x02" "0" + QByteArray(1, status) + "0" + QByteArray::number(milesimos).rightJustified(6, '0') + "000000\r";
}

// Runs the UI thread's events (sleeping between them) until cond holds or ms pass.
bool espera(const std::function<bool()>& cond, int ms = 10000)
{
    QTimer limite;
    limite.setSingleShot(true);
    limite.start(ms);
    while (!cond() && limite.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return cond();
}

long vmRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

bool g_historiaCarregada = false;

void carregaHistoria(const std::string& banco)
{
    const auto t0 = std::chrono::steady_clock::now();
    PGconn* c = conecta(banco);
    executa(c, Historia);
    executa(c, "vacuum analyze");
    PGresult* r = PQexec(c, "select (select count(*) from korva_pec.pesagem_desossa), "
                            "(select count(*) from korva_pcp.lote_entrada)");
    std::fprintf(stderr, "history loaded: %s weighings, %s boxes in %.0f s\n", PQgetvalue(r, 0, 0),
                 PQgetvalue(r, 0, 1), std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    PQclear(r);
    PQfinish(c);
}

void carregaHistoria()
{
    if (g_historiaCarregada)
        return;
    carregaHistoria(Banco);
    g_historiaCarregada = true;
}

bool existeBanco(PGconn* admin, const std::string& banco)
{
    const char* v[] = {banco.c_str()};
    PGresult* r = PQexecParams(admin, "select 1 from pg_database where datname = $1", 1, nullptr, v, nullptr, nullptr, 0);
    const bool existe = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    PQclear(r);
    return existe;
}

// The scratch database: the plant from the template and the history loaded on first use, or a
// clone of the database PESAGEM_BENCH_HISTORIA names (made once with both and left in place).
void criaBanco(PGconn* admin)
{
    const std::string planta = std::string(EstacaoFixtureSql) + Etiquetas;
    const std::string modelo = qEnvironmentVariable("PESAGEM_BENCH_HISTORIA").toStdString();
    if (modelo.empty()) {
        criaBancoBench(admin, Banco, planta);
        return;
    }
    if (!existeBanco(admin, modelo)) {
        criaBancoBench(admin, modelo, planta);
        carregaHistoria(modelo);
    }
    executa(admin, "create database " + Banco + " template " + modelo);
    g_historiaCarregada = true;
}

// The terminal's scale on a pseudo-terminal, the station open on an order, F1 pressed,
// automatic weighing off (F5 confirms), labels to a file port.
class Estacao {
public:
    explicit Estacao(qint64 ordem) : m_ctx(contextoFixture(ordem))
    {
        if (!m_pty.isValid())
            throw std::runtime_error("no pseudo-terminal");
        QSettings ini(m_dir.filePath(QStringLiteral("portas.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Portas/COM21"), m_pty.slavePath());
        ini.sync();
        qputenv("PESAGEM_PORTAS_INI", m_dir.filePath(QStringLiteral("portas.ini")).toLocal8Bit());
        executa(Database::main().handle(), ItemBalanca);
        m_ctx.idLayoutEtqEntradaDesossa = 901;
        m_ctx.localizaOpSaidProdCodbarra = 1;
        m_form = std::make_unique<TF_PesagemDesossaDetalhe>([this] { return m_ctx; }, [](qint64) { return false; });
        m_form->setAttribute(Qt::WA_DontShowOnScreen);
        m_form->show();
        QCoreApplication::processEvents();
        m_form->Edit3->setText(QStringLiteral("10101"));
        m_form->F_PesagemQuarteioImpressora->ComboBox1->setEditText(porta());
        m_form->CheckBox1->setChecked(false);
        QTest::keyClick(m_form.get(), Qt::Key_F1);
        if (!m_form->Pesando || g_mensagens->vistas)
            throw std::runtime_error("the station did not open the weighing: " + g_mensagens->ultima.toStdString());
    }

    TF_PesagemDesossaDetalhe& form() { return *m_form; }
    // Time spent from the readings to the weight taken, and from F5 to the labels written.
    std::chrono::steady_clock::duration captura{}, confirmacao{};
    void mudaOrdem(qint64 ordem) { m_ctx.idOrdemProducao = ordem; }
    QString porta() const { return m_dir.filePath(QStringLiteral("etiquetas.txt")); }

    // One weighing, from the scale's readings to the labels.
    void pesa()
    {
        const auto t0 = std::chrono::steady_clock::now();
        const int milesimos = 12340 + (m_n++ % 100) * 10; // 9.040 kg net and up: within the limits
        const QString liquido = QString::number((milesimos - 3300) / 1000.0, 'f', 3);
        const int antes = m_form->confirmacoes();
        m_pty.write(toledo('E', milesimos) + toledo('E', milesimos));
        if (!espera([&] { return m_form->B_Confirma->isEnabled() && m_form->Edit2->text() == liquido; }))
            throw std::runtime_error("the station did not take the weight " + liquido.toStdString());
        const auto t1 = std::chrono::steady_clock::now();
        QTest::keyClick(m_form.get(), Qt::Key_F5);
        TGeraEtiquetaTesteira::AguardarTodos();
        if (m_form->confirmacoes() != antes + 1 || g_mensagens->vistas)
            throw std::runtime_error("the weighing was not recorded: " + g_mensagens->ultima.toStdString());
        captura += t1 - t0;
        confirmacao += std::chrono::steady_clock::now() - t1;
    }
    // The load taken off: the next weighing is armed.
    void descarrega()
    {
        m_pty.write(toledo('I', 0));
        if (!espera([&] { return m_form->Nova_Pesagem && !m_form->B_Confirma->isEnabled(); }))
            throw std::runtime_error("the scale's zero did not arm the next weighing");
    }

private:
    QTemporaryDir m_dir;
    PtyPair m_pty;
    ContextoEstacao m_ctx;
    std::unique_ptr<TF_PesagemDesossaDetalhe> m_form;
    int m_n = 0;
};

const char* const InsertSimples =
    "insert into korva_pec.pesagem_desossa (numero, peso, id_ordem_producao, sequencial_produto, usuario, "
    "data_movimento, forma_entrada, etiqueta_rastreabilidade, tara_gancheira, tara_carretilha, "
    "tara_gancheira_produto, tara_carretilha_produto, nome_terminal) "
    "values ($1, 10.25, 100000, 101, 'bench', localtimestamp(0), 'B', null, 0, 0, 0, 0, 'TESTE')";

// The bare write on the station's own connection: BEGIN, one prepared INSERT, COMMIT. Its rows
// go to a past order, out of the station's sight.
class InsertCommit {
public:
    InsertCommit() : m_conn(Database::main().handle())
    {
        PQclear(Database::checked(PQprepare(m_conn, "bench_insert", InsertSimples, 1, nullptr), m_conn));
    }
    ~InsertCommit() { PQclear(PQexec(m_conn, "DEALLOCATE bench_insert")); }
    void uma()
    {
        const std::string n = std::to_string(++m_numero);
        const char* valores[] = {n.c_str()};
        PQclear(Database::checked(PQexec(m_conn, "BEGIN"), m_conn));
        PQclear(Database::checked(PQexecPrepared(m_conn, "bench_insert", 1, valores, nullptr, nullptr, 0), m_conn));
        PQclear(Database::checked(PQexec(m_conn, "COMMIT"), m_conn));
    }

private:
    PGconn* m_conn;
    int m_numero = 1000000;
};

// Round trips of one cycle, read from the protocol trace of the station's connection: one per
// simple query and one per Sync of the extended protocol. PESAGEM_BENCH_TRACE=<file> keeps the
// trace.
int contaViagens(Estacao& e)
{
    PGconn* conn = Database::main().handle();
    const QByteArray guarda = qgetenv("PESAGEM_BENCH_TRACE");
    FILE* f = guarda.isEmpty() ? std::tmpfile() : std::fopen(guarda.constData(), "w+");
    PQtrace(conn, f);
    if (guarda.isEmpty())
        PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
    e.pesa();
    PQuntrace(conn);
    std::rewind(f);
    int viagens = 0;
    char linha[16384];
    while (std::fgets(linha, sizeof linha, f)) {
        const char* direcao = guarda.isEmpty() ? linha : std::strchr(linha, '\t');
        if (!direcao || *(direcao + (guarda.isEmpty() ? 0 : 1)) != 'F')
            continue;
        if (std::strstr(linha, "\tSync") || std::strstr(linha, "\tQuery\t"))
            ++viagens;
    }
    std::fclose(f);
    e.descarrega();
    return viagens;
}

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_Ciclo_ContraInsert(benchmark::State& state)
{
    carregaHistoria();
    const auto inicio = std::chrono::steady_clock::now();
    Estacao e(1101);
    const double abertura = ms(std::chrono::steady_clock::now() - inicio);
    double primeiras = 0;
    for (int i = 0; i < 10; ++i) { // the statements prepared and their plans settled
        const auto t = std::chrono::steady_clock::now();
        e.pesa();
        if (i < 5)
            primeiras += ms(std::chrono::steady_clock::now() - t) / 5;
        e.descarrega();
    }
    QFile etiqueta(e.porta());
    if (!etiqueta.open(QIODevice::ReadOnly) || etiqueta.readAll() != "OP 1101\r\n")
        throw std::runtime_error("the line's label was not written to the port");
    const int viagens = contaViagens(e);
    InsertCommit ins;
    e.captura = e.confirmacao = {};
    std::vector<double> ciclos, inserts;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        e.pesa();
        const auto t1 = std::chrono::steady_clock::now();
        ins.uma();
        const auto t2 = std::chrono::steady_clock::now();
        state.PauseTiming();
        e.descarrega();
        state.ResumeTiming();
        ciclos.push_back(ms(t1 - t0));
        inserts.push_back(ms(t2 - t1));
    }
    auto media = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v)
            s += x;
        return v.empty() ? 0 : s / double(v.size());
    };
    auto mediana = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["ciclo_ms"] = media(ciclos);
    state.counters["ciclo_mediana_ms"] = mediana(ciclos);
    state.counters["ciclo_max_ms"] = ciclos.empty() ? 0 : *std::max_element(ciclos.begin(), ciclos.end());
    state.counters["insert_commit_ms"] = media(inserts);
    state.counters["captura_ms"] = ms(e.captura) / double(ciclos.size());
    state.counters["f5_ate_etiquetas_ms"] = ms(e.confirmacao) / double(ciclos.size());
    state.counters["razao"] = media(ciclos) / media(inserts);
    state.counters["linhas_grade"] = e.form().modeloGrade->rowCount();
    state.counters["viagens"] = viagens;
    state.counters["abertura_ms"] = abertura;
    state.counters["primeiras5_ms"] = primeiras;
}

// state.range(0): weighings per order before the order changes (0: one order all along).
void BM_Memoria(benchmark::State& state)
{
    carregaHistoria();
    const int porOrdem = int(state.range(0));
    Estacao e(porOrdem ? 1111 : 1103);
    long rss1000 = 0, rss5000 = 0;
    double ciclos1000 = 0, ciclos5000 = 0; // the hundred cycles before each mark
    const long rssAntes = vmRssKb();
    for (auto _ : state) {
        for (int i = 1; i <= 5000; ++i) {
            if (porOrdem && i > 1 && (i - 1) % porOrdem == 0)
                e.mudaOrdem(1111 + (i - 1) / porOrdem);
            const auto t = std::chrono::steady_clock::now();
            e.pesa();
            const double d = ms(std::chrono::steady_clock::now() - t);
            if (i > 900 && i <= 1000)
                ciclos1000 += d / 100;
            if (i > 4900)
                ciclos5000 += d / 100;
            e.descarrega();
            if (i == 1000)
                rss1000 = vmRssKb();
        }
        rss5000 = vmRssKb();
    }
    state.counters["ciclo_ate1000_ms"] = ciclos1000;
    state.counters["ciclo_ate5000_ms"] = ciclos5000;
    state.counters["rss_inicio_kb"] = double(rssAntes);
    state.counters["rss_1000_kb"] = double(rss1000);
    state.counters["rss_5000_kb"] = double(rss5000);
    state.counters["crescimento_kb"] = double(rss5000 - rss1000);
    state.counters["linhas_grade"] = e.form().modeloGrade->rowCount();
}
}

BENCHMARK(BM_Ciclo_ContraInsert)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Memoria)->Arg(0)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PESAGEM_SOM_OK", "/nonexistent/ok.wav");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto servico = std::make_unique<MensagensDaBancada>();
    g_mensagens = servico.get();
    auto anterior = MessageService::install(std::move(servico));
    PGconn* admin = conecta("postgres");
    int rc = 0;
    try {
        criaBanco(admin);
        Database principal;
        principal.adoptHandle(conecta(Banco));
        AplicaLimitesSessao(principal); // as the hand-over does
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ciclo: %s\n", e.what());
        rc = 1;
    }
    try {
        apagaBancoBench(admin, Banco);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ciclo: %s\n", e.what());
    }
    PQfinish(admin);
    MessageService::install(std::move(anterior));
    benchmark::Shutdown();
    return rc;
}
