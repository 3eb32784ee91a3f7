// The load of simulated stations and the judgement of what it left in the database.
#include "CargaEstacoes.h"

#include "db/Database.h"
#include "db/Query.h"
#include "station/Confirmacao.h"
#include "station/ConfirmacaoRegras.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <libpq-fe.h>
#include <memory>
#include <mutex>
#include <thread>

using namespace ConfirmacaoRegras;
using D = ResultadoConfirmacao::Desfecho;

namespace Carga {

namespace {
// Kinds of label in the pool, by label number modulo 10.
enum class Tipo { Caixa, CaixaDuasPecas, Quarto, Composta };
// Picks the label kind from the last digit of k: 7 is a box of two pieces, 8 a carcass quarter, 9
// a composite box, and any other digit a plain box. For example, k = 27 gives CaixaDuasPecas and k
// = 18 gives Quarto. plantaSql's generated rows test the same k % 10 values, so each label finds
// the stock row of its kind.
Tipo tipoDe(int k)
{
    switch (k % 10) {
    case 7: return Tipo::CaixaDuasPecas;
    case 8: return Tipo::Quarto;
    case 9: return Tipo::Composta;
    default: return Tipo::Caixa;
    }
}
// The box id is 100000 + k, the same id plantaSql gives the lot row. For example, k = 12 maps to
// box 100012.
qint64 idCaixa(int k) { return 100000 + k; }
// The slaughter record id is 500000 + k. plantaSql plants these rows only for k % 10 = 8, so only
// quarter labels have one.
qint64 idRegistro(int k) { return 500000 + k; }
// This is the same weight formula as the planted box rows. For example, k = 13 gives 13 % 7 = 6,
// so 8 + 3 = 11.0.
double pesoCaixa(int k) { return 8 + (k % 7) * 0.5; }
}

// A quarter label is 'R', then its slaughter record id padded with zeros to 13 digits, then "11".
// For example, k = 8 gives "R0000000500008" + "11". Composite and box labels are 'T' or 'C'
// followed by k, which match the numero_caixa text plantaSql writes.
QString etiquetaDe(int k)
{
    switch (tipoDe(k)) {
    case Tipo::Quarto: return QStringLiteral("R%1").arg(idRegistro(k), 13, 10, QLatin1Char('0')) + QStringLiteral("11");
    case Tipo::Composta: return QStringLiteral("T%1").arg(k);
    default: return QStringLiteral("C%1").arg(k);
    }
}

namespace {
const char* const PlantaBase = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social, sif) values (1, 'Carga', '1234');
insert into korva.config_korva (utiliza_rendimento, versao_controle_estoque, gerar_estoque_abate) values (0, 1, 'X');
insert into korva_mat.tipo_movimentacao (codigo_tipo_movimentacao, especie_relacionada, descricao)
values (50, 'QUA', 'Entrada de quarteio');
insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) values (10, 1, 'Produção');
insert into korva_pcp.parametros (id_parametros, codigo_empresa, hora_inicio_dia, limite_peso_minimo, limite_peso_maximo,
                                  tipo_mov_quarteio_entrada)
values (1, 1, '00:00', 50, 20, 50);
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto, dias_validade,
                               tara_embalagem_individual, tara_embalagem_coletiva)
values (101, '10101', 'Picanha', 10, 30, null, null), (201, '20201', 'Traseiro Especial', 60, 10, 0.2, 0.5);
insert into korva_ven.embalagem (sequencial_produto, peso) values (201, 1.1);
insert into korva_pcp.regra_quarteio_automatico (sequencial_produto, ativo) values (201, 1);
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
                                      codigo_almoxarifado_producao)
values (1, 1, 'Desossa', 1, 'D', 10);
insert into korva_pcp.procedencia (id_procedencia, descricao) values (1, 'Abate');
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao)
values (11, 1, 'Em produção', current_date);
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_procedencia, codigo_empresa, situacao)
values (1101, 11, 1, 1, 'P'), (1102, 11, 1, 1, 'P'), (1103, 11, 1, 1, 'P');
)SQL";

// The label read: refused when a weighing already holds its box or its text.
const char* const JaPesada = R"(
select exists (select 1 from korva_pec.pesagem_desossa p
                where p.id_lote_entrada = cast(:CAIXA as bigint)
                   or p.etiqueta_rastreabilidade = cast(:ETIQUETA as varchar)))";

}

// Builds one confirmation request for label k on the given order. The fields shared by all kinds
// point at the rows planted by PlantaBase, and the switch then fills in the fields for the label's
// kind.
DadosConfirmacao dadosDe(int k, qint64 ordem)
{
    DadosConfirmacao d;
    d.idOrdemProducao = ordem;
    d.idTabelaPcp = 11;
    d.idLinhaProducao = 1;
    d.origemOrdem = QStringLiteral("P");
    d.dataProducao = QDate::currentDate();
    d.nomeTerminal = QStringLiteral("CARGA");
    d.usuarioConectado = QStringLiteral("carga");
    d.limitePesoMinimo = 50;
    d.limitePesoMaximo = 20;
    d.codigoProduto = QStringLiteral("10101");
    d.novaPesagem = true;
    d.qtdeRestanteProduto = 1e9;
    d.restantes = 1e9;
    d.etiqueta = etiquetaDe(k);
    // Quarters weigh 60 against a tare of 1.2 on product 20201 and carry their slaughter record.
    // Composites weigh 10 and point idLoteEntradaComposto at their T box. Plain boxes send their
    // box id and planted weight.
    switch (tipoDe(k)) {
    case Tipo::CaixaDuasPecas:
        d.gancheiraLigada = true;
        d.pecasGancheira = 2;
        // A box of two pieces also needs every plain box field, so after setting the hook to two
        // pieces it falls into the Caixa case.
        [[fallthrough]];
    case Tipo::Caixa:
        d.formaEntrada = Leitor;
        d.idLoteEntrada = idCaixa(k);
        d.pesoDigitado = pesoCaixa(k);
        break;
    case Tipo::Quarto:
        d.formaEntrada = LeitorBalanca;
        d.codigoProduto = QStringLiteral("20201");
        d.pesoGravar = 60;
        d.taraTotal = 1.2;
        d.leuEtiquetaRastreabilidade = true;
        d.idRegistroAbate = idRegistro(k);
        d.banda = 1;
        d.tipoPeca = 1;
        break;
    case Tipo::Composta:
        d.formaEntrada = LeitorBalanca;
        d.pesoGravar = 10;
        d.leuProdutoCompostoBalanca = true;
        d.produtoComposto = true;
        d.idLoteEntradaComposto = idCaixa(k);
        break;
    }
    return d;
}

namespace {
// Labels handed out to the stations: mostly the next fresh one; sometimes the one another
// station has just taken, so that two stations hold the same label at once.
class Distribuidor {
public:
    // m_total is the size of the label pool. executar passes stations × weighings per station.
    explicit Distribuidor(int total) : m_total(total) {}
    // With probability chanceDisputa percent, returns the label last stored in m_recente again
    // without drawing a new one. bounded(100) yields 0 to 99, so chanceDisputa 20 repeats on draws
    // 0 to 19. Otherwise it draws the next number and returns 0 once that passes m_total. Repeats
    // can still be returned after the fresh numbers run out.
    int proxima(QRandomGenerator& rng, int chanceDisputa)
    {
        const int recente = m_recente.load();
        if (recente > 0 && int(rng.bounded(100)) < chanceDisputa)
            return recente;
        // fetch_add returns the previous value, so the first label drawn is 1 and no two threads
        // draw the same fresh number. m_recente is stored separately, so under concurrency it may
        // hold an older label than the highest one drawn.
        const int k = m_proxima.fetch_add(1) + 1;
        if (k > m_total)
            return 0;
        m_recente.store(k);
        return k;
    }

private:
    const int m_total;
    std::atomic<int> m_proxima{0};
    std::atomic<int> m_recente{0};
};

// Runs one station on its own connection, with its own Confirmacao and prepared pre-check query.
// The seed is offset by index × 7919, so each station draws differently but the run repeats for a
// given semente. Outcomes are kept locally and merged into r only once, at the end.
void estacao(int indice, const Configuracao& c, const std::function<PGconn*()>& conecta, Distribuidor& etiquetas,
             std::atomic<int>& largada, std::mutex& guarda, Resultado& r)
{
    Database db(QStringLiteral("Estacao_%1").arg(indice));
    db.adoptHandle(conecta());
    Confirmacao confirmacao(db);
    Query leitura(&db);
    leitura.setSql(QString::fromUtf8(JaPesada));
    leitura.setPrepared(true);
    QRandomGenerator rng(c.semente + quint32(indice) * 7919u);
    QVector<Confirmada> minhas;
    int jaPesadas = 0;
    // Acts as a start barrier: each station decrements the counter and spins until every station
    // has, so the confirmations begin together and contend.
    --largada;
    while (largada.load() > 0)
        std::this_thread::yield();
    // Only confirmations attempted count toward the quota, refused ones included. Labels skipped
    // by the pre-check do not count.
    while (minhas.size() < c.pesagensPorEstacao) {
        const int k = etiquetas.proxima(rng, c.chanceDisputa);
        if (k == 0)
            break;
        leitura.setParam(QStringLiteral("CAIXA"), idCaixa(k));
        leitura.setParam(QStringLiteral("ETIQUETA"), etiquetaDe(k));
        leitura.open();
        // The label is skipped if a weighing already holds its box id or its label text. This
        // catches most repeats before Confirmacao sees them. Labels drawn at the same moment can
        // still pass the check on two stations at once.
        if (leitura.field(0).value().toBool()) {
            ++jaPesadas;
            continue;
        }
        // Stations are spread over orders 1101 to 1103 by index % 3, and conferir recomputes the
        // order the same way from o.estacao.
        DadosConfirmacao d = dadosDe(k, 1101 + indice % 3);
        d.nomeTerminal = QStringLiteral("EST%1").arg(indice);
        // The timer covers only confirmar, not the pre-check.
        QElapsedTimer t;
        t.start();
        const ResultadoConfirmacao res = confirmacao.confirmar(d);
        Confirmada o;
        o.milissegundos = double(t.nsecsElapsed()) / 1e6;
        o.estacao = indice;
        o.etiqueta = etiquetaDe(k);
        o.gravou = res.desfecho == D::Gravado;
        o.erro = res.desfecho == D::Erro;
        // The returned text is kept for refusals and errors alike, and conferir reports it.
        if (!o.gravou)
            o.recusa = res.texto;
        // The four vectors are filled in step, one entry per piece, and conferir reads them by the
        // same index j.
        for (const PecaGravada& p : res.pecas) {
            o.pesagens << p.idPesagem;
            o.numeros << p.numero;
            o.caixas << p.idLoteEntrada;
            o.pesos << p.peso;
        }
        minhas << o;
    }
    // The shared result is locked once per station, after all its work, so the merge adds no
    // contention during the run.
    const std::lock_guard<std::mutex> l(guarda);
    r.confirmacoes << minhas;
    r.lidasJaPesadas += jaPesadas;
}

// Rows of a query as text lines, columns joined by '|'.
QStringList linhas(PGconn* banco, const char* sql)
{
    // A failed query yields a single "query failed" line, which semLinhas then reports as a
    // failure. libpq returns NULL columns as empty text, so a NULL shows as nothing between two
    // bars.
    QStringList out;
    PGresult* res = PQexec(banco, sql);
    if (PQresultStatus(res) != PGRES_TUPLES_OK) {
        out << QStringLiteral("query failed: ") + QString::fromUtf8(PQresultErrorMessage(res));
        PQclear(res);
        return out;
    }
    for (int i = 0; i < PQntuples(res); ++i) {
        QStringList cols;
        for (int j = 0; j < PQnfields(res); ++j)
            cols << QString::fromUtf8(PQgetvalue(res, i, j));
        out << cols.join(u'|');
    }
    PQclear(res);
    return out;
}

// Any returned row breaks the promise. The message shows the first five rows joined by "; ".
void semLinhas(PGconn* banco, QStringList& falhas, const QString& promessa, const char* sql)
{
    const QStringList l = linhas(banco, sql);
    if (!l.isEmpty())
        falhas << promessa + QStringLiteral(": ") + l.mid(0, 5).join(QStringLiteral("; "));
}
}

// Appends generated rows for labels 1 to etiquetas. Every label not ending in 8 gets a lot row:
// 'T' boxes of weight 25 for composites, quantity 2 for two-piece boxes. Every label ending in 8
// gets a slaughter record. For example, etiquetas = 20 leaves out boxes 8 and 18 and plants
// records 500008 and 500018. The modulo sign is written as %% and turned into % after arg fills in
// the count.
QByteArray plantaSql(int etiquetas)
{
    QByteArray sql = PlantaBase;
    // boxes of one and two pieces, and the composite boxes, at ids 100000 + label number
    sql += QStringLiteral(
               "insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, "
               "tipo_movimento, especie_movimento, codigo_almoxarifado, id_linha_producao, cancelado) "
               "select 100000 + k, case when k %% 10 = 9 then 'T' else 'C' end || k, 101, "
               "case when k %% 10 = 9 then 25 else 8 + (k %% 7) * 0.5 end, case when k %% 10 = 7 then 2 else 1 end, "
               "50, 'ENT', 10, 1, 0 from generate_series(1, %1) k where k %% 10 <> 8;\n"
               "insert into korva_pec.registro_abate (id_registro_abate, codigo_empresa) "
               "select 500000 + k, 1 from generate_series(1, %1) k where k %% 10 = 8;\n")
               .arg(etiquetas)
               .replace(QStringLiteral("%%"), QStringLiteral("%"))
               .toUtf8();
    return sql;
}

// Counts the pieces written across all confirmations, which can be more than the number of
// confirmations.
int Resultado::pecas() const
{
    int n = 0;
    for (const Confirmada& c : confirmacoes)
        n += int(c.pesagens.size());
    return n;
}

// Gives the slowest single confirmation in milliseconds, or 0 when there were none.
double Resultado::maisLenta() const
{
    double m = 0;
    for (const Confirmada& c : confirmacoes)
        m = std::max(m, c.milissegundos);
    return m;
}

// Threads capture the Distribuidor, the barrier, the mutex and r by reference. They are all joined
// before r is read or returned. Disputes and skipped labels use up the pool, so stations may stop
// short of their quota.
Resultado executar(const Configuracao& c, const std::function<PGconn*()>& conecta)
{
    Resultado r;
    Distribuidor etiquetas(c.estacoes * c.pesagensPorEstacao);
    std::atomic<int> largada{c.estacoes};
    std::mutex guarda;
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> threads;
    for (int i = 0; i < c.estacoes; ++i)
        threads.emplace_back([&, i] { estacao(i, c, conecta, etiquetas, largada, guarda, r); });
    for (auto& th : threads)
        th.join();
    r.segundos = double(t.nsecsElapsed()) / 1e9;
    return r;
}

// Checks what the stations were told against each other and against the database. Every
// discrepancy becomes one failure line, so an empty list means the run held.
QStringList conferir(PGconn* banco, const Resultado& r)
{
    QStringList falhas;

    // what the stations were told
    const QSet<QString> recusasEsperadas{QStringLiteral("Etiqueta já lida na Desossa!"), QStringLiteral("Etiqueta já Lida!")};
    QHash<QString, int> gravadasPorEtiqueta;
    QHash<qint64, int> confirmacaoDaPesagem;
    for (int i = 0; i < r.confirmacoes.size(); ++i) {
        const Confirmada& c = r.confirmacoes[i];
        // An error is always a failure. A refusal passes only with one of the two expected
        // "already read" texts.
        if (c.erro)
            falhas << QStringLiteral("station %1 got an error for %2: %3").arg(c.estacao).arg(c.etiqueta, c.recusa);
        else if (!c.gravou && !recusasEsperadas.contains(c.recusa))
            falhas << QStringLiteral("station %1 refused %2 with %3").arg(c.estacao).arg(c.etiqueta, c.recusa);
        if (c.gravou)
            ++gravadasPorEtiqueta[c.etiqueta];
        // Maps each weighing id to its confirmation's index, so the box check can tell which
        // confirmation owns a weighing.
        for (qint64 id : c.pesagens)
            confirmacaoDaPesagem.insert(id, i);
    }
    for (auto it = gravadasPorEtiqueta.begin(); it != gravadasPorEtiqueta.end(); ++it)
        if (it.value() > 1)
            falhas << QStringLiteral("label %1 written by %2 confirmations").arg(it.key()).arg(it.value());

    // numbers: one per weighing of an order, 1 to n without gaps
    semLinhas(banco, falhas, QStringLiteral("numbers not 1..n"),
              "select id_ordem_producao, count(*), max(numero), min(numero) from korva_pec.pesagem_desossa "
              "group by 1 having count(*) <> max(numero) or min(numero) <> 1");
    falhas << conferirBanco(banco);

    // every piece the stations were told of is there once, as they were told; nothing else is
    QHash<qint64, QString> pecas;
    // Expected line: order|number|box|weight to three decimals. For example, order 1102, number 4,
    // box 100012 and weight 8.5 give "1102|4|100012|8.500".
    for (const Confirmada& c : r.confirmacoes)
        for (int j = 0; j < c.pesagens.size(); ++j)
            pecas.insert(c.pesagens[j], QStringLiteral("%1|%2|%3|%4")
                                            .arg(1101 + c.estacao % 3)
                                            .arg(c.numeros[j])
                                            .arg(c.caixas[j])
                                            .arg(c.pesos[j], 0, 'f', 3));
    QHash<qint64, QString> linhasBanco;
    // to_char with FM999990.000 formats the weight like arg(…, 'f', 3), so 8.5 reads "8.500" on
    // both sides.
    for (const QString& l : linhas(banco, "select id_pesagem_desossa, id_ordem_producao, numero, id_lote_entrada, "
                                          "to_char(peso, 'FM999990.000') from korva_pec.pesagem_desossa")) {
        const qsizetype bar = l.indexOf(u'|');
        linhasBanco.insert(l.left(bar).toLongLong(), l.mid(bar + 1));
    }
    for (auto it = pecas.begin(); it != pecas.end(); ++it) {
        // value() returns an empty string for a missing id, so a piece that is absent from the
        // database also fails the comparison.
        const QString noBanco = linhasBanco.value(it.key());
        QString esperado = it.value();
        // Box 0 means the piece holds no box, and the database returns that column as NULL, that
        // is empty. So "1101|3|0|60.000" is compared as "1101|3||60.000".
        if (esperado.section(u'|', 2, 2) == u"0")
            esperado = esperado.section(u'|', 0, 1) + QStringLiteral("||") + esperado.section(u'|', 3);
        if (noBanco != esperado)
            falhas << QStringLiteral("piece %1: told %2, database %3").arg(it.key()).arg(esperado, noBanco);
    }
    for (auto it = linhasBanco.begin(); it != linhasBanco.end(); ++it)
        if (!pecas.contains(it.key()))
            falhas << QStringLiteral("weighing %1 nobody was told of: %2").arg(it.key()).arg(it.value());

    // boxes: consumed by one confirmation only
    for (const QString& l : linhas(banco, "select id_lote_entrada, string_agg(id_pesagem_desossa::text, ',') "
                                          "from korva_pec.pesagem_desossa where id_lote_entrada is not null "
                                          "group by 1 having count(*) > 1")) {
        // A box weighed more than once fails only when its weighings belong to different
        // confirmations, so the two weighings of one two-piece box pass. Ids no station reported
        // map to -1, which counts as another owner.
        QSet<int> donas;
        for (const QString& id : l.section(u'|', 1).split(u','))
            donas.insert(confirmacaoDaPesagem.value(id.toLongLong(), -1));
        if (donas.size() > 1)
            falhas << QStringLiteral("box %1 consumed by %2 confirmations").arg(l.section(u'|', 0, 0)).arg(donas.size());
    }
    return falhas;
}

// Checks only what the database itself must hold, without the stations' reports.
QStringList conferirBanco(PGconn* banco)
{
    QStringList falhas;
    semLinhas(banco, falhas, QStringLiteral("duplicate NUMERO"),
              "select id_ordem_producao, numero, count(*) from korva_pec.pesagem_desossa "
              "group by 1, 2 having count(*) > 1 order by 1, 2");
    // A 'C' box must be cancelled exactly when some weighing references it.
    semLinhas(banco, falhas, QStringLiteral("box consumed without weighing, or weighed and still in stock"),
              "select l.id_lote_entrada, l.cancelado from korva_pcp.lote_entrada l "
              " where l.numero_caixa like 'C%' "
              "   and (coalesce(l.cancelado, 0) = 1) <> exists (select 1 from korva_pec.pesagem_desossa p "
              "                                               where p.id_lote_entrada = l.id_lote_entrada)");

    // carcass quarters: one live quartering each, its new box consumed by its one weighing, the
    // quarter marked read
    semLinhas(banco, falhas, QStringLiteral("quarter quartered twice"),
              "select id_registro_abate, banda, tipo_peca, count(*) from korva_pcp.quarteio "
              " where data_estorno is null group by 1, 2, 3 having count(*) > 1");
    // The left join keeps quarterings whose box row is missing; the null cancelado then coalesces
    // to 0 and the quartering is reported.
    semLinhas(banco, falhas, QStringLiteral("quartering without its consumed box and weighing"),
              "select q.id_quarteio from korva_pcp.quarteio q "
              "  left join korva_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada "
              " where q.data_estorno is null and (coalesce(l.cancelado, 0) <> 1 or l.origem is distinct from 'QA' "
              "    or (select count(*) from korva_pec.pesagem_desossa p where p.id_lote_entrada = q.id_lote_entrada) <> 1)");
    semLinhas(banco, falhas, QStringLiteral("weighing's ledger rows without the weighing"),
              "select c.id_conta_corrente_produto, c.id_pesagem_desossa from korva_ven.conta_corrente_produto c "
              " where c.id_pesagem_desossa is not null and not exists (select 1 from korva_pec.pesagem_desossa p "
              "                                                       where p.id_pesagem_desossa = c.id_pesagem_desossa)");
    // The quarter's a1 flag must be 1 exactly when a weighing references its slaughter record.
    semLinhas(banco, falhas, QStringLiteral("weighed quarter not marked read, or marked without weighing"),
              "select r.id_registro_abate from korva_pec.registro_abate r "
              " where (coalesce(r.a1, 0) = 1) <> exists (select 1 from korva_pec.pesagem_desossa p "
              "                                          where p.id_registro_abate = r.id_registro_abate)");

    // composite boxes: consumed once, with exactly one exit row of the box's weight in the ledger
    semLinhas(banco, falhas, QStringLiteral("composite box and ledger out of step"),
              "select l.id_lote_entrada, l.cancelado, count(c.*), sum(c.quantidade), l.peso "
              "  from korva_pcp.lote_entrada l "
              "  left join korva_ven.conta_corrente_produto c on c.id_lote_entrada = l.id_lote_entrada "
              " where l.numero_caixa like 'T%' "
              " group by l.id_lote_entrada, l.cancelado, l.peso "
              "having (coalesce(l.cancelado, 0) = 1 and (count(c.*) <> 1 or sum(c.quantidade) <> l.peso "
              "                                          or bool_or(c.operacao <> 'S'))) "
              "    or (coalesce(l.cancelado, 0) = 0 and count(c.*) <> 0)");
    // A consumed composite must have exactly one weighing whose label text equals its
    // numero_caixa, for example "T9".
    semLinhas(banco, falhas, QStringLiteral("composite box consumed without a weighing of its label"),
              "select l.numero_caixa from korva_pcp.lote_entrada l "
              " where l.numero_caixa like 'T%' and coalesce(l.cancelado, 0) = 1 "
              "   and (select count(*) from korva_pec.pesagem_desossa p "
              "         where p.etiqueta_rastreabilidade = l.numero_caixa) <> 1");
    return falhas;
}

} // namespace Carga
