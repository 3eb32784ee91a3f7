/*
 * Keeps one receiver and the active language; setReceiver feeds a new receiver the current
 * language at once, and activate forwards each change.
 */
#include "db/LanguageHook.h"

namespace {
std::function<void(int)>& receiver()
{
    static std::function<void(int)> r;
    return r;
}
int g_active = 1;
}

namespace LanguageHook {
void setReceiver(std::function<void(int)> r)
{
    receiver() = std::move(r);
    if (receiver())
        receiver()(g_active);
}

void activate(int language)
{
    g_active = language;
    if (receiver())
        receiver()(language);
}

int active() { return g_active; }
}
