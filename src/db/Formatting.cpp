/*
 * Turns doubles and date-times into text through Delphi-style masks. FormatFloat splits a number
 * mask into sections with sections(), parses the chosen one into a Pattern and lets render() lay
 * out the absolute value, adding a '-' itself only when no negative section exists. FormatDateTime
 * walks its mask run by run and remembers whether the last letter run was an hour, so a following
 * 'm' means minutes. The short FormatFloat overload and DateToStr take separators and the date
 * format from ModuleSettings::instance().
 */
#include "db/Formatting.h"
#include "db/ModuleSettings.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {
// Splits on ';' outside quotes.
QStringList sections(const QString& mask)
{
    // Starts with one empty section so a mask without ';' still gives one entry; "0;;" gives
    // three, the last two empty, which FormatFloat treats as absent. Quote characters stay in the
    // text for parse().
    QStringList out{QString()};
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << QString();
            continue;
        }
        out.last() += c;
    }
    return out;
}

// The layout of one mask section: "#,##0.00 kg" gives minInt 1, minFrac 2, maxFrac 2, grouping on
// and suffix " kg".
struct Pattern {
    QString prefix, suffix;
    int minInt = 0;       // '0's before the point
    int minFrac = 0;      // '0's after the point
    int maxFrac = 0;      // '0's and '#'s after the point
    bool grouping = false;
    bool hasDigits = false;
};

Pattern parse(const QString& section)
{
    Pattern p;
    bool inNumber = false, afterNumber = false, afterPoint = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inNumber || afterNumber ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            if (inNumber) { inNumber = false; afterNumber = true; }
            continue;
        }
        const bool numeric = c == u'0' || c == u'#' || c == u'.' || c == u',';
        // Once any other character or a quote has ended the number, later '0', '#', '.' and ','
        // are copied as text, so in "0 x0" the second '0' lands in the suffix.
        if (numeric && !afterNumber) {
            inNumber = true;
            p.hasDigits = true;
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                if (!afterPoint)
                    p.grouping = true;
            } else if (afterPoint) {
                ++p.maxFrac;
                // minFrac follows the last '0' after the point, so "0.#0" forces two decimals.
                if (c == u'0')
                    p.minFrac = p.maxFrac;
            } else if (c == u'0') {
                ++p.minInt;
            }
            continue;
        }
        if (inNumber) { inNumber = false; afterNumber = true; }
        (afterNumber ? p.suffix : p.prefix) += c;
    }
    return p;
}

QString render(const Pattern& p, double absValue, QChar dec, QChar thou)
{
    if (!p.hasDigits)
        return p.prefix + p.suffix;
    // Round half away from zero at the shown precision, on the decimal text to avoid
    // binary artefacts (2.675 shown with two decimals is 2.68).
    const double scale = std::pow(10.0, p.maxFrac);
    // The 1e-9 lifts products that binary arithmetic leaves just under an exact half past it
    // before floor().
    const double rounded = std::floor(absValue * scale + 0.5 + 1e-9) / scale;
    QString digits = QString::number(rounded, 'f', p.maxFrac);
    QString intPart = digits.section(u'.', 0, 0);
    QString frac = p.maxFrac > 0 ? digits.section(u'.', 1, 1) : QString();
    // Optional '#' places drop trailing zeros: "0.##" shows 1.5 as "1.5" rather than "1.50".
    while (frac.size() > p.minFrac && frac.endsWith(u'0'))
        frac.chop(1);
    // With no '0' before the point a zero integer part vanishes: "#.00" shows 0.25 as ".25".
    if (intPart == QLatin1String("0") && p.minInt == 0)
        intPart.clear();
    while (intPart.size() < p.minInt)
        intPart.prepend(u'0');
    if (p.grouping) {
        // Separators go in from the right every three digits: "1234567" takes i = 4 then 1 and
        // becomes "1,234,567".
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, thou);
    }
    QString out = intPart;
    if (!frac.isEmpty())
        out += dec + frac;
    // An all-'#' mask such as "#" would print nothing for zero, so "0" is printed.
    if (out.isEmpty())
        out = QStringLiteral("0");
    return p.prefix + out + p.suffix;
}

// Whether a value shows as zero at the mask's precision; FormatFloat uses it so -0.004 under
// "0.00" prints "0.00" without a sign.
bool roundsToZero(const Pattern& p, double absValue)
{
    return std::floor(absValue * std::pow(10.0, p.maxFrac) + 0.5 + 1e-9) == 0.0;
}
}

QString FormatFloat(const QString& mask, double value, QChar dec, QChar thou)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    if (mask.isEmpty()) {
        // With no mask, 15 significant digits in 'g' form; only the decimal point is swapped and
        // no grouping is applied.
        QString s = QString::number(value, 'g', 15);
        return s.replace(u'.', dec);
    }
    const QStringList sec = sections(mask);
    const Pattern positive = parse(sec[0]);
    if (value == 0.0 && sec.size() >= 3 && !sec[2].isEmpty())
        return render(parse(sec[2]), 0.0, dec, thou);
    if (value < 0) {
        // A negative section gets the absolute value, so it must write its own sign or brackets,
        // as in "#,0;(#,0)".
        if (sec.size() >= 2 && !sec[1].isEmpty())
            return render(parse(sec[1]), -value, dec, thou);
        if (roundsToZero(positive, -value))
            return render(positive, 0.0, dec, thou); // no "-0"
        return u'-' + render(positive, -value, dec, thou);
    }
    return render(positive, value, dec, thou);
}

QString FormatFloat(const QString& mask, double value)
{
    const ModuleSettings& s = ModuleSettings::instance();
    return FormatFloat(mask, value, s.decimalSeparator, s.thousandSeparator);
}

QString FormatDateTime(const QString& mask, const QDateTime& value)
{
    QString out;
    const QString m = mask;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < m.size();) {
        auto run = [&](QChar c) {
            qsizetype j = i;
            while (j < m.size() && m[j].toLower() == c)
                ++j;
            return j - i;
        };
        const QChar c = m[i].toLower();
        if (m[i] == u'"' || m[i] == u'\'') {
            // Quoted text is copied without its quotes; an unclosed quote takes the rest of the
            // mask.
            const qsizetype end = m.indexOf(m[i], i + 1);
            out += m.mid(i + 1, (end < 0 ? m.size() : end) - i - 1);
            i = end < 0 ? m.size() : end + 1;
            continue;
        }
        if (m.mid(i, 5).toLower() == QLatin1String("am/pm")) {
            out += value.time().hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        const qsizetype n = run(c);
        const QDate d = value.date();
        const QTime t = value.time();
        if (c == u'd') {
            // One 'd' is the day, two pad it, three give the short and four or more the long
            // weekday name from the default QLocale.
            out += n >= 4 ? QLocale().dayName(d.dayOfWeek()) : n == 3 ? QLocale().dayName(d.dayOfWeek(), QLocale::ShortFormat)
                : n == 2 ? QString::asprintf("%02d", d.day()) : QString::number(d.day());
        } else if (c == u'm') {
            // "hh:mm" reads minutes because the ':' between is no letter and leaves lastWasHour
            // set.
            if (lastWasHour)
                out += n >= 2 ? QString::asprintf("%02d", t.minute()) : QString::number(t.minute());
            else
                out += n >= 2 ? QString::asprintf("%02d", d.month()) : QString::number(d.month());
        } else if (c == u'y') {
            // One or two 'y's give the last two digits, three or more the full year.
            out += n <= 2 ? QString::asprintf("%02d", d.year() % 100) : QString::number(d.year());
        } else if (c == u'h') {
            out += n >= 2 ? QString::asprintf("%02d", t.hour()) : QString::number(t.hour());
        } else if (c == u'n') {
            out += n >= 2 ? QString::asprintf("%02d", t.minute()) : QString::number(t.minute());
        } else if (c == u's') {
            out += n >= 2 ? QString::asprintf("%02d", t.second()) : QString::number(t.second());
        } else if (c == u'z') {
            out += n >= 3 ? QString::asprintf("%03d", t.msec()) : QString::number(t.msec());
        } else {
            out += m.mid(i, n);
        }
        if (c.isLetter())
            lastWasHour = (c == u'h');
        i += n;
    }
    return out;
}

// Uses QDate::toString, so the setting is in Qt's syntax ("MM" is the month), not in
// FormatDateTime's.
QString DateToStr(const QDate& date)
{
    return date.toString(ModuleSettings::instance().shortDateFormat);
}
