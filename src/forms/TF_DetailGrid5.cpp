/*
 * Runs the modal single-record editor. NovoRegistro, AlteraRegistro, ConsultaRegistro and
 * ExcluiRegistro point MainTable and the field links at the caller's query, set its state and show
 * the screen. Grava writes the buffered record through Upd_Registro and OnCommit inside one
 * transaction, and only then posts it. Closing the screen with changes asks whether to save. When
 * the server forbids updates, the next show disables the tool buttons and actions except Sair and
 * makes the grids read-only. The previous states are recorded in SavedObjects so
 * DesfazSomenteLeitura can restore them.
 */
#include "forms/TF_DetailGrid5.h"
#include "db/Database.h"
#include "db/DbRoutines.h"
#include "db/Query.h"
#include "forms/FieldLinks.h"
#include "forms/FormTexts.h"
#include "forms/Guard.h"
#include "forms/QueryGrid.h"
#include "forms/SqlMarkers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

namespace {
bool editing(const Query* q)
{
    // True only while the query holds an unposted insert or edit; a null query counts as not
    // editing.
    return q && (q->state() == Query::State::Edit || q->state() == Query::State::Insert);
}
}

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : FormBase5(parent)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    m_links = new FieldLinks(this);
    // The vector is sized once; SavedObjectsCount, not size(), tells how many entries are live.
    SavedObjects.resize(MaxSavedObjects);

    B_Novo = addToolButton(QStringLiteral("B_Novo"), QStyle::SP_FileIcon);
    B_Grava = addToolButton(QStringLiteral("B_Grava"), QStyle::SP_DialogSaveButton);
    addToolDivider();
    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStyle::SP_DialogCloseButton);
    guardedConnect(B_Novo, &QToolButton::clicked, this, [this](bool) { B_NovoClick(); });
    guardedConnect(B_Grava, &QToolButton::clicked, this, [this](bool) { B_GravaClick(); });
    guardedConnect(B_Sair, &QToolButton::clicked, this, [this](bool) { B_SairClick(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = addButtonShortcut(QStringLiteral("Novo1"), QKeySequence(Qt::Key_Insert), B_Novo);
    Grava1 = addButtonShortcut(QStringLiteral("Grava1"), QKeySequence(Qt::CTRL | Qt::Key_S), B_Grava);
    Sair1 = addButtonShortcut(QStringLiteral("Sair1"), QKeySequence(Qt::Key_Escape), B_Sair);
    PopupMenu1->addAction(Novo1);
    PopupMenu1->addAction(Grava1);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(Sair1);
    // Right-clicks that reach the screen itself open PopupMenu1 at the cursor.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = PopupMenu2->addAction(QString());
    Adiciona1->setObjectName(QStringLiteral("Adiciona1"));
    Adiciona1->setShortcut(QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenu2->addAction(QString());
    Modifica1->setObjectName(QStringLiteral("Modifica1"));
    Modifica1->setShortcut(QKeySequence(Qt::Key_Return));
    Exclui1 = PopupMenu2->addAction(QString());
    Exclui1->setObjectName(QStringLiteral("Exclui1"));
    Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));

    // No-op defaults let Grava, ExcluiRegistro and other callers invoke these without a null
    // check.
    OnCommit = [](bool) {};
    OnCancel = [] {};
    TF_DetailGrid5::retranslateUi();
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

QString TF_DetailGrid5::IDS_0() { return ft(FT_NOOP("Deseja excluir registro?")); }
QString TF_DetailGrid5::IDS_1() { return ft(FT_NOOP("Dados alterados. Deseja gravar o registro?")); }

void TF_DetailGrid5::retranslateUi()
{
    FormBase5::retranslateUi();
    B_Novo->setText(ft(FT_NOOP("&Novo")));
    B_Novo->setToolTip(ft(FT_NOOP("Gravar e inserir um registro")));
    B_Grava->setText(ft(FT_NOOP("&Grava")));
    B_Grava->setToolTip(ft(FT_NOOP("Gravar e fechar a tela")));
    B_Sair->setText(ft(FT_NOOP("&Sair")));
    B_Sair->setToolTip(ft(FT_NOOP("Fechar a janela")));
    Novo1->setText(ft(FT_NOOP("&Novo")));
    Grava1->setText(ft(FT_NOOP("&Grava")));
    Sair1->setText(ft(FT_NOOP("&Sair")));
    Adiciona1->setText(ft(FT_NOOP("&Adiciona")));
    Modifica1->setText(ft(FT_NOOP("&Modifica")));
    Exclui1->setText(ft(FT_NOOP("&Exclui")));
}

void TF_DetailGrid5::vincula(QWidget* editor, const QString& field) { m_links->link(editor, field); }

void TF_DetailGrid5::LeRestricoes()
{
    Query q;
    q.setSql(QStringLiteral("select coalesce(korva.pkg_korva_get_no_insert(), 0) no_insert,\n"
                            "       coalesce(korva.pkg_korva_get_no_update(), 0) no_update,\n"
                            "       coalesce(korva.pkg_korva_get_no_delete(), 0) no_delete"));
    q.open();
    // Each restriction comes back as a number, and only exactly 1 sets its flag. coalesce turns a
    // null result into 0, which leaves the flag false.
    NO_Insert = q.field(QStringLiteral("no_insert")).asFloat() == 1;
    NO_Update = q.field(QStringLiteral("no_update")).asFloat() == 1;
    NO_Delete = q.field(QStringLiteral("no_delete")).asFloat() == 1;
}

void TF_DetailGrid5::DesfazSomenteLeitura()
{
    // Entry 0 holds the show-handler flag saved by FormActivate; the real objects start at entry
    // 1.
    if (SavedObjectsCount > 0)
        m_showHandler = SavedObjects[0].OnShow;
    for (int i = 1; i < SavedObjectsCount; ++i) {
        const TSavedObject& s = SavedObjects[i];
        // The QPointer is null when the object was deleted in the meantime, and such entries are
        // skipped.
        if (!s.SavedObject)
            continue;
        // Dispatch uses the class name recorded at save time, so each kind gets back only the
        // property that was changed.
        if (s.SavedClass == QLatin1String("QToolButton"))
            static_cast<QToolButton*>(s.SavedObject.data())->setEnabled(s.Enabled);
        else if (s.SavedClass == QLatin1String("QAction"))
            static_cast<QAction*>(s.SavedObject.data())->setEnabled(s.Enabled);
        else if (s.SavedClass == QLatin1String("QueryGrid"))
            static_cast<QueryGrid*>(s.SavedObject.data())->setReadOnly(s.ReadOnly);
    }
    // Clearing both marks the saved list as spent, with no read-only request pending.
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
}

void TF_DetailGrid5::FormActivate()
{
    // This runs only after AlteraRegistro set SaveObjectsNow from NO_Update.
    if (!SaveObjectsNow)
        return;
    // A read-only mode still in force is given back first, or its disabled states would be
    // recorded as the ones to restore.
    if (SavedObjectsCount > 0) {
        // DesfazSomenteLeitura clears SaveObjectsNow, so the request is held across the call.
        const bool pending = SaveObjectsNow;
        DesfazSomenteLeitura();
        SaveObjectsNow = pending;
    }
    // Entry 0 records the screen and the current show-handler flag. The handler is then switched
    // off, so FormShow stays skipped while the screen is read-only.
    SavedObjects[0] = TSavedObject{this, QString::fromLatin1(metaObject()->className()), true, false, m_showHandler};
    m_showHandler = false;
    SavedObjectsCount = 1;
    // findChildren is recursive, so actions, buttons and grids nested in any child are found too.
    const auto all = findChildren<QObject*>();
    for (QObject* o : all) {
        // At most MaxSavedObjects - 1 children are recorded, because entry 0 is taken; any beyond
        // that keep their state untouched.
        if (SavedObjectsCount >= MaxSavedObjects)
            break;
        // Exact class names: subclasses are the derived screen's own business.
        const QString cls = QString::fromLatin1(o->metaObject()->className());
        TSavedObject s{o, cls, false, false, false};
        // B_Sair and Sair1 stay enabled so the operator can still close a read-only screen.
        if (cls == QLatin1String("QToolButton") && o != B_Sair) {
            auto* b = static_cast<QToolButton*>(o);
            s.Enabled = b->isEnabled();
            b->setEnabled(false);
        } else if (cls == QLatin1String("QAction") && o != Sair1) {
            auto* a = static_cast<QAction*>(o);
            s.Enabled = a->isEnabled();
            a->setEnabled(false);
        } else if (cls == QLatin1String("QueryGrid")) {
            auto* g = static_cast<QueryGrid*>(o);
            s.ReadOnly = g->isReadOnly();
            g->setReadOnly(true);
        } else {
            // Objects of any other exact class are neither changed nor recorded.
            continue;
        }
        SavedObjects[SavedObjectsCount++] = s;
    }
    SaveObjectsNow = false;
}

int TF_DetailGrid5::mostra(Query& MTable)
{
    // After the modal run, an insert or edit still open, such as after closing without saving or
    // after a failed Grava, is cancelled so the caller's query does not stay in edit state.
    const int r = ModalRunner::exec(this);
    if (editing(&MTable))
        MTable.cancel();
    return r;
}

int TF_DetailGrid5::NovoRegistro(Query& MTable)
{
    MainTable = &MTable;
    m_links->setQuery(MainTable);
    LeRestricoes();
    // A new record is shown editable: any read-only state left from an earlier AlteraRegistro is
    // restored, and the pending request is dropped.
    DesfazSomenteLeitura();
    Novo();
    return mostra(MTable);
}

int TF_DetailGrid5::AlteraRegistro(Query& MTable)
{
    MainTable = &MTable;
    m_links->setQuery(MainTable);
    LeRestricoes();
    // Recovers the show-handler flag that an earlier read-only show parked in entry 0, before a
    // new round overwrites that entry.
    if (!m_showHandler && SavedObjectsCount > 0)
        m_showHandler = SavedObjects[0].OnShow;
    // Read-only mode is only requested here; FormActivate applies it on the next showEvent.
    SaveObjectsNow = NO_Update;
    Altera();
    return mostra(MTable);
}

int TF_DetailGrid5::ConsultaRegistro(Query& MTable)
{
    MainTable = &MTable;
    m_links->setQuery(MainTable);
    m_links->load();
    // For viewing only, the save and new controls are disabled during the modal run and their
    // previous states are put back afterwards.
    const bool grava = B_Grava->isEnabled(), novo = B_Novo->isEnabled();
    const bool grava1 = Grava1->isEnabled(), novo1 = Novo1->isEnabled();
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    const int r = ModalRunner::exec(this);
    B_Grava->setEnabled(grava);
    B_Novo->setEnabled(novo);
    Grava1->setEnabled(grava1);
    Novo1->setEnabled(novo1);
    return r;
}

void TF_DetailGrid5::ExcluiRegistro(Query& MTable, bool Pergunta, MessageService::Answer Retorno)
{
    // With Pergunta, the operator's answer replaces Retorno; without it, the caller's Retorno
    // decides, and its default is Yes.
    if (Pergunta)
        Retorno = Msg::confirm(IDS_0()) ? MessageService::Answer::Yes : MessageService::Answer::No;
    if (Retorno != MessageService::Answer::Yes)
        return;
    MainTable = &MTable;
    m_links->setQuery(MainTable);
    Database& db = MTable.database();
    // The delete statement and OnCommit(true) share this transaction, so a failure in either rolls
    // back both.
    db.startTransaction();
    try {
        Upd_Registro.apply(MTable, UpdateSql::Kind::Delete);
        OnCommit(true);
        if (db.inTransaction())
            db.commit();
    } catch (...) {
        if (db.inTransaction())
            db.rollback();
        // On failure, Cancela drops any open edit and reloads the editors before the error is
        // rethrown to the caller.
        Cancela();
        throw;
    }
    // The row is removed from the caller's query only after the server-side delete has committed.
    MTable.deleteCurrent();
}

void TF_DetailGrid5::Novo()
{
    MainTable->insert();
    m_links->load();
}

void TF_DetailGrid5::Altera()
{
    MainTable->edit();
    m_links->load();
}

void TF_DetailGrid5::Cancela()
{
    if (editing(MainTable))
        MainTable->cancel();
    // Reloading after the cancel shows the record's original values in the editors again.
    m_links->load();
}

void TF_DetailGrid5::Grava()
{
    Database& db = MainTable->database();
    db.startTransaction();
    try {
        // The buffer is written before it is posted, so a failure leaves the operator's data
        // in the record with its original values for a second try.
        if (MainTable->state() == Query::State::Insert)
            Upd_Registro.apply(*MainTable, UpdateSql::Kind::Insert);
        else if (MainTable->state() == Query::State::Edit)
            Upd_Registro.apply(*MainTable, UpdateSql::Kind::Modify);
        OnCommit(false);
        if (db.inTransaction())
            db.commit();
    } catch (...) {
        if (db.inTransaction())
            db.rollback();
        // Altera puts the query back in edit state and reloads the editors, so the operator can
        // try again; the error still propagates.
        Altera();
        throw;
    }
    // The query's buffer is posted only after the commit succeeded.
    MainTable->post();
}

void TF_DetailGrid5::ExecutaOnExit()
{
    QWidget* f = tiraFoco();
    // The widget returned by tiraFoco gets focus back only when it is visible, enabled and accepts
    // focus.
    if (f && f->isVisible() && f->isEnabled() && f->focusPolicy() != Qt::NoFocus)
        f->setFocus();
}

void TF_DetailGrid5::FormShow()
{
    // The first time only, this walks the focus chain from the screen to the first enabled widget
    // that accepts Tab focus and remembers it. When the walk comes back to the screen, nothing is
    // kept.
    if (!FirstTabField) {
        QWidget* w = nextInFocusChain();
        while (w && w != this && (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()))
            w = w->nextInFocusChain();
        if (w != this)
            FirstTabField = w;
    }
    // On later shows the remembered widget gets focus only while it is enabled and visible within
    // the screen.
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisibleTo(this))
        FirstTabField->setFocus();
}

void TF_DetailGrid5::showEvent(QShowEvent* e)
{
    FormBase5::showEvent(e);
    Guard::run([this] {
        // Editors are loaded first, then focus is placed, and only then may read-only mode disable
        // controls and switch the show handler off.
        m_links->load();
        if (m_showHandler)
            FormShow();
        FormActivate();
    });
}

void TF_DetailGrid5::B_NovoClick()
{
    ExecutaOnExit();
    // Grava throws on failure, so a new record starts only after the current one was saved.
    Grava();
    Novo();
    if (m_showHandler)
        FormShow();
}

void TF_DetailGrid5::B_GravaClick()
{
    ExecutaOnExit();
    Grava();
    // The screen closes only when Grava returned without throwing.
    close();
}

void TF_DetailGrid5::B_SairClick() { close(); }

bool TF_DetailGrid5::FormKeyPress(QKeyEvent* e) { return enterComoTab(e, true); }

bool TF_DetailGrid5::FormCloseQuery()
{
    // With no query given, or when the server forbids updates, there is nothing to save, so
    // closing is allowed at once.
    if (!MainTable || NO_Update)
        return true;
    if (editing(MainTable))
        ExecutaOnExit();
    if (!RegistroAlterado(MainTable))
        return true;
    switch (Msg::confirmCancel(IDS_1())) {
    case MessageService::Answer::Cancel:
        // Cancel keeps the screen open with the changes intact.
        return false;
    case MessageService::Answer::Yes:
        Grava(); // a failure keeps the screen open and reaches the error dialog
        return true;
    default:
        // No, or any answer other than Yes and Cancel, discards the changes and lets the screen
        // close.
        Cancela();
        return true;
    }
}

void TF_DetailGrid5::CliqueTitulo(QueryGrid* grid, int column)
{
    ReabreOrdenado(grid, column);
}
