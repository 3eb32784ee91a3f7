/*
 * Rewrites query texts kept as lists of lines, using marker-comment lines to find where a search
 * condition and an ORDER BY belong. SqlPesquisa wraps a caller's query and adds both markers.
 * OrdenaPorCampo replaces everything from the last ORDER BY marker onward. Predicado builds a
 * parameterized WHERE line, and AplicaCondicao puts that line after the last WHERE marker in place
 * of what stood there before the ORDER BY marker. A line counts as a marker when it merely
 * contains the marker text.
 */
#include "forms/SqlMarkers.h"

namespace {
int lastLineWith(const QStringList& sql, const QString& marker)
{
    // The search runs from the end, so markers appended after an embedded caller query win over
    // any inside it. It returns -1 when no line matches.
    for (int i = sql.size() - 1; i >= 0; --i)
        if (sql[i].contains(marker))
            return i;
    return -1;
}
}

QString AspasIdentificador(const QString& nome)
{
    QString inner = nome;
    // Example: a"b becomes "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QStringList OrdenaPorCampo(QStringList sql, const QString& nomeCampo)
{
    const int at = lastLineWith(sql, SqlMarkers::OrderBy);
    // Without an ORDER BY marker, a WHERE marker is appended first, so AplicaCondicao later finds
    // a slot ahead of the ORDER BY.
    if (at >= 0)
        sql.erase(sql.begin() + at, sql.end());
    else
        sql << SqlMarkers::Where;
    sql << SqlMarkers::OrderBy << QStringLiteral("ORDER BY ") + AspasIdentificador(nomeCampo);
    return sql;
}

QStringList SqlPesquisa(const QString& sqlChamador, const QString& campoOrdem)
{
    QStringList sql{QStringLiteral("SELECT * FROM ("), sqlChamador, QStringLiteral(") pesquisa"),
                    SqlMarkers::Where, SqlMarkers::OrderBy};
    // A blank field adds no ORDER BY line, but the marker still stays for OrdenaPorCampo to
    // replace.
    if (!campoOrdem.trimmed().isEmpty())
        sql << QStringLiteral("ORDER BY ") + AspasIdentificador(campoOrdem.trimmed());
    return sql;
}

CondicaoPesquisa Predicado(const QString& nomeCampo, OperadorPesquisa op, CasoPesquisa caso, const QString& palavra)
{
    const bool like = op == OperadorPesquisa::Iniciado || op == OperadorPesquisa::Finalizado
        || op == OperadorPesquisa::Contendo;
    const QString coluna = AspasIdentificador(nomeCampo);
    // PostgreSQL has no implicit text conversion: case functions and LIKE work on the text form.
    QString comparado;
    QString valor = palavra;
    switch (caso) {
    case CasoPesquisa::Maiusculas:
        comparado = QStringLiteral("upper((%1)::text)").arg(coluna);
        valor = palavra.toUpper();
        break;
    case CasoPesquisa::Minusculas:
        comparado = QStringLiteral("lower((%1)::text)").arg(coluna);
        valor = palavra.toLower();
        break;
    case CasoPesquisa::Identico:
        // Identico leaves the column untouched for =, <, > and the like; only LIKE needs its text
        // form.
        comparado = like ? QStringLiteral("(%1)::text").arg(coluna) : coluna;
        break;
    }
    // A word means itself: LIKE's own characters in it are escaped.
    if (like) {
        // Backslashes are doubled first, so the backslashes added for % and _ are not doubled
        // again. For example, 50%_ becomes 50\%\_.
        valor.replace(u'\\', QStringLiteral("\\\\"));
        valor.replace(u'%', QStringLiteral("\\%"));
        valor.replace(u'_', QStringLiteral("\\_"));
    }
    QString operador;
    switch (op) {
    case OperadorPesquisa::Iniciado: operador = QStringLiteral("LIKE"); valor = valor + u'%'; break;
    case OperadorPesquisa::Finalizado: operador = QStringLiteral("LIKE"); valor = u'%' + valor; break;
    case OperadorPesquisa::Contendo: operador = QStringLiteral("LIKE"); valor = u'%' + valor + u'%'; break;
    case OperadorPesquisa::Igual: operador = QStringLiteral("="); break;
    case OperadorPesquisa::Menor: operador = QStringLiteral("<"); break;
    case OperadorPesquisa::MenorIgual: operador = QStringLiteral("<="); break;
    case OperadorPesquisa::Maior: operador = QStringLiteral(">"); break;
    case OperadorPesquisa::MaiorIgual: operador = QStringLiteral(">="); break;
    case OperadorPesquisa::Diferente: operador = QStringLiteral("<>"); break;
    }
    const QString param = QStringLiteral("PALAVRA_PESQUISA");
    const QString escape = like ? QStringLiteral(" ESCAPE '\\'") : QString();
    // Example: field nome, Contendo, Maiusculas and word "ab" give WHERE upper(("nome")::text)
    // LIKE :PALAVRA_PESQUISA ESCAPE '\' with the value bound to %AB%.
    return {QStringLiteral("WHERE %1 %2 :%3%4").arg(comparado, operador, param, escape), param, valor};
}

QStringList AplicaCondicao(QStringList sql, const QString& linhaWhere)
{
    int where = lastLineWith(sql, SqlMarkers::Where);
    int order = lastLineWith(sql, SqlMarkers::OrderBy);
    // With no WHERE marker, the condition goes just before the ORDER BY marker, or at the end when
    // there is none.
    if (where < 0) {
        where = order >= 0 ? order : sql.size();
    } else {
        // Only the lines from the WHERE marker up to the ORDER BY marker are replaced. If the
        // ORDER BY marker comes earlier or is missing, everything to the end is replaced.
        const int end = order > where ? order : sql.size();
        sql.erase(sql.begin() + where, sql.begin() + end);
    }
    // Both inserts use the same index, so the marker ends up first, directly followed by the
    // condition.
    sql.insert(where, linhaWhere);
    sql.insert(where, SqlMarkers::Where);
    return sql;
}
