/*
 * Shared database helpers. Each builds one statement on a Query of its own, binds its values as
 * parameters, runs it and reads the first row. Any name that must appear in statement text passes
 * through IdentificadorSql, which checks and quotes it. BuscaValorSql uses it to assemble a lookup
 * from a table, a column, a key expression and extra conditions, which BuscaValor then binds and
 * runs. RegistroAlterado and SubstituiNoSQL work on a caller's Query instead: the first compares
 * fields with their old values, the second rewrites comment markers in its text.
 */
#include "db/DbRoutines.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/TextRoutines.h"

#include <QRegularExpression>

QDateTime DataHoraServidor()
{
    Query q;
    // localtimestamp(0) drops fractions of a second, so the result is the server's local time in
    // whole seconds.
    q.setSql(QStringLiteral("SELECT localtimestamp(0) \"Data\""));
    q.open();
    return q.field(QStringLiteral("Data")).asDateTime();
}

QString UsuarioBanco()
{
    Query q;
    q.setSql(QStringLiteral("select session_user \"USER\""));
    q.open();
    return q.field(QStringLiteral("USER")).asString();
}

QVariant EmpresaAtual()
{
    Query q;
    q.setSql(QStringLiteral("select korva.pkg_korva_get_empresa() EMPRESA"));
    q.open();
    const Field f = q.field(QStringLiteral("EMPRESA"));
    // A null result comes back as an invalid QVariant, not as 0.
    return f.isNull() ? QVariant() : QVariant(int(f.asInteger()));
}

QString NomeEmpresa(double codigoEmpresa)
{
    // Zero or a negative code means all companies and runs no query, so NomeEmpresa(0) gives
    // "<Todas>". An unknown code gives an empty string.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    Query q;
    q.setSql(QStringLiteral("select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.setParam(QStringLiteral("empresa"), codigoEmpresa);
    q.open();
    if (q.isEmpty())
        return {};
    return q.field(QStringLiteral("NOME")).asString().toUpper();
}

QImage LogotipoEmpresa()
{
    try {
        Query q;
        q.setSql(QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA_GET_EMPRESA()"));
        q.open();
        // Both a missing row and a null logo column give a null image.
        if (q.isEmpty() || q.field(0).isNull())
            return {};
        return QImage::fromData(q.field(0).asBytes());
    } catch (const std::exception&) {
        return {}; // a report prints without a logo rather than failing
    }
}

QString IdentificadorSql(const QString& nome)
{
    // Each part is a letter or underscore followed by at most 62 letters, digits or underscores,
    // so 63 characters at most.
    static const QRegularExpression parte(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    // Surrounding spaces are trimmed. More than one dot, as in "a.b.c" or "a..b", is refused, and
    // an empty name fails the pattern.
    const QStringList partes = nome.trimmed().split(u'.');
    if (partes.size() > 2)
        throw ModuleError(QStringLiteral("Identificador inválido: ") + nome);
    QStringList quoted;
    for (const QString& p : partes) {
        if (!parte.match(p).hasMatch())
            throw ModuleError(QStringLiteral("Identificador inválido: ") + nome);
        // Lower-casing before quoting keeps the meaning the unquoted name has, so
        // KORVA_FIS.Empresa becomes "korva_fis"."empresa".
        quoted << u'"' + p.toLower() + u'"';
    }
    return quoted.join(u'.');
}

QVariant ValorConfig(const QString& coluna)
{
    Query q(QStringLiteral("data_base"));
    // Only a single column is accepted here; a dotted name, which IdentificadorSql would take, is
    // refused.
    if (coluna.contains(u'.'))
        throw ModuleError(QStringLiteral("Identificador inválido: ") + coluna);
    q.setSql(QStringLiteral("SELECT ") + IdentificadorSql(coluna) + QStringLiteral(" FROM KORVA.CONFIG_KORVA"));
    q.open();
    if (q.isEmpty())
        return {};
    return q.field(0).value();
}

namespace {
QString expressaoDeChave(const QString& expressao)
{
    // Matches upper, lower or trim in any case, wrapped around one argument without parentheses.
    // For " UPPER( Nome ) " the name becomes upper and the argument is checked, giving
    // upper("nome"). Anything else, such as a nested call, goes whole to IdentificadorSql and is
    // refused unless it is a plain name.
    static const QRegularExpression funcao(QStringLiteral("^\\s*(upper|lower|trim)\\s*\\(\\s*([^()]+?)\\s*\\)\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = funcao.match(expressao);
    if (m.hasMatch())
        return m.captured(1).toLower() + u'(' + IdentificadorSql(m.captured(2)) + u')';
    return IdentificadorSql(expressao);
}

QString operadorPermitido(const QString& op)
{
    static const QStringList permitidos{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                        QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">=")};
    // The trimmed form enters the text, so " <= " becomes "<=".
    const QString o = op.trimmed();
    if (!permitidos.contains(o))
        throw ModuleError(QStringLiteral("Operador inválido: ") + op);
    return o;
}

QVariant comoTexto(const QVariant& v)
{
    // Bound as text: the server converts it to the column's type.
    return v.isValid() ? QVariant(QString::fromUtf8(sqlText(v))) : QVariant();
}
}

QString BuscaValorSql(const QString& tabela, const QString& coluna, const QString& expressaoChave,
                      const QList<CondicaoBusca>& condicoesExtras)
{
    // The key is always parameter :1 and extra condition i becomes :(i+2). With two extras this
    // gives WHERE k = :1, then AND (a = :2) and AND (b > :3), each on its own line.
    QString sql = QStringLiteral("SELECT ") + IdentificadorSql(coluna) + QStringLiteral(" FROM ") + IdentificadorSql(tabela)
        + QStringLiteral(" WHERE ") + expressaoDeChave(expressaoChave) + QStringLiteral(" = :1");
    for (int i = 0; i < condicoesExtras.size(); ++i) {
        const CondicaoBusca& c = condicoesExtras[i];
        sql += QStringLiteral("\nAND (%1 %2 :%3)").arg(IdentificadorSql(c.coluna), operadorPermitido(c.operador)).arg(i + 2);
    }
    return sql;
}

QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& expressaoChave,
                    const QVariant& valorChave, const QList<CondicaoBusca>& condicoesExtras)
{
    Query q;
    q.setSql(BuscaValorSql(tabela, coluna, expressaoChave, condicoesExtras));
    // The parameter names are the numbers BuscaValorSql wrote into the text. The key and every
    // extra value go through comoTexto.
    q.setParam(QStringLiteral("1"), comoTexto(valorChave));
    for (int i = 0; i < condicoesExtras.size(); ++i)
        q.setParam(QString::number(i + 2), comoTexto(condicoesExtras[i].valor));
    q.open();
    // No matching row gives an invalid QVariant, and with several rows only the first is read.
    if (q.isEmpty())
        return {};
    return q.field(0).value();
}

double ProximoSequencial(const QString& nomeSequencia)
{
    const QString nome = nomeSequencia.trimmed();
    try {
        Query q;
        // The name is bound and cast to regclass on the server, so it resolves as a possibly
        // schema-qualified name without entering the statement text.
        q.setSql(QStringLiteral("SELECT nextval(:seq::regclass) SEQUENCIAL"));
        q.setParam(QStringLiteral("seq"), nome);
        q.open();
        return q.field(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (const std::exception&) {
        throw ModuleError(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

void LimpaClausulaIn(int chave)
{
    Query q;
    q.setSql(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.setParam(QStringLiteral("Chave"), chave);
    q.execSql();
}

void InsereClausulaIn(int chave, const QVariant& valor)
{
    QString coluna;
    QString texto;
    // The value's type picks the target column: integers of any width go to NUMERO, dates and
    // date-times to DATA, strings and byte arrays to CARACTER.
    switch (valor.typeId()) {
    // Ids come from bigint columns as 64-bit integers: numbers like any other.
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        coluna = QStringLiteral("NUMERO ) ");
        texto = QString::number(valor.toLongLong()); // a char is a number here, not a letter
        break;
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        coluna = QStringLiteral("NUMERO ) ");
        // Unsigned values are read as unsigned, so values above the signed 64-bit range are not
        // written as negatives.
        texto = QString::number(valor.toULongLong());
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        coluna = QStringLiteral("NUMERO ) ");
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        coluna = QStringLiteral("DATA )");
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        coluna = QStringLiteral("CARACTER ) ");
        break;
    default: // null, boolean and the rest
        throw ModuleError(QStringLiteral("Tipo de dado inválido!"));
    }
    // texto is still null for the float, date and text cases, which take their text from sqlText.
    if (texto.isNull())
        texto = QString::fromUtf8(sqlText(valor));
    Query q;
    // Each column piece ends with the list's closing parenthesis, so the pieces read INSERT ... (
    // CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS ).
    q.addSql(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , "));
    q.addSql(coluna);
    q.addSql(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.setParam(QStringLiteral("CHAVE"), chave);
    // Text form; the server converts it to the column's type.
    q.setParam(QStringLiteral("DADOS"), texto);
    q.execSql();
}

void RegistraUsoLayout(const QString& nomeConexao, double idLayoutExp)
{
    Query q(nomeConexao);
    q.addSql(QStringLiteral(" select "));
    q.addSql(QStringLiteral("   korva_ven.pkg_layout_exp_setar_data_utilizacao(:id_layout_exp) "));
    q.setParam(QStringLiteral("ID_LAYOUT_EXP"), idLayoutExp);
    q.execSql();
}

// It takes a Database& rather than a name, which matches the signature of afterConnect and
// afterReset.
void AplicaLimitesSessao(Database& db)
{
    Query q(&db);
    q.setSql(QStringLiteral("select korva.pkg_korva_aplica_limites()"));
    q.execSql();
}

bool RegistroAlterado(const Query* q)
{
    // No query, an inactive one, or one with no current record counts as unchanged.
    if (!q || !q->isActive() || q->recNo() < 0)
        return false;
    auto* query = const_cast<Query*>(q);
    for (int i = 0; i < query->fieldCount(); ++i) {
        const Field f = query->field(i);
        // A blob counts only by its modified flag, and only outside Browse state; other fields are
        // compared by state below.
        if (f.isBlob()) {
            if (q->state() != Query::State::Browse && f.isModified())
                return true;
            continue;
        }
        switch (q->state()) {
        // Values are compared through their SQL text form, so a value equal to the old one in text
        // counts as unchanged.
        case Query::State::Edit:
            if (QString::fromUtf8(sqlText(f.value())) != QString::fromUtf8(sqlText(f.oldValue())))
                return true;
            break;
        // Any non-null field of an inserted row counts as a change. Browse and other states never
        // report one for non-blob fields.
        case Query::State::Insert:
            if (!f.isNull())
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

void SubstituiNoSQL(Query& q, const QString& marcador, const QString& substituto)
{
    static const QRegularExpression comentario(QStringLiteral("^/\\*[^*]*\\*/$"));
    // The replacement may not contain single or double quotes, a dollar sign, a semicolon, "--",
    // or either comment delimiter.
    static const QRegularExpression proibido(QStringLiteral("['\"$;]|--|/\\*|\\*/"));
    if (!comentario.match(marcador).hasMatch())
        throw ModuleError(QStringLiteral("Marcador inválido: ") + marcador);
    if (substituto.contains(proibido) || substituto.contains(QChar(0)))
        throw ModuleError(QStringLiteral("Texto de substituição inválido: ") + substituto);
    // The query's text lines are edited in place, each one passed through SubstituiTexto.
    QStringList& lines = q.sql();
    for (QString& line : lines)
        line = SubstituiTexto(line, marcador, substituto);
}
