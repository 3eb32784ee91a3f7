#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "db/NamedParams.h"

class Database;
class Query;

// One column of the query's current record. Values come back typed (integer, double,
// date-time, date, binary, boolean, text); Null is an invalid QVariant.
class Field {
public:
    Field(Query* q, int column) : m_q(q), m_col(column) {}
    QString name() const;
    QVariant value() const;
    QVariant oldValue() const;
    void setValue(const QVariant& v);
    bool isNull() const { return !value().isValid(); }
    bool isBlob() const;
    bool isModified() const;
    QString asString() const;
    qlonglong asInteger() const;
    double asFloat() const;
    QDateTime asDateTime() const;
    QDate asDate() const;
    QByteArray asBytes() const;
    unsigned int typeOid() const;

private:
    Query* m_q;
    int m_col;
};

// A statement on a named connection with ":name" parameters bound as values (never pasted
// into the text), and its result rows held as a small dataset with a current record, an
// edit/insert buffer and old values, as the screens' record operations need.
class Query {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Query(Database* db = nullptr); // nullptr: the "Data_Base" connection
    explicit Query(const QString& connectionName);
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query();

    Database& database() const;

    // The statement text as lines, as the screens edit it.
    QStringList& sql() { return m_sql; }
    const QStringList& sql() const { return m_sql; }
    void setSql(const QString& text);
    void addSql(const QString& line) { m_sql << line; }
    QString sqlText() const { return m_sql.join(u'\n'); }

    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    void clearParams() { m_params.clear(); }

    // Reopened statements are prepared once per connection and text.
    void setPrepared(bool on) { m_prepareOnServer = on; }

    void open();
    void execSql();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    int rowsAffected() const { return m_rowsAffected; }

    int recordCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const { return m_cur; } // 0-based; -1 when empty
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);

    int fieldCount() const { return m_names.size(); }
    QString fieldName(int i) const { return m_names.value(i); }
    int fieldIndex(const QString& name) const; // -1 when absent
    Field field(const QString& name); // throws DbError when absent
    Field field(int i) { return Field(this, i); }
    QVariant value(const QString& name) { return field(name).value(); }
    unsigned int fieldType(int i) const { return m_types.value(i); }

    // Record buffer
    void edit();
    void insert();
    void post();
    void cancel();
    void deleteCurrent();
    QVariant cell(int row, int col) const { return m_rows.value(row).value(col); }
    QVariant currentValue(int col) const;
    QVariant oldValue(int col) const;
    void setCurrentValue(int col, const QVariant& v);

private:
    void run(bool expectRows);
    void resetPosition();

    const NamedSql& namedSql();

    QPointer<Database> m_db;
    QString m_connectionName;
    QStringList m_sql;
    QHash<QString, QVariant> m_params; // upper-case names
    bool m_prepareOnServer = false;
    QString m_parsedText;
    NamedSql m_named;

    State m_state = State::Inactive;
    QStringList m_names;
    QVector<unsigned int> m_types;
    QVector<QVector<QVariant>> m_rows;
    QVector<QVariant> m_oldRow;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_rowsAffected = 0;
};

// Text form of a value as the database reads it (ISO dates, '.' decimals).
QByteArray sqlText(const QVariant& v);
// Decodes a libpq text-format value of the given type.
QVariant decodePgValue(const char* text, int length, unsigned int typeOid);
