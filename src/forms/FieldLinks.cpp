/*
 * Binds editors to fields of a Query. link() records each pair and connects the editor's change
 * signal to store(), which writes into the current record's buffer only while the query is editing
 * or inserting. load() copies the current record into every editor and sets m_loading for its
 * duration, so the signals its setters fire are not written back as edits. Each slot runs guarded,
 * so an exception in a write is reported instead of escaping the event loop.
 */
#include "forms/FieldLinks.h"
#include "db/Query.h"
#include "forms/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {
// An empty text is stored as a null value, so clearing a field writes null rather than an empty
// string.
QVariant textOrNull(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }
}

void FieldLinks::link(QWidget* editor, const QString& field)
{
    // The pair is recorded even for an editor of an unsupported type; no signal is connected for
    // it and load() matches none of its casts.
    m_links.append({editor, field});
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        guardedConnect(e, &QLineEdit::editingFinished, this, [this, e] { store(e, textOrNull(e->text())); });
    else if (auto* e = qobject_cast<QPlainTextEdit*>(editor))
        guardedConnect(e, &QPlainTextEdit::textChanged, this, [this, e] { store(e, textOrNull(e->toPlainText())); });
    else if (auto* e = qobject_cast<QSpinBox*>(editor))
        guardedConnect(e, &QSpinBox::valueChanged, this, [this, e](int v) { store(e, v); });
    else if (auto* e = qobject_cast<QDoubleSpinBox*>(editor))
        guardedConnect(e, &QDoubleSpinBox::valueChanged, this, [this, e](double v) { store(e, v); });
    else if (auto* e = qobject_cast<QComboBox*>(editor))
        guardedConnect(e, &QComboBox::currentTextChanged, this, [this, e](const QString& t) { store(e, textOrNull(t)); });
    else if (auto* e = qobject_cast<QCheckBox*>(editor))
        guardedConnect(e, &QCheckBox::toggled, this, [this, e](bool v) { store(e, v); });
    else if (auto* e = qobject_cast<QDateEdit*>(editor))
        guardedConnect(e, &QDateEdit::dateChanged, this, [this, e](const QDate& d) { store(e, d); });
}

void FieldLinks::store(QWidget* editor, const QVariant& value)
{
    // Writes caused by load() itself, or made before a query is set, are dropped.
    if (m_loading || !m_q)
        return;
    // Outside edit or insert the change stays in the editor only: it is neither written nor
    // reverted.
    if (m_q->state() != Query::State::Edit && m_q->state() != Query::State::Insert)
        return;
    // Every link is checked, so an editor linked to several fields writes the same value into
    // each.
    for (const Link& l : m_links) {
        if (l.editor != editor)
            continue;
        // The field is looked up by name on every write; an unknown name gives a negative index
        // and is skipped.
        const int col = m_q->fieldIndex(l.field);
        if (col >= 0)
            m_q->setCurrentValue(col, value);
    }
}

void FieldLinks::load()
{
    if (!m_q || !m_q->isActive())
        return;
    m_loading = true;
    // The guard clears the flag on every exit, including an exception from a setter, so store() is
    // never left blocked.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_loading};
    for (const Link& l : m_links) {
        const int col = m_q->fieldIndex(l.field);
        // Destroyed editors (the QPointer reads null) and unknown fields are skipped.
        if (!l.editor || col < 0)
            continue;
        // With no current record (recNo below zero), each editor is set from a null value
        // converted by its own setter.
        const QVariant v = m_q->recNo() >= 0 ? m_q->currentValue(col) : QVariant();
        if (auto* e = qobject_cast<QLineEdit*>(l.editor))
            e->setText(v.toString());
        else if (auto* e = qobject_cast<QPlainTextEdit*>(l.editor))
            e->setPlainText(v.toString());
        else if (auto* e = qobject_cast<QSpinBox*>(l.editor))
            e->setValue(v.toInt());
        else if (auto* e = qobject_cast<QDoubleSpinBox*>(l.editor))
            e->setValue(v.toDouble());
        else if (auto* e = qobject_cast<QComboBox*>(l.editor))
            e->setCurrentText(v.toString());
        else if (auto* e = qobject_cast<QCheckBox*>(l.editor))
            e->setChecked(v.toBool());
        else if (auto* e = qobject_cast<QDateEdit*>(l.editor))
            e->setDate(v.toDate());
    }
}
