#include "forms/LanguageDispatcher.h"
#include "db/LanguageHook.h"
#include "forms/FormsResources.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTranslator>
#include <memory>

Q_LOGGING_CATEGORY(lcLanguage, "pesagem.language")

namespace {
int g_language = 1;
std::unique_ptr<QTranslator>& translator()
{
    static std::unique_ptr<QTranslator> t;
    return t;
}
}

namespace LanguageDispatcher {
void setActiveLanguage(int language)
{
    if (language < 1 || language > 3)
        language = 1;
    initFormsResources();
    if (translator()) {
        QCoreApplication::removeTranslator(translator().get());
        translator().reset();
    }
    g_language = language;
    if (language != 1) {
        auto t = std::make_unique<QTranslator>();
        const QString file = language == 2 ? QStringLiteral(":/forms/i18n/forms_es.qm")
                                           : QStringLiteral(":/forms/i18n/forms_en.qm");
        if (t->load(file)) {
            QCoreApplication::installTranslator(t.get());
            translator() = std::move(t);
            return;
        }
        qCWarning(lcLanguage) << "translation not found:" << file;
    }
    // Back to Portuguese: removing the translator already told the screens.
}

int activeLanguage() { return g_language; }

void install()
{
    LanguageHook::setReceiver([](int language) { setActiveLanguage(language); });
}
}
