// The reversal dialog's actions: OK (a label handed to the station, or a hook rack reversed
// box by box), Cancel, and the reader port's set-up.
#include "db/Query.h"
#include "devices/PacketSplitter.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "forms/MessageService.h"
#include "forms/SomErro.h"
#include "labels/EstornoSql.h"
#include "labels/TF_ConfiguraPortaSerial.h"
#include "labels/TF_PesagemDesossaDetalheEstorno.h"

#include <QKeyEvent>
#include <QToolButton>

void TF_PesagemDesossaDetalheEstorno::guardaPorta()
{
    if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
        GravaConfiguracaoPorta(*ComPort1, QString(), ArquivoConfiguracaoPorta);
}

void TF_PesagemDesossaDetalheEstorno::SpeedButton2Click()
{
    if (!SpeedButton2->isEnabled())
        return;
    guardaPorta();
    if (etiqueta_gancheira == 0) {
        m_etiqueta.ConfimadoEstorno = true; // the station reverses it once the dialog is closed
        TFilter5::SpeedButton2Click();
        return;
    }
    if (!estornaGancheira())
        return;
    m_etiqueta.ConfimadoEstorno = false;
    TFilter5::SpeedButton2Click();
}

// Each box of the rack must have been weighed in this order; the first that was not stops
// the reversal, the boxes before it staying reversed.
bool TF_PesagemDesossaDetalheEstorno::estornaGancheira()
{
    Query caixas;
    caixas.setSql(QString::fromUtf8(EstornoSql::EtiquetasGancheira));
    caixas.setParam(QStringLiteral("id_gancheira"), qint64(etiqueta_gancheira));
    caixas.open();
    for (caixas.first(); !caixas.eof(); caixas.next()) {
        Query q;
        q.setSql(QString::fromUtf8(EstornoSql::Etiqueta));
        q.setParam(QStringLiteral("tipo_etiqueta"), QStringLiteral("C"));
        q.setParam(QStringLiteral("etiqueta"), caixas.field(0).asString());
        q.setParam(QStringLiteral("id_ordem_producao"), m_idOrdemProducao);
        q.open();
        if (q.isEmpty()) {
            m_etiqueta.ConfimadoEstorno = false;
            TocaSomErro(nullptr, CaminhoSomErro());
            Msg::big(tr("Etiqueta de Gancheira não encontrada nessa Pesagem !"), 27);
            return false;
        }
        Estorno::PreencheEtiqueta(m_etiqueta, q);
        m_etiqueta.ConfimadoEstorno = true;
        m_estornar(m_etiqueta);
    }
    return true;
}

void TF_PesagemDesossaDetalheEstorno::SpeedButton1Click()
{
    guardaPorta();
    m_etiqueta.ConfimadoEstorno = false;
    TFilter5::SpeedButton1Click();
}

void TF_PesagemDesossaDetalheEstorno::btnConfigurarClick()
{
    if (!btnConfigurar->isVisible())
        return;
    TF_ConfiguraPortaSerial configura(ComPort1->config(), this);
    if (ModalRunner::exec(&configura) != QDialog::Accepted)
        return;
    ComPort1->config() = configura.configuracao();
    parametroPeriferico.PortaComunicacaoLeitor = ComPort1->portName();
    ComDataPacket1->detach();
    FechaPorta(*ComPort1);
    try {
        if (PortaSerialExiste(ComPort1->portName()) && ComPort1->open()) {
            ComDataPacket1->attach(ComPort1);
            ComPort1->clearBuffers();
        }
    } catch (...) {
        // the lamp shows the port closed
    }
    atualizaLampada();
}

bool TF_PesagemDesossaDetalheEstorno::FormKeyPress(QKeyEvent* e)
{
    if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return TFilter5::FormKeyPress(e);
    switch (e->key()) {
    case Qt::Key_F5: ClicaSeDisponivel(SpeedButton2); return true;
    case Qt::Key_F4: ClicaSeDisponivel(SpeedButton1); return true;
    case Qt::Key_F8: ClicaSeDisponivel(btnConfigurar); return true;
    default: return TFilter5::FormKeyPress(e);
    }
}
