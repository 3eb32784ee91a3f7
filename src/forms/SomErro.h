#pragma once
#include <QString>

class QSoundEffect;

// Where the error sound comes from: an installation may point PESAGEM_SOM_ERRO at a WAV of
// its own; otherwise the one shipped with the module.
QString CaminhoSomErro();
void DefineCaminhoSomErro(const QString& path); // empty: back to the default

// Plays the WAV at path on the player, or sounds the system beep when there is no such file.
// Never fails: a sound is not worth an error dialog.
void TocaSomErro(QSoundEffect* player, const QString& path);
