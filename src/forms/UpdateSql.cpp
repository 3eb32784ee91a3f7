#include "forms/UpdateSql.h"
#include "db/DbError.h"
#include "db/Query.h"

void UpdateSql::apply(Query& registro, Kind kind) const
{
    const QString& text = kind == Kind::Insert ? InsertSQL : kind == Kind::Modify ? ModifySQL : DeleteSQL;
    if (text.trimmed().isEmpty())
        return;
    Query stmt(&registro.database());
    stmt.setSql(text);
    for (int i = 0; i < registro.fieldCount(); ++i) {
        const QString name = registro.fieldName(i);
        const QVariant now = registro.currentValue(i);
        stmt.setParam(name, now);
        stmt.setParam(QStringLiteral("OLD_") + name, kind == Kind::Modify ? registro.oldValue(i) : now);
    }
    stmt.execSql();
    // The record was changed or removed by someone else since it was read: writing nothing is
    // a failure, or the screen would report a save that never happened.
    if (kind != Kind::Insert && stmt.rowsAffected() == 0)
        throw ModuleError(QStringLiteral("Update failed"));
}
