#pragma once
#include <QString>
#include <QStringList>

struct HostOptions {
    QString conninfo;  // libpq connection string; empty: libpq's environment and service file
    QString library;   // path of libpesagem_desossa.so
    int language = 1;
    int company = 1;
    bool modal = true;
    QString screenshot;
    int screenshotDelayMs = 3000;
};

// Arguments, then PESAGEM_CONNINFO, then the settings file (never a password: libpq's
// password file holds that).
// A password anywhere in them is refused with a pointer to the password file.
bool parseHostOptions(const QStringList& args, HostOptions& out, QString& error);
// Why a connection string is refused (a password in it, or no valid string); empty when fine.
QString conninfoError(const QString& conninfo);
