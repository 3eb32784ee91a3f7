#pragma once
#include <QHash>
#include <QString>

// Port names of the configuration ("COM3", "LPT1", typed names) to device paths.
// COMn and LPTn follow a prefix each (USB serial adapters: set the COM prefix to /dev/ttyUSB);
// single names can be pointed anywhere in the installation's [Portas] group; any other text
// is already a path.
class PortNameMap {
public:
    struct Settings {
        QString comPrefix = QStringLiteral("/dev/ttyS");
        QString lptPrefix = QStringLiteral("/dev/usb/lp");
        QHash<QString, QString> overrides; // upper-case port name -> path
    };

    // Environment variable naming the installation's ports file (tests point it at their own).
    static constexpr const char* SettingsEnv = "PESAGEM_PORTAS_INI";

    static QString systemPath(const QString& name, const Settings& settings);
    static Settings load(const QString& iniFile);
    // The installation's file: the environment variable, else pesagem/portas.ini in the
    // generic configuration folders; empty when there is none.
    static QString settingsFile();
    // systemPath with the installation's settings, read at each call (ports open rarely).
    static QString systemPath(const QString& name);
};
