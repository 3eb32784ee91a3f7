#pragma once
#include "forms/TF_Single_Form5.h"

#include <QDateTime>
#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTimer;
class Query;

enum class TPrograma { EntradaProducao, SaidaProducao };

// Records every stop of a workstation: from the stop button or after an idle interval without
// operator input, then stays on screen with a running chronometer until a category and a
// reason are chosen. The production entry list owns one for its lifetime.
class TF_ControleParadaProducao : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ControleParadaProducao(QWidget* parent = nullptr);
    ~TF_ControleParadaProducao() override;

    void gerenciarParada(TPrograma programa, double linhaProducaoDefault);
    void atualizaLinhaProducao(double novaLinha);
    void setIdTabelaPCP(double idTabelaPCP);
    void ativaParadaProducao();

    // Ends the host application (its event loops return); tests replace it.
    using Encerramento = std::function<void()>;
    static Encerramento setEncerrarAplicacao(Encerramento f); // returns the previous one

    QLabel* lblTitulo = nullptr;
    QLabel* lblEstacao = nullptr;
    QLabel* lblLinha = nullptr;
    QLabel* lblCronometro = nullptr;
    QListWidget* grdCategoria = nullptr;
    QListWidget* grdMotivo = nullptr;
    QToolButton* B_Voltar = nullptr;
    QToolButton* B_Logoff = nullptr;
    QTimer* TimerOcioso = nullptr;
    QTimer* cronoTimer = nullptr;

    // State, readable by the list and by tests.
    TPrograma programaAtivo() const { return m_programa; }
    qint64 vIdLinhaProducaoAtiva() const { return m_idLinha; }
    qint64 vIdTabelaPCP() const { return m_idTabelaPcp; }
    QDateTime dataInicial() const { return m_dataInicial; }
    qint64 idParadaAberta() const { return m_idParada; }
    bool exibindo() const { return m_exibindo; }
    int intervaloOcioso() const;
    void setIntervaloOcioso(int ms); // the parameter's value, or a short one in tests

protected:
    bool FormCloseQuery() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void retranslateUi() override;

private:
    void aoTimerOcioso();
    void registrarParada(bool mensagem);
    bool localizaOrdemAtiva(qint64& idTabela, qint64& idLinha);
    void insereParada(qint64 idTabela, qint64 idLinha);
    bool abreParadaAberta(); // the terminal's newest open stop; false when none
    void mostraTela();
    void carregaCategorias();
    void carregaMotivos();
    void selecionaItem(QListWidgetItem* item, qint64& destino);
    void atualizaCronometro();
    void gravaMotivo(bool encerrar);
    void B_LogoffClick();

    TPrograma m_programa = TPrograma::EntradaProducao;
    QString m_nomeTerminal;
    qint64 m_idLinha = 0;
    qint64 m_idTabelaPcp = 0;
    QDateTime m_dataInicial;
    qint64 m_idParada = 0;
    qint64 vUltimaCategoriaParadaSelecionada = 0;
    qint64 vUltimoMotivoParadaSelecioado = 0;
    bool m_gerenciando = false;
    bool m_exibindo = false;
};
