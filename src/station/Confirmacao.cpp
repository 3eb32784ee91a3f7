// The weighing confirmation's core: checks in their fixed order, limits, pieces, one
// transaction over the pieces' writes.
#include "station/Confirmacao.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/TransactionScope.h"
#include "station/ConfirmacaoRegras.h"
#include "station/ConfirmacaoSql.h"
#include "station/PesagemPendente.h"

#include <QVariant>
#include <optional>

using namespace ConfirmacaoRegras;
using Resultado = ResultadoConfirmacao;

namespace {
// Shown after writing aborts on an exception, unless the commit's outcome is uncertain.
const QString ProblemasConfirmar = QStringLiteral("Problemas ao confirmar processo. Processo cancelado!");

// A refusal that abandons the whole confirmation like an error.
struct Abandono {
    QString texto;
    int fonte;
};

// Ids of zero or less become a null QVariant, so the SQL receives NULL. For example, 0 gives NULL
// and 57 gives 57.
QVariant idOuNulo(qint64 v)
{
    return v > 0 ? QVariant(v) : QVariant();
}

// Fills in a refusal. Callers pass som false where no error sound should play.
void recusa(Resultado& r, Resultado::Apresentacao a, const QString& texto, int fonte, bool som = true)
{
    r.desfecho = Resultado::Desfecho::Recusado;
    r.apresentacao = a;
    r.texto = texto;
    r.fonte = fonte;
    r.somErro = som;
}

// A connected check wins. Without one the default runs, and a null default accepts. For example,
// validarProdutoFamilia with nothing connected returns true.
bool aceita(const std::function<bool(const DadosConfirmacao&)>& f, bool (*padrao)(const DadosConfirmacao&),
            const DadosConfirmacao& d)
{
    return f ? f(d) : (padrao ? padrao(d) : true);
}
}

// Label validation and destination markets connect their own checks; until then these accept.
bool validarProdutoRecepcaoPendente(const DadosConfirmacao&) { return true; }
bool validarDataAbatePendente(const DadosConfirmacao&) { return true; }

// Per-confirmation values: what the context query read, the per-piece weights in grams, and the
// weighing id reserved for the first piece.
struct Confirmacao::Contexto {
    QString situacaoTabela;
    qint64 sequencialProduto = 0;
    QString descricaoProduto;
    double pesoBruto = 0;
    int pecas = 1;
    QVector<qint64> pesos; // grams
    qint64 idReservado = 0;
};

// The four queries are prepared once here and reused by every confirmation, with only their
// parameters changing.
Confirmacao::Confirmacao(Database& db)
    : m_db(db)
    , m_contexto(std::make_unique<Query>(&db))
    , m_lote(std::make_unique<Query>(&db))
    , m_reserva(std::make_unique<Query>(&db))
    , m_peca(std::make_unique<Query>(&db))
{
    m_contexto->setSql(QString::fromUtf8(ConfirmacaoSql::Contexto));
    m_lote->setSql(QString::fromUtf8(ConfirmacaoSql::Lote));
    m_reserva->setSql(QString::fromUtf8(ConfirmacaoSql::ReservaIdPesagem));
    m_peca->setSql(QString::fromUtf8(ConfirmacaoSql::GravaPeca));
    for (Query* q : {m_contexto.get(), m_lote.get(), m_reserva.get(), m_peca.get()})
        q->setPrepared(true);
}

Confirmacao::~Confirmacao() = default;

// Reads the order's next carcass number; used when nothing is written.
int Confirmacao::numeroCarcaca(qint64 idOrdemProducao)
{
    Query q(&m_db);
    q.setSql(QString::fromUtf8(ConfirmacaoSql::NumeroPesagem));
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao);
    q.open();
    return int(q.field(QStringLiteral("numero")).asInteger());
}

void Confirmacao::marcarOrdemEmProducao(qint64 idOrdemProducao)
{
    Query q(&m_db);
    q.setSql(QString::fromUtf8(ConfirmacaoSql::AtualizaOrdemProducao));
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao);
    q.execSql();
}

// Writing happens only when every check before it passes. r carries the outcome either way.
ResultadoConfirmacao Confirmacao::confirmar(DadosConfirmacao& d)
{
    Resultado r;
    Contexto c;
    if (!verificarAntesDaGravacao(d, c, r))
        return r;
    gravar(d, c, r);
    return r;
}

// The checks run in a fixed order, and the first that fails decides the result. Checks that show
// their own message refuse with no presentation. Tendal and grouped pallets leave with their own
// outcomes before anything is reserved.
bool Confirmacao::verificarAntesDaGravacao(DadosConfirmacao& d, Contexto& c, Resultado& r)
{
    using A = Resultado::Apresentacao;
    const bool modoEtiqueta = d.formaEntrada == Leitor || d.formaEntrada == LeitorBalanca;

    if (!aceita(verificacoes.validarProdutoRecepcao, validarProdutoRecepcaoPendente, d)) {
        recusa(r, A::Nenhuma, {}, 0, false);
        return false;
    }
    if (!aceita(verificacoes.validarProdutoFamilia, nullptr, d)) {
        recusa(r, A::Nenhuma, {}, 0, false);
        return false;
    }

    // The context query runs before the checks that need the table's status and the product's
    // gross weight.
    m_contexto->setParam(QStringLiteral("ID_TABELA_PCP"), idOuNulo(d.idTabelaPcp));
    m_contexto->setParam(QStringLiteral("CODIGO_PRODUTO"), d.codigoProduto.trimmed());
    m_contexto->open();
    c.situacaoTabela = m_contexto->field(QStringLiteral("situacao_tabela")).asString();
    c.sequencialProduto = m_contexto->field(QStringLiteral("sequencial_produto")).asInteger();
    c.descricaoProduto = m_contexto->field(QStringLiteral("descricao")).asString();
    c.pesoBruto = m_contexto->field(QStringLiteral("peso_bruto")).asFloat();

    if (c.situacaoTabela == u"C") {
        recusa(r, A::Grande, QStringLiteral("Operação não Permitida! Ordem de Produção já conclúida! "), 27);
        return false;
    }
    if ((d.etiquetaPodeFocar || !d.leitorTeclado) && d.etiqueta.trimmed().isEmpty() && d.painelEtiquetaVisivel) {
        recusa(r, A::Grande,
               QStringLiteral("Operação não Permitida! Realize a leitura da etiqueta antes de realizar a pesagem! "), 27);
        return false;
    }
    if (d.vLendoPalletTendal) {
        r.desfecho = Resultado::Desfecho::PalletTendal;
        return false;
    }
    if (d.formaEntrada == LeitorBalanca && !d.leuEtiquetaRastreabilidade && !d.leuProdutoCompostoBalanca
        && !d.vLendoPalletAgrupadoPorLote && d.utilizaQuebraFrioDesossa == 0) {
        recusa(r, A::Grande,
               QStringLiteral("É necessário informar o codigo de barras de rastreabilidade para a forma entrada Leitor/Balança!"),
               27);
        return false;
    }
    if (d.leuProdutoCompostoBalanca && d.formaEntrada != LeitorBalanca) {
        recusa(r, A::Grande,
               QStringLiteral("É necessário informar a forma entrada Leitor/Balança para ler uma etiqueta de terceiro com "
                              "produto composto!"),
               27);
        return false;
    }
    if (d.codigoProduto.trimmed().isEmpty()) {
        recusa(r, A::Grande, QStringLiteral("É necessário informar o produto!"), 27);
        return false;
    }
    if (!d.confirmaHabilitado) {
        recusa(r, A::Nenhuma, {}, 0, false);
        return false;
    }
    // A negative entry form means none was chosen.
    if (d.formaEntrada < 0) {
        recusa(r, A::Grande, QStringLiteral("Informe a \"Forma de Entrada\" para continuar !"), 20);
        return false;
    }
    // the check shows its own message and plays its own sound
    if (modoEtiqueta && verificacoes.validarExigenciasDestino && !verificacoes.validarExigenciasDestino(d)) {
        recusa(r, A::Nenhuma, {}, 0, false);
        return false;
    }
    if (modoEtiqueta && !aceita(verificacoes.validarDataAbate, validarDataAbatePendente, d)) {
        recusa(r, A::Nenhuma, {}, 0);
        return false;
    }

    const double W = pesoRegistrar(d.formaEntrada, d.pesagemManual, d.pesoGravar, d.pesoDigitado);
    c.pecas = numeroPecas(d.gancheiraLigada, d.pecasGancheira, d.formaEntrada, d.quantidadeVisivel, d.quantidade);

    // Industrial ("I") orders are limited by restantes, others by qtdeRestanteProduto against the
    // piece count. The limit applies only when exigeProdutoMateriaPrimaOp is 1 or
    // versaoControleEstoque is 2. For example, 2 pieces with 1 remaining on a non-industrial order
    // under version 2 is refused.
    const bool industrial = d.origemOrdem == u"I";
    if (((d.qtdeRestanteProduto < c.pecas && !industrial) || (d.restantes <= 0 && industrial))
        && (d.exigeProdutoMateriaPrimaOp == 1 || d.versaoControleEstoque == 2)) {
        recusa(r, A::Grande, QStringLiteral("Operação não Permitida! Quantidade de peças esgotada! "), 27, false);
        return false;
    }
    if (d.vLendoPalletAgrupadoPorLote) {
        r.desfecho = Resultado::Desfecho::PalletAgrupado;
        return false;
    }

    // The gram total is split into pieces. w is the first piece in kilograms and is used by the
    // lot logs and the limit check.
    c.pesos = dividirPecas(paraGramas(W), c.pecas);
    const double w = paraQuilos(c.pesos.first());

    // The lot check runs only with yield control on and an origin other than "T".
    if (d.utilizaRendimento == 1 && d.origemOrdem != u"T") {
        if (d.lote.trimmed().isEmpty()) {
            recusa(r, A::FormMensagens, QStringLiteral("É necessário informar o Lote!!!"), 20);
            r.fecharPesagem = r.focarLote = true;
            r.mensagemLog = mensagemLog(0, d.numeroCarcaca, w, false);
            return false;
        }
        m_lote->setParam(QStringLiteral("CODIGO_EMPRESA"), d.codigoEmpresa);
        m_lote->setParam(QStringLiteral("ID_ESPECIE"), d.idEspecie);
        m_lote->setParam(QStringLiteral("ID_PARAMETRO_LOTE"), d.idParametroLote);
        m_lote->setParam(QStringLiteral("USUARIO"), d.usuarioConectado);
        m_lote->setParam(QStringLiteral("ID_FAMILIA"), d.idFamilia);
        m_lote->open();
        if (m_lote->isEmpty()) {
            recusa(r, A::FormMensagens,
                   QStringLiteral("Lote Inexistente ou não permitido para o usuário ou Espécie de Gado. Checar Cadastro "
                                  "de Lote!!!"),
                   12);
            r.fecharPesagem = r.focarLote = true;
            r.mensagemLog = mensagemLog(0, d.numeroCarcaca, w, false);
            return false;
        }
    }

    // A weighing id left by an uncertain commit is reused, so the server can see it was already
    // written. Otherwise a new id is reserved. Reserving before the limit check lets the
    // out-of-range log carry the id.
    if (m_pendente > 0) {
        c.idReservado = m_pendente;
    } else {
        m_reserva->open();
        c.idReservado = m_reserva->field(QStringLiteral("id")).asInteger();
    }
    // A non-empty text from verificarLimite means the first piece is outside the product's limits.
    if (!dispensaLimite(d.formaEntrada, d.gancheiraLigada, d.pecasGancheira)) {
        const QString fora = verificarLimite(w, limitesPeso(c.pesoBruto, d.limitePesoMinimo, d.limitePesoMaximo));
        if (!fora.isEmpty()) {
            recusa(r, A::FormMensagens, fora, 16);
            r.fecharPesagem = true;
            r.mensagemLog = mensagemLog(c.idReservado, d.numeroCarcaca, w, true);
            return false;
        }
    }

    // Nothing is written when the reading is neither new nor manual, or when the first piece
    // weighs zero or less. The carcass number is refreshed instead.
    if ((!d.novaPesagem && !d.pesagemManual) || c.pesos.first() <= 0) {
        d.numeroCarcaca = numeroCarcaca(d.idOrdemProducao);
        r.desfecho = Resultado::Desfecho::SemGravacao;
        return false;
    }
    return true;
}

// Uses its own transaction unless a rack or pallet is being read. novaPesagem is cleared before
// any write, so confirming the same reading again ends in SemGravacao unless weighing is manual.
void Confirmacao::gravar(DadosConfirmacao& d, const Contexto& c, Resultado& r)
{
    using A = Resultado::Apresentacao;
    const bool transacaoPropria = !(d.lendoGancheira || d.lendoPallet);
    // While the label side reads a rack or a pallet the confirmation works inside its transaction.
    std::optional<TransactionScope> transacao;
    if (transacaoPropria)
        transacao.emplace(m_db);
    d.novaPesagem = false;
    bool commitEnviado = false;
    try {
        bool recusada = false;
        // Stops at the first refused piece. Only the first piece carries the reserved id; the rest
        // pass NULL.
        for (int i = 0; i < c.pecas && !recusada; ++i)
            recusada = !gravarPeca(d, c, i, c.pesos[i], i == 0 ? QVariant(c.idReservado) : QVariant(), r);
        if (!recusada) {
            r.desfecho = Resultado::Desfecho::Gravado;
            // Labels are printed only when every piece was written and a printer callback is set.
            if (imprimirEtiquetas)
                imprimirEtiquetas(d, r.pecas);
        }
        // commitEnviado is true unless the connection was already lost before COMMIT. The commit
        // also runs after a refusal, so pieces written before the refused one are kept.
        if (transacao) {
            commitEnviado = !m_db.connectionLost();
            transacao->commit();
        }
        // The pending id is dropped only under an own transaction whose pieces were written or
        // found already written.
        if (transacao && (r.gravou() || r.desfecho == Resultado::Desfecho::JaGravado))
            m_pendente = 0;
    } catch (const Abandono& a) {
        try {
            if (transacao)
                transacao->rollback();
        } catch (...) {
        }
        r.pecas.clear();
        r.desfecho = Resultado::Desfecho::Erro;
        r.apresentacao = A::Grande;
        r.texto = a.texto;
        r.fonte = a.fonte;
        r.somErro = true;
    } catch (const std::exception& e) {
        try {
            if (transacao)
                transacao->rollback();
        } catch (...) {
        }
        const DbError* db = dynamic_cast<const DbError*>(&e);
        const ModuleError* mod = dynamic_cast<const ModuleError*>(&e);
        const QString msg = db ? db->message() : mod ? mod->message() : QString::fromLocal8Bit(e.what());
        // The session went while the server had the COMMIT: the weighing may be written. Its
        // id is kept for the next confirmation, which the server then writes at most once.
        const bool incerto = commitEnviado && db && db->kind() == DbError::Kind::ConnectionLost;
        if (incerto)
            m_pendente = c.idReservado;
        r.pecas.clear();
        r.desfecho = Resultado::Desfecho::Erro;
        r.apresentacao = A::CaixaErro;
        r.texto = msg + u'\n' + (incerto ? PesagemPendente::textoCommitSemResposta() : ProblemasConfirmar);
        r.somErro = true;
    }
}

// Rack labels supply per-piece values only for Leitor/Balança with more than one piece and at
// least that many labels. For example, 3 pieces with 3 labels use label i; 3 pieces with 2 labels
// use d for all. The result column decides: OK appends the piece, JA_GRAVADA reports the earlier
// write, LOTE_ESPECIE abandons everything, and any other value refuses.
bool Confirmacao::gravarPeca(DadosConfirmacao& d, const Contexto& c, int i, qint64 pesoGramas, QVariant idReservado,
                             Resultado& r)
{
    const bool etiquetasGancheira =
        d.formaEntrada == LeitorBalanca && c.pecas > 1 && d.etiquetasGancheira.size() >= c.pecas;
    const EtiquetaGancheira* e = etiquetasGancheira ? &d.etiquetasGancheira[i] : nullptr;
    const bool modoEtiqueta = d.formaEntrada == Leitor || d.formaEntrada == LeitorBalanca;

    Query& q = *m_peca;
    auto p = [&q](const char* nome, const QVariant& v) { q.setParam(QString::fromLatin1(nome), v); };
    p("ID_PESAGEM_DESOSSA", idReservado);
    p("ID_ORDEM_PRODUCAO", e ? e->idOrdemProducao : d.idOrdemProducao);
    p("PESO", paraQuilos(pesoGramas));
    p("FORMA_ENTRADA", d.formaEntrada);
    if (e) {
        p("ID_QUALIDADE_CARCACA", idOuNulo(e->idQualidade));
        p("ID_TIPIFICACAO_GADO", idOuNulo(e->idTipificacao));
        p("ID_ESPECIE_GADO", d.painelEspecieVisivel ? idOuNulo(e->idEspecie) : QVariant());
    } else {
        p("ID_QUALIDADE_CARCACA", d.painelEspecieVisivel ? idOuNulo(d.idQualidade) : QVariant());
        p("ID_TIPIFICACAO_GADO", d.painelEspecieVisivel ? idOuNulo(d.idTipificacao) : QVariant());
        p("ID_ESPECIE_GADO", d.painelEspecieVisivel ? idOuNulo(d.idEspecie) : QVariant());
    }
    p("USUARIO", d.usuarioConectado);
    p("SEQUENCIAL_PRODUTO", e ? idOuNulo(e->sequencialProduto) : idOuNulo(c.sequencialProduto));
    p("CONTROLE_RENDIMENTO", d.utilizaRendimento == 1 ? 1 : 0);
    p("ID_PARAMETRO_LOTE", idOuNulo(d.idParametroLote));
    p("HORA_INICIO_DIA", d.horaInicioDia.isEmpty() ? QVariant() : QVariant(d.horaInicioDia));
    p("ID_LOCAL_PRODUCAO", idOuNulo(d.idLocalProducao));
    // A label's entry lot is used only when it is non-zero; otherwise d's lot is used.
    p("ID_LOTE_ENTRADA", e && e->idLoteEntrada ? e->idLoteEntrada : d.idLoteEntrada);
    p("ID_ENDERECO_ALMOXARIFADO", idOuNulo(enderecoRegistro(d.formaEntrada, d.idEnderecoEtiqueta, d.idEnderecoCombo)));
    p("ID_REGISTRO_ABATE", idOuNulo(e ? e->idRegistroAbate : d.idRegistroAbate));
    p("ETIQUETA", e ? e->codigoBarras : (modoEtiqueta ? d.etiqueta : QString()));
    p("BANDA", e ? e->banda : d.banda);
    p("TIPO_PECA", e ? e->tipoPeca : d.tipoPeca);
    p("ID_CARCACA_PESAGEM", idOuNulo(e ? e->idCarcacaPesagem : d.idCarcacaPesagem));
    p("TARA_GANCHEIRA", taraGancheiraPeca(d.taraGancheira, c.pecas, etiquetasGancheira));
    p("GANCHEIRA_ETIQUETAS", etiquetasGancheira ? 1 : 0);
    p("TARA_CARRETILHA", d.taraCarretilha);
    p("TARA_GANCHEIRA_PRODUTO", d.taraGancheiraProduto);
    p("TARA_CARRETILHA_PRODUTO", d.taraCarretilhaProduto);
    p("TARA_BALANCIM", d.taraBalancim);
    p("TARA_TOTAL", d.taraTotal);
    p("NOME_TERMINAL", d.nomeTerminal);
    p("ID_RECIPIENTE_INDUSTRIAL", d.painelRecipienteVisivel ? idOuNulo(d.idRecipiente) : QVariant());
    p("PESO_RECIPIENTE", d.painelRecipienteVisivel ? QVariant(d.pesoRecipiente) : QVariant());
    p("QTDE_VARA", d.qtdeVara);
    p("TARA_TOTAL_VARA", d.taraTotalVara);
    p("ID_LINHA_PRODUCAO", d.idLinhaProducao);
    p("FORMA_MOVIMENTACAO", d.vFormaMovimentacao);
    p("DATA_PRODUCAO", d.dataProducao.isValid() ? QVariant(d.dataProducao) : QVariant());
    p("PRODUTO_COMPOSTO", d.produtoComposto ? 1 : 0);
    p("ID_LOTE_ENTRADA_COMPOSTO", idOuNulo(d.idLoteEntradaComposto));
    p("ID_TABELA_PCP_TENDAL", idOuNulo(d.idTabelaPcpTendal));
    p("ID_FAMILIA", d.idFamilia);
    p("OPERACAO", d.operacaoOrdem);
    q.open();

    const QString resultado = q.field(QStringLiteral("resultado")).asString();
    const QString detalhe = q.field(QStringLiteral("detalhe")).asString();
    if (resultado == u"JA_GRAVADA") {
        r.desfecho = Resultado::Desfecho::JaGravado;
        r.apresentacao = Resultado::Apresentacao::Grande;
        r.texto = PesagemPendente::textoJaGravada(int(q.field(QStringLiteral("numero")).asInteger()), detalhe.toDouble());
        r.fonte = 20;
        // proximo_numero becomes the carcass number for the next weighing.
        d.numeroCarcaca = q.field(QStringLiteral("proximo_numero")).asInteger();
        return false;
    }
    if (resultado != u"OK") {
        const QString texto = textoRecusaPeca(resultado, detalhe, e ? e->codigoProduto : d.codigoProduto.trimmed(),
                                              e ? e->descricaoProduto : c.descricaoProduto);
        using A = Resultado::Apresentacao;
        if (resultado == u"LOTE_ESPECIE")
            throw Abandono{texto, 20};
        if (resultado == u"FAMILIA_PECA") {
            recusa(r, A::FormMensagens, texto, 14);
            r.mensagemLog = mensagemLog(c.idReservado, d.numeroCarcaca, paraQuilos(pesoGramas), false);
        } else if (resultado == u"FAMILIA") {
            recusa(r, A::FormMensagens, texto, 12);
            r.fecharPesagem = r.focarLote = true;
            r.mensagemLog = mensagemLog(c.idReservado, d.numeroCarcaca, paraQuilos(pesoGramas), false);
        } else {
            recusa(r, A::Padrao, texto, 20);
        }
        return false;
    }

    PecaGravada g;
    g.idPesagem = q.field(QStringLiteral("id_pesagem_desossa")).asInteger();
    g.numero = int(q.field(QStringLiteral("numero")).asInteger());
    g.peso = paraQuilos(pesoGramas);
    g.idLoteEntrada = q.field(QStringLiteral("id_lote_entrada")).asInteger();
    g.idQuarteio = q.field(QStringLiteral("id_quarteio")).asInteger();
    g.numeroCaixa = q.field(QStringLiteral("numero_caixa")).asString();
    r.pecas << g;
    d.numeroCarcaca = q.field(QStringLiteral("proximo_numero")).asInteger();
    return true;
}

// Writes one piece with none of the checks and no own transaction. The reserved id is sent only
// when positive. An Abandono becomes a refusal, and any other exception reaches the caller.
ResultadoConfirmacao Confirmacao::gravarPecaUnica(DadosConfirmacao& d, double peso, qint64 idReservado)
{
    Resultado r;
    Contexto c;
    m_contexto->setParam(QStringLiteral("ID_TABELA_PCP"), idOuNulo(d.idTabelaPcp));
    m_contexto->setParam(QStringLiteral("CODIGO_PRODUTO"), d.codigoProduto.trimmed());
    m_contexto->open();
    c.sequencialProduto = m_contexto->field(QStringLiteral("sequencial_produto")).asInteger();
    c.descricaoProduto = m_contexto->field(QStringLiteral("descricao")).asString();
    c.pesoBruto = m_contexto->field(QStringLiteral("peso_bruto")).asFloat();
    c.pesos = {paraGramas(peso)};
    c.idReservado = idReservado;
    try {
        if (gravarPeca(d, c, 0, c.pesos.first(), idReservado > 0 ? QVariant(idReservado) : QVariant(), r))
            r.desfecho = Resultado::Desfecho::Gravado;
    } catch (const Abandono& a) {
        recusa(r, Resultado::Apresentacao::Grande, a.texto, a.fonte);
    }
    return r;
}
