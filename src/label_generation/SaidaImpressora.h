#pragma once
// Label printing output: the port rule and the text written to a device, file or CUPS queue.
#include "devices/PortNameMap.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Windows-1252 bytes of a text (the plant's printers take the terminals' ANSI code page);
// characters outside it become "?".
QByteArray TextoAnsi(const QString& texto);

// Where a printer port name leads. "TSPRN" and "PRN" are the default printer unless the
// installation's port mapping points them elsewhere. Other names go through the port
// mapping ("LPT1", "COM2") or are paths (relative to the current folder); a name the mapping
// points at "cups:QUEUE" is that CUPS queue.
struct DestinoImpressao {
    enum class Tipo { Arquivo, Cups } tipo = Tipo::Arquivo;
    QString caminho;    // Arquivo: device or file path
    QString impressora; // Cups: queue name; empty is the default destination
};
DestinoImpressao ResolvePortaImpressao(const QString& porta, const PortNameMap::Settings& mapa);
DestinoImpressao ResolvePortaImpressao(const QString& porta); // with the installation's mapping

// An open printer output. A file or device is replaced on opening and written as lines come;
// a CUPS destination gathers the text and spools it as one raw job when closed after a
// complete output (a failed export prints nothing). Errors throw ModuleError.
class SaidaImpressora {
public:
    virtual ~SaidaImpressora() = default;
    void escreveLinha(const QString& linha) { escreve(TextoAnsi(linha) + "\r\n"); }
    virtual void escreve(const QByteArray& dados) = 0;
    // concluida false: the output was abandoned. Closing twice does nothing.
    virtual void fecha(bool concluida) = 0;
    virtual QString descricao() const = 0; // the port as the operator chose it
};

std::unique_ptr<SaidaImpressora> AbreSaidaImpressora(const QString& porta, const QString& tituloTrabalho = {});
std::unique_ptr<SaidaImpressora> AbreSaidaImpressora(const DestinoImpressao& destino, const QString& porta,
                                                     const QString& tituloTrabalho = {});

// Closes an output whatever happens in a scope; close it explicitly with true on success.
class FechaSaida {
public:
    explicit FechaSaida(SaidaImpressora& s) : m_saida(s) {}
    ~FechaSaida()
    {
        try {
            m_saida.fecha(false);
        } catch (...) {
        }
    }
    FechaSaida(const FechaSaida&) = delete;
    FechaSaida& operator=(const FechaSaida&) = delete;

private:
    SaidaImpressora& m_saida;
};
