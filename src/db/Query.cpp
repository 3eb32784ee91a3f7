/*
 * Runs SQL through libpq and keeps the whole result in memory as rows of QVariants with a cursor,
 * a state and a copy of the row under edit. run() rewrites named parameters through namedSql(),
 * turns each bound value into text or bytes with sqlText(), executes a server-prepared statement
 * or PQexecParams, and decodes every cell with decodePgValue() in the session's DateStyle.
 * Navigation and the edit calls change only the in-memory rows; none of them writes to the server.
 * Field pairs a query pointer with a column index and works on the query's current row.
 */
#include "db/Query.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NamedParams.h"
#include "db/PgDateText.h"

#include <libpq-fe.h>
#include <charconv>
#include <cmath>

namespace {
// Built-in type OIDs matched against PQftype; any other type decodes as UTF-8 text.
enum : unsigned int {
    BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, OidOid = 26,
    Float4Oid = 700, Float8Oid = 701, NumericOid = 1700, DateOid = 1082, TimeOid = 1083,
    TimestampOid = 1114, TimestampTzOid = 1184
};

// Byte arrays travel in binary format as bytea; every other value travels as text.
bool isBinary(const QVariant& v) { return v.typeId() == QMetaType::QByteArray; }

// The shortest text that reads back as the same value: 1.234 travels as "1.234", so it
// equals a numeric 1.234 on the server and an unscaled numeric column stores no noise.
template <typename T>
QByteArray shortestText(T value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QByteArray(buf, r.ptr - buf);
}
}

QByteArray sqlText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "true" : "false";
    case QMetaType::Double:
        return shortestText(v.toDouble());
    case QMetaType::Float:
        return shortestText(v.toFloat());
    case QMetaType::QDateTime:
        // Written to the second: milliseconds and any zone are left out.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString().toUtf8();
    }
}

QVariant decodePgValue(const char* text, int length, unsigned int typeOid)
{
    // A default style is ISO with month-first order.
    return decodePgValue(text, length, typeOid, PgDateStyle{});
}

QVariant decodePgValue(const char* text, int length, unsigned int typeOid, const PgDateStyle& dateStyle)
{
    // A view of libpq's buffer; each branch turns it into a value of its own.
    const QByteArray raw = QByteArray::fromRawData(text, length);
    switch (typeOid) {
    case BoolOid:
        // Booleans arrive as "t" or "f".
        return raw == "t";
    case Int2Oid:
    case Int4Oid:
        // Unparsable text gives 0 here.
        return raw.toInt();
    case Int8Oid:
    case OidOid:
        return raw.toLongLong();
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        // Numeric values become doubles, so digits beyond double precision are lost.
        return raw.toDouble();
    case DateOid:
        return parsePgDate(raw, dateStyle);
    case TimestampOid:
    case TimestampTzOid:
        return parsePgTimestamp(raw, dateStyle);
    case TimeOid:
        return parsePgTime(raw);
    case ByteaOid: {
        size_t len = 0;
        // Decodes the escaped text form; the bytes are copied into a QByteArray before libpq's
        // buffer is freed.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &len);
        QByteArray out(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(len));
        PQfreemem(bytes);
        return out;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

Query::Query(Database* db) : m_db(db) {}

Query::Query(const QString& connectionName) : m_connectionName(connectionName) {}

Query::~Query() = default;

Database& Query::database() const
{
    // An explicit Database comes first, then a named connection, which throws if unknown, then the
    // main one.
    if (m_db)
        return *m_db;
    if (!m_connectionName.isEmpty()) {
        if (Database* db = Database::byName(m_connectionName))
            return *db;
        throw DbError(QStringLiteral("Conexão \"%1\" não existe.").arg(m_connectionName));
    }
    return Database::main();
}

void Query::setSql(const QString& text)
{
    close();
    m_sql = text.split(u'\n');
}

void Query::setParam(const QString& name, const QVariant& value)
{
    // Keys are upper-cased to match the names parseNamedParams produces.
    m_params.insert(name.toUpper(), value);
}

QVariant Query::param(const QString& name) const
{
    return m_params.value(name.toUpper());
}

void Query::open()
{
    close();
    run(true);
}

void Query::execSql()
{
    close();
    run(false);
}

void Query::run(bool expectRows)
{
    Database& db = database();
    const NamedSql& named = namedSql();
    const int n = named.names.size();
    // texts holds each parameter's bytes until execution, since values only points into it.
    std::vector<QByteArray> texts(static_cast<size_t>(n));
    std::vector<const char*> values(static_cast<size_t>(n), nullptr);
    std::vector<int> lengths(static_cast<size_t>(n), 0);
    std::vector<int> formats(static_cast<size_t>(n), 0);
    std::vector<unsigned int> types(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const QVariant v = m_params.value(named.names[i]);
        // Null or unset parameters leave a null pointer, which libpq sends as SQL NULL.
        if (!v.isValid() || v.isNull())
            continue;
        texts[size_t(i)] = ::sqlText(v);
        // libpq's text values end at a NUL: the rest would be dropped without a word.
        if (!isBinary(v) && texts[size_t(i)].contains('\0'))
            throw DbError(QStringLiteral("Texto com caractere nulo não pode ser gravado (parâmetro %1).").arg(named.names[i]),
                          QStringLiteral("22021"));
        values[size_t(i)] = texts[size_t(i)].constData();
        lengths[size_t(i)] = int(texts[size_t(i)].size());
        // Text parameters keep type 0 so the server infers it; bytes get format 1 and the bytea
        // type.
        if (isBinary(v)) {
            formats[size_t(i)] = 1;
            types[size_t(i)] = ByteaOid;
        }
    }
    PGconn* conn = db.handle();
    PGresult* res = nullptr;
    const bool anyBinary = std::find(formats.begin(), formats.end(), 1) != formats.end();
    // Any binary parameter forces PQexecParams, the only path here that passes parameter types.
    if (m_prepareOnServer && !anyBinary) {
        const QByteArray stmt = db.preparedStatement(named.sql, n);
        res = PQexecPrepared(conn, stmt.constData(), n, values.data(), lengths.data(), formats.data(), 0);
    } else {
        res = PQexecParams(conn, named.sql.constData(), n, types.data(), values.data(), lengths.data(),
                           formats.data(), 0);
    }
    res = Database::checked(res, conn);

    // An empty command-tuples text, as for statements without a count, gives 0.
    m_rowsAffected = QByteArray(PQcmdTuples(res)).toInt();
    m_names.clear();
    m_types.clear();
    m_rows.clear();
    // Only row-returning results fill names, types and rows.
    if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        const int cols = PQnfields(res);
        const int rows = PQntuples(res);
        for (int c = 0; c < cols; ++c) {
            m_names << QString::fromUtf8(PQfname(res, c));
            m_types << PQftype(res, c);
        }
        m_rows.reserve(rows);
        // The host's session may write dates in any style; read them as it says it does.
        const PgDateStyle style = PgDateStyle::fromParameterStatus(PQparameterStatus(conn, "DateStyle"));
        for (int r = 0; r < rows; ++r) {
            QVector<QVariant> row(cols);
            for (int c = 0; c < cols; ++c) {
                // SQL NULL stays an invalid QVariant.
                if (!PQgetisnull(res, r, c))
                    row[c] = decodePgValue(PQgetvalue(res, r, c), PQgetlength(res, r, c), m_types[c], style);
            }
            m_rows << std::move(row);
        }
    }
    // The result is freed only after every cell was decoded into its own value.
    PQclear(res);
    // execSql of a statement without result columns leaves the query Inactive.
    if (expectRows || !m_names.isEmpty()) {
        m_state = State::Browse;
        resetPosition();
    }
}

const NamedSql& Query::namedSql()
{
    const QString text = sqlText();
    // Re-parses only when the text changed or no parse exists yet.
    if (text != m_parsedText || m_named.sql.isEmpty()) {
        m_named = parseNamedParams(text);
        m_parsedText = text;
    }
    return m_named;
}

void Query::close()
{
    // Parameters and SQL text are kept, so a query can be reopened with them.
    m_state = State::Inactive;
    m_names.clear();
    m_types.clear();
    m_rows.clear();
    m_oldRow.clear();
    m_cur = -1;
    m_eof = m_bof = true;
}

void Query::resetPosition()
{
    // bof is set on the first row; eof only when there are no rows.
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void Query::first() { resetPosition(); }

void Query::last()
{
    // With no rows the cursor becomes -1 and both flags are set.
    m_cur = m_rows.size() - 1;
    m_eof = m_rows.isEmpty();
    m_bof = m_rows.isEmpty();
}

void Query::next()
{
    m_bof = false;
    // At the last row next() sets eof without moving, so a loop on !eof stops after the last row.
    if (m_cur + 1 < m_rows.size())
        ++m_cur;
    else
        m_eof = true;
}

void Query::prior()
{
    m_eof = false;
    if (m_cur > 0)
        --m_cur;
    else
        m_bof = true;
}

void Query::moveTo(int row)
{
    // Out-of-range rows are ignored and leave the flags as they were.
    if (row < 0 || row >= m_rows.size())
        return;
    m_cur = row;
    m_bof = m_eof = false;
}

int Query::fieldIndex(const QString& name) const
{
    // Case-insensitive linear search; with duplicate column names the first wins.
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Field Query::field(const QString& name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    // Field keeps a raw pointer to this query and must not outlive it.
    return Field(this, i);
}

QVariant Query::currentValue(int col) const
{
    // No current row, or a column out of range, gives an invalid value.
    if (m_cur < 0 || m_cur >= m_rows.size())
        return {};
    return m_rows[m_cur].value(col);
}

QVariant Query::oldValue(int col) const
{
    // Edit returns the snapshot taken by edit(), Insert has no old value, any other state the
    // current value.
    if (m_state == State::Edit)
        return m_oldRow.value(col);
    if (m_state == State::Insert)
        return {};
    return currentValue(col);
}

void Query::setCurrentValue(int col, const QVariant& v)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
    // Writes straight into the row; edit() kept the snapshot that cancel() restores.
    m_rows[m_cur][col] = v;
}

void Query::edit()
{
    // A second edit() keeps the first snapshot.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_cur < 0)
        throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    m_oldRow = m_rows[m_cur];
    m_state = State::Edit;
}

void Query::insert()
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // The blank row goes before the current one, or at 0 when there are none, with one cell per
    // column.
    const int at = m_cur < 0 ? 0 : m_cur;
    m_rows.insert(at, QVector<QVariant>(m_names.size()));
    m_cur = at;
    m_bof = m_eof = false;
    m_oldRow.clear();
    m_state = State::Insert;
}

void Query::post()
{
    // Only ends the mode: changes are already in m_rows and nothing is sent to the server.
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_oldRow.clear();
}

void Query::cancel()
{
    if (m_state == State::Edit)
        m_rows[m_cur] = m_oldRow;
    else if (m_state == State::Insert) {
        // The cursor stays on the same index, now the following row, clamped to the new last row
        // or -1 when empty.
        m_rows.removeAt(m_cur);
        m_cur = qMin(m_cur, int(m_rows.size()) - 1);
        m_eof = m_rows.isEmpty();
    }
    if (m_state != State::Inactive)
        m_state = State::Browse;
    m_oldRow.clear();
}

void Query::deleteCurrent()
{
    if (m_cur < 0)
        return;
    m_rows.removeAt(m_cur);
    m_cur = qMin(m_cur, int(m_rows.size()) - 1);
    m_eof = m_rows.isEmpty();
    m_state = State::Browse;
    m_oldRow.clear();
}

QString Field::name() const { return m_q->fieldName(m_col); }
QVariant Field::value() const { return m_q->currentValue(m_col); }
QVariant Field::oldValue() const { return m_q->oldValue(m_col); }
void Field::setValue(const QVariant& v) { m_q->setCurrentValue(m_col, v); }
unsigned int Field::typeOid() const { return m_q->fieldType(m_col); }
bool Field::isBlob() const { return typeOid() == ByteaOid; }
bool Field::isModified() const
{
    const QVariant now = value(), before = oldValue();
    return now.isValid() != before.isValid() || now != before;
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double) {
        // Whole numbers print without a decimal part, as the screens expect of ids and codes.
        const double d = v.toDouble();
        // 42.0 gives "42", 0.5 gives "0.5", and values of 1e15 or more take the 'g' form.
        if (d == qint64(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}
qlonglong Field::asInteger() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    return v.toLongLong();
}
double Field::asFloat() const { return value().toDouble(); }
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}
QDate Field::asDate() const { return asDateTime().date(); }
QByteArray Field::asBytes() const { return value().toByteArray(); }
