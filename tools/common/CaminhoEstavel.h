#pragma once
#include <QString>

// A fixed path (a symbolic link) to the simulator's pseudo-terminal, replaced in one step: the
// module's port mapping names the fixed path, so a restarted simulator is found again, as a
// re-plugged device under the same name is. Returns false with the reason in erro.
bool ApontaCaminhoEstavel(const QString& caminho, const QString& alvo, QString* erro);
