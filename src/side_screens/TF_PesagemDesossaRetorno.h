#pragma once
#include "db/Query.h"
#include "devices/TBalanca.h"
#include "devices/TParametrizacaoPeriferico.h"
#include "forms/TF_Single_Form5.h"
#include "label_generation/TEtiqueta.h"
#include "side_screens/RetornoConfirmacao.h"

#include <QPointer>
#include <functional>

class PacketSplitter;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QueryGrid;
class SerialLink;
class TcpLink;
class TGeraEtiquetaTesteira;

// What the return weighing reads from the production-entry list: the selected line and order.
struct ContextoRetorno {
    qint64 idLinhaProducao = 0;
    qint64 codigoEmpresa = 0;
    qint64 idOrdemProducao = 0;
    qint64 idTabelaPcp = 0;
    QString codigoProduto; // the order's product
    QString nomeTerminal;
};

// "Pesagem Retorno de Matéria-Prima": raw material taken into deboning and not used is weighed
// back into stock as a new box linked to the box read. Own scale and reader from the station's
// peripheral record. Split by concern: _Balanca (ports, readings, F1), _Etiqueta (product and
// label fields, searches), _Acoes (confirmation, label job, second copy, reversal).
class TF_PesagemDesossaRetorno : public TF_Single_Form5 {
    Q_OBJECT
public:
    using FonteContexto = std::function<ContextoRetorno()>;
    using PosicionaOrdem = std::function<bool(qint64)>;

    TF_PesagemDesossaRetorno(FonteContexto fonte, PosicionaOrdem posiciona, const TParametrizacaoPeriferico& periferico,
                             double taraCarretilha, const QString& portaImpressora, QWidget* parent = nullptr);
    ~TF_PesagemDesossaRetorno() override;

    ContextoRetorno contexto() const { return m_fonte(); }

    // ---- state
    bool Nova_Pesagem = false;
    bool Pesando = false;
    bool Estorno = false;
    bool erro = false;
    bool erro_codigo_barras = false;
    QString CodBarra;
    QString nomeTerminal;
    TParametrizacaoPeriferico parametroPeriferico;
    TBalanca objBalanca;
    double PesoMinimoNovaPesagem = 0;
    double valor_tara = 0;
    TEtiqueta etq; // kept between jobs: a second copy's reason, lot and company stay
    QPointer<TGeraEtiquetaTesteira> v_gera_etiqueta;
    double pesoLiquido() const { return m_liquido; }
    int etiquetasIniciadas() const { return m_etiquetas; } // label jobs asked for so far

    // ---- datasets
    Query Q_PesagemRetorno, Q_DadosEtiqueta;

    // ---- devices
    SerialLink* ComPortBalanca = nullptr;
    TcpLink* ssClientBalanca = nullptr;
    PacketSplitter* ComDataPacketBalanca = nullptr;
    SerialLink* ComPortLeitor = nullptr;
    PacketSplitter* ComDataPacketLeitor = nullptr;

    // ---- controls
    QToolButton* B_Pesagem = nullptr;   // F1
    QToolButton* B_Confirma = nullptr;  // F5
    QToolButton* B_Estorno = nullptr;   // Ctrl+F2
    QToolButton* B_SegundaVia = nullptr; // F10
    QToolButton* B_Visualizar = nullptr; // "Visualizar etiqueta": the last label sent
    QLabel *lblPesoBruto = nullptr, *lblTara = nullptr, *lblLiquido = nullptr;
    QLabel *txtPesoBruto = nullptr, *txtTara = nullptr, *txtLiquido = nullptr;
    QLabel* lblPesagemDesativada = nullptr;
    QLabel* lblLuz = nullptr; // the Confirm light
    QLabel* lblAguardandoPesagem = nullptr;
    QCheckBox* chkPesagemAutomatica = nullptr;
    QCheckBox* chkEntradaManual = nullptr;
    QLabel* lblProduto = nullptr;
    QLineEdit* edtProduto = nullptr;
    QToolButton* btnProduto = nullptr;
    QLabel* txtProduto = nullptr;
    QLabel* lblEtiqueta = nullptr;
    QLineEdit* edtEtiqueta = nullptr;
    QToolButton* btnEtiqueta = nullptr;
    QLabel* lblPecas = nullptr;
    QSpinBox* edtPecas = nullptr;
    QLabel* lblTaraEdit = nullptr;
    QDoubleSpinBox* edtTara = nullptr;
    QueryGrid* grdRetorno = nullptr;
    QLabel* lblMensagem = nullptr;

    // ---- scale and reader (_Balanca)
    bool pesagemAberta() const { return m_aberta; }
    void abrirPortas();
    void fecharPortas();
    void B_PesagemClick(); // F1
    void abrePesagem();
    void fechaPesagem();
    void ComDataPacketBalancaPacket(const QString& pacote);
    void ssClientBalancaRead(const QByteArray& dados);
    void ComDataPacketLeitorPacket(const QString& pacote);
    void processaLeitura(const QString& pacote);

    // ---- fields (_Etiqueta)
    void edtProdutoExit();
    void btnProdutoClick();
    void edtEtiquetaExit();
    void btnEtiquetaClick();
    bool carregaEtiqueta(const QString& numero); // false: refused (message shown)
    void reiniciaTela();
    void abreRetornos();

    // ---- actions (_Acoes)
    void B_ConfirmaClick(); // F5, and the scale's automatic confirmation
    void B_SegundaViaClick();
    void B_EstornoClick();
    void confirmar(bool pedidoOperador);

protected:
    void FormFirstShow() override;
    bool FormKeyPress(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void retranslateUi() override;

private:
    void montaTela();
    void ligaEventos();
    void exibeLeitura(double bruto);
    void aplicaAparenciaPesagem();
    bool exigeRetornoAtual();
    void suspendeLeitor(const std::function<void()>& acao);
    // The job record as every job of this screen starts it; the caller adds its own fields.
    TEtiqueta& preparaEtiqueta(const QString& numeroCaixa, const QVariant& layout, const QVariant& idioma,
                               const QVariant& idiomaPcp, qint64 sequencialProduto);
    void disparaEtiqueta();
    bool permiteSegundaVia(const QString& usuario);

    FonteContexto m_fonte;
    PosicionaOrdem m_posiciona;
    QString m_portaImpressora;
    bool m_aberta = false;
    bool m_prix = false;
    bool m_aguardandoPrix = false;
    double m_liquido = 0;
    int m_etiquetas = 0;
};
