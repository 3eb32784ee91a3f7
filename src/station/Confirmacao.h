#pragma once
// The weighing confirmation without widgets: the station's values and a connection in, the
// written records (or the reason nothing was written) out. The screen shows the messages.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class Database;
class Query;

// One row of the rack's label list: what a rack of labels records for each of its pieces.
struct EtiquetaGancheira {
    qint64 sequencialProduto = 0;
    QString codigoProduto;
    QString descricaoProduto;
    qint64 idOrdemProducao = 0;
    qint64 idQualidade = 0;
    qint64 idTipificacao = 0;
    qint64 idEspecie = 0;
    QString codigoBarras;
    qint64 idCarcacaPesagem = 0;
    qint64 idRegistroAbate = 0;
    int banda = 0;
    int tipoPeca = 0;
    qint64 idLoteEntrada = 0; // the box of that label's quartering
};

// The station's values the confirmation reads. The confirmation itself changes only
// novaPesagem (disarmed before the first piece) and numeroCarcaca.
struct DadosConfirmacao {
    // order, line, terminal
    qint64 codigoEmpresa = 1;
    qint64 idOrdemProducao = 0;
    qint64 idTabelaPcp = 0;
    qint64 idLinhaProducao = 0;
    qint64 idFamilia = 0;
    QString origemOrdem;   // ORIGEM of the order's table
    QString operacaoOrdem; // OPERACAO
    QString vFormaMovimentacao;
    QDate dataProducao;
    qint64 idLocalProducao = 0; // 0 when the list does not use production locals
    QString nomeTerminal;
    QString usuarioConectado;
    qint64 idTabelaPcpTendal = 0;

    // configuration
    int utilizaRendimento = 0;
    int versaoControleEstoque = 1;
    int exigeProdutoMateriaPrimaOp = 0;
    int utilizaQuebraFrioDesossa = 0;
    QString horaInicioDia;
    double limitePesoMinimo = 0;
    double limitePesoMaximo = 0;

    // entry
    int formaEntrada = 0; // ConfirmacaoRegras::FormaEntrada
    QString codigoProduto;
    bool confirmaHabilitado = true;
    bool pesagemManual = false; // "Pesagem Manual" checked
    double pesoGravar = 0;
    double pesoDigitado = 0;
    bool quantidadeVisivel = false;
    double quantidade = 0;
    bool gancheiraLigada = false;
    int pecasGancheira = 1;
    bool novaPesagem = false;
    double numeroCarcaca = 1;

    // label read
    QString etiqueta; // the label field's text
    bool painelEtiquetaVisivel = false;
    bool etiquetaPodeFocar = true;
    bool leitorTeclado = false;
    bool leuEtiquetaRastreabilidade = false;
    bool leuProdutoCompostoBalanca = false;
    bool produtoComposto = false;
    qint64 idLoteEntradaComposto = 0;
    qint64 idLoteEntrada = 0;
    qint64 idCarcacaPesagem = 0;
    qint64 idRegistroAbate = 0;
    qint64 idEnderecoEtiqueta = 0;
    int banda = 0;
    int tipoPeca = 0;
    QVector<EtiquetaGancheira> etiquetasGancheira; // the rack's label list when open

    // what the label side is doing
    bool lendoGancheira = false;
    bool lendoPallet = false;
    bool vLendoPalletTendal = false;
    bool vLendoPalletAgrupadoPorLote = false;

    // species panel, lot, address, recipient
    bool painelEspecieVisivel = true;
    qint64 idEspecie = 0;
    qint64 idTipificacao = 0;
    qint64 idQualidade = 0;
    QString lote; // the lot field's text
    qint64 idParametroLote = 0;
    qint64 idEnderecoCombo = 0;
    bool painelRecipienteVisivel = false;
    qint64 idRecipiente = 0;
    double pesoRecipiente = 0;
    int qtdeVara = 0;
    double taraTotalVara = 0;

    // tares
    double taraGancheira = 0;  // edtTaraGancheira
    double taraCarretilha = 0; // NumEdit1
    double taraGancheiraProduto = 0;
    double taraCarretilhaProduto = 0;
    double taraBalancim = 0;
    double taraTotal = 0;

    // totals of the product (Part of the station that keeps them)
    double qtdeRestanteProduto = 0;
    double restantes = 0;
};

struct PecaGravada {
    qint64 idPesagem = 0;
    int numero = 0;
    double peso = 0;
    qint64 idLoteEntrada = 0;
    qint64 idQuarteio = 0;
    QString numeroCaixa;
};

struct ResultadoConfirmacao {
    enum class Desfecho {
        Gravado,        // every piece written and committed
        SemGravacao,    // nothing armed or allowed: nothing written, success sound all the same
        Recusado,       // a rule refused; pieces written before it (if any) were committed
        Erro,           // an exception: nothing of this confirmation is left (an unanswered COMMIT
                        // may have left it written: the next confirmation finds out)
        PalletTendal,   // the Tendal pallet weighing takes over
        PalletAgrupado, // the pallet grouped by lot takes over
        JaGravado,      // the weighing whose COMMIT went unanswered was written after all: nothing new
    };
    // How the station presents the text: big message, standard message, the weighing-messages
    // form (release button hidden), or the error box ".:: Erro ::.".
    enum class Apresentacao { Nenhuma, Grande, Padrao, FormMensagens, CaixaErro };

    Desfecho desfecho = Desfecho::SemGravacao;
    Apresentacao apresentacao = Apresentacao::Nenhuma;
    QString texto;
    int fonte = 0;
    bool somErro = false;
    bool fecharPesagem = false; // close the weighing (F1) before showing the text
    bool focarLote = false;
    QString mensagemLog; // Mensagem: written to the log when the operator cancels the form
    QVector<PecaGravada> pecas;

    bool gravou() const { return !pecas.isEmpty(); }
};

// Checks that belong to label validation and destination markets. Each returns false to refuse
// (showing its own message); until they are connected they accept.
struct VerificacoesConfirmacao {
    std::function<bool(const DadosConfirmacao&)> validarProdutoRecepcao;
    std::function<bool(const DadosConfirmacao&)> validarProdutoFamilia;
    // may fill the carcass it found for the label (idRegistroAbate, idCarcacaPesagem)
    std::function<bool(DadosConfirmacao&)> validarExigenciasDestino;
    std::function<bool(const DadosConfirmacao&)> validarDataAbate;
};

bool validarProdutoRecepcaoPendente(const DadosConfirmacao&);
bool validarDataAbatePendente(const DadosConfirmacao&);

class Confirmacao {
public:
    explicit Confirmacao(Database& db);
    ~Confirmacao();

    VerificacoesConfirmacao verificacoes;
    // After every piece is written and before the commit: print the labels of the order's
    // destination and of the line. An exception here undoes the confirmation like a failed write.
    std::function<void(const DadosConfirmacao&, const QVector<PecaGravada>&)> imprimirEtiquetas;

    ResultadoConfirmacao confirmar(DadosConfirmacao& d);

    // AtualizaNumeroCarcaca: highest NUMERO of the order + 1.
    int numeroCarcaca(qint64 idOrdemProducao);
    // Q_AtualizaOrdemProducao: the order is in production.
    void marcarOrdemEmProducao(qint64 idOrdemProducao);

    // The pallet weighings: one piece of the given weight written as a confirmation writes it
    // (same server write, refusals and texts), for d.idLoteEntrada, under the reserved id,
    // inside the caller's transaction and without the checks before the write. A database
    // error propagates to the caller, who owns the transaction.
    ResultadoConfirmacao gravarPecaUnica(DadosConfirmacao& d, double peso, qint64 idReservado);

private:
    struct Contexto;
    bool verificarAntesDaGravacao(DadosConfirmacao& d, Contexto& c, ResultadoConfirmacao& r);
    void gravar(DadosConfirmacao& d, const Contexto& c, ResultadoConfirmacao& r);
    bool gravarPeca(DadosConfirmacao& d, const Contexto& c, int i, qint64 pesoGramas, QVariant idReservado,
                    ResultadoConfirmacao& r);

    Database& m_db;
    std::unique_ptr<Query> m_contexto;
    std::unique_ptr<Query> m_lote;
    std::unique_ptr<Query> m_reserva;
    std::unique_ptr<Query> m_peca;
    // The reserved id of a weighing whose COMMIT went unanswered (0: none). The next
    // confirmation writes under it, so the server keeps that weighing at most once.
    qint64 m_pendente = 0;
};
