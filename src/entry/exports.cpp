#include "entry/ModuleLifecycle.h"

#include <QCoreApplication>

#define PESAGEM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// At load: the module's objects need an application object; with none yet, they wait for
// the first entry call.
__attribute__((constructor)) void moduleLoaded()
{
    if (QCoreApplication::instance())
        Module::create();
}
}

PESAGEM_EXPORT void DBSync(void*, void* handle, void*)
{
    Module::dbSync(handle);
}

PESAGEM_EXPORT void Ex_F_PesagemDesossa(void*, bool modal)
{
    Module::exPesagemDesossa(modal);
}

PESAGEM_EXPORT void LibExit()
{
    Module::release();
}
