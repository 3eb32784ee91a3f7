#pragma once
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Every operator message goes through here, so tests can install a scripted service that
// records what was shown and answers questions.
class MessageService {
public:
    enum class Kind { Warning, Error, Information, Confirmation, BigMessage, Input };
    enum class Answer { Ok, Yes, No, Cancel };
    enum class Buttons { Ok, YesNo, YesNoCancel };

    virtual ~MessageService() = default;

    // A modal box with an icon. caption empty: the application's title.
    virtual Answer show(Kind kind, const QString& caption, const QString& text, Buttons buttons,
                        Answer defaultAnswer = Answer::Ok) = 0;
    // The big message dialog at a font size, with Yes/No or OK.
    virtual Answer showBig(const QString& text, int fontSize, Buttons buttons) = 0;
    // The big message's line panel (word-wrapped text, Ok) and the plain big message with Ok
    // and an optional error sound. Services without their own forms show them as showBig.
    virtual Answer showLines(const QString& text, int fontSize) { return showBig(text, fontSize, Buttons::Ok); }
    virtual Answer showStandard(const QString& text, int fontSize, bool sound)
    {
        (void)sound;
        return showBig(text, fontSize, Buttons::Ok);
    }
    // An input box; returns false when cancelled.
    virtual bool input(const QString& caption, const QString& prompt, QString& value) = 0;

    static MessageService& instance();
    // Replaces the service (tests); returns the previous one.
    static std::unique_ptr<MessageService> install(std::unique_ptr<MessageService> service);
};

// Convenience forms of the common calls.
namespace Msg {
inline const QString AdvertenciaCaption = QStringLiteral(".:: Advertência ::.");
inline const QString ErroCaption = QStringLiteral(".:: Erro ::.");

void warning(const QString& text, const QString& caption = {});
void error(const QString& text, const QString& caption = {});
void information(const QString& text, const QString& caption = {});
bool confirm(const QString& text, const QString& caption = {}); // Yes/No, true on Yes
MessageService::Answer confirmCancel(const QString& text, const QString& caption = {});
// A device's warning box and the error box of multi-label operations.
inline void advertencia(const QString& text) { warning(text, AdvertenciaCaption); }
inline void erro(const QString& text) { error(text, ErroCaption); }
// The big message at a font size: Ok, or Yes/No (true on Yes).
void big(const QString& text, int fontSize);
bool bigConfirm(const QString& text, int fontSize);
}

// Shows a widget modally and returns its result; tests replace it to drive modal screens.
class ModalRunner {
public:
    using Hook = std::function<int(QWidget*)>;
    static int exec(QWidget* dialogOrWindow);
    static Hook setHook(Hook hook); // returns the previous hook; empty restores the real one
};
