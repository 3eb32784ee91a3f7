/*
 * Turns backslash escapes in a command-line string into bytes, in one pass over the Latin-1 text.
 */
#include "Escapes.h"

QByteArray unescapeArg(const QString& text)
{
    const QByteArray in = text.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // A lone backslash at the very end is kept as is.
        if (in[i] != '\\' || i + 1 == in.size()) {
            out += in[i];
            continue;
        }
        const char c = in[++i];
        switch (c) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'e': out += '\x1b'; break;
        case 'x': {
            bool ok = false;
            // "\x02" gives byte 2; if the next two characters aren't hex, "\x" is kept literally.
            const int v = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(v);
                i += 2;
            } else {
                out += "\\x";
            }
            break;
        }
        // "\\" gives one backslash; an unknown letter is kept without its backslash.
        default: out += c;
        }
    }
    return out;
}
