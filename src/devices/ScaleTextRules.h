#pragma once
#include <QChar>
#include <QString>
#include <QStringView>

// Text rules of the scale reader, kept free so they can be checked one by one.

// Substring by 1-based position as the scale settings count it; empty outside the text.
QString copiaTexto(const QString& s, int pos, int len);
QString semQuebrasDeLinha(const QString& s); // without carriage returns and line feeds
void removePrimeiro(QString& s, QChar c);
// The weight-field check: after the first ',' and '.' are gone the field may still hold
// digits, spaces and one more '.'; a sign or a letter fails.
bool campoPesoValido(const QString& field);
// Decimal number with the given separator, spaces around it ignored; false when the whole
// text is not one number.
bool converteDecimal(QStringView text, QChar decimalSeparator, double& out);
// The decimal separator the module is using (ModuleSettings), '.' when none is set.
QChar separadorDecimal();
