/*
 * Works out where the error sound comes from and plays it. A path set with DefineCaminhoSomErro
 * wins, then the PESAGEM_SOM_ERRO variable, then the bundled resource. When there is no player or
 * no file, it sounds the system beep.
 */
#include "forms/SomErro.h"
#include "forms/FormsResources.h"

#include <QApplication>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace {
QString& configured()
{
    // This function-local static is created on first call and shared by CaminhoSomErro and
    // DefineCaminhoSomErro.
    static QString path;
    return path;
}
}

QString CaminhoSomErro()
{
    if (!configured().isEmpty())
        return configured();
    const QString fromInstallation = qEnvironmentVariable("PESAGEM_SOM_ERRO");
    return fromInstallation.isEmpty() ? QStringLiteral(":/forms/sounds/Erro.wav") : fromInstallation;
}

void DefineCaminhoSomErro(const QString& path) { configured() = path; }

void TocaSomErro(QSoundEffect* player, const QString& path)
{
    try {
        initFormsResources();
        if (player && !path.isEmpty() && QFile::exists(path)) {
            // A resource path such as ":/forms/sounds/Erro.wav" becomes
            // "qrc:/forms/sounds/Erro.wav"; any other path is treated as a local file.
            const QUrl url = path.startsWith(u':') ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path);
            // The source is set only when it changes, so playing the same path again does not
            // reload it.
            if (player->source() != url)
                player->setSource(url);
            player->play();
            return;
        }
        QApplication::beep();
    } catch (...) {
    }
}
