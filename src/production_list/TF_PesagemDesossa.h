#pragma once
#include "db/Query.h"
#include "forms/TF_Consult_Form5.h"

#include <QVariant>
#include <functional>

class CampoData;
class GradeOrdens;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPlainTextEdit;
class TF_ControleParadaProducao;

// "Entrada Produção": the module's first screen. The operator picks line, date and process,
// sees the production orders with their programmed and realised quantities and states, and
// starts, stops, closes or deactivates an order's production entry. The weighing station
// reads the current line, order and terminal settings from this form while it is open.
class TF_PesagemDesossa : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_PesagemDesossa(QWidget* parent = nullptr);
    ~TF_PesagemDesossa() override;

    // The weighing station, opened modally by "Iniciar" (the station registers itself when
    // the module starts), and the production report of "Imprime" (the
    // current order's; tests replace both).
    using AberturaTela = std::function<void(TF_PesagemDesossa*)>;
    static AberturaTela setAbreEstacao(AberturaTela f);   // returns the previous one
    static AberturaTela setAbreRelatorio(AberturaTela f); // returns the previous one

    // Fields the station reads.
    QVariant v_utiliza_rendimento;
    double numero_decimais = 2;
    bool parametro_balanca = false;
    bool UsandoLocalProducao = false;
    int LocalProducao = 0;
    QString NomeTerminal;
    QString AliasTerminal;

    // Datasets the station reads (and may move).
    Query Q_Linha;
    Query Q_LinhaPadrao;
    Query Q_Parametros;
    Query Q_Processo;
    Query Q_Parametro_Balanca;
    Query Q_PesagemDesossa;
    Query Q_Encerramento;

    // Controls
    QFrame* Panel2 = nullptr;
    QLabel* lblLinha = nullptr;
    QComboBox* DBLookupComboBox2 = nullptr;
    QLabel* lblProcesso = nullptr;
    QComboBox* cmbProcessos = nullptr;
    QLabel* lblData = nullptr;
    CampoData* edtData = nullptr;
    QLabel* lblTerminal = nullptr;
    QLabel* txtTerminal = nullptr;
    QFrame* pnlFiltraSituacao = nullptr;
    QCheckBox* chkProgramada = nullptr;
    QCheckBox* chkIniciado = nullptr;
    QCheckBox* chkEncerrada = nullptr;
    GradeOrdens* cxGrid1 = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QFrame* pnlLegenda = nullptr;
    QLabel* lblLegendaProgramada = nullptr;
    QLabel* lblLegendaIniciada = nullptr;
    QFrame* pnlIniciar = nullptr;
    QToolButton* btnIniciar = nullptr;
    QFrame* pnlParar = nullptr;
    QToolButton* btnParar = nullptr;
    QToolButton* B_Encerra = nullptr;
    QToolButton* B_EncerrarOP = nullptr;

    TF_ControleParadaProducao* F_ControleParadaProducao() const { return m_parada; }

    // Handlers (the screen's controls are wired to them; tests may call them too).
    void FormShow();
    void B_LocalizaClick() override;
    void b_detalheClick();
    void btnPararClick();
    void B_EncerraClick();
    void B_EncerrarOPClick();
    void b_imprimeClick();
    void DBLookupComboBox2CloseUp();
    void cmbProcessosCloseUp();
    void chkProgramadaClick();
    void edtDataExit();
    void edtDataPropertiesChange();
    void Q_LinhaAfterScroll();
    void Q_PesagemDesossaAfterOpen();
    void Q_PesagemDesossaAfterScroll();
    void Q_Parametro_BalancaAfterOpen();

protected:
    void FormFirstShow() override;
    void retranslateUi() override;

private:
    void localiza(); // the search, leaving the focus where it is
    void posicionaNaOrdem(const QVariant& idOrdem);
    void montaFiltros();
    void montaGrade();
    void montaBarra();
    void ligaEventos();
    void dispoeBarra();
    bool producaoPorLocal();
    int buscarLocalProducaoUsuario();
    void configurarLinha();
    void finalizarEntradaProducao();
    bool verificarSituacaoOrdem();
    bool dataValida(); // the date check; false after its message
    void selecionaLinha(const QVariant& idLinha);
    void aplicaVisibilidadeColunas();
    void recarregaGrade();
    QVariant idLinhaAtual();
    QVariant empresaLinhaAtual();

    TF_ControleParadaProducao* m_parada = nullptr;
    bool m_carregando = false;
};
