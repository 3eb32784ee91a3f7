// Construction and layout of the production entry list.
#include "production_list/TF_PesagemDesossa.h"
#include "db/ModuleSettings.h"
#include "forms/CampoData.h"
#include "forms/Guard.h"
#include "production_list/GradeOrdens.h"
#include "side_screens/TF_ControleParadaProducao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Creates a frame whose window colour is the given one. autoFillBackground is needed for that
// colour to be painted. The frame has a tight horizontal layout to hold one toolbar button.
QFrame* painelColorido(QWidget* parent, const char* name, const QColor& cor)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, cor);
    f->setPalette(p);
    auto* l = new QHBoxLayout(f);
    l->setContentsMargins(2, 1, 2, 1);
    return f;
}

// Places the label at absolute coordinates, with no layout; its width comes from adjustSize in
// retranslateUi.
QLabel* rotulo(QWidget* parent, const char* name, int x, int y)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    return l;
}
}

TF_PesagemDesossa::TF_PesagemDesossa(QWidget* parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_PesagemDesossa"));
    // Order matters here. The toolbar buttons must exist before dispoeBarra reorders them.
    // montaFiltros creates the body layout that montaGrade looks up. Signals are connected only
    // after every widget exists.
    montaBarra();
    montaFiltros();
    montaGrade();
    ligaEventos();
    dispoeBarra();
    // Marks Q_PesagemDesossa as prepared.
    Q_PesagemDesossa.setPrepared(true);
    resize(1024, 700);
    // FormCreate: the stop screen lives as long as this list.
    m_parada = new TF_ControleParadaProducao(this);
    // The qualified call runs this class's version, which first lets the base form set its own
    // texts.
    TF_PesagemDesossa::retranslateUi();
}

TF_PesagemDesossa::~TF_PesagemDesossa()
{
    // The dialog's own destructor hides it, which takes the focus off the date field: its
    // "editing finished" must not reach this half-destroyed form.
    if (edtData)
        edtData->disconnect(this);
    // Deleted here, while the form is still whole, rather than during QObject child cleanup; Qt
    // removes a deleted child from its parent, so it is not deleted twice.
    delete m_parada;
    m_parada = nullptr;
}

void TF_PesagemDesossa::montaBarra()
{
    // Iniciar and Parar each sit inside a coloured panel. The Parar panel starts hidden, as do
    // Finalizar, Detalhes and the graph button, which also gets zero width.
    pnlIniciar = painelColorido(ToolBar1, "pnlIniciar", QColor(0, 158, 15));
    btnIniciar = addToolButton(QStringLiteral("btnIniciar"), QStyle::SP_MediaPlay);
    pnlIniciar->layout()->addWidget(btnIniciar);
    pnlParar = painelColorido(ToolBar1, "pnlParar", QColor(204, 0, 0));
    btnParar = addToolButton(QStringLiteral("btnParar"), QStyle::SP_MediaStop);
    pnlParar->layout()->addWidget(btnParar);
    pnlParar->setVisible(false);
    B_Encerra = addToolButton(QStringLiteral("B_Encerra"), QStyle::SP_DialogApplyButton);
    B_EncerrarOP = addToolButton(QStringLiteral("B_EncerrarOP"), QStyle::SP_BrowserStop);
    B_EncerrarOP->setVisible(false);
    b_detalhe->setVisible(false);
    b_grafico->setVisible(false);
    b_grafico->setFixedWidth(0);
}

// Toolbar order: Iniciar, Parar, |, Sair, |, Localizar, Imprime, Encerrar Ordem, Finalizar.
void TF_PesagemDesossa::dispoeBarra()
{
    // If the toolbar does not have a box layout, the buttons keep their existing order.
    auto* l = qobject_cast<QBoxLayout*>(ToolBar1->layout());
    if (!l)
        return;
    const QList<QWidget*> ordem = {pnlIniciar, pnlParar, B_Sair, B_Localiza, b_imprime, B_Encerra, B_EncerrarOP,
                                   b_detalhe, b_grafico};
    // Each widget is removed and then inserted again from index 0, so this group ends up ahead of
    // anything else in the toolbar layout.
    for (QWidget* w : ordem)
        l->removeWidget(w);
    int i = 0;
    // Inserts a sunken vertical line at the current position and advances the shared index, so
    // later inserts land after it.
    auto divisor = [&] {
        auto* line = new QFrame(ToolBar1);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        l->insertWidget(i++, line);
    };
    l->insertWidget(i++, pnlIniciar);
    l->insertWidget(i++, pnlParar);
    divisor();
    l->insertWidget(i++, B_Sair);
    divisor();
    for (QWidget* w : {static_cast<QWidget*>(B_Localiza), static_cast<QWidget*>(b_imprime),
                       static_cast<QWidget*>(B_Encerra), static_cast<QWidget*>(B_EncerrarOP),
                       static_cast<QWidget*>(b_detalhe), static_cast<QWidget*>(b_grafico)})
        l->insertWidget(i++, w);
}

void TF_PesagemDesossa::montaFiltros()
{
    // This layout belongs to body(). montaGrade retrieves it with qobject_cast, so this method
    // must run first.
    auto* corpo = new QVBoxLayout(body());
    corpo->setContentsMargins(4, 4, 4, 4);

    // Fixed positions: the rows move when the line has production stages.
    Panel2 = new QFrame(body());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(52);
    lblLinha = rotulo(Panel2, "lblLinha", 8, 8);
    DBLookupComboBox2 = new QComboBox(Panel2);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setGeometry(80, 3, 320, 22);
    lblProcesso = rotulo(Panel2, "lblProcesso", 8, 32);
    cmbProcessos = new QComboBox(Panel2);
    cmbProcessos->setObjectName(QStringLiteral("cmbProcessos"));
    cmbProcessos->setGeometry(80, 28, 320, 22);
    // The date label and field use the same spots as lblProcesso and cmbProcessos on the second
    // row.
    lblData = rotulo(Panel2, "lblData", 8, 32);
    edtData = new CampoData(Panel2);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(ModuleSettings::instance().shortDateFormat);
    edtData->setCalendarPopup(true);
    edtData->setDate(QDate(2000, 1, 1));
    edtData->setGeometry(80, 28, 120, 22);
    lblTerminal = rotulo(Panel2, "lblTerminal", 420, 8);
    txtTerminal = rotulo(Panel2, "txtTerminal", 490, 8);
    txtTerminal->setMinimumWidth(260);
    QFont negrito = txtTerminal->font();
    negrito.setBold(true);
    txtTerminal->setFont(negrito);
    // The tab order runs from line to process to date.
    setTabOrder(DBLookupComboBox2, cmbProcessos);
    setTabOrder(cmbProcessos, edtData);
    corpo->addWidget(Panel2);

    pnlFiltraSituacao = new QFrame(body());
    pnlFiltraSituacao->setObjectName(QStringLiteral("pnlFiltraSituacao"));
    auto* fs = new QHBoxLayout(pnlFiltraSituacao);
    fs->setContentsMargins(8, 0, 8, 0);
    fs->addWidget(new QLabel(tr("Situação"), pnlFiltraSituacao));
    chkProgramada = new QCheckBox(pnlFiltraSituacao);
    chkProgramada->setObjectName(QStringLiteral("chkProgramada"));
    chkIniciado = new QCheckBox(pnlFiltraSituacao);
    chkIniciado->setObjectName(QStringLiteral("chkIniciado"));
    // The filter starts with Ativa and Desativada checked and Programada unchecked. The panel
    // itself is hidden.
    chkIniciado->setChecked(true);
    chkEncerrada = new QCheckBox(pnlFiltraSituacao);
    chkEncerrada->setObjectName(QStringLiteral("chkEncerrada"));
    chkEncerrada->setChecked(true);
    fs->addWidget(chkProgramada);
    fs->addWidget(chkIniciado);
    fs->addWidget(chkEncerrada);
    fs->addStretch(1);
    pnlFiltraSituacao->setVisible(false);
    corpo->addWidget(pnlFiltraSituacao);
}

void TF_PesagemDesossa::montaGrade()
{
    auto* corpo = qobject_cast<QVBoxLayout*>(body()->layout());
    cxGrid1 = new GradeOrdens(body());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Each column's number is 0, 1 or 2, and the second list has three captions. Only the middle
    // caption, "Quantidade", is set, and it applies to QUANTIDADE, PESADAS and the unit.
    cxGrid1->setColunas({{QStringLiteral("ID_TABELA_PCP"), tr("O. P."), 0},
                         {QStringLiteral("DESCRICAO_LOCAL"), tr("Procedência"), 0},
                         {QStringLiteral("SITUACAO"), QString(), 0},
                         {QStringLiteral("DESCRICAO_TABELA_PCP"), tr("Descrição OP"), 0},
                         {QStringLiteral("CODIGO_PRODUTO"), tr("Produto"), 0},
                         {QStringLiteral("DESCRICAO_PRODUTO"), tr("Descrição"), 0},
                         {QStringLiteral("DESC_QUEBRA"), tr("O. P."), 0},
                         {QStringLiteral("QUANTIDADE"), tr("Programada"), 1},
                         {QStringLiteral("PESADAS"), tr("Realizada"), 1},
                         {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), tr("Und."), 1},
                         {QStringLiteral("DATA_ABATE"), tr("Data Abate"), 2},
                         {QStringLiteral("PLACA"), tr("Placa"), 2},
                         {QStringLiteral("SITUACAO_TABELA_PCP"), tr("Situação"), 2},
                         {QStringLiteral("SITUACAO_OP"), tr("Situação"), 2}},
                        {QString(), tr("Quantidade"), QString()});
    // QUANTIDADE and PESADAS are summed in the grid.
    cxGrid1->setCamposSomados({QStringLiteral("QUANTIDADE"), QStringLiteral("PESADAS")});
    // SITUACAO and DESC_QUEBRA stay in the column set but are hidden.
    cxGrid1->setColunaVisivel(QStringLiteral("SITUACAO"), false);
    cxGrid1->setColunaVisivel(QStringLiteral("DESC_QUEBRA"), false);
    // The stretch of 1 gives the grid all spare height. The memo below keeps a fixed 56.
    corpo->addWidget(cxGrid1, 1);

    DBMemo1 = new QPlainTextEdit(body());
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setFixedHeight(56);
    corpo->addWidget(DBMemo1);

    // The legend stays hidden; its texts still follow the installation switch.
    pnlLegenda = new QFrame(body());
    pnlLegenda->setObjectName(QStringLiteral("pnlLegenda"));
    auto* lg = new QHBoxLayout(pnlLegenda);
    lg->addWidget(new QLabel(tr("Legenda:"), pnlLegenda));
    lblLegendaProgramada = new QLabel(tr("Programada"), pnlLegenda);
    lblLegendaIniciada = new QLabel(tr("Iniciada"), pnlLegenda);
    lg->addWidget(lblLegendaProgramada);
    lg->addWidget(lblLegendaIniciada);
    lg->addWidget(new QLabel(tr("Finalizada"), pnlLegenda));
    pnlLegenda->setVisible(false);
    corpo->addWidget(pnlLegenda);
}

void TF_PesagemDesossa::ligaEventos()
{
    // Adapts a member handler to the clicked(bool) signal. Iniciar, Detalhes and a grid
    // double-click all run b_detalheClick.
    auto clique = [this](QToolButton* b, void (TF_PesagemDesossa::*h)()) {
        guardedConnect(b, &QToolButton::clicked, this, [this, h](bool) { (this->*h)(); });
    };
    clique(btnIniciar, &TF_PesagemDesossa::b_detalheClick);
    clique(b_detalhe, &TF_PesagemDesossa::b_detalheClick);
    clique(btnParar, &TF_PesagemDesossa::btnPararClick);
    clique(B_Encerra, &TF_PesagemDesossa::B_EncerraClick);
    clique(B_EncerrarOP, &TF_PesagemDesossa::B_EncerrarOPClick);
    clique(b_imprime, &TF_PesagemDesossa::b_imprimeClick);
    guardedConnect(DBLookupComboBox2, &QComboBox::activated, this, [this](int) { DBLookupComboBox2CloseUp(); });
    guardedConnect(cmbProcessos, &QComboBox::activated, this, [this](int) { cmbProcessosCloseUp(); });
    // All three situation checkboxes share one handler.
    for (QCheckBox* c : {chkProgramada, chkIniciado, chkEncerrada})
        guardedConnect(c, &QCheckBox::clicked, this, [this](bool) { chkProgramadaClick(); });
    guardedConnect(edtData, &QDateEdit::dateChanged, this, [this](QDate) { edtDataPropertiesChange(); });
    guardedConnect(edtData, &QDateEdit::editingFinished, this, [this] { edtDataExit(); });
    guardedConnect(cxGrid1, &GradeOrdens::registroAtualMudou, this, [this](int r) {
        // Row changes raised while m_carregando is set are ignored, so loading the grid does not
        // move the query or run the after-scroll logic.
        if (m_carregando)
            return;
        // Moves the query to the grid's current row first, so the after-scroll code reads that
        // row.
        Q_PesagemDesossa.moveTo(r);
        Q_PesagemDesossaAfterScroll();
    });
    guardedConnect(cxGrid1, &GradeOrdens::duploClique, this, [this] { b_detalheClick(); });
}

void TF_PesagemDesossa::retranslateUi()
{
    TF_Consult_Form5::retranslateUi();
    setWindowTitle(tr("Entrada Produção"));
    btnIniciar->setText(tr("I&niciar"));
    btnParar->setText(tr("&Parar"));
    B_Localiza->setText(tr("&Localizar"));
    b_imprime->setText(tr("&Imprime"));
    b_detalhe->setText(tr("Detalhes"));
    B_Encerra->setText(tr("Encerrar Ordem"));
    B_EncerrarOP->setText(tr("Finalizar"));
    lblLinha->setText(tr("Linha"));
    lblProcesso->setText(tr("Processo"));
    lblData->setText(tr("Data"));
    lblTerminal->setText(tr("Terminal"));
    chkProgramada->setText(tr("Programada"));
    chkIniciado->setText(tr("Ativa"));
    chkEncerrada->setText(tr("Desativada"));
    // These labels have no layout, so they are resized to fit their new texts.
    for (QLabel* l : {lblLinha, lblProcesso, lblData, lblTerminal})
        l->adjustSize();
}

// The first show does the same work as any later FormShow.
void TF_PesagemDesossa::FormFirstShow() { FormShow(); }
