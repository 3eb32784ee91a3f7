#pragma once
// The last label text this process sent to a printer port, kept for the label preview.
// Label jobs run on their own threads, so every access is locked.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

struct EtiquetaEnviada {
    QByteArray dados; // the bytes as written (ZPL or text lines)
    QString porta;
    QDateTime quando;
    QString resolucao; // the terminal's resolution code of a ZPL template; empty when unknown
};

namespace UltimaEtiqueta {
void registra(const QByteArray& dados, const QString& porta);
std::optional<EtiquetaEnviada> ultima();
void limpa();

// While alive, labels this thread sends are recorded with the template's resolution code.
class EscopoResolucao {
public:
    explicit EscopoResolucao(const QString& codigo);
    ~EscopoResolucao();
    EscopoResolucao(const EscopoResolucao&) = delete;
    EscopoResolucao& operator=(const EscopoResolucao&) = delete;

private:
    QString m_anterior;
};
}
