/*
 * Returns the per-user configuration folder for the port settings. It creates the folder and
 * limits it to its owner, and it returns the path even when mkpath fails.
 */
#include "devices/PastaConfiguracao.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString PastaConfiguracaoPorta()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/pesagem_desossa/");
    if (QDir().mkpath(dir))
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}
