/*
 * Shows a report in a maximized modal window with page navigation, a page-number box and zoom
 * choices, and prints it. Execute keeps the caller's generator and drops any earlier document.
 * produz builds the document lazily and hands it to the viewer: the first time the page box gets
 * focus after a show, or when a button needs it through documento(). The viewer's page and status
 * signals keep the page box and status line in step. Keys in the page box scroll or turn pages
 * through teclaNaPagina, after FormKeyPress has matched the print, go-to-page and zoom shortcuts.
 */
#include "forms/TF_Preview.h"
#include "forms/FormTexts.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "forms/VisorRelatorio.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

TF_Preview::TF_Preview(QWidget* parent) : FormBase5(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setSizeable(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(900, 700);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStyle::SP_DialogCloseButton);
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStyle::SP_DriveFDIcon);
    addToolDivider();
    SpeedButton3 = addToolButton(QStringLiteral("SpeedButton3"), QStyle::SP_MediaSkipBackward);
    SpeedButton4 = addToolButton(QStringLiteral("SpeedButton4"), QStyle::SP_MediaSeekBackward);
    SpeedButton5 = addToolButton(QStringLiteral("SpeedButton5"), QStyle::SP_MediaSeekForward);
    SpeedButton6 = addToolButton(QStringLiteral("SpeedButton6"), QStyle::SP_MediaSkipForward);
    // The four navigation buttons show icons only, each at least 30 pixels wide.
    for (QToolButton* b : {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6}) {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setMinimumWidth(30);
    }

    lblPaginacao = new QLabel(ToolBar1);
    NumEdit1 = new QSpinBox(ToolBar1);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->setRange(1, 1);
    NumEdit1->setValue(1);
    NumEdit1->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // With keyboard tracking off, typing a page number emits nothing until editing finishes.
    NumEdit1->setKeyboardTracking(false);
    NumEdit1->setMinimumWidth(60);
    // The filter lets the first focus on the page box trigger the document's production.
    NumEdit1->installEventFilter(this);
    lblZoom = new QLabel(ToolBar1);
    cmbZoom = new QComboBox(ToolBar1);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    auto* barra = static_cast<QHBoxLayout*>(ToolBar1->layout());
    int pos = barra->count() - 1; // before the trailing stretch
    // pos advances after each insert, so the four widgets keep this order ahead of the stretch.
    for (QWidget* w : {static_cast<QWidget*>(lblPaginacao), static_cast<QWidget*>(NumEdit1),
                       static_cast<QWidget*>(lblZoom), static_cast<QWidget*>(cmbZoom)})
        barra->insertWidget(pos++, w);

    ppViewer1 = new VisorRelatorio(body());
    L_Status = new QLabel(body());
    L_Status->setObjectName(QStringLiteral("L_Status"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(L_Status);

    PopupMenu1 = new QMenu(this);
    Imprime1 = addButtonShortcut(QStringLiteral("Imprime1"), QKeySequence(Qt::CTRL | Qt::Key_P), B_Imprime);
    Irparapgina1 = new QAction(this);
    Irparapgina1->setObjectName(QStringLiteral("Irparapgina1"));
    Irparapgina1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    addAction(Irparapgina1);
    Zoom1 = new QAction(this);
    Zoom1->setObjectName(QStringLiteral("Zoom1"));
    Zoom1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    addAction(Zoom1);
    Sair1 = addButtonShortcut(QStringLiteral("Sair1"), QKeySequence(Qt::Key_Escape), B_Sair);
    PopupMenu1->addActions({Imprime1, Irparapgina1, Zoom1, Sair1});
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    guardedConnect(B_Sair, &QToolButton::clicked, this, [this](bool) { close(); });
    // Printing and each page button call documento() first, so a document exists even if the page
    // box has not had focus yet.
    guardedConnect(B_Imprime, &QToolButton::clicked, this, [this](bool) { ImprimeRelatorio(this, documento()); });
    guardedConnect(SpeedButton3, &QToolButton::clicked, this, [this](bool) { documento(); ppViewer1->primeiraPagina(); });
    guardedConnect(SpeedButton4, &QToolButton::clicked, this, [this](bool) { documento(); ppViewer1->paginaAnterior(); });
    guardedConnect(SpeedButton5, &QToolButton::clicked, this, [this](bool) { documento(); ppViewer1->proximaPagina(); });
    guardedConnect(SpeedButton6, &QToolButton::clicked, this, [this](bool) { documento(); ppViewer1->ultimaPagina(); });
    guardedConnect(Irparapgina1, &QAction::triggered, this, [this](bool) { NumEdit1->setFocus(); });
    guardedConnect(Zoom1, &QAction::triggered, this, [this](bool) { cmbZoom->setFocus(); });
    guardedConnect(NumEdit1, &QSpinBox::editingFinished, this, [this] { vaiParaPaginaDigitada(); });
    guardedConnect(cmbZoom, &QComboBox::activated, this, [this](int i) { cmbZoomChange(i); });
    connect(ppViewer1, &VisorRelatorio::paginaMudou, this, [this](int p) {
        // The page box's signals are blocked while it follows the viewer, so this update is not
        // taken as a page the operator typed.
        const QSignalBlocker b(NumEdit1);
        NumEdit1->setValue(p);
    });
    connect(ppViewer1, &VisorRelatorio::statusMudou, L_Status, &QLabel::setText);

    TF_Preview::retranslateUi();
}

TF_Preview::~TF_Preview() = default;

int TF_Preview::Execute(const GeradorRelatorio& report)
{
    // The viewer holds a raw pointer into m_doc, so it is cleared along with the document. The
    // next produz builds a fresh document from this generator.
    m_gerador = report;
    m_doc.reset();
    ppViewer1->setDocumento(nullptr);
    setWindowState(windowState() | Qt::WindowMaximized);
    return ModalRunner::exec(this);
}

void TF_Preview::showEvent(QShowEvent* e)
{
    FormBase5::showEvent(e);
    // Executed is reset on each show, so the focus below runs produz again, which reuses an
    // existing document.
    Executed = false;
    cmbZoom->setCurrentIndex(0);
    ppViewer1->setZoom(VisorRelatorio::Zoom::LarguraPagina);
    NumEdit1->setFocus();
}

bool TF_Preview::eventFilter(QObject* o, QEvent* e)
{
    if (o == NumEdit1 && e->type() == QEvent::FocusIn && !Executed)
        Guard::run([this] { produz(); });
    return FormBase5::eventFilter(o, e);
}

void TF_Preview::produz()
{
    // Executed is set before generating. If generation throws, the focus filter does not try
    // again, but documento() still does because m_doc stays null.
    Executed = true;
    if (!m_doc) {
        // An empty generator gives an empty document rather than a call on nothing.
        m_doc = std::make_unique<Rel::Documento>(m_gerador ? m_gerador() : Rel::Documento());
        m_doc->paginar();
    }
    ppViewer1->setDocumento(m_doc.get());
    // The page box accepts 1 up to the page count, and a document without pages still allows 1.
    NumEdit1->setRange(1, qMax(1, m_doc->totalPaginas()));
    L_Status->setText(ppViewer1->status());
}

const Rel::Documento& TF_Preview::documento()
{
    if (!Executed || !m_doc)
        produz();
    // If produz threw, this line is not reached and the exception passes to the caller, which for
    // the buttons is a guarded handler.
    return *m_doc;
}

void TF_Preview::vaiParaPaginaDigitada()
{
    documento();
    ppViewer1->irParaPagina(NumEdit1->value());
}

void TF_Preview::cmbZoomChange(int index)
{
    // The table is indexed by the combo entry. Entries 0 and 1 are fit modes with no percentage, 2
    // is normal size at 100, and 3 to 8 match 10% to 150%; index 5, for example, zooms to 50. Any
    // other index, such as -1, changes nothing.
    static const int percentuais[] = {0, 0, 100, 10, 25, 50, 75, 100, 150};
    if (index == 0)
        ppViewer1->setZoom(VisorRelatorio::Zoom::LarguraPagina);
    else if (index == 1)
        ppViewer1->setZoom(VisorRelatorio::Zoom::PaginaInteira);
    else if (index > 1 && index < 9)
        ppViewer1->setZoom(VisorRelatorio::Zoom::Percentual, percentuais[index]);
    // Focus returns to the page box so its keys keep working. Executed is already true by then, so
    // this focus starts no new production.
    NumEdit1->setFocus();
}

bool TF_Preview::FormKeyPress(QKeyEvent* e)
{
    // The page edit claims Ctrl+Z (undo) for itself before the menu sees it.
    const QKeySequence tecla(e->keyCombination());
    // Only these three shortcuts are matched here; Sair1 is not among them.
    for (QAction* a : {Imprime1, Irparapgina1, Zoom1}) {
        if (a->shortcut() == tecla) {
            a->trigger();
            return true;
        }
    }
    // The page keys apply only while the page box has focus. Elsewhere the key is left unhandled.
    if (QApplication::focusWidget() == NumEdit1)
        return teclaNaPagina(e);
    return false;
}

bool TF_Preview::teclaNaPagina(QKeyEvent* e)
{
    VisorRelatorio* v = ppViewer1;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageUp:
        // PageUp turns back a page only from the top of a page after the first. Otherwise it
        // scrolls by (0, -10).
        if (v->noTopo() && v->pagina() > 1) {
            v->paginaAnterior();
        } else {
            v->rola(0, -10);
        }
        return true;
    case Qt::Key_PageDown:
        // PageDown turns to the next page only from the bottom of a page before the last, then
        // shows that page from its top. Otherwise it scrolls by (0, 10).
        if (v->noFim() && v->pagina() < v->totalPaginas()) {
            v->proximaPagina();
            v->rolaTopo();
        } else {
            v->rola(0, 10);
        }
        return true;
    case Qt::Key_Home:
        // Ctrl+Home and Ctrl+End go to the first and last pages. Without Ctrl they only scroll
        // within the current page.
        ctrl ? v->primeiraPagina() : v->rolaTopo();
        return true;
    case Qt::Key_End:
        ctrl ? v->ultimaPagina() : v->rolaFim();
        return true;
    case Qt::Key_Left:
        v->rola(-1, 0);
        return true;
    case Qt::Key_Right:
        v->rola(1, 0);
        return true;
    case Qt::Key_Up:
        v->rola(0, -1);
        return true;
    case Qt::Key_Down:
        v->rola(0, 1);
        return true;
    // Like every case here, Enter returns true, reporting the key as handled.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        vaiParaPaginaDigitada();
        return true;
    default:
        return false;
    }
}

void TF_Preview::retranslateUi()
{
    FormBase5::retranslateUi();
    setWindowTitle(ft(FT_NOOP("Visualização")));
    B_Sair->setText(ft(FT_NOOP("&Sair")));
    B_Sair->setToolTip(ft(FT_NOOP("Fechar a janela")));
    B_Imprime->setText(ft(FT_NOOP("&Imprime")));
    B_Imprime->setToolTip(ft(FT_NOOP("Imprimir o relatório")));
    SpeedButton3->setToolTip(ft(FT_NOOP("Primeira página")));
    SpeedButton4->setToolTip(ft(FT_NOOP("Página anterior")));
    SpeedButton5->setToolTip(ft(FT_NOOP("Próxima página")));
    SpeedButton6->setToolTip(ft(FT_NOOP("Última página")));
    lblPaginacao->setText(ft(FT_NOOP("Paginação")));
    NumEdit1->setToolTip(ft(FT_NOOP("Ir para a página ...")));
    lblZoom->setText(ft(FT_NOOP("Zoom")));
    // The zoom choice is kept by index across the rebuild. Signals are blocked so that clearing
    // and refilling the list emits no index changes.
    const int atual = qMax(0, cmbZoom->currentIndex());
    const QSignalBlocker b(cmbZoom);
    cmbZoom->clear();
    cmbZoom->addItems({ft(FT_NOOP("Largura da Página")), ft(FT_NOOP("Página Inteira")), ft(FT_NOOP("Tamanho Normal")),
                       QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                       QStringLiteral("100%"), QStringLiteral("150%")});
    cmbZoom->setCurrentIndex(atual);
    Imprime1->setText(ft(FT_NOOP("Imprime")));
    Irparapgina1->setText(ft(FT_NOOP("Ir para página ...")));
    Zoom1->setText(ft(FT_NOOP("Zoom")));
    Sair1->setText(ft(FT_NOOP("Sair")));
}
