// The reversal of a return weighing.
#include "side_screens/TF_PesagemDesossaRetornoEstorno.h"
#include "db/Database.h"
#include "db/Formatting.h"
#include "devices/PacketSplitter.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "side_screens/RetornoConfirmacao.h"
#include "side_screens/RetornoSql.h"
#include "side_screens/TF_PesagemDesossaRetorno.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {
// Shows an information box with an empty title and a single Ok button.
void avisa(const QString& texto)
{
    MessageService::instance().show(MessageService::Kind::Information, {}, texto, MessageService::Buttons::Ok);
}
}

// The dialog is parented to the weighing screen it reverses for, and reads that screen's
// peripheral record and context.
TF_PesagemDesossaRetornoEstorno::TF_PesagemDesossaRetornoEstorno(TF_PesagemDesossaRetorno* retorno)
    : FormBase5(retorno), m_retorno(retorno)
{
    setObjectName(QStringLiteral("F_PesagemDesossaRetornoEstorno"));
    B_OK = addToolButton(QStringLiteral("B_OK"), QStyle::SP_DialogOkButton);
    B_Cancelar = addToolButton(QStringLiteral("B_Cancelar"), QStyle::SP_DialogCancelButton);
    B_Configurar = addToolButton(QStringLiteral("B_Configurar"), QStyle::SP_FileDialogDetailedView);
    QWidget* b = body();
    rbLeitor = new QRadioButton(b);
    rbManual = new QRadioButton(b);
    rbUltimaPesagem = new QRadioButton(b);
    rbEtiqueta = new QRadioButton(b);
    // All four radio buttons share one parent and would otherwise be mutually exclusive as one
    // set. The two groups make entry mode (reader or manual) and source (last weighing or label)
    // independent choices.
    auto* entrada = new QButtonGroup(this);
    entrada->addButton(rbLeitor);
    entrada->addButton(rbManual);
    auto* origem = new QButtonGroup(this);
    origem->addButton(rbUltimaPesagem);
    origem->addButton(rbEtiqueta);
    edtEtiqueta = new QLineEdit(b);
    edtEtiqueta->setObjectName(QStringLiteral("edtEtiqueta"));
    txtProduto = new QLabel(b);
    txtCaixa = new QLabel(b);
    txtPeso = new QLabel(b);
    txtPecas = new QLabel(b);
    auto* g = new QGridLayout(b);
    g->addWidget(rbLeitor, 0, 0);
    g->addWidget(rbManual, 0, 1);
    g->addWidget(rbUltimaPesagem, 1, 0);
    g->addWidget(rbEtiqueta, 1, 1);
    g->addWidget(edtEtiqueta, 2, 0, 1, 2);
    g->addWidget(txtCaixa, 3, 0, 1, 2);
    g->addWidget(txtProduto, 4, 0, 1, 2);
    g->addWidget(txtPeso, 5, 0);
    g->addWidget(txtPecas, 5, 1);
    ComPortLeitor = new SerialLink(this);
    ComDataPacketLeitor = new PacketSplitter(this);

    // Any reader type other than "L" offers the reader and makes the field read-only, because its
    // text comes from scans. With "L", the reader option is disabled and manual is checked. The
    // read-only state is set here by hand because the toggled handler below is connected only
    // afterwards.
    const bool leitor = m_retorno->parametroPeriferico.TipoLeitor != QLatin1String("L");
    rbLeitor->setEnabled(leitor);
    (leitor ? rbLeitor : rbManual)->setChecked(true);
    edtEtiqueta->setReadOnly(leitor);
    // OK stays disabled until localiza finds a return to reverse.
    B_OK->setEnabled(false);

    guardedConnect(B_OK, &QToolButton::clicked, this, [this](bool) { B_OKClick(); });
    guardedConnect(B_Cancelar, &QToolButton::clicked, this, [this](bool) { reject(); });
    // Switching to manual makes the field editable and selects the label source, since a typed
    // number can only mean a given box.
    connect(rbManual, &QRadioButton::toggled, this, [this](bool on) {
        edtEtiqueta->setReadOnly(!on);
        if (on)
            rbEtiqueta->setChecked(true);
    });
    guardedConnect(rbUltimaPesagem, &QRadioButton::clicked, this, [this](bool) { ultimaPesagem(); });
    guardedConnect(rbEtiqueta, &QRadioButton::clicked, this, [this](bool) { etiquetaDigitada(); });
    guardedConnect(edtEtiqueta, &QLineEdit::returnPressed, this, [this] { edtEtiquetaExit(); });
    // A scanned packet is trimmed into the field and looked up exactly as if it had been typed.
    guardedConnect(ComDataPacketLeitor, &PacketSplitter::packet, this, [this](const QString& p) {
        edtEtiqueta->setText(p.trimmed());
        edtEtiquetaExit();
    });
    resize(480, 260);
    TF_PesagemDesossaRetornoEstorno::retranslateUi();
}

// The reader port is closed inside Guard::run as the dialog is destroyed.
TF_PesagemDesossaRetornoEstorno::~TF_PesagemDesossaRetornoEstorno() { Guard::run([this] { FechaPorta(*ComPortLeitor); }); }

void TF_PesagemDesossaRetornoEstorno::retranslateUi()
{
    FormBase5::retranslateUi();
    setWindowTitle(tr("Estorno Pesagem"));
    B_OK->setText(tr("<F5> &OK"));
    B_Cancelar->setText(tr("<F4> Cancelar"));
    B_Configurar->setText(tr("Con&figurar"));
    rbLeitor->setText(tr("Leitor"));
    rbManual->setText(tr("Manual"));
    rbUltimaPesagem->setText(tr("<F2> Última Pesagem"));
    rbEtiqueta->setText(tr("<F3> Etiqueta"));
}

void TF_PesagemDesossaRetornoEstorno::FormFirstShow()
{
    // Only a serial reader ("S") is opened here, and only in reader mode.
    if (rbLeitor->isChecked() && m_retorno->parametroPeriferico.TipoLeitor == QLatin1String("S"))
        AbrePortaLeitor(*ComPortLeitor, *ComDataPacketLeitor, m_retorno->parametroPeriferico);
    edtEtiqueta->setFocus();
}

void TF_PesagemDesossaRetornoEstorno::hideEvent(QHideEvent* e)
{
    FormBase5::hideEvent(e);
    // As on the main screen, only an application-made hide closes the reader.
    if (!e->spontaneous())
        Guard::run([this] { FechaPorta(*ComPortLeitor); });
}

// F2 and F3 act only in manual mode but are consumed in every mode. F8 is consumed because
// Configurar has no action. Return or Enter in the label field runs the lookup. Everything else
// goes to FormBase5.
bool TF_PesagemDesossaRetornoEstorno::FormKeyPress(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        if (rbManual->isChecked()) {
            rbUltimaPesagem->setChecked(true);
            Guard::run([this] { ultimaPesagem(); });
        }
        return true;
    case Qt::Key_F3:
        if (rbManual->isChecked()) {
            rbEtiqueta->setChecked(true);
            etiquetaDigitada();
        }
        return true;
    case Qt::Key_F5:
        if (B_OK->isEnabled())
            Guard::run([this] { B_OKClick(); });
        return true;
    case Qt::Key_F4: reject(); return true;
    case Qt::Key_F8: return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QApplication::focusWidget() == edtEtiqueta) {
            Guard::run([this] { edtEtiquetaExit(); });
            return true;
        }
        break;
    default: break;
    }
    return FormBase5::FormKeyPress(e);
}

// Closing Q_Retorno is what makes B_OKClick refuse until a new lookup succeeds.
void TF_PesagemDesossaRetornoEstorno::limpa()
{
    Q_Retorno.close();
    txtCaixa->clear();
    txtProduto->clear();
    txtPeso->clear();
    txtPecas->clear();
    B_OK->setEnabled(false);
}

void TF_PesagemDesossaRetornoEstorno::ultimaPesagem()
{
    // The null variant asks the reversal query for the order's newest return. When a row is found,
    // localiza writes its box number back into the field.
    edtEtiqueta->clear();
    localiza(QVariant());
}

void TF_PesagemDesossaRetornoEstorno::etiquetaDigitada()
{
    limpa();
    edtEtiqueta->setReadOnly(false);
    edtEtiqueta->setFocus();
}

void TF_PesagemDesossaRetornoEstorno::edtEtiquetaExit()
{
    // Blank input is ignored. The completed number replaces the typed text, so the operator sees
    // the number that was actually searched.
    const QString texto = edtEtiqueta->text().trimmed();
    if (texto.isEmpty())
        return;
    const QString numero = CompletaEtiquetaRetorno(texto, rbManual->isChecked());
    edtEtiqueta->setText(numero);
    localiza(numero);
}

// Every lookup first clears the previous result. It searches only within the order currently
// selected on the main screen. If nothing is found, a message appears and the fields stay empty
// with OK disabled.
bool TF_PesagemDesossaRetornoEstorno::localiza(const QVariant& numeroCaixa)
{
    limpa();
    Q_Retorno.setSql(QString::fromUtf8(RetornoSql::RetornoEstorno));
    Q_Retorno.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), m_retorno->contexto().idOrdemProducao);
    Q_Retorno.setParam(QStringLiteral("NUMERO_CAIXA"), numeroCaixa);
    Q_Retorno.open();
    if (Q_Retorno.isEmpty()) {
        avisa(tr("Número de Etiqueta inexistente ou não foi lida na Conferência de Abate !"));
        return false;
    }
    edtEtiqueta->setText(Q_Retorno.field(QStringLiteral("numero_caixa")).asString());
    txtCaixa->setText(Q_Retorno.field(QStringLiteral("numero_caixa")).asString());
    txtProduto->setText(Q_Retorno.field(QStringLiteral("codigo_produto")).asString() + QStringLiteral(" - ")
                        + Q_Retorno.field(QStringLiteral("descricao")).asString());
    // Weight is shown with three decimals and pieces with none, in the same pattern and
    // separators.
    txtPeso->setText(FormatFloat(QStringLiteral("##,###,##0.000"), Q_Retorno.field(QStringLiteral("peso_retorno")).asFloat(),
                                 u'.', u','));
    txtPecas->setText(FormatFloat(QStringLiteral("##,###,##0"),
                                  Q_Retorno.field(QStringLiteral("qtde_pecas_retorno")).asFloat(), u'.', u','));
    B_OK->setEnabled(true);
    return true;
}

void TF_PesagemDesossaRetornoEstorno::B_OKClick()
{
    // During the reversal, Estorno blocks confirmar from recording or resetting, and Pesando is
    // cleared.
    m_retorno->Estorno = true;
    m_retorno->Pesando = false;
    // Fim's destructor runs on every way out of this method, including refusals. It clears
    // Estorno, sets Pesando to true whatever it was before, and accepts the dialog.
    struct Fim {
        TF_PesagemDesossaRetornoEstorno* t;
        ~Fim()
        {
            t->m_retorno->Estorno = false;
            t->m_retorno->Pesando = true;
            t->setModalResult(QDialog::Accepted);
        }
    } fim{this};
    const bool lida = Q_Retorno.isActive() && !Q_Retorno.isEmpty();
    if (!lida) {
        avisa(tr("Operação não permitida! Etiqueta não informada!"));
        return;
    }
    ResultadoEstorno r = ResultadoEstorno::Ok;
    // A shipped box is checked before a cancelled one. EstornaRetorno runs only when neither flag
    // is 1, and it can itself report any outcome, including Inexistente.
    if (Q_Retorno.field(QStringLiteral("expedido")).asInteger() == 1)
        r = ResultadoEstorno::Expedido;
    else if (Q_Retorno.field(QStringLiteral("cancelado")).asInteger() == 1)
        r = ResultadoEstorno::Cancelado;
    else
        r = EstornaRetorno(Database::main(), Q_Retorno.field(QStringLiteral("id_entrada_desossa_retorno")).asInteger(),
                           m_retorno->contexto().codigoEmpresa);
    switch (r) {
    case ResultadoEstorno::Ok:
        avisa(tr("Estorno realizado com sucesso!"));
        // After a successful reversal, the main screen's return list is reloaded at once.
        m_retorno->abreRetornos();
        break;
    case ResultadoEstorno::Expedido: avisa(tr("Operação não permitida! Esta Etiqueta já foi baixada no estoque!")); break;
    case ResultadoEstorno::Cancelado:
        avisa(tr("Operação não permitida! Esta Etiqueta foi Cancelada ou Utilizada na Entada Desossa!"));
        break;
    case ResultadoEstorno::Inexistente:
        avisa(tr("Número de Etiqueta inexistente ou não foi lida na Conferência de Abate !"));
        break;
    }
}
