// The station's reversals: a label chosen in the reversal dialog (Alt+F10), the undo of the
// last weighing (F10), and the activity the stop control counts on each confirmation.
#include "db/Database.h"
#include "db/Query.h"
#include "devices/PacketSplitter.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "labels/EstornoSql.h"
#include "labels/TF_PesagemDesossaDetalheEstorno.h"
#include "side_screens/ParadaRegras.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>

using Estorno::TEtiqueta;

void TF_PesagemDesossaDetalhe::montaEstorno()
{
    btnEstornarEtiquetas = addToolButton(QStringLiteral("btnEstornarEtiquetas"), QStyle::SP_TrashIcon);
    btnEstornarEtiquetas->setText(tr("Alt+F10-Et&iq."));
    btnEstornarEtiquetas->setToolTip(tr("Estornar Etiqueta Lida"));
    guardedConnect(btnEstornarEtiquetas, &QToolButton::clicked, this, [this](bool) { btnEstornarEtiquetasClick(); });
}

void TF_PesagemDesossaDetalhe::notificaAtividade()
{
    if (pnlParar && pnlParar->isVisible())
        QCoreApplication::postEvent(this, new QEvent(EventoAtividadeEstacao()));
}

// The dialog owns a reader port of its own while it is open; the station's comes back after,
// also when the reversal fails.
void TF_PesagemDesossaDetalhe::btnEstornarEtiquetasClick()
{
    if (ComPortLeitor->isOpen())
        FechaPorta(*ComPortLeitor);
    auto reabre = qScopeGuard([this] {
        if (parametroPeriferico.TipoLeitor == QLatin1String("S") && !ComPortLeitor->isOpen())
            Guard::run([this] { AbrePortaLeitor(*ComPortLeitor, *ComDataPacketLeitor, parametroPeriferico); });
    });
    Etiqueta.ConfimadoEstorno = false;
    TF_PesagemDesossaDetalheEstorno dialogo(Etiqueta, contexto().idOrdemProducao,
                                            [this](const TEtiqueta& e) { estornarEtiquetas(e); }, this);
    if (ModalRunner::exec(&dialogo) == QDialog::Accepted)
        estornarEtiquetas(Etiqueta);
}

void TF_PesagemDesossaDetalhe::estornarEtiquetas(TEtiqueta Etiqueta)
{
    auto limpa = qScopeGuard([&Etiqueta] { Estorno::LimparEtiqueta(Etiqueta); });
    const Estorno::ResultadoEstorno r = Estorno::EstornaEtiqueta(Database::main(), Etiqueta, versaoControleEstoque);
    if (!r.executado)
        return;
    if (r.quarteioAutomatico && !Etiqueta.codigoProduto.trimmed().isEmpty()) {
        // the product quartered automatically is the station's product again
        Edit3->setText(Etiqueta.codigoProduto.trimmed());
        produtoDefinido();
    }
    AtualizaGrids();
}

// Undo of the last weighing: through the label reversal, every box of its hook rack when the
// label read was a box of one.
void TF_PesagemDesossaDetalhe::SpeedButton11Click()
{
    if (!SpeedButton11->isEnabled())
        return;
    setLigado(false);
    SpeedButton10->setText(tr("F1-E&ncerrar"));
    SpeedButton10Click();
    if (!Msg::confirm(tr("Deseja estornar a ultima pesagem?")))
        return;
    const ContextoEstacao c = contexto();
    Query ultimo;
    ultimo.setSql(QString::fromUtf8(EstornoSql::UltimoPeso));
    ultimo.setParam(QStringLiteral("id_ordem_producao"), c.idOrdemProducao);
    ultimo.setParam(QStringLiteral("id_local_producao"), c.usandoLocalProducao ? c.localProducao : 0);
    ultimo.open();
    if (!ultimo.isEmpty()) {
        const QString etiqueta = ultimo.field(QStringLiteral("etiqueta_rastreabilidade")).asString();
        const double idQuarteio = ultimo.field(QStringLiteral("id_quarteio")).asFloat();
        const double idPesagem = ultimo.field(QStringLiteral("id_pesagem_desossa")).asFloat();
        Query rack;
        rack.setSql(QString::fromUtf8(EstornoSql::GancheiraDaCaixa));
        rack.setParam(QStringLiteral("numero_caixa"), etiqueta);
        if (!etiqueta.isEmpty())
            rack.open();
        if (rack.isActive() && !rack.isEmpty()) {
            const QString idGancheira = rack.field(0).asString();
            if (Msg::confirm(tr("Esta etiqueta está na gancheira ") + idGancheira
                             + tr(". Serão estornadas todas as etiquetas desta gancheira.") + u'\r'
                             + tr("Deseja continuar?"))) {
                Query caixas;
                caixas.setSql(QString::fromUtf8(EstornoSql::EtiquetasGancheira));
                caixas.setParam(QStringLiteral("id_gancheira"), rack.field(0).asInteger());
                caixas.open();
                for (caixas.first(); !caixas.eof(); caixas.next())
                    estornaUltimaPesagem(caixas.field(0).asString(), etiqueta, idQuarteio, idPesagem, true);
            }
        } else {
            estornaUltimaPesagem(ultimo.field(QStringLiteral("numero_caixa")).asString(), etiqueta, idQuarteio,
                                 idPesagem);
        }
    }
    AtualizaNumeroCarcaca();
    Edit1->setText(QString::number(numero_carcaca, 'f', 0));
    AtualizaGrids();
}

// One box of the last weighing (none for a weighing without a box) handed to the reversal.
// A box of a hook rack takes its own weighing of the order when it has one: with the last
// weighing's id the ledger rows of the rack's other weighings would stay behind.
void TF_PesagemDesossaDetalhe::estornaUltimaPesagem(const QString& numeroCaixa, const QString& etiqueta,
                                                    double idQuarteio, double idPesagemDesossa, bool daGancheira)
{
    TEtiqueta e;
    e.tipoEstorno.Estono = Estorno::TEstono::ULTIMA_PESAGEM;
    e.CodigoBarras = etiqueta;
    if (!numeroCaixa.isEmpty()) {
        Query caixa;
        caixa.setSql(QString::fromUtf8(EstornoSql::LoteEntrada));
        caixa.setParam(QStringLiteral("numero_caixa"), numeroCaixa);
        caixa.setParam(QStringLiteral("codigo_empresa"), contexto().codigoEmpresa);
        caixa.open();
        if (!caixa.isEmpty()) {
            Estorno::PreencheCaixa(e, caixa);
            if (daGancheira) {
                Query propria;
                propria.setSql(QString::fromUtf8(EstornoSql::PesagemDaCaixa));
                propria.setParam(QStringLiteral("id_lote_entrada"), qint64(e.idLoteEntrada));
                propria.setParam(QStringLiteral("id_ordem_producao"), contexto().idOrdemProducao);
                propria.open();
                if (!propria.isEmpty()) {
                    idPesagemDesossa = propria.field(0).asFloat();
                    idQuarteio = propria.field(1).asFloat();
                }
            }
        }
    }
    e.idQuarteio = idQuarteio;
    e.idPesagemDesossa = idPesagemDesossa;
    e.ConfimadoEstorno = true;
    Etiqueta = e;
    estornarEtiquetas(Etiqueta);
}
