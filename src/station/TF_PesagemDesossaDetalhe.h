#pragma once
#include "db/Query.h"
#include "devices/TBalanca.h"
#include "devices/TParametrizacaoPeriferico.h"
#include "labels/EtiquetaEstorno.h"
#include "station/Confirmacao.h"
#include "station/ContextoEstacao.h"
#include "station/EstacaoRegras.h"
#include "station/PalletRegras.h"
#include "station/LeituraRegras.h"
#include "station/TCF_PesagemDesossaDetalhe.h"

#include <QList>
#include <QPointer>
#include <functional>

class LinkInterface;
class PacketSplitter;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSoundEffect;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QTimer;
class QToolButton;
class SerialLink;
class TF_PesagemDesossa;
class TF_PesagemDesossaLeituraEtiqueta;
class TF_PesagemQuarteioImpressora;

// "Detalhes Entrada Produção": the weighing station of one production order. It connects the
// terminal's scale, turns scale packets into a net weight (fixed brand formats or the generic
// reader), keeps the tares, and shows the order's weighings and totals. Split by concern:
// _Abertura (set-up, modes, scales, order, products, close), _Captura (packets, open/close,
// manual entry), _Taras, _Totais (grid, totals, sounds, log), _Teclas.
class TF_PesagemDesossaDetalhe : public TCF_PesagemDesossaDetalhe {
    Q_OBJECT
public:
    using FonteContexto = std::function<ContextoEstacao()>;
    using PosicionaOrdem = std::function<bool(qint64)>;

    // The station reads the list's current values through fonte at each use; posiciona moves
    // the list to another order (order switch).
    TF_PesagemDesossaDetalhe(FonteContexto fonte, PosicionaOrdem posiciona, QWidget* parent = nullptr);
    ~TF_PesagemDesossaDetalhe() override;

    ContextoEstacao contexto() const { return m_fonte(); }

    // ---- state named by the weighing Parts
    double numero_carcaca = 0;
    double Peso_Gravar = 0;
    double liquido_gravar = 0;
    bool ligou = false, leu_peso1 = false, xleu_peso1 = false, leu_peso2 = false, xleu_peso2 = false;
    double tara_carretilha_produto = 0, tara_gancheira_produto = 0;
    double codigoProdutoOld = 0;
    double vTaraTotalVara = 0, vtaraVara = 0, vTaraTotalRecipiente = 0, vTaraBalancim = 0, vTaraCarretilha = 0;
    double nPeso1 = 0, nPeso2 = 0, nPeso3 = 0;
    double id_parametro_lote = 0;
    double id_lote_entrada = 0, id_item_recepcao_produto = 0, id_carcaca_pesagem = 0, id_registro_abate = 0,
           id_endereco_almoxarifado = 0;
    quint8 banda = 0, tipo_peca = 0;
    double sobraProducao = 0, minimoMesesCronologia = 0, maximoMesesCronologia = 0;
    bool tara_fixa = false;
    bool lendo_gancheira = false, erroEtqGancheira = false, lendo_pallet = false, vLendoPalletTendal = false,
         vLendoPallet = false, vLendoPalletAgrupadoPorLote = false, vPesandoPalletTendal = false, ValidandoPallet = false;
    bool Nova_Pesagem = false;
    bool Pesando = false;
    bool verifica_forma_entrada = true;
    bool erroUSB = false, leitor_usb = false;
    bool LeuEtiquetaRastreabilidade = false, LeuProdutoCompostoBalanca = false;
    bool v_erro = false;
    int contador = 0;
    QString arquivo_balanca;
    QString CodBarra;
    QString Linha;
    QString Usuario_conectado;
    QString v_mensagens_motivos;
    QString vFormaMovimentacao;
    QString nomeTerminal;
    QString Mensagem;
    bool AtualizouOrdem = false, alterandoGancheira = false;
    double PesoMinimo = 0, PesoMedioProduto = 0, PesoMinimoBalanca = 0;
    int utiliza_rendimento = 0, versaoControleEstoque = 1, exigeMateriaPrimaOP = 0;
    QVariant utiliza_controle_producao = 0;
    bool ProcessoEtiqueta = true;
    bool PermiteGravar = false, Cancelou = false;
    int v_apuracao_quantidade_expedida = 0;
    QString v_tipo_classificacao = QStringLiteral("CSO");
    TBalanca objBalanca;
    QString vUltimoCodigoBarraConfirmado;
    double FpLayout = 0;
    double id_tabela_pcp_tendal = 0;
    bool habilitadoUE = false;
    int indexFormaEntradaAntigo = -1;
    TParametrizacaoPeriferico parametroPeriferico;
    QList<LinkInterface*> FListaDeBalanca;
    QString PastaTemp;

    // ---- datasets
    Query qryBalanca, Q_OrdemProducao, Q_Parametros, Q_Funcionario, Q_Especie, Q_SiglaTipificacao,
        Q_QualidadeCarcaca, Q_Enderecamento, Q_Principal, Q_Total, Q_RecipienteIndustrial;

    // ---- devices
    PacketSplitter* ComDataPacketBalanca = nullptr; // the scale's packet splitter
    SerialLink* ComPortLeitor = nullptr;            // the label reader's port
    PacketSplitter* ComDataPacketLeitor = nullptr;
    QSoundEffect* PlayerOK = nullptr;
    QSoundEffect* PlayerErro = nullptr;
    QTimer* Timer1 = nullptr;

    // ---- controls
    QFrame* Panel9 = nullptr;
    QLabel *Label8 = nullptr, *Label19 = nullptr, *Label23 = nullptr, *Label22 = nullptr;
    QLabel* lblAguardandoPesagem = nullptr;
    QLabel* Label28 = nullptr; // "Peso Confirmado!"
    QGroupBox* cxRadioGroup1 = nullptr;
    QButtonGroup* grupoFormaEntrada = nullptr;
    QList<QRadioButton*> itensFormaEntrada;
    QLabel* lblBalanca = nullptr;
    QComboBox* cmbBalanca = nullptr;
    QComboBox* cmbOrdemProducao = nullptr;
    QLabel* txtOrdemProducao = nullptr;
    QLabel *lblTerminal = nullptr, *txtTerminal = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit6 = nullptr;
    QLabel* Label16 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton12 = nullptr, *SpeedButton13 = nullptr;
    QToolButton* SpeedButton10 = nullptr; // F1 open/close
    QToolButton* B_Confirma = nullptr;    // F5
    QToolButton* SpeedButton7 = nullptr;  // F7 weight
    QToolButton* SpeedButton4 = nullptr;  // F8 hook rack
    QToolButton* SpeedButton2 = nullptr;  // F9 tare
    QToolButton* SpeedButton11 = nullptr; // F10 undo
    QToolButton* btnOp = nullptr;
    QToolButton* btnRetornarMateriaPrima = nullptr;
    QToolButton* B_ConfLeitor = nullptr;
    QCheckBox* b_Liga = nullptr;
    QCheckBox* CheckBox1 = nullptr;        // "&Pesagem Automática"
    QCheckBox* CheckBox2 = nullptr;        // "F12 - Manual "
    QCheckBox* ChkPesagemManual = nullptr; // "Pesagem Manual"
    QFrame* Panel3 = nullptr;              // tares
    QLabel* Label25 = nullptr;
    QDoubleSpinBox* NumEdit1 = nullptr;
    QFrame* pnlTaraGancheira = nullptr;
    QLabel* lblTaraGancheira = nullptr;
    QDoubleSpinBox* edtTaraGancheira = nullptr;
    QCheckBox* cbGancheira = nullptr;
    QSpinBox* SpinGancheira = nullptr;
    QCheckBox* chkBalancim = nullptr;
    QDoubleSpinBox* edtTaraBalancim = nullptr;
    QFrame* pnlRecipienteIndustrial = nullptr;
    QComboBox* cmbRecipienteIndustrial = nullptr;
    QSpinBox* edtVaras = nullptr;
    QLabel *lblPesoRecipiente = nullptr, *lblTaraVara = nullptr, *lblTotalTaraRecipiente = nullptr;
    QFrame* pnlQtdManual = nullptr;
    QSpinBox* nEdtQtdManual = nullptr;
    QFrame* Panel_Etiqueta = nullptr;
    QFrame* pnlMensagem = nullptr;
    QLabel* lblMensagem = nullptr;
    QFrame* pnlDadosEspecie = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr, *DBLookupComboBox2 = nullptr, *DBLookupComboBox3 = nullptr,
              *DBLookupComboBox4 = nullptr;
    QComboBox* cmbImpressora = nullptr;
    QFrame* pnlParar = nullptr;
    QTableView* DBGrid1 = nullptr;
    QStandardItemModel* modeloGrade = nullptr;
    QFrame *pnlTotalProduto = nullptr, *pnlTotalOP = nullptr, *pnlTotalDIA = nullptr;
    QLabel *lblProdQtdReg = nullptr, *lblProdUnReg = nullptr, *lblProdPesoReg = nullptr, *lblProdKgReg = nullptr,
           *lblProdQtdRest = nullptr, *lblProdUnRest = nullptr, *lblProdPesoRest = nullptr, *lblProdKgRest = nullptr;
    QLabel *lblOpQtdReg = nullptr, *lblOpPesoReg = nullptr, *lblOpQtdRest = nullptr, *lblOpPesoRest = nullptr;
    QLabel *lblDiaQtdReg = nullptr, *lblDiaPesoReg = nullptr, *lblDiaQtdRest = nullptr, *lblDiaPesoRest = nullptr;
    QPointer<TF_PesagemDesossaLeituraEtiqueta> F_PesagemDesossaLeituraEtiqueta;

    // ---- set-up (_Abertura)
    int formaEntrada() const;
    void setFormaEntrada(int modo); // as the operator's choice: runs the mode switch
    void cxRadioGroup1Click();
    void cmbBalancaClick();
    void cmbOrdemProducaoClick();
    void exibirSeletorBalanca();
    void criarListaBalancas();
    LinkInterface* portaDaBalanca(int indice) const;
    void conectarBalanca(const TParametrizacaoPeriferico& p);
    void configurarRotinaGenerica(const TParametrizacaoPeriferico& p);
    void fecharPortas();
    double lerParametroProducao(const QString& coluna);
    bool verifica_habilitado_ue();
    void localizarOrdemMateriaPrima(double sequencialProduto);
    QString sqlBuscaProduto(bool filtroPesquisa);
    bool validarProdutoFamilia(const QString& codigoProduto);
    bool produtoSobra();
    bool existeOrdemAtivaProduto();
    void definirFormaEntradaProduto();
    bool buscarOrdemTendalAtiva();
    void AtualizaNumeroCarcaca();
    void B_SairClick() override;

    // ---- capture (_Captura)
    void ComDataPacketBalancaPacket(const QString& pacote);
    void ssClientBalancaRead(const QByteArray& dados);
    void LeituraFixa(const QString& pacote);
    void LeituraGenerica(const QString& pacote);
    void SpeedButton10Click();
    void b_LigaOn();
    void b_LigaOff();
    void setLigado(bool on); // switches b_Liga and runs its handler
    void ChkPesagemManualClick();
    void Edit2Exit();
    void nEdtQtdManualExit();
    void B_ConfirmaClick();
    // The weighing confirmation (_Confirma): records the weighing through the core.
    void confirmarPesagem();
    void Timer1Timer();
    int linkErros() const { return m_linkErros; }
    int confirmacoes() const { return m_confirmacoes; } // accepted weights shown so far
    bool aguardandoPrix() const { return m_aguardandoPrix; }
    // Called with the order's production table whenever the totals are refreshed (the
    // production stop control follows it).
    std::function<void(double)> aoAtualizarTabelaPcp;
    std::function<void(double)> aoParar; // the stop control, given the order's production table
    void SpeedButton1Click();
    void SpeedButton12Click();
    void b_pararClick();
    void btnRetornarMateriaPrimaClick();

    // ---- tares (_Taras)
    double taraTotalAtual() const;
    void atualizaTaraExibida();
    void carregarTarasParametros();
    void produtoDefinido(); // the product's tares and limits once Edit3 holds a product
    void SpeedButton2Click();
    void NumEdit1Exit();
    void edtTaraGancheiraExit();
    void chkBalancimClick();
    void SpeedButton4Click(bool peloOperador = true);
    void cbGancheiraClick();
    void SpinGancheiraChange();
    void concluirLeituraGancheira();
    void habilitaPaineisTara(const QString& codigoProduto);
    void setTaraRecipiente();
    void carregarRecipienteAnterior();

    // ---- totals, grid, sounds, log (_Totais)
    void AtualizaGrids();
    void abreGrade();
    void Q_TotalAfterOpen();
    void Q_PrincipalAfterScroll();
    void TocarSom(int tipo);
    void LimpaDados(bool reabreGrade = true); // false: the caller reopens totals and grid next
    void GravaLog();
    static QString caminhoSom(int tipo);

    // ---- confirmation, labels, undo (_Confirma)
    TF_PesagemQuarteioImpressora* F_PesagemQuarteioImpressora = nullptr; // the label printer's port
    DadosConfirmacao dadosConfirmacao();
    void TestaNumeracaoPecas();
    void imprimirEtiquetas(const DadosConfirmacao& d);
    void SpeedButton11Click();
    void fechaExibicaoPesagem(); // b_Liga off, "F1-&Abrir" in green

    // ---- label reading and validation (_Leitura, _LeituraCaixa, _LeituraQuarteio, _Validacao)
    QString v_tipo_recepcao;
    QString v_tipo_classificacao_lida;
    Query Q_LoteEntrada, Q_ParametoCodigoBarras;
    void DataPacketLeitorPacket(QObject* Sender, const QString& Str);
    void LerCodigoBarraAcumulado(const QString& StringLida);
    void processarLeituraEtiqueta();
    void localizarOrdemPorLoteAbate(double sequencial_produto, double id_registro_abate);
    void LocalizaParametros(const QString& coluna_relacionada, double campo_chave);
    void ajustarPainelEnderecamento();
    void B_ConfLeitorClick();
    void ComPortLeitorAfterOpen();
    void CheckBox2Click();
    void Edit6Exit();
    void Edit3Exit();
    void Edit4Exit();
    void entradaCodigoBarras(); // Ctrl+Shift+E
    void lerEtiquetaCaixa();
    void lerEtiquetaQuarteio();
    bool validarProcedencia();
    bool verificarProcedenciaOrdem(double id_ordem_producao, double id_destino_abate);
    QString listarProcedenciasPermitidas(double id_ordem_producao);
    bool validarDataAbate();
    bool validarProdutoRecepcao(const QString& codigo_produto, double id_ordem_producao, double id_tabela_pcp);
    QVariant buscarDataAbate(double id_registro_abate);
    QString buscarSiglaDestino(double id_destino_abate);
    bool etiquetaSemRegistroAbate(const QString& numero_caixa);
    bool validacaoProcedenciaAtiva(double id_linha_producao);
    // the steps of reading, shared by the label files
    bool lendoCampoEtiqueta = false;
    void ligaEventosLeitura();
    void ligaVerificacoesLeitura(Confirmacao& c);
    void rejeitarLeitura();
    void marcarRecusaEtiqueta(bool gancheira);
    void avisoDoDespacho(const QString& texto, int tamanho, bool painelMensagem = false);
    void abrirLoteEntrada(const QString& numeroCaixa);
    bool movimentacaoManualRecusada();
    bool devolucaoEmAberto();
    QString textoDevolucaoEmAberto();
    bool rastreioDivergente();
    QString textoRastreioDivergente();
    bool prepararRastreabilidade();
    void recusaProdutoDiferente();
    bool caixaVencidaOuBloqueada();
    void lerEtiquetaAvulsa();
    void resolverQuarteioDaEtiqueta();
    void lerEtiquetasGancheira();
    void lerEtiquetasPallet(const QVariant& ordemGuardada);
    void lerNaTransacao(bool& lendo, const std::function<void()>& ler, const std::function<bool()>& recusada);
    CorteCaixa cortarNumeroCaixa();
    bool sifAceito();
    bool verificarCaixa(bool validacao, bool& direta);

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void retranslateUi() override;

private:
    void montaCabecalho();
    void montaCorpo();
    void montaTaras();
    void montaGradeETotais();
    void ligaEventos();
    void abreConsultas(const ContextoEstacao& c);
    void abrePermissoes();
    void aplicaModoInicial(const ContextoEstacao& c);
    void ajustaCampoProduto(const ContextoEstacao& c);
    void carregaParametroPeriferico(const QVariant& item);
    void aoErroDaBalanca(LinkInterface* link);
    void exibePeso(const PassoLeitura& p);
    void aceitaPeso();
    void lerRespostaPrix(const QString& pacote);
    void confirmaHabilitado();
    void FormClose();
    int funcionario(const char* campo);
    double parametro(const char* campo);
    QString codigoProdutoAtual() const;
    EstadoCaptura estadoCaptura() const;
    void guardaEstado(const EstadoCaptura& e);

    void mostraResultado(const ResultadoConfirmacao& r);
    void aposPesagem();
    void passoFinal();
    Confirmacao& confirmacao();

    FonteContexto m_fonte;
    std::unique_ptr<Confirmacao> m_confirmacao;
    PosicionaOrdem m_posiciona;
    bool m_protocoloPrix = false;
    bool m_fechando = false;
    bool m_aguardandoPrix = false;
    int m_confirmacoes = 0;
    int m_linkErros = 0;
    QMetaObject::Connection m_conexaoPacote;

    // ---- order layouts (IN-clause key 33), grouped-by-lot search, product description
public:
    Query Q_EtiquetasMaterial, Q_Grf;
    QLabel* Label13 = nullptr; // the product's description
    void carregarLayoutsOrdem(); // opening: FpLayout, key 33, Q_Grf
    void btnOpClick();
    // ---- destination-market requirements (_Destino)
    bool validarExigenciasDestino(const QString& banda);
    bool verificarExigenciaDataAbate();
    void verificarDesclassificacaoLote(qint64 id_lote_abate, qint64 id_ordem_producao, QString& texto);
    void ligarExigenciasDestino(Confirmacao& c); // the confirmation's hook
    // ---- pallet feeding (_Pallet): the loaded sets, their loading, weighing and dismantling
    QVector<PalletRegras::EtiquetaPallet> cdsPalletTendal;
    QVector<PalletRegras::EtiquetaPallet> cdsPalletAgrupadoPorLote;
    QString vTipoEtqAgrupadaPorLote; // "OP" or "RP"
    bool alimentarPalletTendal();
    bool alimentarPalletAgrupadoPorLote();
    void desmontarPallet(double id_pallet);
    void confirmarPesagemPallet(const QString& etiqueta, double peso);
    void pesarPalletTendal(const QString& etiqueta, double peso);
    void validarEtiqueta(); // the label's checks again at confirmation; result in v_erro

private:
    void mensagemPallet(const QString& texto, int fonte, bool painel);
    void sairDoCampoProduto();
    void selecionarOrdemPallet(const QVariant& idOrdem);
    void ordemDaPrimeiraEtiqueta(const QString& codigoProduto, const QString& numeroCaixa, qint64 idTabelaPcp);
    bool gravarPesagemPallet(double peso, bool verificaLimite, bool novaPesagem);
    void consumirConjuntoAgrupado(qint64 gramas);

    // ---- label reversal, undo of the last weighing, activity for the stop control (_Estorno)
public:
    Estorno::TEtiqueta Etiqueta; // the label the reversal dialog found
    QToolButton* btnEstornarEtiquetas = nullptr; // Alt+F10
    void btnEstornarEtiquetasClick();
    // Undoes one weighing when Etiqueta.ConfimadoEstorno is set; always clears its copy.
    void estornarEtiquetas(Estorno::TEtiqueta Etiqueta);
    // The stop control counts each confirmation as the operator's activity.
    void notificaAtividade();

private:
    void montaEstorno();
    void estornaUltimaPesagem(const QString& numeroCaixa, const QString& etiqueta, double idQuarteio,
                              double idPesagemDesossa, bool daGancheira = false);

    // ---- link health of the scale and the reader (_Enlace): connected, receiving, last
    // reception; a silent or dropped scale gives no weight; dropped links reopen on their own
public:
    QFrame* pnlEnlace = nullptr;
    QLabel* lblEnlaceBalanca = nullptr;
    QLabel* lblEnlaceLeitor = nullptr;
    QLabel* lblBalancaSemSinal = nullptr; // over the weight while the scale is silent or gone
    class VigiaEnlace* vigiaLeitor = nullptr;
    class VigiaEnlace* vigiaDaBalanca(const LinkInterface* link) const;
    class VigiaEnlace* vigiaBalancaAtual() const;
    // A weighing taken from the scale may be recorded: the scale speaks now.
    bool balancaComSinal() const;
    void atualizaEnlaces();
    void setRelogioEnlaces(const std::function<qint64()>& relogio); // tests drive the clock
    void verificaEnlaces();

private:
    void montaEnlaces();
    void vigiarBalanca(LinkInterface* porta);
    void pararEnlaces();
    bool balancaEmUso() const;
    QList<class VigiaEnlace*> m_vigiasBalanca;
    QTimer* m_timerEnlaces = nullptr;
    bool m_semSinalExibido = false;

    // ---- floor ergonomics (_Ergonomia): the net weight readable from three metres
protected:
    void ErgonomiaAplicada(double fator) override;
};

// Opens the station modally for the list's current order ("Iniciar").
void AbreEstacao(TF_PesagemDesossa* lista);
