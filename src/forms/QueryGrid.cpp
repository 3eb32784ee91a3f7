/*
 * Adapts a Query to Qt's table view and keeps the view's current row and the query's current
 * record in step. QueryModel reads rows and cells straight from the query on each request, so
 * after the query is reopened it only needs a model reset through refresh(). QueryGrid owns one
 * QueryModel per setQuery call and moves the query when the operator changes rows. ReabreOrdenado
 * rewrites the query's SQL to sort by a column, then closes it, refreshes the grid, reopens it and
 * refreshes again, so the view never reads rows from a closed query.
 */
#include "forms/QueryGrid.h"
#include "db/ModuleSettings.h"
#include "db/Query.h"
#include "forms/Guard.h"
#include "forms/SqlMarkers.h"

#include <QApplication>

#include <QHeaderView>

QueryModel::QueryModel(Query* q, QObject* parent) : QAbstractTableModel(parent), m_q(q) {}

void QueryModel::setTitle(const QString& field, const QString& title) { m_titles.insert(field.toUpper(), title); }

// No data is cached here: the reset only makes the view ask rowCount, columnCount and data again
// from the query.
void QueryModel::refresh()
{
    beginResetModel();
    endResetModel();
}

QString QueryModel::fieldName(int column) const { return m_q ? m_q->fieldName(column) : QString(); }

int QueryModel::rowCount(const QModelIndex& parent) const
{
    // A closed query reports zero rows, which is what lets the grid be refreshed between a close
    // and a reopen.
    return parent.isValid() || !m_q || !m_q->isActive() ? 0 : m_q->recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_q || !m_q->isActive() ? 0 : m_q->fieldCount();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_q)
        return {};
    // The row being edited shows its buffer; the others what was read.
    const QVariant v = index.row() == m_q->recNo() ? m_q->currentValue(index.column())
                                                  : m_q->cell(index.row(), index.column());
    // The edit role returns the raw variant; only the display role gets formatting.
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole || !v.isValid())
        return {};
    const QString dateFormat = ModuleSettings::instance().shortDateFormat;
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(dateFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A timestamp whose time is exactly 00:00:00 is shown like a plain date; any other time
        // adds " hh:mm:ss" after the module's short date format.
        return dt.time() == QTime(0, 0) ? dt.date().toString(dateFormat)
                                        : dt.toString(dateFormat + QStringLiteral(" hh:mm:ss"));
    }
    case QMetaType::QByteArray: return QStringLiteral("(BLOB)");
    default: return v.toString();
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole || o != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, o, role);
    const QString name = fieldName(section);
    // Titles are stored under upper-cased names, so setTitle("codigo", ...) also matches a field
    // reported as "CODIGO"; without a title the field name itself is shown.
    return m_titles.value(name.toUpper(), name);
}

QueryGrid::QueryGrid(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &QueryGrid::titleClicked);
}

void QueryGrid::setQuery(Query* q)
{
    // The new model is installed before the old one is deleted, so the view never points at a
    // freed model.
    auto* old = m_model;
    m_model = new QueryModel(q, this);
    setModel(m_model);
    delete old;
    // setModel creates a new selection model, so the row-following connection has to be made again
    // on each call.
    guardedConnect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                   [this](const QModelIndex& now, const QModelIndex&) {
                       Query* q = query();
                       // The query is moved only while browsing, so a record being edited or
                       // inserted is not left by a click on another row.
                       if (q && now.isValid() && now.row() != q->recNo()
                           && q->state() == Query::State::Browse)
                           q->moveTo(now.row());
                   });
}

Query* QueryGrid::query() const { return m_model ? m_model->query() : nullptr; }

void QueryGrid::refresh()
{
    if (!m_model)
        return;
    // The current column is remembered before the reset, which clears the view's current index,
    // and is clamped afterwards in case the reopened query has fewer fields.
    const int column = qMax(0, currentIndex().column());
    m_model->refresh();
    if (Query* q = query(); q && q->recNo() >= 0)
        setCurrentIndex(m_model->index(q->recNo(), qMin(column, m_model->columnCount() - 1)));
}

void ReabreOrdenado(QueryGrid* grid, int column)
{
    Query* q = grid ? grid->query() : nullptr;
    // A missing grid or query, or a column outside the query's fields, does nothing.
    if (!q || column < 0 || column >= q->fieldCount())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restoring the cursor in a destructor undoes the wait cursor even when open() throws.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    q->sql() = OrdenaPorCampo(q->sql(), q->fieldName(column));
    // Changing the text closes the query; the grid lets go of its rows before the reopen.
    q->close();
    grid->refresh();
    q->open();
    grid->refresh();
}
