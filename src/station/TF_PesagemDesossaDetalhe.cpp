// Construction and layout of the weighing station.
#include "station/TF_PesagemDesossaDetalhe.h"
#include "devices/PacketSplitter.h"
#include "devices/SerialLink.h"
#include "forms/Guard.h"
#include "labels/TF_PesagemQuarteioImpressora.h"
#include "production_list/TF_PesagemDesossa.h"
#include "db/TextRoutines.h"
#include "side_screens/TF_ControleParadaProducao.h"
#include "side_screens/TF_PesagemDesossaLeituraEtiqueta.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSoundEffect>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE has to be expanded outside any namespace, so it sits in this file-level
// function. It registers the pesagem_station resource bundle that is linked into the binary.
static void initStationResourcesOnce() { Q_INIT_RESOURCE(pesagem_station); }

namespace {
// Every widget built here gets a Qt parent, which deletes it, and an object name taken from a
// Latin-1 literal, so it can be found later with findChild.
template <typename T>
T* cria(QWidget* pai, const char* nome)
{
    auto* w = new T(pai);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto = {})
{
    auto* l = cria<QLabel>(pai, nome);
    l->setText(texto);
    return l;
}

// A default QColor is invalid, so leaving out fundo keeps the parent's background. Only a valid
// colour turns on auto-fill and paints the Window role.
QFrame* painel(QWidget* pai, const char* nome, const QColor& fundo = {})
{
    auto* f = cria<QFrame>(pai, nome);
    f->setFrameShape(QFrame::StyledPanel);
    if (fundo.isValid()) {
        f->setAutoFillBackground(true);
        QPalette p = f->palette();
        p.setColor(QPalette::Window, fundo);
        f->setPalette(p);
    }
    return f;
}

// A large bold right-aligned readout. The minimum width grows with the font: 30 pt gives 240 px
// and 40 pt gives 320 px, so the digits do not jump as the weight changes.
QLabel* visor(QWidget* pai, const char* nome, int tamanho)
{
    QLabel* l = rotulo(pai, nome);
    QFont f = l->font();
    f.setPointSize(tamanho);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(tamanho * 8);
    return l;
}

// Spin buttons are off and keyboard tracking is off, so value signals fire only once the entry is
// committed (Enter or focus loss), not on every keystroke. The range is ±99999.
QDoubleSpinBox* numero(QWidget* pai, const char* nome, int decimais)
{
    auto* e = cria<QDoubleSpinBox>(pai, nome);
    e->setDecimals(decimais);
    e->setRange(-99999, 99999);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setKeyboardTracking(false);
    return e;
}
}

// The layout steps must run in this order. montaCorpo creates body()'s QVBoxLayout and Panel3.
// montaTaras fills Panel3. montaGradeETotais looks that layout up again.
TF_PesagemDesossaDetalhe::TF_PesagemDesossaDetalhe(FonteContexto fonte, PosicionaOrdem posiciona, QWidget* parent)
    : TCF_PesagemDesossaDetalhe(parent), m_fonte(std::move(fonte)), m_posiciona(std::move(posiciona))
{
    // A function-local static runs the resource registration only on the first construction. C++
    // makes that initialisation run once even across threads.
    static const bool recursos = (initStationResourcesOnce(), true);
    (void)recursos;
    setObjectName(QStringLiteral("F_PesagemDesossaDetalhe"));
    setSizeable(true);
    // Each later step uses widgets created by an earlier one: the header toolbar, the body layout,
    // the tare panel inside Panel3, then the grid and totals added to the body layout.
    montaCabecalho();
    montaCorpo();
    montaTaras();
    montaGradeETotais();
    montaEstorno();

    // FormCreate
    vUltimoCodigoBarraConfirmado.clear();
    PastaTemp = PastaTrabalho();
    // Both splitters, the reader port, the players and the timer are children of the form. Qt
    // deletes them with it.
    ComDataPacketBalanca = new PacketSplitter(this);
    ComDataPacketBalanca->setIncludeStrings(true); // the fixed formats count from the start character
    ComDataPacketBalanca->setMaxBufferSize(512);
    ComPortLeitor = new SerialLink(this);
    ComDataPacketLeitor = new PacketSplitter(this);
    PlayerOK = new QSoundEffect(this);
    PlayerErro = new QSoundEffect(this);
    // Single-shot for 3000 ms: each start() runs Timer1Timer once, three seconds later. It is not
    // repeated.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    Timer1->setSingleShot(true);
    // Label8 sits under the "Bruto" caption and exists only because montaCorpo ran above. It
    // starts at "0" until a packet arrives.
    Label8->setText(QStringLiteral("0"));
    id_tabela_pcp_tendal = 0;
    F_PesagemQuarteioImpressora = new TF_PesagemQuarteioImpressora(this);
    F_PesagemQuarteioImpressora->CarregaPortaEstacao();
    // Events are wired only after the timer, the splitters and the grid model exist. Connecting a
    // signal from a null sender would silently make no connection.
    ligaEventos();
    montaEnlaces();
    resize(1200, 760);
    // retranslateUi sets every caption now that all widgets exist.
    TF_PesagemDesossaDetalhe::retranslateUi();
}

// The QPointer yields null if the label-reading window is already gone, and deleting null does
// nothing. The scale links in FListaDeBalanca are owned by this list: they are freed after the
// ports are closed, and the list is emptied so no pointer to them remains.
TF_PesagemDesossaDetalhe::~TF_PesagemDesossaDetalhe()
{
    // FormDestroy
    delete F_PesagemDesossaLeituraEtiqueta.data();
    if (ComDataPacketBalanca)
        ComDataPacketBalanca->detach();
    fecharPortas();
    qDeleteAll(FListaDeBalanca);
    FListaDeBalanca.clear();
}

// Tool buttons appear in the toolbar in the order they are added here. The F11 stop panel is red.
void TF_PesagemDesossaDetalhe::montaCabecalho()
{
    SpeedButton10 = addToolButton(QStringLiteral("SpeedButton10"), QStyle::SP_MediaPlay);
    B_Confirma = addToolButton(QStringLiteral("B_Confirma"), QStyle::SP_DialogApplyButton);
    SpeedButton7 = addToolButton(QStringLiteral("SpeedButton7"), QStyle::SP_FileDialogDetailedView);
    SpeedButton4 = addToolButton(QStringLiteral("SpeedButton4"), QStyle::SP_ArrowDown);
    SpeedButton2 = addToolButton(QStringLiteral("SpeedButton2"), QStyle::SP_DialogResetButton);
    SpeedButton11 = addToolButton(QStringLiteral("SpeedButton11"), QStyle::SP_ArrowBack);
    btnRetornarMateriaPrima = addToolButton(QStringLiteral("btnRetornarMateriaPrima"), QStyle::SP_BrowserReload);
    B_ConfLeitor = addToolButton(QStringLiteral("B_ConfLeitor"), QStyle::SP_FileDialogContentsView);
    pnlParar = painel(ToolBar1, "pnlParar", QColor(204, 0, 0));
    pnlParar->setLayout(new QHBoxLayout);
    pnlParar->layout()->addWidget(new QLabel(QStringLiteral("F11"), pnlParar));
    // The stop panel is placed only when the toolbar's layout is a box layout. Otherwise it stays
    // an unplaced child of ToolBar1.
    if (auto* l = qobject_cast<QBoxLayout*>(ToolBar1->layout()))
        l->addWidget(pnlParar);
    B_ConfLeitor->setVisible(false);
}

// Creates body()'s vertical layout. montaGradeETotais finds it again through body()->layout(), so
// this must run first.
void TF_PesagemDesossaDetalhe::montaCorpo()
{
    auto* corpo = new QVBoxLayout(body());
    corpo->setContentsMargins(4, 4, 4, 4);

    // The weight header: gross - tare = net, yellow and white on black.
    Panel9 = painel(body(), "Panel9", Qt::black);
    auto* cab = new QGridLayout(Panel9);
    // Adds a yellow caption to row 0 at column col. The untranslated text goes into the "texto"
    // property so retranslateUi can translate it. Column 2 is left for the "=" sign.
    auto legenda = [&](const char* nome, int col) {
        QLabel* l = rotulo(Panel9, nome);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::yellow);
        l->setPalette(p);
        cab->addWidget(l, 0, col, Qt::AlignCenter);
        return l;
    };
    legenda("lblBruto", 0)->setProperty("texto", QStringLiteral("Bruto"));
    legenda("lblTara", 1)->setProperty("texto", QStringLiteral("Tara"));
    legenda("lblLiquido", 3)->setProperty("texto", QStringLiteral("Líquido"));
    // The header row reads gross (col 0), tare (col 1), "=" (col 2) and net (col 3). The net
    // readout is larger, 40 pt against 30 pt.
    Label8 = visor(Panel9, "Label8", 30);
    Label19 = visor(Panel9, "Label19", 30);
    Label23 = visor(Panel9, "Label23", 30);
    Label23->setText(QStringLiteral("="));
    Label22 = visor(Panel9, "Label22", 40);
    for (QLabel* l : {Label8, Label19, Label23}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
    }
    cab->addWidget(Label8, 1, 0);
    cab->addWidget(Label19, 1, 1);
    cab->addWidget(Label23, 1, 2);
    cab->addWidget(Label22, 1, 3);
    lblAguardandoPesagem = rotulo(Panel9, "lblAguardandoPesagem");
    QPalette verde = lblAguardandoPesagem->palette();
    verde.setColor(QPalette::WindowText, Qt::green);
    lblAguardandoPesagem->setPalette(verde);
    lblAguardandoPesagem->setVisible(false);
    // Spans all four columns under the readouts. It stays hidden unless something shows it.
    cab->addWidget(lblAguardandoPesagem, 2, 0, 1, 4, Qt::AlignCenter);
    corpo->addWidget(Panel9);

    // Stretch factors 3 and 2 split the middle band: the data grid gets 3/5 of the width and the
    // tare panel Panel3 gets 2/5.
    auto* meio = new QHBoxLayout;
    corpo->addLayout(meio);
    auto* dados = new QGridLayout;
    meio->addLayout(dados, 3);
    // r is the grid row. It advances on the last widget of each row, for example the r++ in the
    // call that places txtTerminal.
    int r = 0;
    cxRadioGroup1 = cria<QGroupBox>(body(), "cxRadioGroup1");
    grupoFormaEntrada = new QButtonGroup(this);
    auto* modos = new QHBoxLayout(cxRadioGroup1);
    // Button ids 0 to 3 are the entry modes, in the same order as the captions in retranslateUi:
    // scale, manual, reader, reader and scale. Id 0 starts checked.
    for (int i = 0; i < 4; ++i) {
        auto* b = cria<QRadioButton>(cxRadioGroup1, "itemFormaEntrada");
        b->setObjectName(QStringLiteral("itemFormaEntrada%1").arg(i));
        grupoFormaEntrada->addButton(b, i);
        itensFormaEntrada << b;
        modos->addWidget(b);
    }
    itensFormaEntrada[0]->setChecked(true);
    dados->addWidget(cxRadioGroup1, r++, 0, 1, 4);

    lblBalanca = rotulo(body(), "lblBalanca");
    cmbBalanca = cria<QComboBox>(body(), "cmbBalanca");
    dados->addWidget(lblBalanca, r, 0);
    dados->addWidget(cmbBalanca, r, 1);
    // Hidden, yet its clicked signal drives b_LigaOn and b_LigaOff in ligaEventos.
    b_Liga = cria<QCheckBox>(body(), "b_Liga");
    b_Liga->setVisible(false);
    dados->addWidget(b_Liga, r, 2);
    lblTerminal = rotulo(body(), "lblTerminal");
    txtTerminal = rotulo(body(), "txtTerminal");
    dados->addWidget(lblTerminal, r, 3);
    dados->addWidget(txtTerminal, r++, 4);

    dados->addWidget(rotulo(body(), "lblOrdemProducao", QStringLiteral("O.P.")), r, 0);
    cmbOrdemProducao = cria<QComboBox>(body(), "cmbOrdemProducao");
    // Only the drop-down list is widened to 500 px. The combo keeps its own width in the grid.
    cmbOrdemProducao->view()->setMinimumWidth(500);
    dados->addWidget(cmbOrdemProducao, r, 1, 1, 2);
    txtOrdemProducao = rotulo(body(), "txtOrdemProducao");
    dados->addWidget(txtOrdemProducao, r, 3);
    r++;

    dados->addWidget(rotulo(body(), "lblNumero", QStringLiteral("Número")), r, 0);
    // Number and weight are read-only. SpeedButton7 only moves focus to Edit2.
    Edit1 = cria<QLineEdit>(body(), "Edit1");
    Edit1->setReadOnly(true);
    dados->addWidget(Edit1, r, 1);
    dados->addWidget(rotulo(body(), "lblPeso", QStringLiteral("Peso")), r, 2);
    Edit2 = cria<QLineEdit>(body(), "Edit2");
    Edit2->setReadOnly(true);
    dados->addWidget(Edit2, r++, 3);

    dados->addWidget(rotulo(body(), "lblProduto", QStringLiteral("Produto")), r, 0);
    Edit3 = cria<QLineEdit>(body(), "Edit3");
    dados->addWidget(Edit3, r, 1);
    SpeedButton1 = cria<QToolButton>(body(), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    dados->addWidget(SpeedButton1, r, 2);
    Label13 = rotulo(body(), "Label13");
    dados->addWidget(Label13, r++, 3, 1, 2);

    dados->addWidget(rotulo(body(), "lblLote", QStringLiteral("Lote")), r, 0);
    Edit4 = cria<QLineEdit>(body(), "Edit4");
    dados->addWidget(Edit4, r, 1);
    SpeedButton12 = cria<QToolButton>(body(), "SpeedButton12");
    SpeedButton13 = cria<QToolButton>(body(), "SpeedButton13");
    dados->addWidget(SpeedButton12, r, 2);
    Label16 = rotulo(body(), "Label16");
    dados->addWidget(Label16, r++, 3, 1, 2);

    // The label panel, message panel and species panel each span all five grid columns.
    Panel_Etiqueta = painel(body(), "Panel_Etiqueta");
    auto* etq = new QHBoxLayout(Panel_Etiqueta);
    etq->addWidget(rotulo(Panel_Etiqueta, "lblEtiqueta", QStringLiteral("Etiqueta")));
    Edit6 = cria<QLineEdit>(Panel_Etiqueta, "Edit6");
    etq->addWidget(Edit6);
    btnOp = cria<QToolButton>(Panel_Etiqueta, "btnOp"); // right of the label field
    etq->addWidget(btnOp);
    CheckBox2 = cria<QCheckBox>(Panel_Etiqueta, "CheckBox2");
    etq->addWidget(CheckBox2);
    dados->addWidget(Panel_Etiqueta, r++, 0, 1, 5);

    pnlMensagem = painel(body(), "pnlMensagem");
    lblMensagem = rotulo(pnlMensagem, "lblMensagem");
    (new QHBoxLayout(pnlMensagem))->addWidget(lblMensagem);
    dados->addWidget(pnlMensagem, r++, 0, 1, 5);

    pnlDadosEspecie = painel(body(), "pnlDadosEspecie");
    auto* esp = new QHBoxLayout(pnlDadosEspecie);
    DBLookupComboBox1 = cria<QComboBox>(pnlDadosEspecie, "DBLookupComboBox1");
    DBLookupComboBox2 = cria<QComboBox>(pnlDadosEspecie, "DBLookupComboBox2");
    DBLookupComboBox3 = cria<QComboBox>(pnlDadosEspecie, "DBLookupComboBox3");
    for (QComboBox* c : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3})
        esp->addWidget(c);
    dados->addWidget(pnlDadosEspecie, r++, 0, 1, 5);
    dados->addWidget(rotulo(body(), "lblEnderecamento", QStringLiteral("Endereçamento")), r, 0);
    DBLookupComboBox4 = cria<QComboBox>(body(), "DBLookupComboBox4");
    dados->addWidget(DBLookupComboBox4, r, 1);
    // The list is editable, so a port name outside the preset list can be typed in.
    cmbImpressora = cria<QComboBox>(body(), "cmbImpressora");
    cmbImpressora->setEditable(true);
    cmbImpressora->addItems({QStringLiteral("TSPRN"), QStringLiteral("PRN"), QStringLiteral("LPT1"),
                             QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("COM1"),
                             QStringLiteral("COM2"), QStringLiteral("COM3")});
    dados->addWidget(cmbImpressora, r++, 3);

    auto* opcoes = new QHBoxLayout;
    CheckBox1 = cria<QCheckBox>(body(), "CheckBox1");
    ChkPesagemManual = cria<QCheckBox>(body(), "ChkPesagemManual");
    ChkPesagemManual->setVisible(false);
    opcoes->addWidget(CheckBox1);
    opcoes->addWidget(ChkPesagemManual);
    pnlQtdManual = painel(body(), "pnlQtdManual");
    auto* qtd = new QHBoxLayout(pnlQtdManual);
    qtd->addWidget(rotulo(pnlQtdManual, "lblQtdManual", QStringLiteral("Quantidade")));
    // The manual quantity runs from 0 to 9999 and starts at 1.
    nEdtQtdManual = cria<QSpinBox>(pnlQtdManual, "nEdtQtdManual");
    nEdtQtdManual->setRange(0, 9999);
    nEdtQtdManual->setValue(1);
    qtd->addWidget(nEdtQtdManual);
    opcoes->addWidget(pnlQtdManual);
    // Hidden; its text comes from retranslateUi.
    Label28 = rotulo(body(), "Label28");
    QFont grande = Label28->font();
    grande.setPointSize(18);
    grande.setBold(true);
    Label28->setFont(grande);
    Label28->setVisible(false);
    opcoes->addWidget(Label28);
    opcoes->addStretch(1);
    dados->addLayout(opcoes, r++, 0, 1, 5);

    // Created empty here; montaTaras gives it its layout and contents.
    Panel3 = painel(body(), "Panel3");
    meio->addWidget(Panel3, 2);
}

void TF_PesagemDesossaDetalhe::montaTaras()
{
    // Needs Panel3 from montaCorpo, so it runs after it.
    auto* t = new QGridLayout(Panel3);
    Label25 = rotulo(Panel3, "Label25");
    NumEdit1 = numero(Panel3, "NumEdit1", 1);
    t->addWidget(Label25, 0, 0);
    t->addWidget(NumEdit1, 0, 1);

    // The hook-rack panel and the recipient panel take the same place.
    pnlTaraGancheira = painel(Panel3, "pnlTaraGancheira");
    auto* g = new QGridLayout(pnlTaraGancheira);
    cbGancheira = cria<QCheckBox>(pnlTaraGancheira, "cbGancheira");
    SpinGancheira = cria<QSpinBox>(pnlTaraGancheira, "SpinGancheira");
    // A range of 1..1 pins the value at 1. With keyboard tracking off, valueChanged, and so
    // SpinGancheiraChange, fires once per committed value.
    SpinGancheira->setRange(1, 1);
    SpinGancheira->setKeyboardTracking(false);
    lblTaraGancheira = rotulo(pnlTaraGancheira, "lblTaraGancheira");
    edtTaraGancheira = numero(pnlTaraGancheira, "edtTaraGancheira", 1);
    chkBalancim = cria<QCheckBox>(pnlTaraGancheira, "chkBalancim");
    // The balance-beam tare shows three decimals, while the other tares show one. It starts
    // read-only and hidden.
    edtTaraBalancim = numero(pnlTaraGancheira, "edtTaraBalancim", 3);
    edtTaraBalancim->setReadOnly(true);
    edtTaraBalancim->setVisible(false);
    g->addWidget(cbGancheira, 0, 0);
    g->addWidget(SpinGancheira, 0, 1);
    g->addWidget(lblTaraGancheira, 1, 0);
    g->addWidget(edtTaraGancheira, 1, 1);
    g->addWidget(chkBalancim, 2, 0);
    g->addWidget(edtTaraBalancim, 2, 1);
    t->addWidget(pnlTaraGancheira, 1, 0, 1, 2);

    // The recipient panel takes row 2 under the hook-rack row and starts hidden.
    pnlRecipienteIndustrial = painel(Panel3, "pnlRecipienteIndustrial");
    auto* rc = new QGridLayout(pnlRecipienteIndustrial);
    rc->addWidget(rotulo(pnlRecipienteIndustrial, "lblRecipiente", QStringLiteral("Recipiente")), 0, 0);
    cmbRecipienteIndustrial = cria<QComboBox>(pnlRecipienteIndustrial, "cmbRecipienteIndustrial");
    rc->addWidget(cmbRecipienteIndustrial, 0, 1, 1, 2);
    rc->addWidget(rotulo(pnlRecipienteIndustrial, "lblVaras", QStringLiteral("Varas")), 1, 0);
    edtVaras = cria<QSpinBox>(pnlRecipienteIndustrial, "edtVaras");
    edtVaras->setRange(0, 999);
    edtVaras->setKeyboardTracking(false);
    rc->addWidget(edtVaras, 1, 1);
    lblPesoRecipiente = rotulo(pnlRecipienteIndustrial, "lblPesoRecipiente");
    lblTaraVara = rotulo(pnlRecipienteIndustrial, "lblTaraVara");
    lblTotalTaraRecipiente = rotulo(pnlRecipienteIndustrial, "lblTotalTaraRecipiente");
    // Rows 0 and 1 hold the recipient and the rods, so the three tare lines take rows 2, 3 and 4.
    // Each line is caption, value label, then "KG".
    int linha = 2;
    for (auto [texto, valor] : {std::pair{"Recipiente", lblPesoRecipiente}, std::pair{"Vara", lblTaraVara},
                                std::pair{"Total Tara", lblTotalTaraRecipiente}}) {
        rc->addWidget(new QLabel(QString::fromUtf8(texto), pnlRecipienteIndustrial), linha, 0);
        rc->addWidget(valor, linha, 1);
        rc->addWidget(new QLabel(QStringLiteral("KG"), pnlRecipienteIndustrial), linha++, 2);
    }
    pnlRecipienteIndustrial->setVisible(false);
    t->addWidget(pnlRecipienteIndustrial, 2, 0, 1, 2);
    // An empty stretching row 3 pushes the tare widgets to the top of Panel3.
    t->setRowStretch(3, 1);
}

// Casts the layout montaCorpo put on body(). If that had not run, corpo would be null and the
// addWidget calls below would crash.
void TF_PesagemDesossaDetalhe::montaGradeETotais()
{
    auto* corpo = qobject_cast<QVBoxLayout*>(body()->layout());
    DBGrid1 = cria<QTableView>(body(), "DBGrid1");
    modeloGrade = new QStandardItemModel(this);
    DBGrid1->setModel(modeloGrade);
    // Read-only grid that selects whole rows and allows several rows at once.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Stretch 1 lets the grid take all height left over by the header, data and totals.
    corpo->addWidget(DBGrid1, 1);

    auto* totais = new QHBoxLayout;
    totais->addStretch(1);
    auto* legendas = new QVBoxLayout;
    legendas->addWidget(rotulo(body(), "lblRegistrado", QStringLiteral("Registrado")));
    legendas->addWidget(rotulo(body(), "lblRestante", QStringLiteral("Restante")));
    totais->addLayout(legendas);
    // Builds one totals panel. Row 0 is the title. Row 1 holds the registered quantity, unit,
    // weight and kg unit; row 2 holds the remaining ones. Labels are named base plus suffix, e.g.
    // "pnlTotalOPQtdRest". Each is returned through the reference arguments.
    auto bloco = [&](const char* nome, const QString& titulo, QLabel*& qReg, QLabel*& uReg, QLabel*& pReg,
                     QLabel*& kReg, QLabel*& qRest, QLabel*& uRest, QLabel*& pRest, QLabel*& kRest) {
        QFrame* f = painel(body(), nome);
        auto* g = new QGridLayout(f);
        g->addWidget(new QLabel(titulo, f), 0, 0, 1, 4, Qt::AlignCenter);
        const QString base = QString::fromLatin1(nome);
        auto r = [&](const QString& sufixo) {
            auto* l = new QLabel(f);
            l->setObjectName(base + sufixo);
            return l;
        };
        qReg = r(QStringLiteral("QtdReg"));
        uReg = r(QStringLiteral("UnReg"));
        pReg = r(QStringLiteral("PesoReg"));
        kReg = r(QStringLiteral("KgReg"));
        qRest = r(QStringLiteral("QtdRest"));
        uRest = r(QStringLiteral("UnRest"));
        pRest = r(QStringLiteral("PesoRest"));
        kRest = r(QStringLiteral("KgRest"));
        g->addWidget(qReg, 1, 0);
        g->addWidget(uReg, 1, 1);
        g->addWidget(pReg, 1, 2);
        g->addWidget(kReg, 1, 3);
        g->addWidget(qRest, 2, 0);
        g->addWidget(uRest, 2, 1);
        g->addWidget(pRest, 2, 2);
        g->addWidget(kRest, 2, 3);
        totais->addWidget(f);
        return f;
    };
    // The O.P. and day panels' unit labels get no members; they get the fixed texts "PC" and "KG"
    // below. The product panel keeps its unit labels as members and leaves them blank here.
    QLabel *u1, *u2, *k1, *k2, *u3, *u4, *k3, *k4;
    pnlTotalProduto = bloco("pnlTotalProduto", QStringLiteral("Produto"), lblProdQtdReg, lblProdUnReg, lblProdPesoReg,
                            lblProdKgReg, lblProdQtdRest, lblProdUnRest, lblProdPesoRest, lblProdKgRest);
    pnlTotalOP = bloco("pnlTotalOP", QStringLiteral("O.P."), lblOpQtdReg, u1, lblOpPesoReg, k1, lblOpQtdRest, u2,
                       lblOpPesoRest, k2);
    pnlTotalDIA = bloco("pnlTotalDIA", QStringLiteral("Dia"), lblDiaQtdReg, u3, lblDiaPesoReg, k3, lblDiaQtdRest, u4,
                        lblDiaPesoRest, k4);
    for (QLabel* l : {u1, u2, u3, u4})
        l->setText(QStringLiteral("PC"));
    for (QLabel* l : {k1, k2, k3, k4})
        l->setText(QStringLiteral("KG"));
    corpo->addLayout(totais);
}

void TF_PesagemDesossaDetalhe::ligaEventos()
{
    // Maps a button's clicked signal to a no-argument member handler through a pointer-to-member.
    // The bool argument of clicked is dropped.
    auto clique = [this](QToolButton* b, void (TF_PesagemDesossaDetalhe::*h)()) {
        guardedConnect(b, &QToolButton::clicked, this, [this, h](bool) { (this->*h)(); });
    };
    clique(SpeedButton10, &TF_PesagemDesossaDetalhe::SpeedButton10Click);
    clique(B_Confirma, &TF_PesagemDesossaDetalhe::B_ConfirmaClick);
    clique(SpeedButton2, &TF_PesagemDesossaDetalhe::SpeedButton2Click);
    clique(SpeedButton11, &TF_PesagemDesossaDetalhe::SpeedButton11Click);
    clique(SpeedButton1, &TF_PesagemDesossaDetalhe::SpeedButton1Click);
    clique(SpeedButton12, &TF_PesagemDesossaDetalhe::SpeedButton12Click);
    clique(btnRetornarMateriaPrima, &TF_PesagemDesossaDetalhe::btnRetornarMateriaPrimaClick);
    clique(btnOp, &TF_PesagemDesossaDetalhe::btnOpClick);
    guardedConnect(SpeedButton7, &QToolButton::clicked, this, [this](bool) { Edit2->setFocus(); });
    guardedConnect(SpeedButton4, &QToolButton::clicked, this, [this](bool) { SpeedButton4Click(true); });
    // idPressed comes before idClicked, so the old mode is saved before the check moves. For
    // example, with mode 0 checked, clicking mode 2 stores 0 here, then cxRadioGroup1Click runs
    // with 2 checked.
    guardedConnect(grupoFormaEntrada, &QButtonGroup::idPressed, this, [this](int) {
        indexFormaEntradaAntigo = formaEntrada(); // cxRadioGroup1Editing
    });
    guardedConnect(grupoFormaEntrada, &QButtonGroup::idClicked, this, [this](int) { cxRadioGroup1Click(); });
    guardedConnect(cmbBalanca, &QComboBox::activated, this, [this](int) { cmbBalancaClick(); });
    guardedConnect(cmbOrdemProducao, &QComboBox::activated, this, [this](int) { cmbOrdemProducaoClick(); });
    // on is the box's new state after the click.
    guardedConnect(b_Liga, &QCheckBox::clicked, this, [this](bool on) { on ? b_LigaOn() : b_LigaOff(); });
    guardedConnect(ChkPesagemManual, &QCheckBox::clicked, this, [this](bool) { ChkPesagemManualClick(); });
    guardedConnect(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
    // The product's tares and limits; the label side's product checks come on top of this.
    guardedConnect(Edit3, &QLineEdit::editingFinished, this, [this] {
        // isModified is set by typing, not by setText. So filling the field from code does not run
        // Edit3Exit. Clearing the flag first keeps Enter followed by focus loss from running it
        // twice.
        if (!Edit3->isModified())
            return;
        Edit3->setModified(false);
        Edit3Exit();
    });
    guardedConnect(nEdtQtdManual, &QSpinBox::editingFinished, this, [this] { nEdtQtdManualExit(); });
    guardedConnect(NumEdit1, &QDoubleSpinBox::editingFinished, this, [this] { NumEdit1Exit(); });
    guardedConnect(edtTaraGancheira, &QDoubleSpinBox::editingFinished, this, [this] { edtTaraGancheiraExit(); });
    guardedConnect(chkBalancim, &QCheckBox::clicked, this, [this](bool) { chkBalancimClick(); });
    guardedConnect(cbGancheira, &QCheckBox::clicked, this, [this](bool) { cbGancheiraClick(); });
    guardedConnect(SpinGancheira, &QSpinBox::valueChanged, this, [this](int) { SpinGancheiraChange(); });
    // Choosing a recipient and committing the rod count both recompute the recipient tare.
    guardedConnect(cmbRecipienteIndustrial, &QComboBox::activated, this, [this](int) { setTaraRecipiente(); });
    guardedConnect(edtVaras, &QSpinBox::editingFinished, this, [this] { setTaraRecipiente(); });
    // Timer1 is connected directly, with Timer1Timer wrapped in Guard::run.
    connect(Timer1, &QTimer::timeout, this, [this] { Guard::run([this] { Timer1Timer(); }); });
    guardedConnect(ComDataPacketBalanca, &PacketSplitter::packet, this,
                   [this](const QString& p) { ComDataPacketBalancaPacket(p); });
    // The view's selection model is replaced by setModel. This connection must come after
    // montaGradeETotais, or it would watch the discarded one.
    guardedConnect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex&, const QModelIndex&) { Q_PrincipalAfterScroll(); });
    ligaEventosLeitura();
}

void TF_PesagemDesossaDetalhe::retranslateUi()
{
    // The base sets its own title first; the line below replaces it.
    TCF_PesagemDesossaDetalhe::retranslateUi();
    setWindowTitle(tr("Detalhes Entrada Produção"));
    // SpeedButton10 is the first widget built. While it is null, construction has not reached the
    // layout and none of the widgets below exist.
    if (!SpeedButton10)
        return;
    B_Confirma->setText(tr("F5-&Confirma"));
    SpeedButton7->setText(tr("F7-Pe&so"));
    SpeedButton4->setText(tr("F8-&Gancheira"));
    SpeedButton2->setText(tr("F9-&Tara"));
    SpeedButton11->setText(tr("F10-&Ultima"));
    btnRetornarMateriaPrima->setText(tr("&Retornar Matéria-Prima"));
    B_ConfLeitor->setText(tr("Leitor"));
    cxRadioGroup1->setTitle(tr("Forma Entrada"));
    // value(i) gives an empty string past the list's end, so extra buttons would get empty
    // captions.
    const QStringList modos = {tr("Balança"), tr("Manual"), tr("Leitor"), tr("Leitor e Balança")};
    for (int i = 0; i < itensFormaEntrada.size(); ++i)
        itensFormaEntrada[i]->setText(modos.value(i));
    lblBalanca->setText(tr("Balança"));
    lblTerminal->setText(tr("Terminal"));
    CheckBox1->setText(tr("&Pesagem Automática"));
    // This caption is set as is, without tr.
    CheckBox2->setText(QStringLiteral("F12 - Manual "));
    ChkPesagemManual->setText(tr("Pesagem Manual"));
    b_Liga->setText(tr("Liga"));
    Label25->setText(tr("Tara Carretilha"));
    lblTaraGancheira->setText(tr("Tara Gancheira"));
    cbGancheira->setText(tr("Gancheira"));
    chkBalancim->setText(tr("Balancim"));
    Label28->setText(tr("Peso Confirmado!"));
    lblAguardandoPesagem->setText(tr("Aguardando Pesagem ..."));
    btnOp->setText(tr("OP"));
    // Only the header captions carry the "texto" property. Translating from the stored source
    // text, not the label's current text, means repeated calls never translate an already
    // translated string.
    for (QLabel* l : Panel9->findChildren<QLabel*>())
        if (l->property("texto").isValid())
            l->setText(tr(l->property("texto").toString().toUtf8().constData()));
}

// The station lives on the stack with the list as its parent, and exec blocks until it closes. So
// the lambdas' raw list pointer is only used while the list is alive.
void AbreEstacao(TF_PesagemDesossa* lista)
{
    TF_PesagemDesossaDetalhe estacao([lista] { return ContextoDaLista(*lista); },
                                     [lista](qint64 id) { return PosicionaOrdemNaLista(*lista, id); }, lista);
    // Both hooks do nothing when the list has no stop control. aoParar passes the production table
    // before activating the stop, so the stop uses the current order's table.
    estacao.aoAtualizarTabelaPcp = [lista](double idTabela) {
        if (TF_ControleParadaProducao* parada = lista->F_ControleParadaProducao())
            parada->setIdTabelaPCP(idTabela);
    };
    estacao.aoParar = [lista](double idTabela) {
        if (TF_ControleParadaProducao* parada = lista->F_ControleParadaProducao()) {
            parada->setIdTabelaPCP(idTabela);
            parada->ativaParadaProducao();
        }
    };
    ModalRunner::exec(&estacao);
}
