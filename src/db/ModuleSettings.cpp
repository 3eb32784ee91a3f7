#include "db/ModuleSettings.h"
#include <QLocale>

ModuleSettings& ModuleSettings::instance()
{
    static ModuleSettings s = [] {
        ModuleSettings m;
        m.useSystemSeparators();
        return m;
    }();
    return s;
}

void ModuleSettings::useSystemSeparators()
{
    const QLocale system = QLocale::system();
    decimalSeparator = system.decimalPoint().at(0);
    thousandSeparator = system.groupSeparator().isEmpty() ? QChar(u',') : system.groupSeparator().at(0);
}
