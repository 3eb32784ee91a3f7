#include "db/ModuleSettings.h"
#include <QLocale>

ModuleSettings& ModuleSettings::instance()
{
    // Separators start from the system locale until a screen sets its own.
    static ModuleSettings s = [] {
        ModuleSettings m;
        const QLocale system = QLocale::system();
        m.decimalSeparator = system.decimalPoint().at(0);
        m.thousandSeparator = system.groupSeparator().isEmpty() ? QChar(u',') : system.groupSeparator().at(0);
        return m;
    }();
    return s;
}
