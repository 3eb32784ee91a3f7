/*
 * Keeps the active language and the two translators installed for it. Each switch removes both,
 * sets the default locale, then installs Qt's catalogue and, for Spanish or English, the module's
 * own file from the embedded resources. install() makes the data module's language hook call
 * setActiveLanguage().
 */
#include "forms/LanguageDispatcher.h"
#include "db/LanguageHook.h"
#include "forms/FormsResources.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>
#include <memory>

Q_LOGGING_CATEGORY(lcLanguage, "pesagem.language")

namespace {
// Portuguese until the first switch.
int g_language = 1;

struct Tradutores {
    std::unique_ptr<QTranslator> modulo; // the module's own texts (none for Portuguese)
    std::unique_ptr<QTranslator> qt;     // Qt's own buttons, dialogs and calendar texts
};

Tradutores& tradutores()
{
    static Tradutores t;
    return t;
}

void remove(std::unique_ptr<QTranslator>& t)
{
    if (!t)
        return;
    // The translator is removed from the application before it is destroyed, so the application
    // never holds a pointer to a deleted translator.
    QCoreApplication::removeTranslator(t.get());
    t.reset();
}

std::unique_ptr<QTranslator> carrega(const QString& arquivo, const QString& pasta = QString())
{
    auto t = std::make_unique<QTranslator>();
    // A failed load is logged and gives null; the language still switches, and that catalogue's
    // texts stay as written.
    if (t->load(arquivo, pasta))
        return t;
    qCWarning(lcLanguage) << "translation not found:" << arquivo << pasta;
    return {};
}
}

namespace LanguageDispatcher {
QLocale localeDoIdioma(int language)
{
    switch (language) {
    case 2:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case 3:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    default:
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

void setActiveLanguage(int language)
{
    // Any value outside 1 to 3, such as 0 or 4, falls back to Portuguese.
    if (language < 1 || language > 3)
        language = 1;
    // The resources must be registered before a file is loaded from a ":/" path.
    initFormsResources();
    Tradutores& t = tradutores();
    remove(t.modulo);
    remove(t.qt);
    g_language = language;
    const QLocale locale = localeDoIdioma(language);
    QLocale::setDefault(locale);

    // Qt's catalogue first: the module's own texts, installed last, are looked up first.
    const QString pastaQt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Portuguese asks for qtbase_pt_BR; the other languages use the first two letters of the
    // locale's name, so "es_ES" gives qtbase_es and "en_US" gives qtbase_en.
    t.qt = carrega(QStringLiteral("qtbase_") + (language == 1 ? QStringLiteral("pt_BR") : locale.name().left(2)),
                   pastaQt);
    if (t.qt)
        QCoreApplication::installTranslator(t.qt.get());
    if (language != 1) {
        t.modulo = carrega(language == 2 ? QStringLiteral(":/forms/i18n/forms_es.qm")
                                         : QStringLiteral(":/forms/i18n/forms_en.qm"));
        if (t.modulo)
            QCoreApplication::installTranslator(t.modulo.get());
    }
}

int activeLanguage() { return g_language; }

void install()
{
    LanguageHook::setReceiver([](int language) { setActiveLanguage(language); });
}
}
