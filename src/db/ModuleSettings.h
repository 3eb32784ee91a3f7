#pragma once
#include <QChar>
#include <QString>

// The module-wide format settings of the run-time: dates without an explicit format use the
// short date format; weighing screens switch the separators to '.' and ','.
struct ModuleSettings {
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QChar decimalSeparator;
    QChar thousandSeparator;

    static ModuleSettings& instance();
};
