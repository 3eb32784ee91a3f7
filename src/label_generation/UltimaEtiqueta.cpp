// The last label text sent to a printer port, behind a lock.
#include "label_generation/UltimaEtiqueta.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
// This lock guards guardada, which label job threads write and the preview reads.
QMutex trava;
std::optional<EtiquetaEnviada> guardada;
// It is per thread, so a resolution scope on one job thread never tags the labels that another
// thread sends.
thread_local QString resolucaoDaThread;
}

UltimaEtiqueta::EscopoResolucao::EscopoResolucao(const QString& codigo) : m_anterior(resolucaoDaThread)
{
    resolucaoDaThread = codigo;
}

UltimaEtiqueta::EscopoResolucao::~EscopoResolucao() { resolucaoDaThread = m_anterior; }

void UltimaEtiqueta::registra(const QByteArray& dados, const QString& porta)
{
    // The entry is built before locking, so the lock covers only the assignment.
    EtiquetaEnviada e{dados, porta, QDateTime::currentDateTime(), resolucaoDaThread};
    QMutexLocker l(&trava);
    guardada = std::move(e);
}

std::optional<EtiquetaEnviada> UltimaEtiqueta::ultima()
{
    QMutexLocker l(&trava);
    return guardada;
}

void UltimaEtiqueta::limpa()
{
    QMutexLocker l(&trava);
    guardada.reset();
}
