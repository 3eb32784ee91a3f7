/*
 * Walks a container's children depth first, switching each data control on or off. Labels and
 * plain containers are left as they are, and whole controls are never descended into, so their
 * inner widgets are untouched.
 */
#include "forms/HabilitaControles.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {
bool isRadioGroup(const QWidget* w)
{
    // A group box counts as a radio group only when a radio button is its direct child.
    return qobject_cast<const QGroupBox*>(w)
        && !w->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

// Controls handled as one piece: their inner widgets (a spin box's line edit, a view's
// viewport) are theirs, not the container's.
bool isWholeControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractItemView*>(w);
}
}

void HabilitaControles(QWidget* container, bool enable)
{
    if (!container)
        return;
    // Direct children only; the recursion below reaches the deeper levels.
    const auto children = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        // A container is recursed into before its own case is checked, so a radio group's buttons
        // are switched as well as the group.
        if (!isWholeControl(w) && !w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
            HabilitaControles(w, enable);
        // A line edit with an input mask is not made read-only; it falls through and is enabled or
        // disabled like the other whole controls.
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->inputMask().isEmpty())
            edit->setReadOnly(!enable);
        else if (isWholeControl(w) || isRadioGroup(w))
            w->setEnabled(enable);
    }
}
