#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// SQL with ":name" parameters rewritten to libpq's "$n". Names compare without regard to
// case; a name used twice maps to one number. Literals, quoted identifiers, comments,
// dollar-quoted bodies and "::" casts are left alone.
struct NamedSql {
    QByteArray sql;
    QStringList names; // names[i] is bound as $(i+1), upper case
};

NamedSql parseNamedParams(const QString& sql);
