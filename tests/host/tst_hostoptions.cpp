/*
 * Checks that parseHostOptions refuses any connection string that carries a password, whichever of
 * its three sources supplies it, and that it does not echo the secret. Every row first clears the
 * environment variable and the settings key, then sets only the source under test, so no other
 * source can supply or hide the string. Both are cleared again at the end. initTestCase points
 * user-scope INI settings at a temporary folder, so the settings written here land there.
 */
#include "../../host/HostOptions.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The host takes its connection string from the command line, PESAGEM_CONNINFO or its settings
// file; a password in any of them is refused, pointing to the password file.
class TstHostOptions : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

    // Writes database/conninfo into the host's settings file (organisation korva, application
    // pesagem-host), or removes the key when the text is empty. sync writes it out before the
    // parse runs.
    void gravaConfig(const QString& conninfo)
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("korva"), QStringLiteral("pesagem-host"));
        if (conninfo.isEmpty())
            s.remove(QStringLiteral("database/conninfo"));
        else
            s.setValue(QStringLiteral("database/conninfo"), conninfo);
        s.sync();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // setPath applies to QSettings objects created afterwards, so it has to run before any row
        // writes a setting.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
    }

    void senhaRecusada_data()
    {
        QTest::addColumn<QString>("onde");
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<bool>("aceita");
        // The eight cases below repeat for each of the three sources, giving 24 rows.
        const QStringList lugares{QStringLiteral("arg"), QStringLiteral("env"), QStringLiteral("settings")};
        for (const QString& l : lugares) {
            QTest::addRow("%s: keyword", qPrintable(l)) << l << "host=db dbname=korva password=segredo" << false;
            // Spaces around "=" and a quoted value containing a space must still be recognised as
            // a password.
            QTest::addRow("%s: quoted, spaced", qPrintable(l)) << l << "dbname=korva  password = 'se gredo'" << false;
            // Even an empty password is refused.
            QTest::addRow("%s: empty password", qPrintable(l)) << l << "dbname=korva password=" << false;
            // In URI form the password after the user name counts as well, as does a password
            // query parameter in the next row.
            QTest::addRow("%s: URI", qPrintable(l)) << l << "postgresql://operador:segredo@db/korva" << false;
            QTest::addRow("%s: URI parameter", qPrintable(l)) << l << "postgresql://db/korva?password=segredo" << false;
            QTest::addRow("%s: no password", qPrintable(l)) << l << "host=db dbname=korva user=operador" << true;
            // "password=" inside another key's quoted value is accepted, so the check has to read
            // keywords rather than search the text.
            QTest::addRow("%s: word in a value", qPrintable(l)) << l << "dbname=korva application_name='password=x'" << true;
            QTest::addRow("%s: passfile", qPrintable(l)) << l << "dbname=korva passfile=/etc/korva/pgpass" << true;
        }
    }
    void senhaRecusada()
    {
        QFETCH(QString, onde);
        QFETCH(QString, conninfo);
        QFETCH(bool, aceita);
        QStringList args{QStringLiteral("pesagem-host")};
        // Clears both other sources before the row sets its own.
        qunsetenv("PESAGEM_CONNINFO");
        gravaConfig({});
        if (onde == QLatin1String("arg"))
            args << QStringLiteral("--conninfo") << conninfo;
        else if (onde == QLatin1String("env"))
            qputenv("PESAGEM_CONNINFO", conninfo.toUtf8());
        else
            gravaConfig(conninfo);
        HostOptions o;
        QString erro;
        QCOMPARE(parseHostOptions(args, o, erro), aceita);
        if (aceita) {
            // An accepted string comes back unchanged, from whichever source gave it.
            QCOMPARE(o.conninfo, conninfo);
        } else {
            QVERIFY2(erro.contains(QStringLiteral("password file")), qPrintable(erro));
            // The error must point to the password file without repeating the secret.
            QVERIFY2(!erro.contains(QStringLiteral("segredo")), qPrintable(erro)); // the secret is not echoed
        }
        qunsetenv("PESAGEM_CONNINFO");
        gravaConfig({});
    }
};

QTEST_GUILESS_MAIN(TstHostOptions)
#include "tst_hostoptions.moc"
