#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

class Query;

// Read-only table model over a Query's rows; refresh() after the query was reopened.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(Query* q, QObject* parent = nullptr);

    Query* query() const { return m_q; }
    // Column titles by field name (case-insensitive); fields without one show their name.
    void setTitle(const QString& field, const QString& title);
    void refresh();
    QString fieldName(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    Query* m_q;
    QHash<QString, QString> m_titles;
};

// The module's data grid: a table over a Query whose current row follows the query's current
// record. Title clicks are reported through titleClicked for screens that sort by them.
class QueryGrid : public QTableView {
    Q_OBJECT
public:
    explicit QueryGrid(QWidget* parent = nullptr);

    void setQuery(Query* q);
    Query* query() const;
    QueryModel* queryModel() const { return m_model; }
    // Rebuilds the rows from the query and selects its current record.
    void refresh();

    // The grid's own read-only state (a grid that does not edit), as read-only mode records it.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool ro) { m_readOnly = ro; }

signals:
    void titleClicked(int column);

private:
    QueryModel* m_model = nullptr;
    bool m_readOnly = false;
};

// Title-click sorting: reopens the grid's query ordered by the column (the text's markers are
// rewritten); the cursor shows the wait while it runs, also when the reopen fails.
void ReabreOrdenado(QueryGrid* grid, int column);
