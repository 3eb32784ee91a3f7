/*
 * Rewrites ':name' parameters into '$n' placeholders in one left-to-right pass, copying string
 * literals, quoted identifiers, comments, dollar-quoted bodies and '::' casts unchanged. Names are
 * upper-cased and numbered by first appearance, so ":id = :ID" becomes "$1 = $1".
 */
#include "db/NamedParams.h"

namespace {
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Index just past a dollar-quote opening tag at i ("$$" or "$tag$"), or -1.
qsizetype dollarTagEnd(const QString& s, qsizetype i)
{
    qsizetype j = i + 1;
    while (j < s.size() && (s[j].isLetter() || s[j] == u'_' || (j > i + 1 && s[j].isDigit())))
        ++j;
    return (j < s.size() && s[j] == u'$') ? j + 1 : -1;
}
}

NamedSql parseNamedParams(const QString& sql)
{
    NamedSql out;
    QString res;
    res.reserve(sql.size() + 8);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto copyUntil = [&](qsizetype end) { res += sql.mid(i, end - i); i = end; };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is an escaped quote inside the literal, not its end.
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // An unclosed literal or comment runs to the end of the text.
            copyUntil(qMin(n, j + 1));
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            copyUntil(j < 0 ? n : j);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            copyUntil(j < 0 ? n : j + 2);
        } else if (c == u'$' && (i == 0 || !isNameChar(sql[i - 1])) && dollarTagEnd(sql, i) > 0) {
            const qsizetype tagEnd = dollarTagEnd(sql, i);
            const QString tag = sql.mid(i, tagEnd - i);
            qsizetype j = sql.indexOf(tag, tagEnd);
            copyUntil(j < 0 ? n : j + tag.size());
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            copyUntil(i + 2);
        } else if (c == u':' && i + 1 < n && isNameChar(sql[i + 1]) && (i == 0 || sql[i - 1] != u':')) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            // Upper case matches the keys Query::setParam stores.
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            qsizetype idx = out.names.indexOf(name);
            if (idx < 0) {
                out.names << name;
                idx = out.names.size() - 1;
            }
            res += u'$' + QString::number(idx + 1);
            i = j;
        } else {
            res += c;
            ++i;
        }
    }
    // libpq takes the text as UTF-8 bytes.
    out.sql = res.toUtf8();
    return out;
}
