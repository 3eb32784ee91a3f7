/*
 * Maps a format name to a kind and renders one Reading as the packet that kind of scale sends.
 * Toledo, Lider, Digitron and Generic carry a status byte from stableChar or unstableChar; Bracket
 * marks an unstable reading with U, and Sequence carries no status byte.
 */
#include "ScaleFormats.h"

#include <cmath>

bool ScaleFormat::fromName(const QString& name, Kind& kind)
{
    static const struct {
        const char* name;
        Kind kind;
    } names[] = {{"toledo", Toledo},   {"lider", Lider},     {"digitron", Digitron},
                 {"generic", Generic}, {"bracket", Bracket}, {"sequence", Sequence}};
    for (const auto& n : names)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            kind = n.kind;
            return true;
        }
    return false;
}

namespace {
// Whole units of the last implied decimal, zero-padded to width (negative weights clamp to 0:
// fixed-width scale fields carry no sign).
QByteArray fixed(double w, int decimals, int width)
{
    // A weight of 3.5 with 3 decimals gives 3500 units, padded to "003500" at width 6.
    const qint64 units = qMax<qint64>(0, qRound64(w * std::pow(10.0, decimals)));
    return QByteArray::number(units).rightJustified(width, '0', true);
}
}

QByteArray ScaleFormat::format(const Reading& r) const
{
    const char status = r.stable ? stableChar : unstableChar;
    const QByteArray dec = QByteArray::number(r.weight, 'f', decimals);
    switch (kind) {
    case Toledo:
        return "\x02" "0" + QByteArray(1, status) + "0" + fixed(r.weight, decimals, 6) + "000000\r";
    case Lider: {
        QByteArray w = dec.rightJustified(8, ' ');
        // Lider uses a decimal comma and right-aligns the text in 8 columns: 3.5 with 3 decimals
        // gives "   3,500".
        w.replace('.', ',');
        return "\x02" + w + status + "\x03";
    }
    case Digitron:
        return "\x02" + QByteArray(1, status) + fixed(r.weight, decimals, 7) + "\x03";
    case Generic:
        return "\x02W" + QByteArray(1, status) + "  " + fixed(r.weight, decimals, 6) + "\x03";
    case Bracket:
        return "[" + QByteArray(r.stable ? "" : "U") + dec + "]\r\n";
    case Sequence:
        // The counter wraps at 10000: sequence 12345 gives "2345".
        return QByteArray::number(r.sequence % 10000).rightJustified(4, '0') + " " + fixed(r.weight, decimals, 6) + "\r\n";
    }
    return {};
}
