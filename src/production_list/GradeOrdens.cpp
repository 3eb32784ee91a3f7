/*
 * Shows the order list as a read-only QTreeView over a QStandardItemModel, with a painted band
 * strip above and a painted sums strip below. setColunas defines the columns, plus a leading
 * column of its own, and must come before carrega. carrega then fills the rows from a Query, flat
 * or grouped by a field. Each data row stores its query record number on its first item, and
 * linhaAtual and selecionaRegistro translate between rows and records through it. Both strips
 * position their text from the view's header geometry, so they are repainted on section resize,
 * header geometry change and horizontal scrolling.
 */
#include "production_list/GradeOrdens.h"
#include "db/Formatting.h"
#include "db/Query.h"
#include "production_list/ListaRegras.h"

#include <QHeaderView>
#include <QScrollBar>
#include <climits>
#include <functional>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
const QColor AzulBanda(58, 110, 165);
const QColor CinzaCelula(212, 208, 200);
const QColor AzulSelecao(10, 36, 106);
// The record number is stored only on a data row's first item. Group rows never get it, and that
// absence is how the other methods tell group rows from data rows.
constexpr int RegistroRole = Qt::UserRole + 1;
}

// The band row: each band spans the visible columns that belong to it.
class GradeOrdens::Bandas : public QWidget {
public:
    explicit Bandas(GradeOrdens* g) : QWidget(g), m_g(g) { setFixedHeight(fontMetrics().height() + 6); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QHeaderView* h = m_g->m_view->header();
        // This converts header positions, which are relative to the viewport, into strip
        // coordinates. The strip and the viewport share the GradeOrdens parent, so the viewport
        // origin in the parent minus the strip's x is the shift. For example, a viewport at x=2
        // and a strip at x=0 draw section position 0 at 2.
        const int dx = m_g->m_view->viewport()->mapTo(m_g, QPoint(0, 0)).x() - x();
        for (int b = 0; b < m_g->m_nomesBandas.size(); ++b) {
            // The extremes start inverted. A band whose columns are all hidden leaves left >=
            // right and is skipped below.
            int left = INT_MAX, right = INT_MIN;
            for (int c = 0; c < m_g->m_colunas.size(); ++c) {
                if (m_g->m_colunas[c].banda != b || h->isSectionHidden(c))
                    continue;
                const int x = h->sectionViewportPosition(c) + dx;
                left = qMin(left, x);
                right = qMax(right, x + h->sectionSize(c));
            }
            if (left >= right)
                continue;
            // Width and height are one pixel short, so the outline drawn by drawRect stays inside
            // the band's span.
            const QRect r(left, 0, right - left - 1, height() - 1);
            // Band index 1 is the quantity band: blue fill with white text. Every other band uses
            // the palette's button colours.
            const bool quantidade = b == 1;
            p.fillRect(r, quantidade ? AzulBanda : palette().color(QPalette::Button));
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r);
            p.setPen(quantidade ? QColor(Qt::white) : palette().color(QPalette::ButtonText));
            p.drawText(r, Qt::AlignCenter, m_g->m_nomesBandas[b]);
        }
    }

private:
    GradeOrdens* m_g;
};

// The footer row: sums under their columns.
class GradeOrdens::Rodape : public QWidget {
public:
    explicit Rodape(GradeOrdens* g) : QWidget(g), m_g(g) { setFixedHeight(fontMetrics().height() + 6); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const QHeaderView* h = m_g->m_view->header();
        const int dx = m_g->m_view->viewport()->mapTo(m_g, QPoint(0, 0)).x() - x();
        for (auto it = m_g->m_rodapeTextos.cbegin(); it != m_g->m_rodapeTextos.cend(); ++it) {
            // Footer keys are field names, mapped to columns by colunaDe. A field without a
            // column, or whose column is hidden, draws nothing.
            const int c = m_g->colunaDe(it.key());
            if (c < 0 || h->isSectionHidden(c))
                continue;
            // The rectangle is 4 pixels narrower than the section, so right-aligned sums keep
            // clear of the next column's edge.
            const QRect r(h->sectionViewportPosition(c) + dx, 0, h->sectionSize(c) - 4, height());
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, it.value());
        }
    }

private:
    GradeOrdens* m_g;
};

GradeOrdens::GradeOrdens(QWidget* parent) : QWidget(parent)
{
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("cxGrid1DBBandedTableView1"));
    m_model = new QStandardItemModel(this);
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setAlternatingRowColors(true);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    // A band is drawn from its leftmost to its rightmost member column, which assumes a band's
    // columns stay next to each other. Moving sections is therefore turned off.
    m_view->header()->setSectionsMovable(false);
    m_view->header()->setStretchLastSection(false);
    // "Windows Standard": white and light-grey rows, white on dark blue for the selection
    QPalette pal = m_view->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(240, 240, 240));
    pal.setColor(QPalette::Highlight, AzulSelecao);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, AzulSelecao);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    m_view->setPalette(pal);

    m_bandas = new Bandas(this);
    m_rodape = new Rodape(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_bandas);
    l->addWidget(m_view, 1);
    l->addWidget(m_rodape);

    // Moving onto a group row gives linhaAtual -1, and then no signal is emitted.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex&) {
                const int r = linhaAtual();
                if (r >= 0)
                    emit registroAtualMudou(r);
            });

    // The strips paint from the header's current positions. Any change in section size, header
    // geometry or horizontal scroll must repaint both.
    auto repinta = [this] {
        m_bandas->update();
        m_rodape->update();
    };
    connect(m_view->header(), &QHeaderView::sectionResized, this, repinta);
    connect(m_view->header(), &QHeaderView::geometriesChanged, this, repinta);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repinta);
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        // The record number lives in column 0, so a click on any other cell of a data row is
        // checked through that row's first item. Double-clicking a group row emits nothing.
        if (i.data(RegistroRole).isValid() || m_model->index(i.row(), 0, i.parent()).data(RegistroRole).isValid())
            emit duploClique();
    });
}

void GradeOrdens::setColunas(const QVector<Coluna>& colunas, const QStringList& bandas)
{
    // A leading column, shown only when grouped, carries the tree's branches and the group
    // rows' keys: a spanned group row is drawn in the first column, which may be hidden.
    m_colunas = QVector<Coluna>{{QString(), QString(), 0}} + colunas;
    m_nomesBandas = bandas;
    // clear() drops rows and header data together, so any rows loaded before must be loaded again
    // by carrega.
    m_model->clear();
    m_model->setColumnCount(m_colunas.size());
    for (int c = 0; c < m_colunas.size(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, m_colunas[c].titulo);
    QHeaderView* h = m_view->header();
    for (int c = 1; c < m_colunas.size(); ++c) {
        // Description fields stretch to share the spare width. All other columns fit their
        // contents.
        const bool texto = m_colunas[c].campo.startsWith(QLatin1String("DESCRICAO"));
        h->setSectionResizeMode(c, texto ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    h->setSectionResizeMode(0, QHeaderView::Fixed);
    // The leading column is fixed at the tree indentation plus 4 pixels, enough for the branch
    // marks.
    h->resizeSection(0, m_view->indentation() + 4);
    // The leading column stays hidden until carrega shows it for a grouped load.
    m_view->setColumnHidden(0, true);
}

int GradeOrdens::colunaDe(const QString& campo) const
{
    // The match ignores case and the first matching column wins. When nothing matches, the result
    // is -1.
    for (int c = 1; c < m_colunas.size(); ++c) {
        if (m_colunas[c].campo.compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void GradeOrdens::setColunaVisivel(const QString& campo, bool visivel)
{
    const int c = colunaDe(campo);
    if (c >= 0)
        m_view->setColumnHidden(c, !visivel);
    // Both strips are repainted even when the field has no column.
    m_bandas->update();
    m_rodape->update();
}

bool GradeOrdens::colunaVisivel(const QString& campo) const
{
    const int c = colunaDe(campo);
    return c >= 0 && !m_view->isColumnHidden(c);
}

void GradeOrdens::limpa()
{
    // removeRows keeps the columns and header titles that setColunas set, unlike clear().
    m_model->removeRows(0, m_model->rowCount());
    m_rodapeTextos.clear();
    m_grupos = 0;
    m_rodape->update();
}

void GradeOrdens::carrega(Query& q, const QString& campoGrupo, const std::function<QVariant(Query&)>& corDoRegistro)
{
    // The loop below leaves the query at eof, so the record number is saved here to restore the
    // operator's position afterwards.
    const int atual = q.recNo();
    limpa();
    QHash<QString, double> somas;
    QHash<QString, QStandardItem*> grupos;
    const bool agrupado = !campoGrupo.isEmpty();
    m_view->setRootIsDecorated(agrupado);
    m_view->setColumnHidden(0, !agrupado);
    for (q.first(); !q.eof(); q.next()) {
        // The colour callback runs once per record. An invalid result keeps the style's text
        // colour.
        const QVariant cor = corDoRegistro ? corDoRegistro(q) : QVariant();
        QList<QStandardItem*> linha;
        for (const Coluna& c : m_colunas) {
            const int f = q.fieldIndex(c.campo);
            // A field the query lacks gives an invalid value. A summed cell then adds 0 to the sum
            // and shows no text.
            const QVariant v = f >= 0 ? q.field(f).value() : QVariant();
            auto* item = new QStandardItem;
            if (m_somados.contains(c.campo, Qt::CaseInsensitive)) {
                const double d = v.toDouble();
                somas[c.campo] += d;
                item->setText(v.isValid() ? formataQuantidade(d) : QString());
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
                item->setText(DateToStr(v.toDate()));
            } else {
                item->setText(v.toString());
            }
            if (c.banda == 1)
                item->setBackground(CinzaCelula);
            if (cor.isValid())
                item->setForeground(cor.value<QColor>());
            linha << item;
        }
        // The record number goes on the row's first item, which is the leading column.
        linha.first()->setData(q.recNo(), RegistroRole);
        if (!agrupado) {
            m_model->appendRow(linha);
            continue;
        }
        const QString chave = q.field(campoGrupo).asString();
        // Looking up a new key inserts a null pointer, so the first record of each key creates its
        // group row. Groups appear in the order their keys first occur. For example, keys A, B, A
        // give groups A then B, and the third record goes under A.
        QStandardItem*& g = grupos[chave];
        if (!g) {
            g = new QStandardItem(chave);
            QFont f = g->font();
            f.setBold(true);
            g->setFont(f);
            m_model->appendRow(g);
            // m_grupos counts the distinct keys and is reported by grupos().
            m_view->setFirstColumnSpanned(m_model->rowCount() - 1, QModelIndex(), true);
            ++m_grupos;
        }
        g->appendRow(linha);
    }
    // A query with no current record before the load (recNo below 0) is left on its first record
    // instead.
    if (atual >= 0)
        q.moveTo(atual);
    else
        q.first();
    // Every summed field gets a footer text. A field with no rows formats a sum of 0.
    for (const QString& campo : m_somados)
        m_rodapeTextos[campo] = formataSoma(somas.value(campo));
    if (agrupado)
        m_view->expandAll();
    m_rodape->update();
    m_bandas->update();
    // Selecting the row goes through setCurrentIndex. A change of row therefore also emits
    // registroAtualMudou through the currentRowChanged connection.
    if (atual >= 0)
        selecionaRegistro(atual);
}

int GradeOrdens::linhaAtual() const
{
    const QModelIndex i = m_view->currentIndex();
    if (!i.isValid())
        return -1;
    // Column 0 of the current row is read because only that item carries the record number. Group
    // rows give -1.
    const QVariant r = m_model->index(i.row(), 0, i.parent()).data(RegistroRole);
    return r.isValid() ? r.toInt() : -1;
}

void GradeOrdens::selecionaRegistro(int registro)
{
    // This is a depth-first search through top-level rows and their group children. It is held in
    // a std::function so the lambda can call itself.
    std::function<QModelIndex(const QModelIndex&)> procura = [&](const QModelIndex& pai) -> QModelIndex {
        for (int r = 0; r < m_model->rowCount(pai); ++r) {
            const QModelIndex i = m_model->index(r, 0, pai);
            // The isValid check matters because toInt of an invalid value is 0. Without it, a
            // group row would match record 0.
            if (i.data(RegistroRole).toInt() == registro && i.data(RegistroRole).isValid())
                return i;
            const QModelIndex filho = procura(i);
            if (filho.isValid())
                return filho;
        }
        return {};
    };
    QModelIndex i = procura({});
    if (!i.isValid())
        return;
    // the cell the operator sees: the leading column is hidden on a flat grid
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (!m_view->isColumnHidden(c)) {
            i = i.sibling(i.row(), c);
            break;
        }
    }
    m_view->setCurrentIndex(i);
}

// Fields that were never summed give an empty string.
QString GradeOrdens::textoRodape(const QString& campo) const { return m_rodapeTextos.value(campo); }
