// The return weighing's scale and reader: ports from the station's peripheral record, scale
// readings, and opening and closing the weighing (F1).
#include "db/ModuleSettings.h"
#include "devices/ConfiguraBalanca.h"
#include "devices/PacketSplitter.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "devices/TcpLink.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "side_screens/RetornoRegras.h"
#include "side_screens/TF_PesagemDesossaRetorno.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QThread>
#include <QToolButton>

namespace {
// Sets both WindowText and ButtonText, so the colour shows whether w draws as a label or as a
// button such as B_Pesagem.
void corDoTexto(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// Paints the label green when lit and dark gray when not. It also stores the state in the dynamic
// property "acesa" so it can be read back.
void luz(QLabel* l, bool acesa)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, acesa ? QColor(Qt::green) : QColor(Qt::darkGray));
    l->setPalette(p);
    l->setProperty("acesa", acesa);
}

// A code of zero or less gives an empty string, so no start or stop delimiter is set. A positive
// code becomes a one-character string.
QString caractere(int codigo) { return codigo > 0 ? QString(QChar(codigo)) : QString(); }

// Any communication value other than "I" counts as serial. "I" sends abrirPortas down the TCP
// client branch.
bool serial(const TParametrizacaoPeriferico& p) { return p.balancaComunicacao != QLatin1String("I"); }
}

// Sets up the scale parser and the Prix flag from the peripheral record, then opens the scale's
// port only when TerminalSemPortaSerial is not 1. A serial link gets the packet splitter attached
// before it opens, and a TCP link is opened and then passed to SocketConectado. The reader port
// opens only when TipoLeitor is "S", whatever the scale flag says.
void TF_PesagemDesossaRetorno::abrirPortas()
{
    const TParametrizacaoPeriferico& p = parametroPeriferico;
    ConfiguraBalanca(objBalanca, p);
    m_prix = p.protocoloBalancaPrix == 1;
    ComDataPacketBalanca->setStartString(caractere(p.CaracterInicio));
    ComDataPacketBalanca->setStopString(caractere(p.CaracterFim));
    ComDataPacketBalanca->setIncludeStrings(true);
    if (p.TerminalSemPortaSerial != 1) {
        if (serial(p)) {
            ComDataPacketBalanca->attach(ComPortBalanca);
            AbrePortaBalanca(*ComPortBalanca, p);
        } else {
            AbrePortaBalanca(*ssClientBalanca, p);
            SocketConectado(*ssClientBalanca);
        }
    }
    if (p.TipoLeitor == QLatin1String("S"))
        AbrePortaLeitor(*ComPortLeitor, *ComDataPacketLeitor, p);
}

// Pesando is cleared first, so processaLeitura drops readings that arrive while the ports close.
// The TCP client and the reader are closed even when abrirPortas did not open them. Both packet
// splitters are detached afterwards.
void TF_PesagemDesossaRetorno::fecharPortas()
{
    Pesando = false;
    Guard::run([this] {
        if (parametroPeriferico.TerminalSemPortaSerial != 1)
            FechaPorta(*ComPortBalanca);
        FechaPorta(*ssClientBalanca);
        FechaPorta(*ComPortLeitor);
    });
    ComDataPacketBalanca->detach();
    ComDataPacketLeitor->detach();
}

// F1 toggles the weighing: m_aberta alone decides whether it closes or opens.
void TF_PesagemDesossaRetorno::B_PesagemClick()
{
    if (m_aberta)
        fechaPesagem();
    else
        abrePesagem();
}

// Nova_Pesagem marks the next readings as a new weighing for avaliaLeitura. The order's product
// code is then run through edtProdutoExit, which loads the description and the returns grid.
void TF_PesagemDesossaRetorno::abrePesagem()
{
    m_aberta = true;
    Nova_Pesagem = true;
    aplicaAparenciaPesagem();
    edtProduto->setText(contexto().codigoProduto);
    edtProdutoExit();
}

// With Pesando and Nova_Pesagem cleared, processaLeitura ignores readings unless a Prix reply is
// awaited.
void TF_PesagemDesossaRetorno::fechaPesagem()
{
    m_aberta = false;
    Nova_Pesagem = false;
    Pesando = false;
    aplicaAparenciaPesagem();
}

// Shows "0.000" in the weight boxes when open and leaves them blank when closed, and always turns
// the light off. With a Prix scale B_Confirma starts enabled; otherwise it starts disabled and
// only processaLeitura can enable it.
void TF_PesagemDesossaRetorno::aplicaAparenciaPesagem()
{
    B_Pesagem->setText(m_aberta ? tr("F1-E&ncerrar Pesagem") : tr("F1-&Abrir Pesagem"));
    corDoTexto(B_Pesagem, m_aberta ? QColor(Qt::red) : QColor(0, 128, 0));
    lblPesagemDesativada->setVisible(!m_aberta);
    lblPesoBruto->setText(m_aberta ? tr("Peso Bruto") : QString());
    lblTara->setText(m_aberta ? tr("Tara") : QString());
    lblLiquido->setText(m_aberta ? tr("Líquido") : QString());
    const QString zero = m_aberta ? QStringLiteral("0.000") : QString();
    txtPesoBruto->setText(zero);
    txtTara->setText(zero);
    txtLiquido->setText(zero);
    lblPecas->setVisible(m_aberta);
    edtPecas->setVisible(m_aberta);
    edtProduto->setReadOnly(!m_aberta);
    btnProduto->setEnabled(m_aberta);
    btnEtiqueta->setEnabled(m_aberta);
    luz(lblLuz, false);
    B_Confirma->setEnabled(m_prix);
}

// Serial packets are dropped on a terminal flagged as having no port, even if the splitter still
// delivers them.
void TF_PesagemDesossaRetorno::ComDataPacketBalancaPacket(const QString& pacote)
{
    if (parametroPeriferico.TerminalSemPortaSerial == 1)
        return;
    processaLeitura(pacote);
}

// TCP bytes are decoded as Latin-1, one character per byte, and then take the same path as serial
// packets.
void TF_PesagemDesossaRetorno::ssClientBalancaRead(const QByteArray& dados) { processaLeitura(QString::fromLatin1(dados)); }

// A reader packet is trimmed and handled exactly as a typed label: edtEtiquetaExit validates it.
void TF_PesagemDesossaRetorno::ComDataPacketLeitorPacket(const QString& pacote)
{
    edtEtiqueta->setText(pacote.trimmed());
    edtEtiquetaExit();
}

// The net weight is gross minus the spin box tare. For example, 25.400 gross with 1.200 tare
// stores 24.200 in m_liquido.
void TF_PesagemDesossaRetorno::exibeLeitura(double bruto)
{
    const double tara = edtTara->value();
    m_liquido = bruto - tara;
    txtPesoBruto->setText(RetornoRegras::textoPeso(bruto));
    txtTara->setText(RetornoRegras::textoTara(tara));
    txtLiquido->setText(RetornoRegras::textoPeso(m_liquido));
}

// A reading counts only while Pesando is set or while a Prix reply is awaited. A Prix reply is
// shown and confirmed at once, with no stability check. Any other reading goes to avaliaLeitura,
// which decides the light, the Confirma button and automatic confirmation.
void TF_PesagemDesossaRetorno::processaLeitura(const QString& pacote)
{
    const bool respostaPrix = m_prix && m_aguardandoPrix;
    if (!Pesando && !respostaPrix)
        return;
    if (parametroPeriferico.TempoEspera > 0)
        QThread::msleep(ulong(parametroPeriferico.TempoEspera)); // the scale's own settling wait
    // Sets the process-wide separators to '.' and ',' before parsing. The change stays in
    // ModuleSettings for any later code that reads it.
    ModuleSettings& s = ModuleSettings::instance();
    s.decimalSeparator = u'.';
    s.thousandSeparator = u',';
    // If parsing fails, an error is shown and the displayed weights keep their previous values.
    try {
        objBalanca.processarString(pacote);
    } catch (const std::exception& e) {
        Msg::error(tr("Erro na Rotina de Pesagem Genérica. Erro:") + QString::fromUtf8(e.what()));
        return;
    }
    const double bruto = objBalanca.Peso();
    exibeLeitura(bruto);
    if (respostaPrix) {
        // Cleared before confirmar, so a later packet is not taken as a second Prix reply.
        m_aguardandoPrix = false;
        confirmar(false);
        return;
    }
    const RetornoRegras::PassoLeitura r = RetornoRegras::avaliaLeitura(
        bruto, objBalanca.PesoEstavel(), PesoMinimoNovaPesagem, m_prix, chkPesagemAutomatica->isChecked(), Nova_Pesagem);
    luz(lblLuz, r.luz);
    if (r.alteraConfirma)
        B_Confirma->setEnabled(r.confirma);
    if (r.automatica)
        confirmar(false);
}
