/*
 * Runs a caller's SQL in a modal grid and returns one column of the row the operator chooses. Open
 * binds the caller's values, opens the query and runs the dialog, then reads the value before
 * QueryBeforeClose and the query closing. A word search rewrites the current SQL with a predicate
 * whose value is a bound parameter, re-binding the caller's values each time; a title click
 * rewrites it with an ordering. Every reopen goes through reabre, which hides the row-identifier
 * columns. The Report subclass adds multi-selection and collects each selected row's value.
 */
#include "forms/TF_PesquisaGlobal5.h"
#include "forms/FormTexts.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "forms/QueryGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// Each pointer is set by the first instance of its class and cleared only when that same instance
// is destroyed.
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {
// Columns named ROWID or ctid, in any case, are hidden from the grid and dropped from the column
// choice.
bool isRowId(const QString& field)
{
    return field.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("ctid"), Qt::CaseInsensitive) == 0;
}

// Shows the wait cursor for its scope. The destructor restores the cursor even if the scope ends
// by an exception.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}

// Only this constructor passes true. The subclasses pass false, so none of them takes
// F_PesquisaGlobal5.
TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TF_PesquisaGlobal5(parent, true) {}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent, bool moduleInstance)
    : FormBase5(parent), m_moduleInstance(moduleInstance)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    build();
    // A second module instance leaves the existing reference unchanged.
    if (m_moduleInstance && !F_PesquisaGlobal5)
        F_PesquisaGlobal5 = this;
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5()
{
    if (F_PesquisaGlobal5 == this)
        F_PesquisaGlobal5 = nullptr;
}

void TF_PesquisaGlobal5::build()
{
    setSizeable(true);
    resize(640, 420);
    B_OK = addToolButton(QStringLiteral("B_OK"), QStyle::SP_DialogOkButton);
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStyle::SP_DialogCancelButton);
    addToolDivider();
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStyle::SP_FileDialogContentsView);
    // The button stays disabled until Word_Search has text, and the textChanged handler keeps it
    // in step.
    B_Localiza->setEnabled(false);
    B_Tabela = addToolButton(QStringLiteral("B_Tabela"), QStyle::SP_FileDialogListView);
    B_Tabela->setVisible(false);

    Panel1 = new QFrame(body());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // B_LocalizaClick casts this list's index straight to OperadorPesquisa. The item order must
    // therefore follow that enum's values, with Iniciado at 0.
    ComboBox2->addItems({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                         QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                         QStringLiteral(">="), QStringLiteral("<>")});
    RadioMaiuscula = new QRadioButton(Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    auto* search = new QGridLayout(Panel1);
    search->addWidget(Word_Search, 0, 0, 1, 3);
    search->addWidget(ComboBox1, 1, 0);
    search->addWidget(ComboBox2, 1, 1);
    auto* cases = new QHBoxLayout;
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    search->addLayout(cases, 1, 2);

    DBGrid1 = new QueryGrid(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(&QueryPesquisa);
    DBGrid1->setReadOnly(true);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    // The menus show the keys; the keys themselves are read in FormKeyPress, where Enter can
    // mean "search" in the word and "choose" elsewhere.
    PopupMenu1 = new QMenu(this);
    Pesquisar1 = PopupMenu1->addAction(QString());
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    Cancela1 = PopupMenu1->addAction(QString());
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    PopupMenu2 = new QMenu(this);
    Localizar1 = PopupMenu2->addAction(QString());
    Localizar1->setObjectName(QStringLiteral("Localizar1"));

    guardedConnect(B_OK, &QToolButton::clicked, this, [this](bool) { B_OKClick(); });
    guardedConnect(B_Cancela, &QToolButton::clicked, this, [this](bool) { B_CancelaClick(); });
    guardedConnect(B_Localiza, &QToolButton::clicked, this, [this](bool) { B_LocalizaClick(); });
    guardedConnect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { B_OKClick(); });
    guardedConnect(DBGrid1, &QueryGrid::titleClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    guardedConnect(Word_Search, &QLineEdit::textChanged, this,
                   [this](const QString& t) { B_Localiza->setEnabled(!t.isEmpty()); });
    guardedConnect(Pesquisar1, &QAction::triggered, this, [this](bool) { B_LocalizaClick(); });
    guardedConnect(OK1, &QAction::triggered, this, [this](bool) { B_OKClick(); });
    guardedConnect(Cancela1, &QAction::triggered, this, [this](bool) { B_CancelaClick(); });
    // The call is qualified so this base version runs during build. The Report constructor calls
    // its own version afterwards.
    TF_PesquisaGlobal5::retranslateUi();
}

void TF_PesquisaGlobal5::retranslateUi()
{
    FormBase5::retranslateUi();
    setWindowTitle(ft(FT_NOOP("Pesquisa ")));
    B_OK->setText(ft(FT_NOOP("&OK")));
    B_Cancela->setText(ft(FT_NOOP("&Cancela")));
    B_Localiza->setText(ft(FT_NOOP("&Localizar")));
    B_Localiza->setToolTip(ft(FT_NOOP("Localiza um registro")));
    B_Tabela->setText(ft(FT_NOOP("&Tabela")));
    RadioMaiuscula->setText(ft(FT_NOOP("&Maiúsculas")));
    RadioMinuscula->setText(ft(FT_NOOP("Mi&núsculas")));
    RadioIdentico->setText(ft(FT_NOOP("&Idêntico")));
    // The text after the tab shows in the menu's shortcut column.
    Pesquisar1->setText(ft(FT_NOOP("&Localizar")) + QStringLiteral("\tF3"));
    Cancela1->setText(ft(FT_NOOP("Cancela")) + QStringLiteral("\tEsc"));
    Localizar1->setText(ft(FT_NOOP("Localizar")));
}

QVariant TF_PesquisaGlobal5::Open(const QString& sql, int resultField, int defaultField, int defaultOperator,
                                  pgStyle style, const QString& orderField)
{
    return Open(sql, {}, resultField, defaultField, defaultOperator, style, orderField);
}

QVariant TF_PesquisaGlobal5::Open(const QString& sql, const QVariantMap& params, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style, const QString& orderField)
{
    ResultField = resultField;
    m_params = params;
    // The query is closed and emptied of parameters before this caller's values are bound, so
    // nothing from an earlier caller remains.
    QueryPesquisa.close();
    QueryPesquisa.clearParams();
    aplicaParams();
    QueryPesquisa.sql() = SqlPesquisa(sql, orderField);
    // Clearing the word also disables B_Localiza through textChanged.
    Word_Search->clear();
    // The query is opened before the dialog shows, so the column names needed for ComboBox1
    // already exist.
    reabre();

    WordSearch = style == pgStyle::pgWordSearch;
    B_Localiza->setVisible(WordSearch);
    Panel1->setVisible(WordSearch);
    Pesquisar1->setEnabled(WordSearch);
    if (WordSearch) {
        ComboBox1->clear();
        for (int i = 0; i < QueryPesquisa.fieldCount(); ++i)
            ComboBox1->addItem(QueryPesquisa.fieldName(i));
        // defaultField and defaultOperator are 1-based and clamped: with five columns, 0 picks the
        // first and 9 picks the fifth. The column is chosen before the row-identifier entries are
        // removed, so defaultField counts those columns too.
        ComboBox1->setCurrentIndex(qBound(0, defaultField - 1, ComboBox1->count() - 1));
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (isRowId(ComboBox1->itemText(i)))
                ComboBox1->removeItem(i);
        ComboBox2->setCurrentIndex(qBound(0, defaultOperator - 1, ComboBox2->count() - 1));
    }

    // exec returns the modal result set by B_OKClick or B_CancelaClick, or the Rejected that
    // showEvent starts with.
    const int r = ModalRunner::exec(this);
    QVariant result;
    // A value is returned only when the dialog was accepted with an open query, a current row and
    // resultField within 1 to fieldCount. Otherwise the QVariant stays invalid.
    if (r == QDialog::Accepted && QueryPesquisa.isActive() && QueryPesquisa.recNo() >= 0
        && resultField >= 1 && resultField <= QueryPesquisa.fieldCount())
        result = QueryPesquisa.currentValue(resultField - 1);
    // Subclasses read the grid here, while the query's rows still exist.
    QueryBeforeClose(r);
    QueryPesquisa.close();
    DBGrid1->refresh();
    return result;
}

void TF_PesquisaGlobal5::aplicaParams()
{
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        QueryPesquisa.setParam(it.key(), it.value());
}

void TF_PesquisaGlobal5::reabre()
{
    // The grid is refreshed while the query is closed, and again in QueryAfterOpen once the new
    // result set exists.
    QueryPesquisa.close();
    DBGrid1->refresh();
    QueryPesquisa.open();
    QueryAfterOpen();
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    DBGrid1->refresh();
    for (int c = 0; c < QueryPesquisa.fieldCount(); ++c)
        DBGrid1->setColumnHidden(c, isRowId(QueryPesquisa.fieldName(c)));
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* e)
{
    FormBase5::showEvent(e);
    // Each showing starts from Rejected, so an ending without B_OKClick counts as a cancel.
    setResult(QDialog::Rejected);
    if (WordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

bool TF_PesquisaGlobal5::FormKeyPress(QKeyEvent* e)
{
    // Every key handled here returns true even when nothing happens, for example F3 when the
    // dialog is not in word-search style.
    switch (e->key()) {
    case Qt::Key_F3:
        if (Pesquisar1->isEnabled())
            B_LocalizaClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QApplication::focusWidget() == Word_Search) {
            // An empty word searches nothing (the button is disabled too).
            if (B_Localiza->isEnabled()) {
                B_LocalizaClick();
                // A search that finds exactly one row accepts and ends the dialog, so focus moves
                // to the grid only if the dialog is still visible.
                if (isVisible())
                    DBGrid1->setFocus();
            }
        } else {
            B_OKClick();
        }
        return true;
    case Qt::Key_Escape:
        B_CancelaClick();
        return true;
    default:
        return false;
    }
}

void TF_PesquisaGlobal5::B_OKClick() { setModalResult(QDialog::Accepted); }

void TF_PesquisaGlobal5::B_CancelaClick() { setModalResult(QDialog::Rejected); }

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    // Nothing happens outside word-search style, or when ComboBox1 has no column left to choose.
    if (!WordSearch || ComboBox1->currentText().isEmpty())
        return;
    {
        // This inner scope ends the wait cursor before the result is acted on below.
        WaitCursor wait;
        // When no operator is selected (index -1), index 0 is used.
        const int op = qMax(0, ComboBox2->currentIndex());
        // Minúsculas and Idêntico are checked first. Otherwise, including the default, the case is
        // Maiúsculas.
        const CasoPesquisa caso = RadioMinuscula->isChecked() ? CasoPesquisa::Minusculas
            : RadioIdentico->isChecked()                      ? CasoPesquisa::Identico
                                                              : CasoPesquisa::Maiusculas;
        const CondicaoPesquisa c = Predicado(ComboBox1->currentText(), static_cast<OperadorPesquisa>(op), caso,
                                             Word_Search->text().trimmed());
        QueryPesquisa.close();
        // The condition is applied to the query's current SQL, not to the caller's original text.
        QueryPesquisa.sql() = AplicaCondicao(QueryPesquisa.sql(), c.linhaWhere);
        // Re-binding clears every value first, then restores the caller's values and adds the one
        // for the word.
        QueryPesquisa.clearParams();
        aplicaParams();
        QueryPesquisa.setParam(c.parametro, c.valor);
        reabre();
    }
    // Exactly one match is chosen at once, and several matches move the current row to the first.
    // With no match the grid stays empty for a new word.
    if (QueryPesquisa.recordCount() == 1) {
        B_OKClick();
    } else if (QueryPesquisa.recordCount() > 1) {
        QueryPesquisa.first();
        DBGrid1->refresh();
    }
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    // Column numbers outside the query's fields are ignored.
    if (column < 0 || column >= QueryPesquisa.fieldCount())
        return;
    WaitCursor wait;
    // The ordering also works on the current SQL, which may already carry a word search, rather
    // than on the caller's original text.
    QueryPesquisa.sql() = OrdenaPorCampo(QueryPesquisa.sql(), QueryPesquisa.fieldName(column));
    reabre();
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : TF_PesquisaGlobal5(parent, false)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    if (!F_PesquisaGlobal)
        F_PesquisaGlobal = this;
}

TF_PesquisaGlobal::~TF_PesquisaGlobal()
{
    if (F_PesquisaGlobal == this)
        F_PesquisaGlobal = nullptr;
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : TF_PesquisaGlobal5(parent, false)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = this;
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2()
{
    if (F_PesquisaGlobal2 == this)
        F_PesquisaGlobal2 = nullptr;
}

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : TF_PesquisaGlobal5(parent, false)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    // Several rows can be picked, and QueryBeforeClose reads them all.
    DBGrid1->setSelectionMode(QAbstractItemView::MultiSelection);
    B_Todos = addToolButton(QStringLiteral("B_Todos"), QStyle::SP_DialogYesButton);
    B_Limpa = addToolButton(QStringLiteral("B_Limpa"), QStyle::SP_DialogNoButton);
    B_Inverte = addToolButton(QStringLiteral("B_Inverte"), QStyle::SP_BrowserReload);
    guardedConnect(B_Todos, &QToolButton::clicked, this, [this](bool) { DBGrid1->selectAll(); });
    guardedConnect(B_Limpa, &QToolButton::clicked, this, [this](bool) { DBGrid1->clearSelection(); });
    guardedConnect(B_Inverte, &QToolButton::clicked, this, [this](bool) {
        auto* sel = DBGrid1->selectionModel();
        // Toggles the whole row for each record from 0 to recordCount-1, which inverts the
        // selection.
        for (int r = 0; r < QueryPesquisa.recordCount(); ++r)
            sel->select(DBGrid1->model()->index(r, 0), QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    });
    TF_PesquisaGlobal5Report::retranslateUi();
    if (!F_PesquisaGlobal5Report)
        F_PesquisaGlobal5Report = this;
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report()
{
    if (F_PesquisaGlobal5Report == this)
        F_PesquisaGlobal5Report = nullptr;
}

void TF_PesquisaGlobal5Report::retranslateUi()
{
    TF_PesquisaGlobal5::retranslateUi();
    B_Todos->setText(ft(FT_NOOP("&Todos")));
    B_Limpa->setText(ft(FT_NOOP("&Limpar")));
    B_Inverte->setText(ft(FT_NOOP("In&verter")));
}

void TF_PesquisaGlobal5Report::QueryBeforeClose(int result)
{
    // The list is cleared on every close, so a cancel gives OpenMulti an empty list.
    m_selected.clear();
    if (result != QDialog::Accepted)
        return;
    const auto rows = DBGrid1->selectionModel()->selectedRows();
    for (const QModelIndex& i : rows)
        m_selected << QueryPesquisa.cell(i.row(), ResultField - 1);
}

QVariantList TF_PesquisaGlobal5Report::OpenMulti(const QString& sql, int resultField, int defaultField,
                                                 int defaultOperator, const QString& orderField)
{
    // Always runs in word-search style. Open's single return value is ignored; the list filled by
    // QueryBeforeClose is returned instead.
    Open(sql, resultField, defaultField, defaultOperator, pgStyle::pgWordSearch, orderField);
    return m_selected;
}
