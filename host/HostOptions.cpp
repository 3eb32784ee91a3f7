/*
 * Parses the host program's command line into HostOptions and picks the libpq connection string
 * from --conninfo, then PESAGEM_CONNINFO, then the database/conninfo key of the user's INI
 * settings. Every one of the three is first checked with libpq's own parser, and a password in any
 * of them fails the parse even when a higher source wins. The library path defaults to ../lib
 * beside the executable, and language, company and screenshot delay must be whole numbers.
 */
#include "HostOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>
#include <libpq-fe.h>
#include <utility>

// Returns an empty text for a blank or acceptable string, otherwise a message that never quotes
// the string's values.
QString conninfoError(const QString& conninfo)
{
    if (conninfo.trimmed().isEmpty())
        return {};
    char* err = nullptr;
    // libpq returns no options and sets err on a malformed string; err is libpq memory and is
    // freed with PQfreemem.
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), &err);
    if (!opts) {
        // libpq's own text names the fault; it never echoes a value
        const QString msg = err ? QString::fromUtf8(err).trimmed() : QStringLiteral("out of memory");
        PQfreemem(err);
        return QStringLiteral("invalid connection string: ") + msg;
    }
    bool password = false;
    // The option array ends at a null keyword; val is set only for keywords the string gave, so an
    // unset password entry does not count.
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (qstrcmp(o->keyword, "password") == 0 && o->val)
            password = true;
    }
    // The array is freed before either return so neither path keeps libpq memory.
    PQconninfoFree(opts);
    if (password)
        return QStringLiteral("a password is not accepted in the connection string; keep it in libpq's password file "
                              "(~/.pgpass, or the file PGPASSFILE names, mode 0600)");
    return {};
}

bool parseHostOptions(const QStringList& args, HostOptions& out, QString& error)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Loads the production-entry module and opens its list."));
    p.addHelpOption();
    const QCommandLineOption conn({QStringLiteral("c"), QStringLiteral("conninfo")},
        QStringLiteral("libpq connection string (default: PESAGEM_CONNINFO, the settings file, then libpq's environment)."), QStringLiteral("conninfo"));
    const QCommandLineOption lib({QStringLiteral("l"), QStringLiteral("library")},
        QStringLiteral("Path of libpesagem_desossa.so (default: ../lib beside this program)."), QStringLiteral("path"));
    const QCommandLineOption lang(QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Default company."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption nonModal(QStringLiteral("non-modal"), QStringLiteral("Open the list without waiting."));
    const QCommandLineOption shot(QStringLiteral("screenshot"), QStringLiteral("Save the first window to this PNG and quit."), QStringLiteral("file"));
    const QCommandLineOption delay(QStringLiteral("screenshot-delay"), QStringLiteral("Milliseconds before the screenshot."), QStringLiteral("ms"), QStringLiteral("3000"));
    p.addOptions({conn, lib, lang, company, nonModal, shot, delay});
    if (!p.parse(args)) {
        error = p.errorText();
        return false;
    }
    if (p.isSet(QStringLiteral("help"))) {
        // showHelp prints the usage and ends the process with exit code 0, so nothing below runs.
        p.showHelp(0);
    }
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("korva"), QStringLiteral("pesagem-host"));
    // A password in any of the three places is refused, used or not: none of them is a place
    // for a secret.
    const std::pair<QString, QString> sources[] = {
        {QStringLiteral("--conninfo"), p.value(conn)},
        {QStringLiteral("PESAGEM_CONNINFO"), qEnvironmentVariable("PESAGEM_CONNINFO")},
        {QStringLiteral("the settings file (%1)").arg(settings.fileName()), settings.value(QStringLiteral("database/conninfo")).toString()}};
    // The first source with a fault stops the parse with its name in front; after the loop error
    // is empty again.
    for (const auto& [where, value] : sources) {
        error = conninfoError(value);
        if (!error.isEmpty()) {
            error = where + QStringLiteral(": ") + error;
            return false;
        }
    }
    // A PESAGEM_CONNINFO that is set but empty still wins over the settings file, leaving an empty
    // string for libpq's own environment.
    out.conninfo = p.isSet(conn) ? p.value(conn)
        : qEnvironmentVariableIsSet("PESAGEM_CONNINFO") ? qEnvironmentVariable("PESAGEM_CONNINFO")
        : settings.value(QStringLiteral("database/conninfo")).toString();
    out.library = p.isSet(lib) ? p.value(lib)
        : QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libpesagem_desossa.so");
    // ok3 starts true because the delay is read only when given; otherwise screenshotDelayMs keeps
    // the value HostOptions already held.
    bool ok1 = false, ok2 = false, ok3 = true;
    out.language = p.value(lang).toInt(&ok1);
    out.company = p.value(company).toInt(&ok2);
    out.modal = !p.isSet(nonModal);
    out.screenshot = p.value(shot);
    if (p.isSet(delay))
        out.screenshotDelayMs = p.value(delay).toInt(&ok3);
    // A value such as "--language x" fails here; language and company default to "1", so leaving
    // them out passes.
    if (!ok1 || !ok2 || !ok3) {
        error = QStringLiteral("--language, --company and --screenshot-delay take whole numbers");
        return false;
    }
    return true;
}
