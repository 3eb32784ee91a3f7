// Provisional body of the label job until the generator lands: no job is started.
#include "label_generation/TGeraEtiquetaTesteira.h"
#include "db/Query.h"

// Holds nothing: the job's connection has no state here.
struct ConexaoTrabalho {};

TGeraEtiquetaTesteira* TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta&, bool) { return nullptr; }
// CriarEtq here always returns nullptr, so Aguardar hands back a default-constructed record.
TEtiqueta TGeraEtiquetaTesteira::Aguardar(TGeraEtiquetaTesteira* job) { return job ? job->resultado() : TEtiqueta(); }
TEtiqueta TGeraEtiquetaTesteira::resultado() const
{
    // The copy is made under the lock, so a reader never sees a record that is half written.
    std::lock_guard<std::mutex> l(m_resultadoMutex);
    return m_resultado;
}
TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& etiqueta, bool) : m_etiqueta(etiqueta) {}
TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() = default;
void TGeraEtiquetaTesteira::run() {}
std::mutex& SecaoImpressao()
{
    // A function-local static is initialised once, and the same mutex is returned to every caller
    // on every thread.
    static std::mutex m;
    return m;
}
// Runs f directly on the calling thread, so any exception it throws reaches the caller unchanged.
void ExecutaNaTela(const std::function<void()>& f) { f(); }
QVariant LeNaTela(const std::function<QVariant()>& f) { return f(); }
void ReabreSaldoProducao(Query&) {}
