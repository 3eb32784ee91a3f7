/*
 * Reads PostgreSQL's text output for date, timestamp and time columns under whichever DateStyle
 * the session reports. Scanner walks the bytes in place; readDateTime sends text starting with a
 * letter to the Postgres-style timestamp reader and the rest to readNumericDate, then reads an
 * optional time with readTime. fromParameterStatus turns the "DateStyle" status into the day-first
 * flag that orders the fields of slash and dash dates.
 */
#include "db/PgDateText.h"

#include <QByteArray>
#include <cstring>

namespace {
// A forward-only cursor over bytes it does not own; the viewed text must outlive it.
class Scanner {
public:
    explicit Scanner(QByteArrayView t) : m_p(t.data()), m_e(t.data() + t.size()) {}

    bool atEnd() const { return m_p == m_e; }
    char peek() const { return atEnd() ? '\0' : *m_p; }
    bool accept(char c)
    {
        if (peek() != c)
            return false;
        ++m_p;
        return true;
    }
    // Digits as a number; count receives how many there were.
    bool number(int& out, int maxDigits = 9, int* count = nullptr)
    {
        // Reads at most maxDigits, so a field can be split: "2024" read with maxDigits 2 yields 20
        // and leaves "24". No digit at all returns false with out set to 0.
        int n = 0;
        out = 0;
        while (!atEnd() && n < maxDigits && *m_p >= '0' && *m_p <= '9') {
            out = out * 10 + (*m_p++ - '0');
            ++n;
        }
        if (count)
            *count = n;
        return n > 0;
    }
    QByteArrayView word()
    {
        const char* s = m_p;
        while (!atEnd() && ((*m_p >= 'A' && *m_p <= 'Z') || (*m_p >= 'a' && *m_p <= 'z')))
            ++m_p;
        return QByteArrayView(s, m_p - s);
    }
    QByteArrayView rest() const { return QByteArrayView(m_p, m_e - m_p); }

private:
    const char* m_p;
    const char* m_e;
};

int monthOf(QByteArrayView name)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        // Exact, case-sensitive match; anything else gives 0, which the caller treats as failure.
        if (name.size() == 3 && std::memcmp(name.data(), months[i], 3) == 0)
            return i + 1;
    }
    return 0;
}

// "HH:MM:SS[.ffffff]"; fractions below a millisecond are dropped.
bool readTime(Scanner& s, QTime& out)
{
    int h = 0, m = 0, sec = 0;
    if (!s.number(h, 2) || !s.accept(':') || !s.number(m, 2) || !s.accept(':') || !s.number(sec, 2))
        return false;
    int ms = 0;
    if (s.accept('.')) {
        int frac = 0, digits = 0;
        if (!s.number(frac, 9, &digits))
            return false;
        // Fractions are scaled to milliseconds: ".123456" becomes 123 and ".5" becomes 500.
        while (digits > 3) {
            frac /= 10;
            --digits;
        }
        while (digits < 3) {
            frac *= 10;
            ++digits;
        }
        ms = frac;
    }
    out = QTime(h, m, sec, ms);
    return out.isValid();
}

// "Wed Dec 17 07:37:16 1997 PST" (month first) or "Wed 17 Dec 07:37:16 1997 PST".
bool readPostgresTimestamp(Scanner& s, QDate& date, QTime& time)
{
    s.word(); // day of the week
    if (!s.accept(' '))
        return false;
    int day = 0, month = 0, year = 0;
    // A leading number means day-then-month order; otherwise the month name comes first.
    if (s.number(day, 2)) {
        if (!s.accept(' '))
            return false;
        month = monthOf(s.word());
    } else {
        month = monthOf(s.word());
        if (!s.accept(' ') || !s.number(day, 2))
            return false;
    }
    if (!month || !s.accept(' ') || !readTime(s, time) || !s.accept(' ') || !s.number(year))
        return false;
    date = QDate(year, month, day);
    return date.isValid();
}

// The date part of every style but the Postgres timestamp: y-m-d, m/d/y or d/m/y, d.m.y,
// m-d-y or d-m-y.
bool readNumericDate(Scanner& s, const PgDateStyle& style, QDate& date)
{
    int a = 0, b = 0, c = 0, aDigits = 0;
    if (!s.number(a, 9, &aDigits))
        return false;
    const char sep = s.peek();
    if ((sep != '-' && sep != '/' && sep != '.') || !s.accept(sep) || !s.number(b, 2) || !s.accept(sep) || !s.number(c))
        return false;
    int year = 0, month = 0, day = 0;
    // ISO is told apart by a dash and a first field longer than two digits, so "2024-03-05" is 5
    // March; "05-03-2024" is 5 March with dayFirst and 3 May without it.
    if (sep == '-' && aDigits > 2) { // ISO
        year = a, month = b, day = c;
    } else if (sep == '.') { // German
        day = a, month = b, year = c;
    } else { // SQL with '/', Postgres dates with '-'
        year = c;
        day = style.dayFirst ? a : b;
        month = style.dayFirst ? b : a;
    }
    date = QDate(year, month, day);
    return date.isValid();
}

bool readDateTime(QByteArrayView text, const PgDateStyle& style, QDate& date, QTime& time, bool wantTime)
{
    const QByteArrayView t = text.trimmed();
    if (t.endsWith(" BC"))
        return false; // before the common era: no date of this plant
    Scanner s(t);
    const char first = s.peek();
    // Only timestamps can start with a letter; a date-only read of such text fails.
    if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))
        return wantTime && readPostgresTimestamp(s, date, time); // "infinity" fails here too
    if (!readNumericDate(s, style, date))
        return false;
    // A date with no time part gives midnight.
    time = QTime(0, 0);
    if (s.atEnd())
        return true;
    // A date-only read rejects trailing text, so timestamp text yields no date.
    if (!wantTime)
        return false;
    if (!s.accept(' ') && !s.accept('T'))
        return false;
    return readTime(s, time); // a zone (offset or name) may follow; it is dropped
}
}

PgDateStyle PgDateStyle::fromParameterStatus(const char* status)
{
    PgDateStyle st;
    // Matching is case-insensitive by prefix; a null or unmatched status keeps ISO.
    const QByteArray text = QByteArray(status).toUpper();
    if (text.startsWith("SQL"))
        st.output = Output::Sql;
    else if (text.startsWith("GERMAN"))
        st.output = Output::German;
    else if (text.startsWith("POSTGRES"))
        st.output = Output::Postgres;
    // "DMY" anywhere sets day-first; ISO dates ignore it because their year comes first.
    st.dayFirst = text.contains("DMY");
    return st;
}

QDate parsePgDate(QByteArrayView text, const PgDateStyle& style)
{
    QDate d;
    QTime t;
    if (!readDateTime(text, style, d, t, false))
        return {};
    return d;
}

QDateTime parsePgTimestamp(QByteArrayView text, const PgDateStyle& style)
{
    QDate d;
    QTime t;
    if (!readDateTime(text, style, d, t, true))
        return {};
    return QDateTime(d, t);
}

QTime parsePgTime(QByteArrayView text)
{
    Scanner s(text.trimmed());
    QTime t;
    if (!readTime(s, t))
        return {};
    return t;
}
