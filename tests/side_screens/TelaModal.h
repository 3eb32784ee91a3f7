#pragma once
#include "forms/MessageService.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <functional>

// Drives the screens shown through ModalRunner: each gets the next step, run inside its own
// modal loop once it is up. A step that leaves its screen open has it hidden afterwards
// (counted in leftOpen), so a faulty step fails the test instead of hanging it.
class TelaModal {
public:
    using Passo = std::function<void(QDialog*)>;

    TelaModal() { m_anterior = ModalRunner::setHook([this](QWidget* w) { return roda(w); }); }
    ~TelaModal() { ModalRunner::setHook(m_anterior); }

    TelaModal& depois(Passo p)
    {
        m_passos << std::move(p);
        return *this;
    }

    QStringList shown; // object names, in order
    int leftOpen = 0;

private:
    int roda(QWidget* w)
    {
        shown << w->objectName();
        Passo p = m_passos.isEmpty() ? Passo() : m_passos.takeFirst();
        auto* dlg = qobject_cast<QDialog*>(w);
        if (!dlg)
            return 0;
        agenda(dlg, p, QThread::currentThread()->loopLevel());
        return dlg->exec();
    }

    void agenda(QDialog* dlg, Passo p, int nivelExterno)
    {
        QTimer::singleShot(0, dlg, [this, dlg, p, nivelExterno] {
            if (QThread::currentThread()->loopLevel() <= nivelExterno) {
                agenda(dlg, p, nivelExterno);
                return;
            }
            // keys reach the focused control of the active window only
            dlg->activateWindow();
            (void)QTest::qWaitForWindowActive(dlg);
            (void)QTest::qWaitFor([dlg] { return QApplication::activeWindow() == dlg; }, 2000);
            if (p)
                p(dlg);
            if (dlg->isVisible()) {
                ++leftOpen;
                dlg->hide();
            }
        });
    }

    QList<Passo> m_passos;
    ModalRunner::Hook m_anterior;
};
