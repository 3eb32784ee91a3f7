#pragma once
#include <QChar>
#include <QString>

// The module-wide format settings of the run-time: dates without an explicit format use the
// short date format; weighing screens switch the separators to '.' and ','.
struct ModuleSettings {
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QChar decimalSeparator;
    QChar thousandSeparator;
    // The terminal's screen scale (touch screens, gloves, distance); 1 keeps screens as built.
    double fatorEscalaTela = 1.0;

    static ModuleSettings& instance();
};
