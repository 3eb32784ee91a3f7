#pragma once
#include <QChar>
#include <QDateTime>
#include <QString>

// Delphi-style number masks ("#,##0.000", "0000", "#,0;-#,0", "##,###,##0.000", "0.000 kg"):
// '0' forces a digit, '#' shows one when needed, the first '.' is the decimal point, any ','
// in the integer part switches on digit grouping, quoted text and other characters are
// copied. Up to three sections: positive;negative;zero. Halves round away from zero.
QString FormatFloat(const QString& mask, double value);
QString FormatFloat(const QString& mask, double value, QChar decimalSeparator, QChar thousandSeparator);

// Delphi-style date masks ("dd/mm/yyyy", "hh:nn:ss", "dd/mm/yyyy hh:nn"): "mm" after an hour
// means minutes, "nn" is minutes, "zzz" milliseconds, "am/pm" the half of the day.
QString FormatDateTime(const QString& mask, const QDateTime& value);
// The module's short date format ("dd/mm/yyyy").
QString DateToStr(const QDate& date);
