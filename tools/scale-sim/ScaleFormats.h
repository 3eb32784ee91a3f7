#pragma once
#include "WeightProfile.h"

#include <QByteArray>
#include <QString>

// How the simulated scale writes one reading. Positions are those the station's parsers
// are configured with (1-based, counting the start character when it is kept):
//   toledo    STX '0' status '0' weight(6) tare(6) CR           status at start+2, weight at start+4
//   lider     STX weight("  12,345") status ETX                  weight up to the status character
//   digitron  STX status weight(7) ETX                           status at 2, weight at 3, length 7
//   generic   STX 'W' status "  " weight(6) ETX                  inside the frame: status at 2, weight at 5, length 6
//   bracket   "[12.345]" or "[U12.345]" CR LF                     U while unstable
//   sequence  number(4) ' ' weight(6) CR LF                       number at 1, weight after the space
// Weights of fixed width carry `decimals` implied decimals.
struct ScaleFormat {
    enum Kind { Toledo, Lider, Digitron, Generic, Bracket, Sequence } kind = Generic;
    int decimals = 3;
    char stableChar = 'E';
    char unstableChar = 'I';

    static bool fromName(const QString& name, Kind& kind);
    QByteArray format(const Reading& r) const;
};
