#pragma once
#include <QString>

class Query;

// The statements that write an edited record back, as a screen declares them. Parameters
// named after the record's fields take its current values, "OLD_<field>" the values it had
// when the edit began (for a deletion, the current ones). An empty statement writes nothing.
struct UpdateSql {
    enum class Kind { Insert, Modify, Delete };
    QString InsertSQL;
    QString ModifySQL;
    QString DeleteSQL;

    void apply(Query& registro, Kind kind) const;
};
