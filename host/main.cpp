// pesagem-host: the demo and test host. Opens a database session, leaves the session
// parameter rows, loads the module and calls its three entry points in order.
#include "HostOptions.h"
#include "HostSession.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <dlfcn.h>
#include <exception>
#include <libpq-fe.h>

namespace {
using DBSyncFn = void (*)(void*, void*, void*);
using ExFn = void (*)(void*, bool);
using LibExitFn = void (*)();

// Writes the message to stderr under the program's name and returns exit code 1, so each failure
// path can end with return fail(...).
int fail(const QString& line)
{
    std::fprintf(stderr, "pesagem-host: %s\n", qPrintable(line));
    return 1;
}

// Headless runs: save the module's window once it is up, then close it.
void scheduleScreenshot(const HostOptions& o)
{
    if (o.screenshot.isEmpty())
        return;
    // The path is captured by value. The shot fires only from an event loop running when the delay
    // ends.
    QTimer::singleShot(o.screenshotDelayMs, qApp, [path = o.screenshot] {
        QWidget* target = nullptr;
        // The last visible top-level widget with the module form's object name is chosen; the
        // active window is used only when none matches.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->objectName() == QLatin1String("F_PesagemDesossa"))
                target = w;
        }
        if (!target)
            target = QApplication::activeWindow();
        if (target && target->grab().save(path))
            std::printf("screenshot: %s\n", qPrintable(QDir(path).absolutePath()));
        else
            std::fprintf(stderr, "pesagem-host: no window to capture\n");
        std::fflush(stdout);
        // Closes every top-level window and quits, so the run ends after the capture whether or
        // not it succeeded.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::quit();
    });
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pesagem-host"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korva"));
    HostOptions o;
    QString error;
    if (!parseHostOptions(app.arguments(), o, error))
        return fail(error);

    // PQconnectdb returns a handle even when it fails, so every early return below calls PQfinish
    // first.
    PGconn* conn = PQconnectdb(o.conninfo.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(PQerrorMessage(conn)).simplified();
        PQfinish(conn);
        return fail(QStringLiteral("cannot connect to the database: ") + msg);
    }
    // Text crosses the connection through toUtf8/fromUtf8, so the client encoding must be UTF8.
    PQsetClientEncoding(conn, "UTF8");
    if (!prepareHostSession(conn, o, error)) {
        PQfinish(conn);
        return fail(QStringLiteral("cannot prepare the session: ") + error);
    }

    // RTLD_NOW resolves all of the module's symbols at load, so an unresolved dependency fails
    // here rather than midway through the run.
    void* lib = dlopen(o.library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        PQfinish(conn);
        return fail(QStringLiteral("cannot load the module: ") + QString::fromLocal8Bit(dlerror()));
    }
    // The casts assume these exact signatures; a mismatch with the module is not detected.
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
    auto ex = reinterpret_cast<ExFn>(dlsym(lib, "Ex_F_PesagemDesossa"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
    if (!dbSync || !ex || !libExit) {
        dlclose(lib);
        PQfinish(conn);
        return fail(QStringLiteral("the module lacks an entry point (DBSync, Ex_F_PesagemDesossa, LibExit)"));
    }

    int rc = 0;
    try {
        // DBSync hands over the prepared session before the form is shown. The screenshot timer is
        // armed before ex() so it can fire inside a modal run.
        dbSync(nullptr, conn, nullptr);
        scheduleScreenshot(o);
        ex(nullptr, o.modal);
        // Only a non-modal run enters app.exec() here, and its exit code becomes rc.
        if (!o.modal)
            rc = app.exec();
    } catch (const std::exception& e) {
        rc = fail(QString::fromUtf8(e.what()));
    }
    // LibExit runs before dlclose, and the connection is finished last, after the module has let
    // go of it.
    libExit();
    dlclose(lib);
    PQfinish(conn);
    return rc;
}
