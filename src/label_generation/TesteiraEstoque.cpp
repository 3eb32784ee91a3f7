// The label job's checks and stock writes, on the job's own connection. Each step that writes
// does so all or nothing (a savepoint inside the job's transaction, or a transaction of its
// own), and a failed check query never leaves the job's transaction unusable.
#include "label_generation/TesteiraEstoque.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Formatting.h"
#include "db/Query.h"
#include "db/TransactionScope.h"
#include "forms/Guard.h"
#include "label_generation/TEtiqueta.h"
#include "label_generation/TGeraEtiquetaTesteira.h"
#include "label_generation/TesteiraEstoqueRegras.h"
#include "label_generation/TesteiraEstoqueSql.h"

#include <QObject>
#include <optional>

using namespace TesteiraEstoqueRegras;

namespace {
// Translates in the QObject context, so the messages share that one translation context.
QString tr(const char* s) { return QObject::tr(s); }

// One unit of the step: a savepoint when the job already holds a transaction.
class Etapa {
public:
    // A job that already holds a transaction gets a named savepoint, so a failed step undoes only
    // its own writes. Otherwise the TransactionScope opens a transaction for this step alone.
    explicit Etapa(Database& db) : m_db(db)
    {
        if (db.inTransaction()) {
            db.execDirect("savepoint etapa_testeira");
            m_savepoint = true;
        } else {
            m_escopo.emplace(db);
        }
    }
    // Only the savepoint case is undone here. Rolling back and then releasing keeps the job's
    // transaction usable and leaves no savepoint open. The own-transaction case is left to
    // m_escopo's destructor.
    ~Etapa()
    {
        if (m_concluida || !m_savepoint)
            return;
        // This runs during stack unwinding from protegido, where a second exception would
        // terminate the program, so errors are swallowed.
        try {
            m_db.execDirect("rollback to savepoint etapa_testeira");
            m_db.execDirect("release savepoint etapa_testeira");
        } catch (...) {
            // the session is gone: the job's own error handling takes over
        }
    }
    // Releasing the savepoint keeps the step's writes inside the job's transaction, while commit
    // makes them final.
    void conclui()
    {
        if (m_savepoint)
            m_db.execDirect("release savepoint etapa_testeira");
        else
            m_escopo->commit();
        // This is set only after release or commit succeeds, so a failure there still lets the
        // destructor roll the savepoint back.
        m_concluida = true;
    }

private:
    Database& m_db;
    bool m_savepoint = false;
    bool m_concluida = false;
    // This is engaged only when no transaction was open at construction.
    std::optional<TransactionScope> m_escopo;
};

// Runs a read or a write whose failure the step handles itself; the error's text, or empty.
template <typename F>
QString protegido(Database& db, F&& f)
{
    // The Etapa is built inside the try, so a failure to open the savepoint is reported too. If f
    // throws, the Etapa's destructor undoes the step before the catch runs.
    try {
        Etapa etapa(db);
        f();
        etapa.conclui();
        return {};
    } catch (...) {
        // Success is signalled by an empty string, so an error that has no description becomes "?"
        // and is never taken for success.
        const QString erro = Guard::describe(std::current_exception());
        return erro.isEmpty() ? QStringLiteral("?") : erro;
    }
}

// Zero ids and unset dates are sent as NULL parameters. For example, sequencialProduto 0 is
// written as NULL and not as 0.
QVariant zeroNulo(double v) { return v == 0 ? QVariant() : QVariant(v); }
QVariant data(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// The trailing \r puts the step's error text on a line of its own.
const QString ProblemaTesteira = QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r");

// Query errors are ignored here: a failed query leaves the flag false, so it is rejected the same
// way as a missing row. The lot is checked only once the order has been found.
std::optional<ResultadoEtapa> checaOrdemELote(Database& db, const TEtiqueta& e)
{
    bool tabela = false, lote = false;
    protegido(db, [&] {
        Query q(&db);
        q.setSql(QString::fromUtf8(TesteiraEstoqueSql::TabelaPcp));
        q.setParam(QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp);
        q.open();
        tabela = !q.isEmpty();
    });
    if (!tabela)
        return recusa(tr("Ordem de Produção não informada!\rÉ necessário Informar!"), 24);
    protegido(db, [&] {
        Query q(&db);
        q.setSql(QString::fromUtf8(TesteiraEstoqueSql::ParametroLote));
        q.setParam(QStringLiteral("NUMERO_LOTE"), e.numeroLote);
        q.open();
        lote = !q.isEmpty();
    });
    if (!lote)
        return recusa(tr("Informe o Lote!"), 35);
    return std::nullopt;
}

// A failed item query rejects with its error text. An empty result leaves r unset and situacao
// empty, so the check passes.
std::optional<ResultadoEtapa> checaItemDaOrdem(Database& db, const TEtiqueta& e)
{
    std::optional<ResultadoEtapa> r;
    QString situacao;
    double produzir = 0, tolerancia = 0;
    const QString erro = protegido(db, [&] {
        Query q(&db);
        q.setSql(QString::fromUtf8(TesteiraEstoqueSql::ItemTabela));
        q.setParam(QStringLiteral("ID_ITEM_TABELA_PCP"), e.idItemTabelaPcp);
        q.setParam(QStringLiteral("CODIGO_PRODUTO"), e.codigoProduto);
        q.open();
        if (q.isEmpty())
            return;
        situacao = q.field(QStringLiteral("situacao")).asString();
        produzir = q.field(QStringLiteral("quantidade_produzir")).asFloat();
        tolerancia = q.field(QStringLiteral("tolerancia")).asFloat();
        // The item's state and its manual production are judged by checaItem while the row is
        // still open.
        r = checaItem(e, situacao, q.field(QStringLiteral("quantidade_produzida")).asFloat());
    });
    if (!erro.isEmpty())
        return recusa(erro, 12);
    if (r)
        return r;
    // Only generic orders with an open ("A") item are counted. The count includes this box: a box
    // for unit products, or its net weight otherwise. Failures in this block are ignored, and the
    // check still passes.
    if (e.OrdemProducaoGenerica && situacao == QLatin1String("A"))
        protegido(db, [&] { // an item that cannot be closed now is closed by a later box
            Query q(&db);
            q.setSql(QString::fromUtf8(TesteiraEstoqueSql::ProduzidoItem));
            q.setParam(QStringLiteral("ID_ITEM_TABELA_PCP"), e.idItemTabelaPcp);
            q.open();
            const double produzido = e.unidadeMedidaProduto == QLatin1String("U")
                ? q.field(QStringLiteral("caixas")).asFloat() + 1
                : q.field(QStringLiteral("peso")).asFloat() + e.pesoLiquido;
            if (concluiItemGenerico(produzir, tolerancia, produzido)) {
                Query u(&db);
                u.setSql(QString::fromUtf8(TesteiraEstoqueSql::ConcluiItem));
                u.setParam(QStringLiteral("ID_ITEM_TABELA_PCP"), e.idItemTabelaPcp);
                u.execSql();
            }
        });
    return std::nullopt;
}

// A failed query counts as a language that is not registered.
std::optional<ResultadoEtapa> checaIdioma(Database& db, const TEtiqueta& e)
{
    if (!e.validaIdiomaProduto)
        return std::nullopt;
    bool achou = false;
    protegido(db, [&] {
        Query q(&db);
        q.setSql(QString::fromUtf8(TesteiraEstoqueSql::IdiomaProduto));
        q.setParam(QStringLiteral("CODIGO_PRODUTO"), e.codigoProduto);
        q.setParam(QStringLiteral("ID_IDIOMA"), e.idIdioma);
        q.open();
        achou = !q.isEmpty();
    });
    if (!achou)
        return recusa(tr("Idioma não cadastrado para o produto selecionado!"), 20);
    return std::nullopt;
}

// This applies only to yield-tracked lines of origin "D".
std::optional<ResultadoEtapa> checaRendimento(Database& db, const TEtiqueta& e)
{
    if (!e.utilizaRendimento || e.origemProcessoLinha != QLatin1String("D"))
        return std::nullopt;
    // Reprocessing ("RE") skips the order-state check. A failing state query also skips it instead
    // of rejecting.
    if (e.operacaoProcessoTela != QLatin1String("RE")) {
        QString situacao;
        const QString erro = protegido(db, [&] {
            Query q(&db);
            q.setSql(QString::fromUtf8(TesteiraEstoqueSql::SituacaoTabela));
            q.setParam(QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp);
            q.open();
            situacao = q.field(0).asString();
        });
        if (erro.isEmpty() && situacao != QLatin1String("Iniciada"))
            return recusa(tr("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25);
    }
    // Production boxes need the product's yield parameter, and a failed query counts as a missing
    // one.
    if (e.producao == 1) {
        bool familia = false;
        protegido(db, [&] {
            Query q(&db);
            q.setSql(QString::fromUtf8(TesteiraEstoqueSql::FamiliaMateriaPrima));
            q.setParam(QStringLiteral("CODIGO_PRODUTO"), e.codigoProduto);
            q.open();
            familia = !q.isEmpty();
        });
        if (!familia)
            return recusa(tr("Rendimento ativado!!!\rProduto ") + e.codigoProduto
                              + tr(" não possui \"parâmetro de rendimento\" cadastrado.") + QStringLiteral("\r")
                              + tr("Processo abortado!"),
                          25);
    }
    return std::nullopt;
}
}

// Origin "T" checks only the factory code. Other origins run the order checks unless checaOrdem
// excludes them, and they stop at the first rejection. The validity and yield checks run for every
// origin once the earlier checks have passed.
ResultadoEtapa ValidarTesteira(Database& db, TEtiqueta& e)
{
    std::optional<ResultadoEtapa> r;
    if (e.origemProcessoLinha == QLatin1String("T")) {
        r = checaCodigoFabrica(e);
    } else if (checaOrdem(e)) {
        r = checaOrdemELote(db, e);
        if (!r)
            r = checaValores(e);
        if (!r)
            r = checaItemDaOrdem(db, e);
        if (!r)
            r = checaIdioma(db, e);
        if (!r)
            r = checaFaixaPeso(e);
    }
    if (r)
        return *r;
    // The local clock is the fallback when the server-time query fails, because the failure leaves
    // agora unchanged.
    QDateTime agora = QDateTime::currentDateTime();
    protegido(db, [&] {
        Query q(&db);
        q.setSql(QString::fromUtf8(TesteiraEstoqueSql::Agora));
        q.open();
        agora = q.field(0).asDateTime();
    });
    // Validity is judged against the server's clock, so terminals whose clocks differ still agree.
    r = checaValidade(e, agora);
    if (!r)
        r = checaRendimento(db, e);
    return r ? *r : ResultadoEtapa{};
}

namespace {
// This has no Etapa of its own: GerarLoteEntrada wraps it, so a failure here undoes the whole box.
void insereLote(Database& db, TEtiqueta& e, qint64 id)
{
    Query q(&db);
    q.setSql(QString::fromUtf8(TesteiraEstoqueSql::InsereLote));
    q.setParam(QStringLiteral("ID"), id);
    q.setParam(QStringLiteral("NUMERO_CAIXA"), e.numeroCaixa);
    q.setParam(QStringLiteral("DATA_PRODUCAO"), data(e.dataProducao));
    q.setParam(QStringLiteral("DATA_VALIDADE"), data(e.dataValidade));
    q.setParam(QStringLiteral("DATA_IMPRESSA"), data(e.dataImpressa));
    q.setParam(QStringLiteral("SEQUENCIAL_PRODUTO"), zeroNulo(e.sequencialProduto));
    q.setParam(QStringLiteral("PESO"), e.pesoLiquido);
    q.setParam(QStringLiteral("TIPO_MOVIMENTO"), zeroNulo(e.tipoMovimento));
    q.setParam(QStringLiteral("ESPECIE_MOVIMENTO"), e.especieMovimento);
    q.setParam(QStringLiteral("ID_PARAMETRO_LOTE"), zeroNulo(e.idParametroLote));
    q.setParam(QStringLiteral("QUANTIDADE"), e.qtdPC);
    q.setParam(QStringLiteral("TIPO_EMBALAGEM"), e.tipoEmbalagem);
    q.setParam(QStringLiteral("TARA"), e.tara);
    q.setParam(QStringLiteral("REIMPRESSAO"), e.reimpressao);
    q.setParam(QStringLiteral("PRODUCAO"), e.producao);
    q.setParam(QStringLiteral("REPROCESSAMENTO"), e.reprocessamento);
    q.setParam(QStringLiteral("TARA_EMBALAGEM"), e.taraEmbalagem);
    q.setParam(QStringLiteral("TARA_CAIXA"), e.taraCaixa);
    q.setParam(QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp);
    q.setParam(QStringLiteral("ID_IDIOMA"), e.idIdioma);
    q.setParam(QStringLiteral("ID_ITEM_TABELA_PCP"), e.idItemTabelaPcp);
    q.setParam(QStringLiteral("DATA_ABATE"), e.dataAbate);
    q.setParam(QStringLiteral("ID_LOTE_ANTERIOR"), e.idLoteAnteriorRep);
    q.setParam(QStringLiteral("DATA_CONGELAMENTO"), e.dataCongelamento);
    q.setParam(QStringLiteral("SEXO"), e.sexo);
    q.setParam(QStringLiteral("CODIGO_SIF"), e.codigoSif);
    q.setParam(QStringLiteral("ID_LOCAL_PRODUCAO"), e.idLocalProducao);
    q.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), zeroNulo(e.idLinhaProducao));
    q.setParam(QStringLiteral("ID_ORDEM_VENDA"), e.idOrdemVenda);
    q.setParam(QStringLiteral("ID_PALLET"), e.idPallet);
    q.setParam(QStringLiteral("NOME_TERMINAL"), e.nomeTerminal);
    q.setParam(QStringLiteral("PESO_PADRAO_REAL"), e.pesoPadraoReal);
    q.setParam(QStringLiteral("ID_PROCESSO"), zeroNulo(e.idProcesso));
    q.setParam(QStringLiteral("AGRUPARPROCESSO"), e.agruparProcesso);
    q.setParam(QStringLiteral("UTILIZA_PROCESSO_PRODUCAO"), e.utilizaProcessoProducao ? 1 : 0);
    // The quantity of rods goes as a rounded integer; for example, 2.6 is written as 3.
    q.setParam(QStringLiteral("QTDE_VARA"), qRound(e.qtdeVara));
    q.setParam(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL"), zeroNulo(e.idRecipienteIndustrial));
    q.setParam(QStringLiteral("TARA_TOTAL_VARA"), e.taraTotalVara);
    q.setParam(QStringLiteral("PESO_RECIPIENTE"), e.pesoRecipiente);
    q.setParam(QStringLiteral("ID_RECEPCAO_ORIGEM"), e.idRecepcaoOrigem);
    q.setParam(QStringLiteral("ID_RASTREIO_ORIGEM"), e.idRastreioOrigem);
    q.execSql();
}

// If the earlier lot is not found, nothing is written. Otherwise the lot is marked, and its own
// fields feed the current-account query.
void reprocessaAnterior(Database& db, const TEtiqueta& e)
{
    Query a(&db);
    a.setSql(QString::fromUtf8(TesteiraEstoqueSql::LoteAnterior));
    a.setParam(QStringLiteral("ID"), e.idLoteAnteriorRep);
    a.open();
    if (a.isEmpty())
        return;
    Query m(&db);
    m.setSql(QString::fromUtf8(TesteiraEstoqueSql::MarcaLoteAnterior));
    m.setParam(QStringLiteral("ID"), e.idLoteAnteriorRep);
    m.execSql();
    Query c(&db);
    c.setSql(QString::fromUtf8(TesteiraEstoqueSql::ContaCorrenteLote));
    for (const char* campo : {"ID", "SEQUENCIAL_PRODUTO", "CODIGO_ALMOXARIFADO", "NUMERO_CAIXA", "DATA_PRODUCAO", "PESO",
                              "TIPO_MOVIMENTO", "ESPECIE_MOVIMENTO"}) {
        const QString nome = QString::fromLatin1(campo);
        // Every parameter takes the column of the same name, except ID, which reads
        // id_lote_entrada.
        c.setParam(nome, a.field(nome == QLatin1String("ID") ? QStringLiteral("id_lote_entrada") : nome).value());
    }
    c.open();
}

// Builds the reading, the piece count formatted with the mask "00", and the weight in grams. For
// example, 1.25 kg becomes 1250 before the trailing 'g'.
QString stringPlc(const TEtiqueta& e)
{
    return e.PreEtiquetasLeitura + u'%' + FormatFloat(QStringLiteral("00"), e.PreEtiquetaQtdePecas, u'.', u',') + u'%'
        + QString::number(e.pesoLiquido * 1000, 'g', 15) + u'g';
}
}

// The box row, the reprocessing, the automatic production and the internal-label link share one
// Etapa. Any failure undoes them all and leaves idLoteEntradaGerado null.
ResultadoEtapa GerarLoteEntrada(Database& db, TEtiqueta& e)
{
    // A failed box must not leave the previous label's box as the one the undo deletes.
    e.idLoteEntradaGerado = QVariant();
    const QString erro = protegido(db, [&] {
        Query n(&db);
        n.setSql(QString::fromUtf8(TesteiraEstoqueSql::NovoLote));
        // The new box's id comes from the server, and every write below uses it.
        n.open();
        const qint64 id = n.field(0).asInteger();
        insereLote(db, e, id);
        if (e.reprocessamento == 1)
            reprocessaAnterior(db, e);
        if (e.geraProducaoAutomatica) {
            Query p(&db);
            p.setSql(QString::fromUtf8(TesteiraEstoqueSql::InsereProducaoAutomatica));
            p.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), zeroNulo(e.idLinhaProducao));
            p.setParam(QStringLiteral("ID_PRE_ETIQUETA"), zeroNulo(e.PreEtiquetaID));
            p.setParam(QStringLiteral("ID_LOTE_ENTRADA"), id);
            p.setParam(QStringLiteral("DATA_PRODUCAO"), data(e.dataProducao));
            p.setParam(QStringLiteral("STRING_PLC"), stringPlc(e));
            p.setParam(QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp);
            p.execSql();
        }
        if (e.atualizarQuantidadeEtiquetasInternasImpressas && e.Q_EtiquetaInterna) {
            // Q_EtiquetaInterna reads the caller's dataset, so it is read on the UI thread.
            const QVariant interna = LeNaTela([&] { return e.Q_EtiquetaInterna(QStringLiteral("ID")); });
            Query u(&db);
            u.setSql(QString::fromUtf8(TesteiraEstoqueSql::LigaEtiquetaInterna));
            u.setParam(QStringLiteral("ID_LOTE_ENTRADA"), id);
            u.setParam(QStringLiteral("ID_ETIQUETA_INTERNA"), interna);
            u.execSql();
        }
        e.idLoteEntradaGerado = id; // only once everything of the box is written
    });
    if (erro.isEmpty())
        return {};
    return recusa(ProblemaTesteira + erro, 12);
}

// This needs idLoteEntradaGerado, so it runs after GerarLoteEntrada. All entries share one Etapa,
// so one failure undoes every entry.
ResultadoEtapa AtualizarLoteAbate(Database& db, TEtiqueta& e)
{
    const QList<TLoteAbate> lista = e.listaLoteAbate;
    // The list is copied and cleared before the writes, so a later call on the same record never
    // applies it twice.
    e.listaLoteAbate.clear(); // used once, whatever the outcome
    const QString erro = protegido(db, [&] {
        for (const TLoteAbate& l : lista) {
            Query s(&db);
            s.setSql(QString::fromUtf8(TesteiraEstoqueSql::SomaLoteAbate));
            s.setParam(QStringLiteral("ID_LOTE_ENTRADA"), e.idLoteEntradaGerado);
            s.setParam(QStringLiteral("ID_LOTE_ABATE"), l.idLoteAbate);
            s.setParam(QStringLiteral("QUANTIDADE_PECA"), l.quantidadePeca);
            s.execSql();
            // An existing row for this slaughter lot already received the pieces. Only when no row
            // was updated is a new one inserted.
            if (s.rowsAffected() > 0)
                continue;
            Query i(&db);
            i.setSql(QString::fromUtf8(TesteiraEstoqueSql::InsereLoteAbate));
            i.setParam(QStringLiteral("ID_LOTE_ENTRADA"), e.idLoteEntradaGerado);
            i.setParam(QStringLiteral("ID_LOTE_ABATE"), l.idLoteAbate);
            i.setParam(QStringLiteral("QUANTIDADE_PECA"), l.quantidadePeca);
            i.execSql();
        }
    });
    if (erro.isEmpty())
        return {};
    return recusa(ProblemaTesteira + erro, 12);
}

// No operator message: a failure gives the reason the label's writes are undone with.
ResultadoEtapa AtualizarPrateleira(Database& db, TEtiqueta& e)
{
    // A failure returns ok false with size 0 and no error sound.
    const QString erro = protegido(db, [&] {
        Query q(&db);
        q.setSql(QString::fromUtf8(TesteiraEstoqueSql::Prateleira));
        q.setParam(QStringLiteral("TIPO_PRATELEIRA"), e.tipoPrateleira);
        q.setParam(QStringLiteral("SEQUENCIAL_PRODUTO"), zeroNulo(e.sequencialProduto));
        q.setParam(QStringLiteral("NUMERO_CAIXA"), e.numeroCaixa);
        q.open();
    });
    if (erro.isEmpty())
        return {};
    return ResultadoEtapa{false, erro, 0, false};
}
