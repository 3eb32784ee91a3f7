#pragma once
#include <QByteArrayView>
#include <QDateTime>
#include <QVariant>

// Dates and times as the server writes them in text results. The host owns its session and
// may have chosen any DateStyle (ISO, SQL, German, Postgres; DMY or MDY order), so a value is
// read the way the session reports its style, never assumed to be ISO.
struct PgDateStyle {
    enum class Output { Iso, Sql, German, Postgres };
    Output output = Output::Iso;
    bool dayFirst = false; // SQL and Postgres styles with DMY order

    // The "DateStyle" parameter status, e.g. "ISO, MDY" or "SQL, DMY"; ISO when empty.
    static PgDateStyle fromParameterStatus(const char* status);
};

// An unreadable text (or BC, infinity) gives an invalid value.
QDate parsePgDate(QByteArrayView text, const PgDateStyle& style);
// The zone of a timestamptz is dropped: the module works in the session's wall time.
QDateTime parsePgTimestamp(QByteArrayView text, const PgDateStyle& style);
QTime parsePgTime(QByteArrayView text);

// Decodes a libpq text-format value of the given type, dates as the session's style writes
// them (Query reads the style from the session's "DateStyle" parameter status).
QVariant decodePgValue(const char* text, int length, unsigned int typeOid, const PgDateStyle& dateStyle);
