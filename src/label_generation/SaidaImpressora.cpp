// Label printing output: the port rule and the text written to a device, file or CUPS queue.
#include "label_generation/SaidaImpressora.h"
#include "db/DbError.h"
#include "devices/DiagnosticoPorta.h"
#include "label_generation/ImpressoraCups.h"

#include <QCoreApplication>
#include <QFile>

namespace {
// Windows-1252 at 0x80..0x9F (0 = unassigned there).
constexpr char16_t Cp1252Alto[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Writes straight to a device or file path. The constructor throws when the open fails, so a
// failed open never produces an output object.
class SaidaArquivo : public SaidaImpressora {
public:
    SaidaArquivo(const QString& caminho, const QString& porta) : m_arquivo(caminho), m_porta(porta)
    {
        // Truncate replaces any earlier content of the file, and Unbuffered passes each write to
        // the device as it comes.
        if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            QString texto = QStringLiteral("Não foi possível abrir a porta de impressão \"%1\" (%2): %3")
                                .arg(porta, caminho, m_arquivo.errorString());
            // why, and what to do: the device missing, or the user kept out of it
            const QString diagnostico = TextoDiagnosticoPorta(DiagnosticaCaminho(porta, caminho, GrupoImpressora));
            if (!diagnostico.isEmpty())
                texto += u'\n' + diagnostico;
            throw ModuleError(texto);
        }
    }
    void escreve(const QByteArray& dados) override
    {
        // A short write counts as a failure, and so does writing after fecha.
        if (!m_arquivo.isOpen() || m_arquivo.write(dados) != dados.size())
            throw ModuleError(QStringLiteral("Erro de escrita na porta de impressão \"%1\": %2")
                                  .arg(m_porta, m_arquivo.errorString()));
    }
    // Both outcomes just close the file; whatever was written stays written.
    void fecha(bool) override { m_arquivo.close(); }
    QString descricao() const override { return m_porta; }

private:
    QFile m_arquivo;
    QString m_porta;
};

class SaidaCups : public SaidaImpressora {
public:
    // An empty queue name is resolved to the default destination once, here, so the job goes to
    // the printer that was the default when the output opened.
    SaidaCups(const QString& impressora, const QString& porta, const QString& titulo)
        : m_impressora(impressora.isEmpty() ? ImpressoraPadraoCups() : impressora), m_porta(porta), m_titulo(titulo)
    {
        // Fails at opening, as a port would, when there is no printer to spool to.
        if (m_impressora.isEmpty())
            throw ModuleError(QStringLiteral("Não foi possível abrir a porta de impressão \"%1\": "
                                             "nenhuma impressora padrão configurada.").arg(porta));
        // A queue the port names must exist now, not only when the finished label is sent.
        QString motivo;
        // Only a named queue is checked, because the default name already came from the spooler.
        if (!impressora.isEmpty() && !FilaCupsExiste(m_impressora, &motivo))
            throw ModuleError(QCoreApplication::translate("DiagnosticoPorta", "A fila de impressão \"%1\" da porta \"%2\" "
                                                          "não existe no CUPS (%3). Veja as filas existentes com: lpstat -p")
                                  .arg(m_impressora, porta, motivo));
    }
    void escreve(const QByteArray& dados) override
    {
        if (m_fechada)
            throw ModuleError(QStringLiteral("Erro de escrita na porta de impressão \"%1\"").arg(m_porta));
        // Nothing reaches the spooler while the label is being written.
        m_dados += dados;
    }
    void fecha(bool concluida) override
    {
        if (m_fechada)
            return;
        // The flag is set before sending. A failed send is then not retried when FechaSaida later
        // calls fecha(false), and a second fecha(true) never spools the job twice.
        m_fechada = true;
        // fecha(false) drops the gathered bytes without printing.
        if (concluida)
            EnviaTrabalhoCups(m_impressora, m_titulo, m_dados);
    }
    QString descricao() const override { return m_porta; }

private:
    QString m_impressora, m_porta, m_titulo;
    QByteArray m_dados;
    bool m_fechada = false;
};
}

QByteArray TextoAnsi(const QString& texto)
{
    QByteArray out;
    out.reserve(texto.size());
    for (const QChar ch : texto) {
        const char16_t u = ch.unicode();
        // ASCII and U+00A0..U+00FF have the same byte values in Windows-1252, so they pass through
        // unchanged.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        char c = '?';
        // Any other character is looked up in the table, where index i stands for byte 0x80 + i.
        // Zero slots are skipped so they never match.
        for (int i = 0; i < 32; ++i) {
            if (Cp1252Alto[i] != 0 && Cp1252Alto[i] == u) {
                c = char(0x80 + i);
                break;
            }
        }
        // With no match, the character becomes '?'. Each half of a surrogate pair also becomes
        // '?'.
        out += c;
    }
    return out;
}

DestinoImpressao ResolvePortaImpressao(const QString& porta, const PortNameMap::Settings& mapa)
{
    // The upper-cased name is used only for the comparison, so " tsprn " also means the default
    // printer. The mapping lookup below gets the trimmed name in its own case.
    const QString nome = porta.trimmed().toUpper();
    DestinoImpressao d;
    // The override key is the upper-cased name. An entry "PRN" in the mapping sends PRN through
    // the mapping instead of CUPS.
    if ((nome == QLatin1String("TSPRN") || nome == QLatin1String("PRN")) && !mapa.overrides.contains(nome)) {
        d.tipo = DestinoImpressao::Tipo::Cups;
        return d;
    }
    d.caminho = PortNameMap::systemPath(porta.trimmed(), mapa);
    // A mapped path such as "CUPS: etiq " becomes the queue "etiq". A bare "cups:" gives an empty
    // queue, which means the default destination.
    if (d.caminho.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive)) {
        d.tipo = DestinoImpressao::Tipo::Cups;
        d.impressora = d.caminho.mid(5).trimmed();
        d.caminho.clear();
    }
    return d;
}

DestinoImpressao ResolvePortaImpressao(const QString& porta)
{
    return ResolvePortaImpressao(porta, PortNameMap::load(PortNameMap::settingsFile()));
}

std::unique_ptr<SaidaImpressora> AbreSaidaImpressora(const DestinoImpressao& destino, const QString& porta,
                                                     const QString& tituloTrabalho)
{
    if (destino.tipo == DestinoImpressao::Tipo::Cups)
        return std::make_unique<SaidaCups>(destino.impressora, porta, tituloTrabalho);
    // A file destination without a path cannot be opened.
    if (destino.caminho.isEmpty())
        throw ModuleError(QStringLiteral("A porta de impressão não foi selecionada!"));
    return std::make_unique<SaidaArquivo>(destino.caminho, porta);
}

std::unique_ptr<SaidaImpressora> AbreSaidaImpressora(const QString& porta, const QString& tituloTrabalho)
{
    return AbreSaidaImpressora(ResolvePortaImpressao(porta), porta, tituloTrabalho);
}
