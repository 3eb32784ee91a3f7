/*
 * Runs the module's entry layer against a real PostgreSQL test database. It covers Module::dbSync
 * taking over the host's libpq session from rows in korva_session, recovery after that session is
 * killed, the timeouts each session gets, the module opening its own session from parameters,
 * errors shown through Guard, and the clock check before the weighing form opens. All cases share
 * one host connection, m_host, opened in initTestCase. Cases call Module::release or dbSync and
 * change global clocks, so their order matters: attachAgain attaches the module again after the
 * own-session cases. ModalRunner hooks are restored after each use.
 */
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DbRoutines.h"
#include "forms/Guard.h"
#include "db/LanguageHook.h"
#include "db/Query.h"
#include "entry/ModuleLifecycle.h"
#include "entry/TDataModule_Library.h"

#include <QtTest>
#include <libpq-fe.h>

// Hand-over of the host's session, the module's own session set-up and the modal clock check.
class tst_Entry : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    // Plain libpq handle of the kind a host passes to dbSync; it is closed only in
    // cleanupTestCase.
    PGconn* m_host = nullptr;

    // Counts the korva_session rows still present, to check which rows the hand-over consumed.
    int sessionRows()
    {
        PGresult* r = PQexec(m_host, "select count(*) from korva.korva_session");
        const int n = atoi(PQgetvalue(r, 0, 0));
        PQclear(r);
        return n;
    }

private slots:
    void initTestCase()
    {
        m_tdb = std::make_unique<TestDatabase>();
        m_host = m_tdb->connect();
    }
    void cleanupTestCase()
    {
        // The module is released before the host handle it was attached to is finished.
        Module::release();
        PQfinish(m_host);
        m_tdb.reset();
    }

    void handOver_data()
    {
        // Tuples of (name, c_value, n_value) for korva_session.
        QTest::addColumn<QString>("rows"); // SQL values list, or empty
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("left");
        // Names starting with "*BDE*" become parameters without the prefix, ordered by n_value:
        // LANGUAGE (1) comes before DEFAULT COMPANY (2).
        QTest::newRow("language and company") << "('*BDE*DEFAULT COMPANY','5',2),('*BDE*LANGUAGE','2',1)"
                                              << QStringList{"LANGUAGE=2", "DEFAULT COMPANY=5"} << 2 << 0;
        // Every "*BDE*" is removed, giving "XY"; a name with the prefix only in the middle is not
        // handed over and its row stays (left 1).
        QTest::newRow("prefix twice") << "('*BDE*X*BDE*Y','v',1)" << QStringList{"XY=v"} << 1 << 0;
        QTest::newRow("prefix in the middle") << "('A*BDE*B','v',1)" << QStringList{} << 1 << 1;
        QTest::newRow("nothing handed over") << "" << QStringList{} << 1 << 0;
        QTest::newRow("English") << "('*BDE*LANGUAGE','3',1)" << QStringList{"LANGUAGE=3"} << 3 << 0;
        // A language that is not a number, or no language row, leaves language 1; a null value
        // gives an empty parameter.
        QTest::newRow("language not a number") << "('*BDE*LANGUAGE','abc',1)" << QStringList{"LANGUAGE=abc"} << 1 << 0;
        QTest::newRow("null value") << "('*BDE*USER NAME',null,1)" << QStringList{"USER NAME="} << 1 << 0;
    }
    void handOver()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, params);
        QFETCH(int, language);
        QFETCH(int, left);
        PQclear(PQexec(m_host, "delete from korva.korva_session"));
        if (!rows.isEmpty()) {
            const QByteArray sql = "insert into korva.korva_session (name, c_value, n_value) values " + rows.toUtf8();
            PQclear(PQexec(m_host, sql.constData()));
        }
        // Language 2 is set first, so rows that expect 1 prove that the hand-over itself sets the
        // language.
        LanguageHook::activate(2); // the hand-over must set it, whatever it was
        Module::dbSync(m_host);
        Database& db = Module::objects().DataModule_Library->Database1();
        QVERIFY(db.isAttached());
        QCOMPARE(db.params(), params);
        QCOMPARE(LanguageHook::active(), language);
        QCOMPARE(Module::objects().DataModule_Library->activeLanguage(), language);
        QCOMPARE(sessionRows(), left);
    }

    // The host's session killed under the module: one lost-connection error, then the next
    // statement resets the host's own handle and restores what the session carried.
    void lostHostSessionIsReset()
    {
        // Clearing config_korva gives default timeouts. Company 7 and the date style are what the
        // reset session must bring back.
        PQclear(PQexec(m_host, "delete from korva.config_korva; select korva.pkg_korva_set_empresa(7); set datestyle = 'ISO, DMY'"));
        Module::dbSync(m_host);
        Database& db = Module::objects().DataModule_Library->Database1();
        Query pid(&db);
        pid.setSql(QStringLiteral("select pg_backend_pid()"));
        pid.open();
        // Backend pid of the session the module uses, which after dbSync is the host's session.
        const QByteArray alvo = QByteArray::number(pid.field(0).asInteger());
        // Killed from a separate connection, since the host's own session cannot be used for it.
        m_tdb->exec("select pg_terminate_backend(" + alvo + ")");
        // Waits until the backend is gone from pg_stat_activity, so the next query surely meets a
        // dead session.
        QVERIFY(QTest::qWaitFor([&] {
            PGconn* c = m_tdb->connect();
            PGresult* r = PQexec(c, ("select count(*) from pg_stat_activity where pid = " + alvo).constData());
            const bool foi = QByteArray(PQgetvalue(r, 0, 0)) == "0";
            PQclear(r);
            PQfinish(c);
            return foi;
        }));
        Query q(&db);
        q.setSql(QStringLiteral("select korva.pkg_korva_get_empresa() e, current_setting('datestyle') d, current_setting('lock_timeout') l"));
        try {
            q.open();
            QFAIL("the killed session answered");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::ConnectionLost);
        }
        // The second open works on the same handle m_host, reset in place, with company, date
        // style and lock timeout restored.
        q.open();
        QCOMPARE(db.handle(), m_host);
        QCOMPARE(q.field("e").asInteger(), 7);
        QCOMPARE(q.field("d").asString(), QStringLiteral("ISO, DMY"));
        QCOMPARE(q.field("l").asString(), QStringLiteral("5s"));
    }

    // The hand-over and the module's own sessions bound every wait: the installation's
    // timeouts, or the defaults when it gives none.
    void sessionsGetTimeouts()
    {
        auto setting = [](Database& db, const char* name) {
            Query q(&db);
            q.setSql(QStringLiteral("select current_setting(:n)"));
            q.setParam(QStringLiteral("n"), QString::fromLatin1(name));
            q.open();
            return q.field(0).asString();
        };
        // With no config_korva row and reset settings the defaults show: lock 5s, statement 30s,
        // jit off.
        PQclear(PQexec(m_host, "delete from korva.config_korva; reset lock_timeout; reset statement_timeout"));
        Module::dbSync(m_host);
        Database& db = Module::objects().DataModule_Library->Database1();
        QCOMPARE(setting(db, "lock_timeout"), QStringLiteral("5s"));
        QCOMPARE(setting(db, "statement_timeout"), QStringLiteral("30s"));
        QCOMPARE(setting(db, "jit"), QStringLiteral("off"));
        // Configured in milliseconds: 1500 shows as "1500ms", and 20000 as "20s".
        m_tdb->exec("insert into korva.config_korva (tempo_espera_bloqueio, tempo_limite_comando) values (1500, 20000)");
        Module::dbSync(m_host);
        QCOMPARE(setting(db, "lock_timeout"), QStringLiteral("1500ms"));
        QCOMPARE(setting(db, "statement_timeout"), QStringLiteral("20s"));

        // After release the module opens its own session from SERVER NAME and gets the same
        // configured timeouts.
        Module::release();
        TDataModule_Library dm;
        dm.Database1().setParams({QStringLiteral("SERVER NAME=") + QString::fromUtf8(m_tdb->conninfo())});
        QCOMPARE(setting(dm.Database1(), "lock_timeout"), QStringLiteral("1500ms"));
        QCOMPARE(setting(dm.Database1(), "jit"), QStringLiteral("off"));
        QVERIFY(dm.Database1().ownsSession());
        // Leaves configuration and host settings at their defaults for the later cases.
        m_tdb->exec("delete from korva.config_korva");
        PQclear(PQexec(m_host, "reset lock_timeout; reset statement_timeout; reset jit"));
    }

    void ownSessionRunsSetUpOnce_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << QString() << 1;
        QTest::newRow("not a number") << "abc" << 1;
        QTest::newRow("five") << "5" << 5;
    }
    void ownSessionRunsSetUpOnce()
    {
        QFETCH(QString, company);
        QFETCH(int, expected);
        Module::release();
        TDataModule_Library dm;
        QStringList params{QStringLiteral("SERVER NAME=") + QString::fromUtf8(m_tdb->conninfo())};
        if (!company.isNull())
            params << QStringLiteral("DEFAULT COMPANY=") + company;
        dm.Database1().setParams(params);
        int setUps = 0;
        // Wraps the existing set-up to count calls. The Query below has no database but still
        // reaches dm.Database1(), as the count shows; two opens run the set-up once.
        auto original = dm.Database1().afterConnect;
        dm.Database1().afterConnect = [&](Database& db) { ++setUps; original(db); };

        Query q;
        q.setSql(QStringLiteral("select korva.pkg_korva_get_empresa() e, current_user u"));
        q.open();
        q.open();
        QCOMPARE(setUps, 1);
        QVERIFY(dm.Database1().ownsSession());
        QCOMPARE(q.field("e").asInteger(), expected);
        QCOMPARE(q.field("u").asString(), QStringLiteral("korva_user"));
    }

    void escapingErrorsReachTheErrorDialog()
    {
        Module::dbSync(m_host);
        QString shownName;
        // The hook returns 0 in place of showing the dialog, so the test does not block and only
        // records which form would appear.
        auto previous = ModalRunner::setHook([&](QWidget* w) {
            shownName = w->objectName();
            return 0;
        });
        Guard::run([] { throw DbError(QStringLiteral("duplicate key value violates unique constraint \"pk_x\"")); });
        ModalRunner::setHook(previous);
        QCOMPARE(shownName, QStringLiteral("F_Erro"));
    }

    // The list needs the test database: attach the module to it again after the own-session cases.
    void attachAgain() { Module::dbSync(m_host); }

    void clockTolerance_data()
    {
        QTest::addColumn<int>("offsetSecs");
        QTest::addColumn<bool>("shown");
        // The tolerance is 10800 seconds either way, inclusive: at 10800 the form opens, and at
        // 10801 the warning replaces it.
        QTest::newRow("server 3 h ahead") << 10800 << true;
        QTest::newRow("server 3 h 1 s ahead") << 10801 << false;
        QTest::newRow("server 3 h behind") << -10800 << true;
        QTest::newRow("server 3 h 1 s behind") << -10801 << false;
    }
    void clockTolerance()
    {
        QFETCH(int, offsetSecs);
        QFETCH(bool, shown);
        const QDateTime local(QDate(2026, 12, 16), QTime(12, 0));
        Module::relogioLocal = [=] { return local; };
        Module::relogioServidor = [=] { return local.addSecs(offsetSecs); };
        ScopedScriptedMessages msgs;
        int modalShows = 0;
        QString shownName;
        auto previous = ModalRunner::setHook([&](QWidget* w) {
            ++modalShows;
            shownName = w->objectName();
            return 0;
        });
        Module::exPesagemDesossa(true);
        ModalRunner::setHook(previous);
        QCOMPARE(modalShows, shown ? 1 : 0);
        if (shown)
            QCOMPARE(shownName, QStringLiteral("F_PesagemDesossa"));
        const QString aviso = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
        QCOMPARE(msgs->texts().contains(aviso), !shown);
        // The modal form is freed after it runs, and also when the check stops it from opening.
        QVERIFY(!Module::objects().F_PesagemDesossa); // freed either way
    }

    void nonModalSkipsClockCheck()
    {
        const QDateTime local(QDate(2026, 12, 16), QTime(12, 0));
        Module::relogioLocal = [=] { return local; };
        // A full day apart, yet no warning: the non-modal path does not check the clock.
        Module::relogioServidor = [=] { return local.addDays(1); };
        ScopedScriptedMessages msgs;
        Module::exPesagemDesossa(false);
        QPointer<QWidget> form = Module::objects().F_PesagemDesossa.data();
        QVERIFY(form && form->isVisible());
        QVERIFY(!msgs->texts().contains(QStringLiteral("Data/hora do servidor é muito diferente do computador local.")));
        form->close();
        // Closing only hides the form; the QPointer goes null only when release frees it.
        QVERIFY(form); // hidden, not freed
        Module::release();
        QVERIFY(!form); // freed with the module
    }

    // The host's session may write dates in any style: the clock check reads the server's
    // time the same way, and a time it cannot read fails the check instead of passing it.
    void clockCheckInEveryHostDateStyle_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("localOffsetHours");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<bool>("shown");
        for (const char* st : {"ISO, MDY", "SQL, DMY", "German", "Postgres"}) {
            QTest::addRow("%s, same time", st) << QString::fromLatin1(st) << 0 << false << true;
            QTest::addRow("%s, server 14 h away", st) << QString::fromLatin1(st) << 14 << false << false;
        }
        QTest::newRow("unreadable server time") << "ISO, MDY" << 0 << true << false;
    }
    void clockCheckInEveryHostDateStyle()
    {
        QFETCH(QString, style);
        QFETCH(int, localOffsetHours);
        QFETCH(bool, unreadable);
        QFETCH(bool, shown);
        // The host's session sets the date style that DataHoraServidor must read.
        PQclear(PQexec(m_host, ("set DateStyle = '" + style.toLatin1() + "'").constData()));
        Module::dbSync(m_host);
        Module::relogioServidor = [unreadable] { return unreadable ? QDateTime() : DataHoraServidor(); };
        // Local time is moved 14 hours, beyond the 3-hour tolerance, so those rows expect the
        // warning.
        Module::relogioLocal = [localOffsetHours] { return QDateTime::currentDateTime().addSecs(localOffsetHours * 3600); };
        ScopedScriptedMessages msgs;
        int modalShows = 0;
        auto previous = ModalRunner::setHook([&](QWidget*) {
            ++modalShows;
            return 0;
        });
        Module::exPesagemDesossa(true);
        ModalRunner::setHook(previous);
        // The style is restored before the checks, since a failing QCOMPARE would return early and
        // leave it for later cases.
        PQclear(PQexec(m_host, "set DateStyle = 'ISO, MDY'"));
        QCOMPARE(modalShows, shown ? 1 : 0);
        QCOMPARE(msgs->texts().contains(QStringLiteral("Data/hora do servidor é muito diferente do computador local.")), !shown);
    }

    // No handle: an error, never a session of the module's own.
    void dbSyncWithoutHandleRaises()
    {
        Module::dbSync(m_host);
        Database& db = Module::objects().DataModule_Library->Database1();
        // A null handle raises ModuleError both while attached and after release, and no own
        // session is opened.
        QVERIFY_THROWS_EXCEPTION(ModuleError, Module::dbSync(nullptr));
        QVERIFY(!db.ownsSession());
        Module::release();
        QVERIFY_THROWS_EXCEPTION(ModuleError, Module::dbSync(nullptr));
        QVERIFY(!Module::created() || !Module::objects().DataModule_Library->Database1().isOpen());
    }
};

// A full application is used because the forms are shown.
QTEST_MAIN(tst_Entry)
#include "tst_entry.moc"
