/*
 * Text helpers for the scale reader: 1-based substrings, line-break stripping, single-character
 * removal, a weight-field check and a strict decimal parser. The parser accepts a chosen separator
 * and converts with std::from_chars, which reads '.' regardless of locale.
 */
#include "devices/ScaleTextRules.h"

#include "db/ModuleSettings.h"

#include <charconv>

QString copiaTexto(const QString& s, int pos, int len)
{
    // Positions below 1 are clamped, so copiaTexto("ABCDE", 0, 2) gives "AB"; position 6 on five
    // characters gives empty.
    if (pos < 1)
        pos = 1;
    if (len <= 0 || pos > s.size())
        return {};
    return s.mid(pos - 1, len);
}

QString semQuebrasDeLinha(const QString& s)
{
    // Returns the string untouched when there is nothing to remove.
    if (!s.contains(u'\r') && !s.contains(u'\n'))
        return s;
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c != u'\r' && c != u'\n')
            out += c;
    return out;
}

void removePrimeiro(QString& s, QChar c)
{
    const qsizetype at = s.indexOf(c);
    if (at >= 0)
        s.remove(at, 1);
}

bool campoPesoValido(const QString& field)
{
    bool dotSkipped = false;
    for (QChar c : field) {
        if (c.unicode() >= '0' && c.unicode() <= '9')
            continue;
        if (c == u' ')
            continue;
        // Only one dot passes, while digits and spaces may appear anywhere. An empty field passes
        // here and is rejected later by converteDecimal.
        if (c == u'.' && !dotSkipped) {
            dotSkipped = true;
            continue;
        }
        return false;
    }
    return true;
}

bool converteDecimal(QStringView text, QChar decimalSeparator, double& out)
{
    text = text.trimmed();
    // Each input character adds at most one byte, so the 500-character cap keeps the sign, digits,
    // separator, exponent and its sign within the 512-byte buffer.
    if (text.isEmpty() || text.size() > 500)
        return false;
    char buf[512];
    qsizetype n = 0, digits = 0;
    qsizetype i = 0;
    // A space inside the number stops the scan, so "1 2" fails at the end check.
    if (text[i] == u'-' || text[i] == u'+')
        buf[n++] = char(text[i++].unicode());
    bool sepSeen = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            buf[n++] = char(c.unicode());
            ++digits;
        } else if (c == decimalSeparator && !sepSeen) {
            buf[n++] = '.';
            sepSeen = true;
        } else {
            break;
        }
    }
    // A lone sign or separator, such as "-" or ",", has no digits and fails.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        buf[n++] = 'e';
        ++i;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            buf[n++] = char(text[i++].unicode());
        qsizetype expDigits = 0;
        for (; i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9'; ++i, ++expDigits)
            buf[n++] = char(text[i].unicode());
        if (expDigits == 0)
            return false;
    }
    if (i != text.size())
        return false;
    // from_chars does not take a leading '+', so it is skipped.
    const char* first = buf[0] == '+' ? buf + 1 : buf;
    double v = 0;
    const auto r = std::from_chars(first, buf + n, v);
    if (r.ec != std::errc() || r.ptr != buf + n)
        return false;
    out = v;
    return true;
}

QChar separadorDecimal()
{
    const QChar c = ModuleSettings::instance().decimalSeparator;
    // A null separator in the settings means '.'.
    return c.isNull() ? QChar(u'.') : c;
}
