#include "ListaFixture.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <dlfcn.h>
#include <libpq-fe.h>

// The built module loaded as the host loads it, with its three entry points.
class tst_ModuleLibrary : public QObject {
    Q_OBJECT
private slots:
    void loadHandOverOpenRelease()
    {
        TestDatabase tdb;
        PGconn* host = tdb.connect();
        PQclear(PQexec(host, "insert into korva.korva_session (name, c_value, n_value) values ('*BDE*LANGUAGE','1',1)"));

        void* lib = dlopen(PESAGEM_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(lib, dlerror());
        auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"));
        auto ex = reinterpret_cast<void (*)(void*, bool)>(dlsym(lib, "Ex_F_PesagemDesossa"));
        auto libExit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"));
        QVERIFY(dbSync && ex && libExit);
        QVERIFY(!dlsym(lib, "_ZN6Module6createEv")); // nothing else leaks out of the module

        dbSync(nullptr, host, nullptr);
        PGresult* r = PQexec(host, "select count(*) from korva.korva_session");
        QCOMPARE(QByteArray(PQgetvalue(r, 0, 0)), QByteArray("0"));
        PQclear(r);

        // Modal: closes the list once it is up, then returns.
        bool seen = false;
        QTimer::singleShot(200, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->objectName() == QLatin1String("F_PesagemDesossa")) {
                    seen = true;
                    w->close();
                }
            }
        });
        ex(nullptr, true);
        QVERIFY(seen);

        ex(nullptr, false);
        bool visible = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            visible |= w->isVisible() && w->objectName() == QLatin1String("F_PesagemDesossa");
        QVERIFY(visible);

        libExit();
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QLatin1String("F_PesagemDesossa"));
        dlclose(lib);
        PQfinish(host);
    }

    // What a load prepares on the host's session is released at LibExit: the host's session
    // outlives any number of loads without collecting statements.
    void preparedStatementsReleasedAtLibExit()
    {
        qputenv("ClientName", "TESTE");
        TestDatabase tdb;
        tdb.exec(ListaFixtureSql);
        PGconn* host = tdb.connect();
        auto preparadas = [host] {
            PGresult* r = PQexec(host, "select count(*) from pg_prepared_statements");
            const int n = atoi(PQgetvalue(r, 0, 0));
            PQclear(r);
            return n;
        };
        for (int ciclo = 0; ciclo < 3; ++ciclo) {
            void* lib = dlopen(PESAGEM_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
            QVERIFY2(lib, dlerror());
            auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"));
            auto ex = reinterpret_cast<void (*)(void*, bool)>(dlsym(lib, "Ex_F_PesagemDesossa"));
            auto libExit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"));
            dbSync(nullptr, host, nullptr);
            ex(nullptr, false); // the list searches its orders with a prepared statement
            QVERIFY(preparadas() > 0);
            libExit();
            dlclose(lib);
            QCOMPARE(preparadas(), 0);
        }
        PQfinish(host);
    }

    // An error inside an entry point stays inside the module: the host goes on.
    void errorsDoNotLeaveTheEntryPoints()
    {
        void* lib = dlopen(PESAGEM_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(lib, dlerror());
        auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"));
        auto libExit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^DBSync failed: .*nulo")));
        dbSync(nullptr, nullptr, nullptr); // would throw through the C interface before
        libExit();
        dlclose(lib);
    }
};

QTEST_MAIN(tst_ModuleLibrary)
#include "tst_module_library.moc"
