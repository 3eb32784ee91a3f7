#pragma once
#include <functional>

// Where the active language goes (1 Portuguese, 2 Spanish, 3 English): the translation
// dispatcher registers itself here so the data module needs no widgets.
namespace LanguageHook {
void setReceiver(std::function<void(int)> receiver);
void activate(int language);
int active();
}
