/*
 * Supplies the default message service, a process-wide slot that swaps it, the Msg helpers that go
 * through whichever service is installed, and ModalRunner, which shows a widget modally or hands
 * it to an installed hook. The default service shows standard message boxes over the active
 * window, passes large and line messages to TF_Mensagem and TF_MensagemPadrao, and asks for text
 * through QInputDialog.
 */
#include "forms/MessageService.h"
#include "forms/TF_Mensagem.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace {
class WidgetMessageService : public MessageService {
public:
    Answer show(Kind kind, const QString& caption, const QString& text, Buttons buttons, Answer def) override
    {
        QMessageBox box(QApplication::activeWindow());
        // An empty caption is replaced by the application's display name.
        box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
        box.setText(text);
        switch (kind) {
        case Kind::Warning: box.setIcon(QMessageBox::Warning); break;
        case Kind::Error: box.setIcon(QMessageBox::Critical); break;
        case Kind::Confirmation: box.setIcon(QMessageBox::Question); break;
        // Information and any other kind get the information icon.
        default: box.setIcon(QMessageBox::Information); break;
        }
        // Ok alone unless the call asks for Yes/No or Yes/No/Cancel.
        QMessageBox::StandardButtons set = QMessageBox::Ok;
        if (buttons == Buttons::YesNo)
            set = QMessageBox::Yes | QMessageBox::No;
        else if (buttons == Buttons::YesNoCancel)
            set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        box.setStandardButtons(set);
        box.setDefaultButton(toButton(def));
        // exec() returns the standard button that ended the box; any value other than Yes, No or
        // Cancel reads as Ok.
        return fromButton(box.exec());
    }

    Answer showBig(const QString& text, int fontSize, Buttons buttons) override
    {
        return TF_Mensagem::Mostra(text, fontSize, buttons);
    }

    Answer showLines(const QString& text, int fontSize) override
    {
        TF_Mensagem::MostraLinhas(text, fontSize);
        return Answer::Ok;
    }

    Answer showStandard(const QString& text, int fontSize, bool sound) override
    {
        TF_MensagemPadrao::Mostra(text, fontSize, sound);
        return Answer::Ok;
    }

    bool input(const QString& caption, const QString& prompt, QString& value) override
    {
        bool ok = false;
        const QString v = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
        // The caller's value changes only when the operator confirms; on cancel it keeps the text
        // it came in with.
        if (ok)
            value = v;
        return ok;
    }

private:
    static QMessageBox::StandardButton toButton(Answer a)
    {
        switch (a) {
        case Answer::Yes: return QMessageBox::Yes;
        case Answer::No: return QMessageBox::No;
        case Answer::Cancel: return QMessageBox::Cancel;
        default: return QMessageBox::Ok;
        }
    }
    static Answer fromButton(int b)
    {
        switch (b) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Cancel: return Answer::Cancel;
        default: return Answer::Ok;
        }
    }
};

std::unique_ptr<MessageService>& current()
{
    // The default service is created on first use and lives until exit or until replaced.
    static std::unique_ptr<MessageService> s = std::make_unique<WidgetMessageService>();
    return s;
}

ModalRunner::Hook& modalHook()
{
    static ModalRunner::Hook h;
    return h;
}
}

MessageService& MessageService::instance() { return *current(); }

std::unique_ptr<MessageService> MessageService::install(std::unique_ptr<MessageService> service)
{
    // Installing null brings back the default service; the previous one is returned to the caller,
    // who then owns it.
    if (!service)
        service = std::make_unique<WidgetMessageService>();
    std::swap(current(), service);
    return service;
}

namespace Msg {
void warning(const QString& text, const QString& caption)
{
    MessageService::instance().show(MessageService::Kind::Warning, caption, text, MessageService::Buttons::Ok);
}
void error(const QString& text, const QString& caption)
{
    MessageService::instance().show(MessageService::Kind::Error, caption, text, MessageService::Buttons::Ok);
}
void information(const QString& text, const QString& caption)
{
    MessageService::instance().show(MessageService::Kind::Information, caption, text, MessageService::Buttons::Ok);
}
bool confirm(const QString& text, const QString& caption)
{
    // Yes is the default button, and only a Yes answer gives true.
    return MessageService::instance().show(MessageService::Kind::Confirmation, caption, text,
                                           MessageService::Buttons::YesNo, MessageService::Answer::Yes)
        == MessageService::Answer::Yes;
}
MessageService::Answer confirmCancel(const QString& text, const QString& caption)
{
    return MessageService::instance().show(MessageService::Kind::Confirmation, caption, text,
                                           MessageService::Buttons::YesNoCancel, MessageService::Answer::Yes);
}
void big(const QString& text, int fontSize)
{
    MessageService::instance().showBig(text, fontSize, MessageService::Buttons::Ok);
}
bool bigConfirm(const QString& text, int fontSize)
{
    return MessageService::instance().showBig(text, fontSize, MessageService::Buttons::YesNo)
        == MessageService::Answer::Yes;
}
}

int ModalRunner::exec(QWidget* w)
{
    // When a hook is set it alone shows the widget, and its return value is passed on.
    if (modalHook())
        return modalHook()(w);
    // A dialog uses its own exec() and returns its result.
    if (auto* dlg = qobject_cast<QDialog*>(w))
        return dlg->exec();
    // A plain window shown modally: wait until it is hidden or destroyed.
    QPointer<QWidget> guard(w);
    w->setWindowModality(Qt::ApplicationModal);
    // With delete-on-close off, closing only hides the window, so it survives the wait.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QEventLoop loop;
    struct Watcher : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Hide or Close ends the wait; returning false lets the event go on to the window.
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
                loop->quit();
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    w->installEventFilter(&watcher);
    // Destruction also ends the wait, since a destroyed window sends no later Hide.
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    // The filter is removed only when the widget still exists.
    if (guard)
        guard->removeEventFilter(&watcher);
    // A plain window always reports 0.
    return 0;
}

ModalRunner::Hook ModalRunner::setHook(Hook hook)
{
    // The swap installs the new hook and returns the previous one; an empty hook restores the
    // default behaviour.
    std::swap(modalHook(), hook);
    return hook;
}
