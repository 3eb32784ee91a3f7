/*
 * Keeps the process-wide exception handler and turns any caught exception into a message, passed
 * to the installed handler or, when none is set, shown as an error message.
 */
#include "forms/Guard.h"
#include "db/DbError.h"
#include "forms/MessageService.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGuard, "pesagem.guard")

namespace {
Guard::Handler& current()
{
    static Guard::Handler h;
    return h;
}
}

namespace Guard {
Handler setHandler(Handler h)
{
    // The swap installs the new handler and returns the old one; installing an empty handler
    // brings back the plain error message.
    std::swap(current(), h);
    return h;
}

QString describe(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const DbError& err) {
        return err.message();
    } catch (const ModuleError& err) {
        return err.message();
    } catch (const std::exception& err) {
        return QString::fromUtf8(err.what());
    } catch (...) {
        // Exceptions of any other type still get a text, so describe() always returns one.
        return QStringLiteral("Erro desconhecido.");
    }
}

void handle(std::exception_ptr e)
{
    try {
        if (current()) {
            current()(e);
            return;
        }
        Msg::error(describe(e));
    } catch (...) {
        // The handler itself failed: log it rather than let it reach the event loop.
        qCCritical(lcGuard) << "error handler failed:" << describe(std::current_exception());
    }
}
}
