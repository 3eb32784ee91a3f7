#pragma once
#include <QObject>
#include <QPointer>
#include <QVector>

class Query;
class QWidget;

// Data-aware editing for detail screens: each linked editor shows a field of the record and
// writes what the operator changed back into the record buffer. Line edits write when their
// edit ends (Enter, leaving the field); the other editors as they change.
// Supported: QLineEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QCheckBox, QDateEdit.
class FieldLinks : public QObject {
    Q_OBJECT
public:
    explicit FieldLinks(QObject* parent = nullptr) : QObject(parent) {}

    void setQuery(Query* q) { m_q = q; }
    void link(QWidget* editor, const QString& field);
    // Shows the current record in every editor.
    void load();

private:
    void store(QWidget* editor, const QVariant& value);

    struct Link {
        QPointer<QWidget> editor;
        QString field;
    };
    QVector<Link> m_links;
    Query* m_q = nullptr;
    bool m_loading = false;
};
