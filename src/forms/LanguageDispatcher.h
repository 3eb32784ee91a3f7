#pragma once
#include <QLocale>

// The module's active language for the framework's own texts: 1 Portuguese (the texts as
// written), 2 Spanish, 3 English. Switching installs the module's translator and Qt's own
// catalogue of that language (question buttons, print dialog), makes its locale the default
// (calendar month and day names), and every open screen retranslates itself on the
// language-change event.
namespace LanguageDispatcher {
void setActiveLanguage(int language);
int activeLanguage();
QLocale localeDoIdioma(int language);
// Registers the dispatcher as the receiver of the data module's language choice.
void install();
}
