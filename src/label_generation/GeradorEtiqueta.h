#pragma once
// The label generator's job: the per-label steps, run on the job's thread (or on the caller's
// thread in tests) against the job's own connection. The caller's screen is touched only
// through ExecutaNaTela, so the same code runs on either thread.
#include "label_generation/TEtiqueta.h"

#include <QString>
#include <atomic>

class Database;

class GeradorEtiqueta {
public:
    GeradorEtiqueta(Database& db, TEtiqueta& etiqueta, qint32 quantidadeEtiquetasInternas = 0);

    // The whole job (Execute): every label, SecaoImpressao held unless spooling.
    void Executar();
    // Asks the job to stop before its next label.
    void Interromper() { m_interrompido.store(true); }

    // One step each; public for the job's tests.
    QString GerarNumeroCaixa();
    bool ImprimirEtiquetaLayout(bool secundaria);
    bool ImprimirArquivoPorta(const QString& arquivo, const QString& porta);
    int ImprimirArquivoSpool(const QString& arquivo, const QString& impressora);
    void CancelarEtiqueta(const QString& motivo);
    void MarcarImpressaoClassificacao();

    bool validouEtq = false;
    bool etiquetaImpressa = false;
    bool Impressaodll = false;
    QString mensagemSincronizada;
    int tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
    qint32 quantidadeEtiquetasInternas = 0;
    // Milliseconds the confirmation panel stays up after a good label.
    int pausaConfirmacaoMs = 800;

private:
    struct Abortado {}; // a step ended the job after its message

    void PrepararExecucao();
    void desfaz();
    void ProcessarEtiqueta(bool primeira);
    void ImprimirTesteira();
    void MarcarSegundaVia(int valor);
    void AtualizarTelas();
    void ConfirmarPesagem();
    bool ImprimirZpl(double idLayout, const QString& sqlLayout);
    bool ImprimirCampos(double idLayout, const QString& descricao, int ativo, const QString& sqlLayout);
    void Mensagem(const QString& texto, int fonte);
    void ExibirMensagemSincronizada();
    [[noreturn]] void Abortar(const QString& texto, int fonte);

    Database& m_db;
    TEtiqueta& e;
    std::atomic<bool> m_interrompido{false};
};
