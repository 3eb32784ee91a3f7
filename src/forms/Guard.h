#pragma once
#include <QObject>
#include <exception>
#include <functional>
#include <utility>

// No exception may cross the Qt event loop: every event handler of the module runs inside
// guarded(), which hands anything escaping to the installed handler (the error dialog once
// DBSync has run, otherwise a plain error message).
namespace Guard {
using Handler = std::function<void(std::exception_ptr)>;
Handler setHandler(Handler h); // returns the previous one
void handle(std::exception_ptr e);
QString describe(std::exception_ptr e); // the message text of any exception

template <typename F>
void run(F&& f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        handle(std::current_exception());
    }
}
}

// connect() whose slot runs guarded.
template <typename Sender, typename Signal, typename Receiver, typename F>
QMetaObject::Connection guardedConnect(Sender* s, Signal sig, Receiver* r, F f)
{
    return QObject::connect(s, sig, r, [f = std::move(f)](auto&&... args) {
        Guard::run([&] { f(std::forward<decltype(args)>(args)...); });
    });
}
