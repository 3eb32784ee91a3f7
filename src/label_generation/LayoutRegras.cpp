// Layout export engine: the pure rules (select-list pieces, record keys, line writing).
#include "label_generation/LayoutRegras.h"

namespace {
// These are PostgreSQL type OIDs for the kinds that TipoColuna tells apart. Any other OID is
// Outro.
enum : unsigned int {
    Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, Float4Oid = 700, Float8Oid = 701, NumericOid = 1700,
    BpcharOid = 1042, VarcharOid = 1043, TextOid = 25, NameOid = 19, CharOid = 18,
    DateOid = 1082, TimestampOid = 1114, TimestampTzOid = 1184
};

// A missing or null width becomes the SQL word NULL. Otherwise it is the integer as text, so a
// width of 12 gives "12".
QString textoTamanho(const QVariant& tamanho)
{
    if (!tamanho.isValid() || tamanho.isNull())
        return QStringLiteral("NULL");
    return QString::number(tamanho.toLongLong());
}
}

TipoColunaLayout TipoColuna(unsigned int typeOid)
{
    switch (typeOid) {
    case Int2Oid: case Int4Oid: case Int8Oid: case Float4Oid: case Float8Oid: case NumericOid:
        return TipoColunaLayout::Numero;
    case DateOid: case TimestampOid: case TimestampTzOid:
        return TipoColunaLayout::DataHora;
    case TextOid: case VarcharOid: case BpcharOid: case NameOid: case CharOid:
        return TipoColunaLayout::Texto;
    default:
        return TipoColunaLayout::Outro;
    }
}

// Quotes are doubled so any text stays inside the literal: O'Brien becomes 'O''Brien'.
QString LiteralSql(const QString& texto)
{
    QString s = texto;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

// Identifiers follow the same rule: a"b becomes "a""b", which keeps the column's case and
// characters exact.
QString IdentificadorCitado(const QString& nome)
{
    QString s = nome;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// A name that is all lower case is compared in upper case, so codigo becomes CODIGO. Codigo, which
// has an upper-case letter, stays as it is.
QString NomeColunaOriginal(const QString& nomeColuna)
{
    return nomeColuna == nomeColuna.toLower() ? nomeColuna.toUpper() : nomeColuna;
}

int ColunaDoConteudo(const QStringList& nomesColunas, const QString& conteudo)
{
    for (int i = 0; i < nomesColunas.size(); ++i) {
        if (NomeColunaOriginal(nomesColunas[i]) == conteudo)
            return i;
    }
    return -1;
}

void MontarCampoLayout(QString& tempSql, const CampoLayout& campo, const QString& nomeColuna,
                       TipoColunaLayout tipo)
{
    const bool fixo = campo.fixo == 1;
    const bool variavel = campo.tipo == QLatin1String("V");
    // All fields of one record share one alias, such as X2 for record 2. LinhasDaLinhaResultado
    // later joins columns by that name into one line.
    const QString alias = QStringLiteral(" AS X") + QString::number(campo.ordemRegistro);
    const QString t = textoTamanho(campo.tamanho);
    const QString f = LiteralSql(campo.formato);
    const QString c = IdentificadorCitado(nomeColuna);
    // The server's to_char has no NLS argument: korva_ven.to_char_nls stands in for it.
    const QString numero = QStringLiteral("korva_ven.to_char_nls((%1)::numeric, %2, %3)").arg(c, f, NlsNumerico);

    QString peca;
    if (!variavel) {
        // A constant puts conteudo itself in the select list. For example, ABC that is fixed with
        // width 10 in record 2 gives RPAD('ABC', 10) AS X2.
        peca = fixo ? QStringLiteral("RPAD(%1, %2)").arg(LiteralSql(campo.conteudo), t) : LiteralSql(campo.conteudo);
    } else {
        switch (tipo) {
        case TipoColunaLayout::Numero:
            // The formatted number is trimmed before padding, because to_char may leave leading
            // blanks.
            peca = fixo ? QStringLiteral("RPAD(TRIM(%1), %2)").arg(numero, t) : numero;
            break;
        case TipoColunaLayout::DataHora:
            peca = QStringLiteral("TO_CHAR(%1, %2)").arg(c, f);
            if (fixo)
                peca = QStringLiteral("RPAD(%1, %2)").arg(peca, t);
            break;
        case TipoColunaLayout::Texto:
            peca = fixo ? QStringLiteral("RPAD(%1, %2)").arg(c, t) : c;
            break;
        // A column of another type adds nothing, not even its alias, so that field is left out of
        // the output.
        case TipoColunaLayout::Outro:
            return;
        }
    }
    if (tempSql.isEmpty()) {
        tempSql = QStringLiteral("SELECT ");
    } else {
        // Before a fixed constant that follows another piece, a carriage return is placed between
        // the tokens of the statement.
        if (fixo && !variavel)
            tempSql += u'\r';
        tempSql += QStringLiteral(", ");
    }
    tempSql += peca + alias;
}

QString FechaSelectLayout(const QString& tempSql, const QString& sqlLayout)
{
    // Own lines around the layout's text, so a closing comment in it cannot swallow the ")".
    const QString de = QStringLiteral("   FROM (\n") + sqlLayout + QStringLiteral("\n) SQL_LAYOUT");
    // With no pieces, the statement still returns one column, LINHA, holding a null for each row
    // of the layout's statement.
    return (tempSql.isEmpty() ? QStringLiteral("SELECT NULL LINHA") : tempSql) + de;
}

QString SelectTiposLayout(const QString& sqlLayout)
{
    // LIMIT 0 returns no rows but still describes the columns, which is all TipoColuna needs.
    return QStringLiteral("SELECT * FROM (\n") + sqlLayout + QStringLiteral("\n) SQL_LAYOUT LIMIT 0");
}

QString ChaveRegistro(const QString& nomeColuna)
{
    // A name without an underscore is its own key: x2 stays x2, while x2_a gives x2.
    const qsizetype i = nomeColuna.indexOf(u'_');
    return i < 0 ? nomeColuna : nomeColuna.left(i);
}

QString LimpaLinha(const QString& linha)
{
    qsizetype ini = 0, fim = linha.size();
    // Every character at or below the space, including CR, LF and tab, is cut from both ends, so "
    // AB\r" gives "AB".
    while (ini < fim && linha.at(ini).unicode() <= u' ')
        ++ini;
    while (fim > ini && linha.at(fim - 1).unicode() <= u' ')
        --fim;
    return linha.mid(ini, fim - ini);
}

QStringList LinhasDaLinhaResultado(const QStringList& nomesColunas, const QVector<QString>& valores)
{
    QStringList linhas;
    if (nomesColunas.isEmpty())
        return linhas;
    QString buffer;
    QString anterior = ChaveRegistro(nomesColunas.first());
    // Only adjacent columns are joined. Names x1, x1, x2 with values A, B, C give the lines AB and
    // C, but x1, x2, x1 would give three lines.
    for (int i = 0; i < nomesColunas.size(); ++i) {
        const QString chave = ChaveRegistro(nomesColunas[i]);
        // value() gives an empty string for a missing index, so having fewer values than names
        // adds nothing instead of failing.
        const QString texto = valores.value(i);
        if (chave != anterior) {
            linhas << LimpaLinha(buffer);
            buffer = texto;
        } else {
            buffer += texto;
        }
        anterior = chave;
    }
    linhas << LimpaLinha(buffer);
    return linhas;
}
