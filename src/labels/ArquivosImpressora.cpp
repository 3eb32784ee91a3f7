// The printer dialogs' local files (see the header).
#include "labels/ArquivosImpressora.h"
#include "db/DbError.h"
#include "label_generation/SaidaImpressora.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

namespace {
// A missing or unreadable file gives an empty list. CRLF becomes LF, and the empty piece left by a
// final newline is dropped.
QStringList leLinhas(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // ANSI text; the names and ports these files hold are plain ASCII in practice.
    QString texto = QString::fromLatin1(f.readAll());
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = texto.split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

void gravaLinhas(const QString& arquivo, const QStringList& linhas)
{
    QFile f(arquivo);
    QByteArray dados;
    for (const QString& l : linhas)
        dados += TextoAnsi(l) + "\r\n";
    // Throws ModuleError when the file cannot be opened or is written short. Each line is
    // converted with TextoAnsi and ends in CRLF.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
        throw ModuleError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
}

// Section name of a line "[NAME]...", or nullopt.
std::optional<QString> secaoDe(const QString& linha)
{
    // "[Impressora] x" gives "Impressora"; with no closing bracket, the rest of the line is the
    // name.
    const QString t = linha.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype fim = t.indexOf(u']');
    return (fim < 0 ? t.mid(1) : t.mid(1, fim - 1)).trimmed();
}

bool mesmoNome(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool ehChave(const QString& linha, const QString& chave)
{
    // An equals sign at index 0 does not make a key.
    const qsizetype igual = linha.indexOf(u'=');
    return igual > 0 && mesmoNome(linha.left(igual).trimmed(), chave);
}
}

QString PastaArquivosImpressora()
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/korva/pesagem");
    QDir().mkpath(pasta);
    return pasta;
}

QString ArquivoPortIni() { return PastaArquivosImpressora() + QStringLiteral("/PORT.INI"); }
QString ArquivoPortImpressoraIni() { return PastaArquivosImpressora() + QStringLiteral("/PORTIMPRESSORA.INI"); }

// Returns the first match in any section of that name, since a later repeat of the section is
// searched too.
QString LeValorIni(const QString& arquivo, const QString& secao, const QString& chave, const QString& padrao)
{
    bool dentro = false;
    for (const QString& linha : leLinhas(arquivo)) {
        if (const auto s = secaoDe(linha)) {
            dentro = mesmoNome(*s, secao);
            continue;
        }
        if (dentro && ehChave(linha, chave))
            return linha.mid(linha.indexOf(u'=') + 1).trimmed();
    }
    return padrao;
}

void GravaValorIni(const QString& arquivo, const QString& secao, const QString& chave, const QString& valor)
{
    QStringList linhas = leLinhas(arquivo);
    const QString nova = chave + u'=' + valor;
    // Only the first section with that name is changed.
    int inicio = -1; // line of the section header
    for (int i = 0; i < linhas.size(); ++i) {
        const auto s = secaoDe(linhas[i]);
        if (s && mesmoNome(*s, secao)) {
            inicio = i;
            break;
        }
    }
    // A missing section is added at the end with the key. A missing key goes just before the next
    // header, after any trailing lines of the section.
    if (inicio < 0) {
        linhas << u'[' + secao + u']' << nova;
    } else {
        int fim = inicio + 1;
        while (fim < linhas.size() && !secaoDe(linhas[fim]))
            ++fim;
        int achada = -1;
        for (int i = inicio + 1; i < fim && achada < 0; ++i) {
            if (ehChave(linhas[i], chave))
                achada = i;
        }
        if (achada >= 0)
            linhas[achada] = nova;
        else
            linhas.insert(fim, nova);
    }
    gravaLinhas(arquivo, linhas);
}

std::optional<QString> LePortaGrf(const QString& arquivo)
{
    if (!QFile::exists(arquivo))
        return std::nullopt;
    const QStringList linhas = leLinhas(arquivo);
    const QString primeira = linhas.value(0);
    // An empty string, not nullopt, when the file exists but its first line is not a [PORTA] line.
    if (!primeira.startsWith(QLatin1String("[PORTA]"), Qt::CaseInsensitive))
        return QString();
    // Seven characters skip "[PORTA]" itself.
    return primeira.mid(7).trimmed();
}

void GravaPortaGrf(const QString& arquivo, const QString& porta)
{
    QFile::remove(arquivo);
    gravaLinhas(arquivo, {QStringLiteral("[PORTA] ") + porta});
}
