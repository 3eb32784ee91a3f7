#pragma once
// ZPL label templates: the pure rules (placeholder filling, template choice, texts).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Fills one label: for each column in order, "<<NAME>>" is replaced (every occurrence, any
// letter case) when the template holds it written exactly as the column's name; then
// "<<UNICODE NAME>>" likewise, by the column's hexadecimal UTF-16 text decoded. Column names
// are compared as the plant's original database reported them (see NomeColunaOriginal).
QString PreencheModeloZpl(const QString& modelo, const QStringList& nomesColunas, const QVector<QString>& valores);

// The text a column's value takes on a label.
QString TextoValorZpl(const QVariant& valor);

// The shortest decimal form of a layout id (12, 12.5).
QString TextoIdLayout(double id);

// The column of the resolution code ("1" 203 dpi, "2" 300, "3" 600); -1 for any other code.
int IndiceModeloResolucao(const QString& resolucao);
