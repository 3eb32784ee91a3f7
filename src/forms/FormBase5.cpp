/*
 * Builds the shared dialog: a white tool-bar panel (top strip, button row, bevel) above a body
 * that takes the remaining height. An application-wide event filter gives FormKeyPress() the first
 * look at every key pressed in this window, while keyPressEvent() drops QDialog's own Esc and
 * Enter handling. Closing, a language change and the first show each call a virtual hook inside
 * Guard::run. The first show also retranslates if the language changed earlier, fixes the size
 * unless the screen is sizeable, centres the window on its screen and then calls FormFirstShow().
 */
#include "forms/FormBase5.h"
#include "forms/Ergonomia.h"
#include "forms/Guard.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor Navy(0, 0, 128);

// Auto-fill is what makes the frame paint the palette's white Window colour behind its children.
QFrame* whiteFrame(QWidget* parent, const char* name, int height)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFixedHeight(height);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Qt::white);
    f->setPalette(p);
    return f;
}
}

FormBase5::FormBase5(QWidget* parent) : QDialog(parent)
{
    // Only the hints listed are requested, so no minimise, maximise or help button is asked for.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* outer = new QVBoxLayout(this);
    // Zero margins and spacing let the tool bar meet the window edges and the body directly.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // 5 + 30 + 2: the bottom line is a 3-pixel bevel whose last pixel is the panel's edge.
    Panel_ToolBar = whiteFrame(this, "Panel_ToolBar", 37);
    auto* tb = new QVBoxLayout(Panel_ToolBar);
    tb->setContentsMargins(0, 0, 0, 0);
    tb->setSpacing(0);
    Panel_TopToolBar = whiteFrame(Panel_ToolBar, "Panel_TopToolBar", 5);
    // A plain frame rather than a QToolBar: a derived screen hides a button with setVisible().
    ToolBar1 = whiteFrame(Panel_ToolBar, "ToolBar1", 30);
    m_buttons = new QHBoxLayout(ToolBar1);
    m_buttons->setContentsMargins(2, 0, 2, 0);
    m_buttons->setSpacing(1);
    // The stretch stays last: buttons and dividers are inserted at count() - 1, just before it, so
    // they pack to the left in the order they are added.
    m_buttons->addStretch(1);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(2);
    tb->addWidget(Panel_TopToolBar);
    tb->addWidget(ToolBar1);
    tb->addWidget(Bevel_Panel);
    outer->addWidget(Panel_ToolBar);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("Panel_Body"));
    // Stretch factor 1 gives the body all the height the fixed tool bar does not take.
    outer->addWidget(m_body, 1);

    // Key events go to the focused child, not to the dialog, so the filter sits on the application
    // and eventFilter() narrows it to this window; the destructor removes it.
    qApp->installEventFilter(this);
    // The scale is applied at the first show, after the derived constructor has run, so the lambda
    // reaches the derived override of ErgonomiaAplicada().
    Ergonomia::aoMontar(this, [this](double fator) { ErgonomiaAplicada(fator); });
}

FormBase5::~FormBase5() { qApp->removeEventFilter(this); }

QToolButton* FormBase5::addToolButton(const QString& objectName, QStyle::StandardPixmap glyph)
{
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(objectName);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(style()->standardIcon(glyph));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(26 + 12);
    b->setMinimumWidth(56);
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, Navy);
    b->setPalette(p);
    m_buttons->insertWidget(m_buttons->count() - 1, b);
    // The bar grows to fit the button and the panel follows: with a button hint of 38, ToolBar1
    // becomes 38 and Panel_ToolBar 5 + 38 + 2 = 45.
    ToolBar1->setFixedHeight(qMax(30, b->sizeHint().height()));
    Panel_ToolBar->setFixedHeight(5 + ToolBar1->height() + 2);
    return b;
}

void FormBase5::addToolDivider()
{
    auto* line = new QFrame(ToolBar1);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    m_buttons->insertWidget(m_buttons->count() - 1, line);
}

QAction* FormBase5::addButtonShortcut(const QString& objectName, const QKeySequence& key, QAbstractButton* target)
{
    auto* a = new QAction(this);
    a->setObjectName(objectName);
    a->setShortcut(key);
    // WindowShortcut makes the key work wherever the focus is inside this dialog's window.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    // The click goes through ClicaSeDisponivel(), so the shortcut does nothing while its target is
    // disabled or hidden.
    guardedConnect(a, &QAction::triggered, this, [target](bool) { ClicaSeDisponivel(target); });
    return a;
}

bool ClicaSeDisponivel(QAbstractButton* b)
{
    // isHidden() reflects the button's own hide, as set by setVisible(false) on it.
    if (!b || !b->isEnabled() || b->isHidden())
        return false;
    b->click();
    return true;
}

void FormBase5::setModalResult(int result)
{
    // The result is set first; if FormCloseQuery() refuses the close, the dialog stays open with
    // this result already set.
    setResult(result);
    close();
}

QWidget* FormBase5::tiraFoco()
{
    QWidget* f = focusWidget();
    // Losing the focus emits the control's focus-out, and a line edit then sends editingFinished,
    // which is the signal FieldLinks stores on.
    if (f)
        f->clearFocus();
    return f;
}

bool FormBase5::FormKeyPress(QKeyEvent*) { return false; }

void ProximaColuna(QAbstractItemView* grid)
{
    QAbstractItemModel* m = grid->model();
    // With no model, no columns or no rows there is no cell to move to.
    if (!m || m->columnCount() == 0 || m->rowCount() == 0)
        return;
    const QModelIndex cur = grid->currentIndex();
    // With no current cell the search starts at row 0 and column -1, so the first step lands on
    // column 0.
    const int row = cur.isValid() ? cur.row() : 0;
    int col = cur.isValid() ? cur.column() : -1;
    auto* table = qobject_cast<QTableView*>(grid);
    // Hidden columns are not cells the operator can stand on.
    for (int step = 0; step < m->columnCount(); ++step) {
        // With 4 columns and the cursor on column 3, the next is (3 + 1) % 4 = 0; if column 0 is
        // hidden, the next step gives 1.
        col = (col + 1) % m->columnCount();
        if (!table || !table->isColumnHidden(col))
            break;
    }
    grid->setCurrentIndex(m->index(row, col));
}

bool FormBase5::enterComoTab(QKeyEvent* e, bool memoKeepsEnter)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return false;
    // A view's viewport or editor may hold the focus on behalf of the grid.
    for (QWidget* w = f; w && w != this; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<QAbstractItemView*>(w)) {
            ProximaColuna(grid);
            // False leaves the key unswallowed, so the grid still receives Enter.
            return false;
        }
    }
    // When asked, a memo keeps Enter for its own new line.
    if (memoKeepsEnter && (qobject_cast<QPlainTextEdit*>(f) || qobject_cast<QTextEdit*>(f)))
        return false;
    // True swallows the key, so the focused control never sees this Enter.
    focusNextChild();
    return true;
}

bool FormBase5::eventFilter(QObject* o, QEvent* e)
{
    // Non-key events and non-widget receivers pass through untouched.
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(o);
    // The filter sees keys for every window of the application, including other open screens; only
    // this window's keys are previewed.
    if (w->window() != this)
        return false;
    // Only the first delivery: a key a control ignores travels on to its parents.
    QWidget* focus = QApplication::focusWidget();
    // When nothing has focus, the dialog itself is the first receiver and is previewed instead.
    if (w != focus && !(w == this && !focus))
        return false;
    bool swallow = false;
    // If FormKeyPress() throws, swallow stays false and the key goes on to the control.
    Guard::run([&] { swallow = FormKeyPress(static_cast<QKeyEvent*>(e)); });
    return swallow;
}

void FormBase5::keyPressEvent(QKeyEvent* e)
{
    // QDialog's own Esc (reject) and Enter (default button) are not this module's keys.
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ignoring the key keeps it from QDialog; FormKeyPress() has already seen it through the
        // filter.
        e->ignore();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void FormBase5::closeEvent(QCloseEvent* e)
{
    // An exception in FormCloseQuery() leaves ok false, so the screen stays open.
    bool ok = false;
    Guard::run([&] { ok = FormCloseQuery(); });
    if (ok)
        e->accept();
    else
        e->ignore();
}

void FormBase5::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) {
        // A screen still being built may see the event (a constructor that processes events
        // gets the one posted to its owner) before its controls exist; its constructor sets
        // the texts of the new language anyway, and the first show catches up.
        if (m_shownOnce)
            Guard::run([this] { retranslateUi(); });
        else
            m_retraduzir = true;
    }
    // The base handler runs for every event type, this one included.
    QDialog::changeEvent(e);
}

void FormBase5::showEvent(QShowEvent* e)
{
    // The base handler runs first; only the first show continues past the check below.
    QDialog::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (m_retraduzir) {
        m_retraduzir = false;
        Guard::run([this] { retranslateUi(); });
    }
    // The size fixed here is the one laid out at the first show, after the terminal scale has been
    // applied.
    if (!m_sizeable)
        setFixedSize(size());
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        // Available geometry leaves out the screen's reserved areas, so the window is centred on
        // the usable part.
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    // FormFirstShow() runs last, after the texts, the size and the position are final.
    Guard::run([this] { FormFirstShow(); });
}
