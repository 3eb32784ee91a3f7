#pragma once
#include "db/Query.h"

// Reading a dataset's current row without tripping on an empty or closed one.
namespace EstacaoDados {
inline bool temLinha(const Query& q) { return q.isActive() && !q.isEmpty() && q.recNo() >= 0; }
inline QVariant valor(Query& q, const char* nome)
{
    const QString n = QString::fromLatin1(nome);
    if (!temLinha(q) || q.fieldIndex(n) < 0)
        return {};
    return q.field(n).value();
}
inline QString texto(Query& q, const char* nome) { return valor(q, nome).toString(); }
inline double numero(Query& q, const char* nome) { return valor(q, nome).toDouble(); }
inline int inteiro(Query& q, const char* nome) { return valor(q, nome).toInt(); }
// Moves to the row whose column holds the value; false when none does.
inline bool localiza(Query& q, const char* nome, const QVariant& v)
{
    const int col = q.fieldIndex(QString::fromLatin1(nome));
    if (!q.isActive() || col < 0)
        return false;
    for (int r = 0; r < q.recordCount(); ++r)
        if (q.cell(r, col).toString() == v.toString()) {
            q.moveTo(r);
            return true;
        }
    return false;
}
}
