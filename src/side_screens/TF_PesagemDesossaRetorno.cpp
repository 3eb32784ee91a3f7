// Construction, layout and keys of the return weighing.
#include "side_screens/TF_PesagemDesossaRetorno.h"
#include "devices/PacketSplitter.h"
#include "devices/SerialLink.h"
#include "devices/TcpLink.h"
#include "forms/Guard.h"
#include "forms/QueryGrid.h"
#include "labels/VisualizaUltimaEtiqueta.h"
#include "side_screens/RetornoRegras.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Creates a widget of type T owned by pai and gives it an object name from the Latin-1 nome.
// Through Qt's parent ownership, the widget is deleted together with pai.
template <typename T>
T* cria(QWidget* pai, const char* nome)
{
    auto* w = new T(pai);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// Builds one of the three large reading displays: a 26-point bold label, right-aligned and at
// least 180 pixels wide, so that weights of different lengths line up on the decimal side.
QLabel* visor(QWidget* pai, const char* nome)
{
    auto* l = cria<QLabel>(pai, nome);
    QFont f = l->font();
    f.setPointSize(26);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(180);
    return l;
}
}

// The printer port is stored trimmed. The peripheral record and the reel tare are copied before
// any widget exists. The devices are parented to the form, so Qt deletes them with it. montaTela
// must run before ligaEventos, because every connection there targets a widget or splitter that
// montaTela or the lines above create; before that, those pointers are still null. The
// retranslateUi call is qualified, so it names this class's version whatever the override.
TF_PesagemDesossaRetorno::TF_PesagemDesossaRetorno(FonteContexto fonte, PosicionaOrdem posiciona,
                                                   const TParametrizacaoPeriferico& periferico, double taraCarretilha,
                                                   const QString& portaImpressora, QWidget* parent)
    : TF_Single_Form5(parent), m_fonte(std::move(fonte)), m_posiciona(std::move(posiciona)),
      m_portaImpressora(portaImpressora.trimmed())
{
    setObjectName(QStringLiteral("F_PesagemDesossaRetorno"));
    parametroPeriferico = periferico;
    valor_tara = taraCarretilha;
    ComPortBalanca = new SerialLink(this);
    ssClientBalanca = new TcpLink(this);
    ComDataPacketBalanca = new PacketSplitter(this);
    // Only the scale's splitter gets a buffer cap of 512. The reader's splitter keeps the
    // PacketSplitter default.
    ComDataPacketBalanca->setMaxBufferSize(512);
    ComPortLeitor = new SerialLink(this);
    ComDataPacketLeitor = new PacketSplitter(this);
    montaTela();
    ligaEventos();
    resize(900, 640);
    TF_PesagemDesossaRetorno::retranslateUi();
}

// The ports are closed first, so no more packets reach a form that is being destroyed. The grid is
// deleted by hand because the base QWidget destructor, which would delete it as a child, runs only
// after member datasets such as Q_PesagemRetorno have already been destroyed. Without this, the
// grid would outlive the query it displays.
TF_PesagemDesossaRetorno::~TF_PesagemDesossaRetorno()
{
    fecharPortas();
    delete grdRetorno; // before the datasets it shows
}

void TF_PesagemDesossaRetorno::montaTela()
{
    // The button captions are left empty here. retranslateUi fills them, together with their F-key
    // hints.
    B_Pesagem = addToolButton(QStringLiteral("B_Pesagem"), QStyle::SP_MediaPlay);
    B_Confirma = addToolButton(QStringLiteral("B_Confirma"), QStyle::SP_DialogApplyButton);
    B_Estorno = addToolButton(QStringLiteral("B_Estorno"), QStyle::SP_ArrowBack);
    B_SegundaVia = addToolButton(QStringLiteral("B_SegundaVia"), QStyle::SP_FileDialogDetailedView);
    B_Visualizar = addToolButton(QStringLiteral("B_Visualizar"), QStyle::SP_FileDialogContentsView);

    // Row 0 holds the captions and row 1 the gross, tare and net displays, with the light in
    // column 3. Rows 2 and 3 carry the status texts across the three display columns.
    QWidget* b = body();
    auto* grade = new QGridLayout;
    lblPesoBruto = cria<QLabel>(b, "lblPesoBruto");
    lblTara = cria<QLabel>(b, "lblTara");
    lblLiquido = cria<QLabel>(b, "lblLiquido");
    txtPesoBruto = visor(b, "txtPesoBruto");
    txtTara = visor(b, "txtTara");
    txtLiquido = visor(b, "txtLiquido");
    lblPesagemDesativada = cria<QLabel>(b, "lblPesagemDesativada");
    lblPesagemDesativada->setAlignment(Qt::AlignCenter);
    lblLuz = cria<QLabel>(b, "lblLuz");
    // The light is a fixed 24×24 square with autoFillBackground, so a colour set in its palette
    // paints the whole square.
    lblLuz->setFixedSize(24, 24);
    lblLuz->setAutoFillBackground(true);
    lblAguardandoPesagem = cria<QLabel>(b, "lblAguardandoPesagem");
    // Starts hidden. In Prix mode, confirmar hides it again once the reading it waits for arrives.
    lblAguardandoPesagem->setVisible(false);
    grade->addWidget(lblPesoBruto, 0, 0);
    grade->addWidget(lblTara, 0, 1);
    grade->addWidget(lblLiquido, 0, 2);
    grade->addWidget(txtPesoBruto, 1, 0);
    grade->addWidget(txtTara, 1, 1);
    grade->addWidget(txtLiquido, 1, 2);
    grade->addWidget(lblLuz, 1, 3);
    grade->addWidget(lblPesagemDesativada, 2, 0, 1, 3);
    grade->addWidget(lblAguardandoPesagem, 3, 0, 1, 3);

    auto* campos = new QGridLayout;
    chkPesagemAutomatica = cria<QCheckBox>(b, "chkPesagemAutomatica");
    chkEntradaManual = cria<QCheckBox>(b, "chkEntradaManual");
    lblProduto = cria<QLabel>(b, "lblProduto");
    edtProduto = cria<QLineEdit>(b, "edtProduto");
    btnProduto = cria<QToolButton>(b, "btnProduto");
    txtProduto = cria<QLabel>(b, "txtProduto");
    lblEtiqueta = cria<QLabel>(b, "lblEtiqueta");
    edtEtiqueta = cria<QLineEdit>(b, "edtEtiqueta");
    btnEtiqueta = cria<QToolButton>(b, "btnEtiqueta");
    lblPecas = cria<QLabel>(b, "lblPecas");
    edtPecas = cria<QSpinBox>(b, "edtPecas");
    // The piece count ranges from 0 to 99999 and starts at 1 for each return.
    edtPecas->setRange(0, 99999);
    edtPecas->setValue(1);
    lblTaraEdit = cria<QLabel>(b, "lblTaraEdit");
    // The tare takes three decimals and may be negative, and it has no arrows. With keyboard
    // tracking off, valueChanged fires only when editing ends, not on every keystroke.
    edtTara = cria<QDoubleSpinBox>(b, "edtTara");
    edtTara->setDecimals(3);
    edtTara->setRange(-99999, 99999);
    edtTara->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtTara->setKeyboardTracking(false);
    campos->addWidget(lblProduto, 0, 0);
    campos->addWidget(edtProduto, 0, 1);
    campos->addWidget(btnProduto, 0, 2);
    campos->addWidget(txtProduto, 0, 3);
    campos->addWidget(lblEtiqueta, 1, 0);
    campos->addWidget(edtEtiqueta, 1, 1);
    campos->addWidget(btnEtiqueta, 1, 2);
    campos->addWidget(chkEntradaManual, 1, 3);
    campos->addWidget(lblPecas, 2, 0);
    campos->addWidget(edtPecas, 2, 1);
    campos->addWidget(lblTaraEdit, 3, 0);
    campos->addWidget(edtTara, 3, 1);
    campos->addWidget(chkPesagemAutomatica, 3, 3);

    // The grid shows Q_PesagemRetorno read-only and selects whole rows. Its current row is
    // mirrored into the dataset in ligaEventos.
    grdRetorno = cria<QueryGrid>(b, "grdRetorno");
    grdRetorno->setQuery(&Q_PesagemRetorno);
    grdRetorno->setReadOnly(true);
    grdRetorno->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRetorno->setSelectionBehavior(QAbstractItemView::SelectRows);
    lblMensagem = cria<QLabel>(b, "lblMensagem");

    // The grid gets stretch factor 1, so it takes all spare height while the displays, fields and
    // message keep their natural size.
    auto* l = new QVBoxLayout(b);
    l->addLayout(grade);
    l->addLayout(campos);
    l->addWidget(grdRetorno, 1);
    l->addWidget(lblMensagem);
}

void TF_PesagemDesossaRetorno::ligaEventos()
{
    guardedConnect(B_Pesagem, &QToolButton::clicked, this, [this](bool) { B_PesagemClick(); });
    guardedConnect(B_Confirma, &QToolButton::clicked, this, [this](bool) { B_ConfirmaClick(); });
    guardedConnect(B_Estorno, &QToolButton::clicked, this, [this](bool) { B_EstornoClick(); });
    guardedConnect(B_SegundaVia, &QToolButton::clicked, this, [this](bool) { B_SegundaViaClick(); });
    guardedConnect(B_Visualizar, &QToolButton::clicked, this, [this](bool) { VisualizaUltimaEtiqueta(this); });
    guardedConnect(btnProduto, &QToolButton::clicked, this, [this](bool) { btnProdutoClick(); });
    guardedConnect(btnEtiqueta, &QToolButton::clicked, this, [this](bool) { btnEtiquetaClick(); });
    // editingFinished fires both on Return and on losing focus. isModified is true only after the
    // user has typed since the last setText, so leaving the field unchanged, or after code has
    // filled it, does not repeat the lookup.
    guardedConnect(edtProduto, &QLineEdit::editingFinished, this, [this] {
        if (edtProduto->isModified())
            edtProdutoExit();
    });
    guardedConnect(edtEtiqueta, &QLineEdit::editingFinished, this, [this] {
        if (edtEtiqueta->isModified())
            edtEtiquetaExit();
    });
    // A serial scale's data arrives already cut into packets by the splitter. A TCP scale delivers
    // raw bytes to ssClientBalancaRead. The reader has its own splitter.
    guardedConnect(ComDataPacketBalanca, &PacketSplitter::packet, this,
                   [this](const QString& p) { ComDataPacketBalancaPacket(p); });
    guardedConnect(ssClientBalanca, &LinkInterface::bytesReceived, this,
                   [this](const QByteArray& d) { ssClientBalancaRead(d); });
    guardedConnect(ComDataPacketLeitor, &PacketSplitter::packet, this,
                   [this](const QString& p) { ComDataPacketLeitorPacket(p); });
    // Moves the dataset cursor to the row the user picks, so that actions reading Q_PesagemRetorno
    // fields (second copy, reversal check) work on that row. Nothing moves while the query is
    // closed.
    connect(grdRetorno->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && Q_PesagemRetorno.isActive())
                    Q_PesagemRetorno.moveTo(atual.row());
            });
}

void TF_PesagemDesossaRetorno::retranslateUi()
{
    TF_Single_Form5::retranslateUi();
    setWindowTitle(tr("Pesagem Retorno de Matéria-Prima"));
    // The caption follows m_aberta at the time of the call, so it shows the action F1 would take
    // next.
    B_Pesagem->setText(m_aberta ? tr("F1-E&ncerrar Pesagem") : tr("F1-&Abrir Pesagem"));
    B_Confirma->setText(tr("F5-&Confirmar"));
    B_Estorno->setText(tr("Ctrl+F2-&Estornar"));
    B_SegundaVia->setText(tr("F10-&2ª Via"));
    B_Visualizar->setText(tr("Visualizar etiqueta"));
    lblPesagemDesativada->setText(tr("Pesagem Desativada"));
    lblAguardandoPesagem->setText(tr("Aguardando Pesagem..."));
    chkPesagemAutomatica->setText(tr("Pesagem Automática"));
    chkEntradaManual->setText(tr("F6 - Manual"));
    lblProduto->setText(tr("Produto"));
    btnProduto->setText(QStringLiteral("..."));
    lblEtiqueta->setText(tr("Etiqueta"));
    btnEtiqueta->setText(QStringLiteral("..."));
    lblPecas->setText(tr("Peças"));
    lblTaraEdit->setText(tr("F8 - Tara"));
    // Column titles are set by field name on the grid's model. Fields with no title here keep the
    // model's default header.
    QueryModel* m = grdRetorno->queryModel();
    m->setTitle(QStringLiteral("NUMERO_CAIXA"), tr("Número Caixa"));
    m->setTitle(QStringLiteral("DESCRICAO"), tr("Produto"));
    m->setTitle(QStringLiteral("DATA_PRODUCAO"), tr("Produção"));
    m->setTitle(QStringLiteral("DATA_VALIDADE"), tr("Validade"));
    m->setTitle(QStringLiteral("PESO_RETORNO"), tr("Peso Retornado"));
    m->setTitle(QStringLiteral("QTDE_PECAS_RETORNO"), tr("Peças"));
}

// Returns true when the key was handled, otherwise it defers to the base form. F5 and F10 check
// the same enabled and visible state as their buttons, so a key cannot do what the button could
// not. F2 alone moves focus to the manual-entry box, while Ctrl+F2 reverses a return. F3 opens a
// search only when the product or label field has focus.
bool TF_PesagemDesossaRetorno::FormKeyPress(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    QWidget* foco = QApplication::focusWidget();
    bool tratada = true;
    switch (e->key()) {
    case Qt::Key_F1: Guard::run([this] { B_PesagemClick(); }); break;
    case Qt::Key_F2:
        if (ctrl)
            Guard::run([this] { B_EstornoClick(); });
        else
            chkEntradaManual->setFocus();
        break;
    case Qt::Key_F3:
        if (foco == edtProduto)
            Guard::run([this] { btnProdutoClick(); });
        else if (foco == edtEtiqueta)
            Guard::run([this] { btnEtiquetaClick(); });
        else
            tratada = false;
        break;
    case Qt::Key_F5:
        if (B_Confirma->isEnabled())
            Guard::run([this] { B_ConfirmaClick(); });
        break;
    case Qt::Key_F6: chkEntradaManual->setChecked(!chkEntradaManual->isChecked()); break;
    case Qt::Key_F8: edtTara->setFocus(); break;
    case Qt::Key_F10:
        if (B_SegundaVia->isVisible())
            Guard::run([this] { B_SegundaViaClick(); });
        break;
    // Unlisted keys, and F3 outside the two fields, fall through to TF_Single_Form5.
    default: tratada = false;
    }
    return tratada || TF_Single_Form5::FormKeyPress(e);
}

void TF_PesagemDesossaRetorno::FormFirstShow()
{
    // A terminal name that is already set is kept. Only an empty one is taken from the
    // production-entry context.
    if (nomeTerminal.isEmpty())
        nomeTerminal = contexto().nomeTerminal;
    edtTara->setValue(valor_tara);
    // Returns are loaded and ports opened before fechaPesagem, so the screen starts with its
    // devices ready but the weighing closed. Manual entry starts checked only when the reader type
    // is "L".
    abreRetornos();
    abrirPortas();
    chkEntradaManual->setChecked(parametroPeriferico.TipoLeitor == QLatin1String("L"));
    fechaPesagem();
    chkPesagemAutomatica->setEnabled(!m_prix);
}

// However the screen goes, its ports go with it.
void TF_PesagemDesossaRetorno::hideEvent(QHideEvent* e)
{
    TF_Single_Form5::hideEvent(e);
    // Only a hide made by the application, not a spontaneous one such as a minimise from the
    // window system, stops the weighing and releases the ports.
    if (!e->spontaneous())
        Guard::run([this] {
            Pesando = false;
            fecharPortas();
        });
}
