#include "entry/ModuleLifecycle.h"
#include "forms/Guard.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#define PESAGEM_EXPORT extern "C" __attribute__((visibility("default")))

Q_LOGGING_CATEGORY(lcExports, "pesagem.exports")

namespace {
// At load: the module's objects need an application object; with none yet, they wait for
// the first entry call.
__attribute__((constructor)) void moduleLoaded()
{
    if (QCoreApplication::instance())
        Module::create();
}

// No exception may leave through the C interface: a host written in C (or anything but the
// same C++ run-time) would terminate. Where the module has its screens the error dialog
// shows it; before that (the hand-over, the release) it is logged.
enum class Onde { Log, Tela };

template <typename F>
void protegido(const char* entrada, Onde onde, F&& f) noexcept
{
    try {
        f();
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (onde == Onde::Tela && Module::created()) {
            Guard::handle(e);
            return;
        }
        try {
            qCCritical(lcExports).noquote() << entrada << "failed:" << Guard::describe(e);
        } catch (...) {
        }
    }
}
}

PESAGEM_EXPORT void DBSync(void*, void* handle, void*)
{
    protegido("DBSync", Onde::Log, [handle] { Module::dbSync(handle); });
}

PESAGEM_EXPORT void Ex_F_PesagemDesossa(void*, bool modal)
{
    protegido("Ex_F_PesagemDesossa", Onde::Tela, [modal] { Module::exPesagemDesossa(modal); });
}

PESAGEM_EXPORT void LibExit()
{
    protegido("LibExit", Onde::Log, [] { Module::release(); });
}
