#pragma once

// The module's active language for the framework's own texts: 1 Portuguese (the texts as
// written), 2 Spanish, 3 English. Switching installs the translator, and every open screen
// retranslates itself on the language-change event.
namespace LanguageDispatcher {
void setActiveLanguage(int language);
int activeLanguage();
// Registers the dispatcher as the receiver of the data module's language choice.
void install();
}
