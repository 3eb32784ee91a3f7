/*
 * Maps configured port names to device paths. load reads the [Portas] group of an INI file into
 * Settings, and settingsFile finds that file. systemPath checks the overrides first, then
 * COMn/LPTn numbering, and otherwise returns the name unchanged.
 */
#include "devices/PortNameMap.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// n of "COMn"/"LPTn" (n >= 1), or 0 when the name is not of that form.
int portNumber(const QString& upper, QLatin1StringView prefix)
{
    // A bare prefix such as "COM" carries no number.
    if (!upper.startsWith(prefix) || upper.size() == prefix.size())
        return 0;
    bool ok = false;
    const int n = QStringView(upper).mid(prefix.size()).toInt(&ok);
    // Requiring a digit right after the prefix rejects a sign such as "COM+3", which toInt would
    // read as 3.
    return ok && n >= 1 && upper.at(prefix.size()).isDigit() ? n : 0;
}
}

QString PortNameMap::systemPath(const QString& name, const Settings& settings)
{
    const QString upper = name.trimmed().toUpper();
    // Overrides win over the numbered rule, so "COM3" can be sent to any path.
    if (const auto it = settings.overrides.constFind(upper); it != settings.overrides.cend())
        return *it;
    if (const int n = portNumber(upper, QLatin1StringView("COM")))
        return settings.comPrefix + QString::number(n - 1);
    if (const int n = portNumber(upper, QLatin1StringView("LPT")))
        return settings.lptPrefix + QString::number(n - 1);
    // Anything else is taken as a path just as given, untrimmed and in its original case.
    return name;
}

PortNameMap::Settings PortNameMap::load(const QString& iniFile)
{
    Settings s;
    if (iniFile.isEmpty() || !QFileInfo::exists(iniFile))
        return s;
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Portas"));
    for (const QString& key : ini.childKeys()) {
        const QString value = ini.value(key).toString().trimmed();
        // Keys are compared upper-cased, so "ComPrefix" or "com3" match too; override keys are
        // stored upper-cased to match systemPath's lookup.
        const QString upper = key.toUpper();
        if (upper == QLatin1String("COMPREFIX"))
            s.comPrefix = value;
        else if (upper == QLatin1String("LPTPREFIX"))
            s.lptPrefix = value;
        else
            s.overrides.insert(upper, value);
    }
    return s;
}

QString PortNameMap::settingsFile()
{
    // The environment variable wins over the generic configuration folders, even when the file it
    // names does not exist; load then returns the defaults.
    const QString env = qEnvironmentVariable(SettingsEnv);
    if (!env.isEmpty())
        return env;
    return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("pesagem/portas.ini"));
}

QString PortNameMap::systemPath(const QString& name)
{
    return systemPath(name, load(settingsFile()));
}
