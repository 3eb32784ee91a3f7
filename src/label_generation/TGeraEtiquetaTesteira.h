#pragma once
// The box label generator: one job per CriarEtq, run on a thread of its own with a database
// session of its own (same server, user, role and company as the module's connection). The
// job touches the caller's screen and shows its messages only through blocking calls on the
// UI thread, so the UI thread must keep processing events while a job runs (Aguardar does).
#include "label_generation/TEtiqueta.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class Query;
struct ConexaoTrabalho;

class TGeraEtiquetaTesteira : public QThread {
    Q_OBJECT
public:
    // Copies the record and starts the job at once. Called on the UI thread, with the module's
    // connection ("Data_Base", or the record's dataBaseName) open. The thread deletes itself
    // (later, on the UI thread) when the job has ended: keep a QPointer, never delete it.
    static TGeraEtiquetaTesteira* CriarEtq(const TEtiqueta& etiqueta, bool etiquetaInterna);

    // Runs the UI thread's events until the job has ended and returns the job's record as it
    // ended (retornoValidacaoTesteira, idLoteEntradaGerado, numeroCaixa...).
    static TEtiqueta Aguardar(TGeraEtiquetaTesteira* job);
    // Lets every running job finish (UI events keep running meanwhile): called before the
    // module unloads, whose code the jobs' threads are still running.
    static void AguardarTodos();

    bool processoTerminado() const { return m_processoTerminado.load(); }
    void setProcessoTerminado(bool v) { m_processoTerminado.store(v); }
    // The job's record as it ended; meaningful once processoTerminado().
    TEtiqueta resultado() const;

    ~TGeraEtiquetaTesteira() override;

signals:
    // Emitted from the job's thread once the job has ended, whatever the outcome.
    void processoConcluido(const TEtiqueta& etiqueta);

protected:
    void run() override; // Execute

private:
    TGeraEtiquetaTesteira(const TEtiqueta& etiqueta, bool etiquetaInterna);

    TEtiqueta m_etiqueta;
    qint32 m_quantidadeEtiquetasInternas = 0;
    QString m_dataBaseNameThread;
    std::unique_ptr<ConexaoTrabalho> m_conexao;
    std::atomic<bool> m_processoTerminado{false};
    mutable std::mutex m_resultadoMutex;
    TEtiqueta m_resultado;
};

// Jobs that print straight to a port hold this for their whole run, so that their labels never
// interleave on a port; spooler jobs do not take it.
std::mutex& SecaoImpressao();

// Runs f on the UI thread and waits for it (directly when already there). Exceptions thrown
// by f come back to the caller.
void ExecutaNaTela(const std::function<void()>& f);
// The same for a value read on the UI thread (the caller's datasets).
QVariant LeNaTela(const std::function<QVariant()>& f);

// Reopens a production-balance dataset keeping its current product, and closes it when it
// comes back empty: what a caller's Q_SaldoProducao callback usually does.
void ReabreSaldoProducao(Query& q);
