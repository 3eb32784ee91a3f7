/*
 * Text and value helpers for the screens, plus the terminal name and the temporary work folder.
 * The functions share no state; NomeTerminal reads the environment and host name and passes them
 * to NomeTerminalDe, and PastaTrabalho builds on DiretorioTemporario.
 */
#include "db/TextRoutines.h"

#include <QDir>
#include <QHostInfo>
#include <QProcessEnvironment>

QString SubstituiTexto(const QString& text, const QString& oldText, const QString& newText)
{
    // An empty search text returns the input unchanged rather than letting replace act on every
    // position.
    if (oldText.isEmpty())
        return text;
    QString out = text;
    return out.replace(oldText, newText, Qt::CaseSensitive);
}

QString TrocaCaractere(const QString& text, QChar a, QChar b)
{
    QString out = text;
    return out.replace(a, b);
}

QString SomenteDigitos(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}

// Reads hex digit pairs into bytes, then every two bytes as one UTF-16 unit, low byte first. A
// trailing odd digit or odd byte is dropped, and decoding stops at the first pair that is not hex.
QString HexParaTexto(const QByteArray& hex)
{
    QByteArray bytes;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0)
            break; // what was decoded so far stands
        bytes += char(hi * 16 + lo);
    }
    QString out;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out += QChar(ushort(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
    return out;
}

QVariant Nvl(const QVariant& value, const QVariant& otherwise)
{
    // A valid QVariant that holds a null value counts as absent, just like an invalid one.
    return (value.isValid() && !value.isNull()) ? value : otherwise;
}

QString NomeTerminalDe(const QString& clientName, const QString& computerName)
{
    const QString trimmed = clientName.trimmed();
    // Falls back to the computer name when the client name is blank, "Console", "MS Sans Serif" or
    // shorter than 4 characters, or when it contains '?' or U+00FF. For example, a client name of
    // " ab " trims to 2 characters, so the first 15 characters of the computer name are used.
    const bool useComputer = trimmed.isEmpty() || trimmed == QLatin1String("Console")
        || trimmed == QLatin1String("MS Sans Serif") || trimmed.size() < 4
        || clientName.contains(u'?') || clientName.contains(QChar(0xFF));
    return (useComputer ? computerName.left(15) : trimmed).toUpper();
}

QString NomeTerminal()
{
    const QString client = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ClientName"));
    return NomeTerminalDe(client, QHostInfo::localHostName());
}

QString DiretorioTemporario()
{
    QString dir = QDir::tempPath();
    // The trailing slash lets callers append a file or folder name directly.
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString PastaTrabalho()
{
    const QString dir = DiretorioTemporario() + QStringLiteral("TALVORIN/");
    // Created on each call when missing, so callers can write into it at once.
    QDir().mkpath(dir);
    return dir;
}
