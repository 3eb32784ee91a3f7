// The return weighing's actions: confirmation, its label job, the second copy and the reversal.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "devices/PacketSplitter.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "devices/TcpLink.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "label_generation/TGeraEtiquetaTesteira.h"
#include "labels/TF_Impressao2Via.h"
#include "side_screens/RetornoRegras.h"
#include "side_screens/RetornoSql.h"
#include "side_screens/TF_PesagemDesossaRetorno.h"
#include "side_screens/TF_PesagemDesossaRetornoEstorno.h"
#include "side_screens/TF_VerificaSenha.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {
// A query has a usable row only when it is open, not empty, and its cursor is on a record.
bool temLinha(const Query& q) { return q.isActive() && !q.isEmpty() && q.recNo() >= 0; }
}

// The button and F5 pass true, which in Prix mode sends a read request to the scale instead of
// recording.
void TF_PesagemDesossaRetorno::B_ConfirmaClick() { confirmar(true); }

void TF_PesagemDesossaRetorno::confirmar(bool pedidoOperador)
{
    // In Prix mode, an operator request only sets the waiting flags and writes the configured
    // read-command byte to the TCP link when the scale type is "I", otherwise to the serial port.
    // If that port is closed, the flags are set but nothing is sent. A later call with
    // pedidoOperador false goes past this block and records.
    if (m_prix && pedidoOperador) {
        if (!m_aberta) {
            Msg::big(tr("É Necessário abrir a pesagem! "), 27);
            return;
        }
        Nova_Pesagem = true;
        Pesando = true;
        m_aguardandoPrix = true;
        LinkInterface* porta = parametroPeriferico.balancaComunicacao == QLatin1String("I")
            ? static_cast<LinkInterface*>(ssClientBalanca) : static_cast<LinkInterface*>(ComPortBalanca);
        if (porta->isOpen())
            porta->write(QByteArray(1, char(parametroPeriferico.ComandoLeituraPrix)));
        return;
    }
    if (m_prix)
        lblAguardandoPesagem->setVisible(false);

    erro = false;
    // The label's weight and the weight already returned for its lot are filled in only when a
    // label row is loaded. Otherwise they keep their defaults in EntradaConfirmacao, and the label
    // text is passed empty.
    const bool etiquetaLida = temLinha(Q_DadosEtiqueta);
    RetornoRegras::EntradaConfirmacao e;
    e.tara = edtTara->value();
    e.etiqueta = etiquetaLida ? edtEtiqueta->text() : QString();
    e.codigoProduto = edtProduto->text();
    e.liquido = m_liquido;
    if (etiquetaLida) {
        e.pesoDesossa = Q_DadosEtiqueta.field(QStringLiteral("peso_desossa")).asFloat();
        Query q;
        q.setSql(QString::fromUtf8(RetornoSql::ValidaPesoRestante));
        q.setParam(QStringLiteral("ID_LOTE_ENTRADA"), Q_DadosEtiqueta.field(QStringLiteral("id_lote_entrada")).value());
        q.open();
        e.retornado = q.field(0).asFloat();
    }
    // An empty string means the entry is acceptable. A refusal sets erro, which skips recording
    // but still runs the reset steps below.
    const QString recusa = RetornoRegras::recusaConfirmacao(e);
    if (!recusa.isEmpty()) {
        Msg::big(recusa, 24);
        erro = true;
    }

    // The enabled state is read once, so the recording block and the reset block agree even if
    // something changes it in between.
    const bool habilitado = B_Confirma->isEnabled();
    if (habilitado && !Estorno && !erro) {
        try {
            const ContextoRetorno c = contexto();
            DadosRetorno d;
            d.idOrdemProducao = c.idOrdemProducao;
            d.idLinhaProducao = c.idLinhaProducao;
            d.nomeTerminal = nomeTerminal;
            d.idLoteEntradaLido = Q_DadosEtiqueta.field(QStringLiteral("id_lote_entrada")).asInteger();
            d.pesoDesossa = e.pesoDesossa;
            d.idTabelaPcp = Q_DadosEtiqueta.field(QStringLiteral("id_tabela_pcp_producao")).asInteger();
            d.sequencialProduto = Q_DadosEtiqueta.field(QStringLiteral("sequencial_produto")).asInteger();
            d.dataProducao = Q_DadosEtiqueta.field(QStringLiteral("data_producao")).asDateTime();
            d.dataValidade = Q_DadosEtiqueta.field(QStringLiteral("data_validade")).asDateTime();
            d.dataImpressa = Q_DadosEtiqueta.field(QStringLiteral("data_impressa")).asDateTime();
            d.tipoEmbalagem = Q_DadosEtiqueta.field(QStringLiteral("tipo_embalagem")).value();
            d.codigoSif = Q_DadosEtiqueta.field(QStringLiteral("codigo_sif")).value();
            d.origem = Q_DadosEtiqueta.field(QStringLiteral("origem")).value();
            d.idItemRecepcaoProduto = Q_DadosEtiqueta.field(QStringLiteral("id_item_recepcao_produto")).value();
            d.liquido = m_liquido;
            d.quantidade = edtPecas->value();
            d.tara = e.tara;
            const ResultadoRetorno r = ConfirmaRetorno(Database::main(), d);
            if (!r.gravado) {
                // When nothing was recorded, the message is built from the label's weight and the
                // total returned including this reading. For example, 30 already returned plus a
                // net of 5 is reported as 35.
                Msg::big(RetornoRegras::mensagemPesoRetorno(e.pesoDesossa, r.retornado + m_liquido), 24);
                erro = true;
            } else {
                lblMensagem->setText(RetornoRegras::mensagemGravada(CodBarra, m_liquido));
                // The job has a session of its own: it sees the new box only once committed.
                TEtiqueta& j = preparaEtiqueta(r.numeroCaixa, Q_DadosEtiqueta.field(QStringLiteral("id_layout_exp")).value(),
                                               Q_DadosEtiqueta.field(QStringLiteral("id_idioma")).value(),
                                               Q_DadosEtiqueta.field(QStringLiteral("id_idioma_pcp")).value(),
                                               d.sequencialProduto);
                // A new box's label is never a second copy. Its lot is the one ConfirmaRetorno
                // created.
                j.seta2ViaImpressa = false;
                j.idLoteEntrada = r.idLoteEntrada;
                disparaEtiqueta();
            }
        } catch (...) {
            Msg::big(Guard::describe(std::current_exception()), 12);
            erro = true;
            reiniciaTela();
        }
    }

    // After each attempt, whether recorded or refused, the Confirm button stays enabled only in
    // Prix mode. The net is zeroed, so the next confirmation needs a fresh reading. Focus returns
    // to the cleared label field after a barcode error or with reader type "L".
    if (habilitado && !Estorno) {
        B_Confirma->setEnabled(m_prix);
        Nova_Pesagem = false;
        QApplication::beep();
        m_liquido = 0;
        const bool foco = erro_codigo_barras || parametroPeriferico.TipoLeitor == QLatin1String("L");
        edtEtiqueta->clear();
        if (foco)
            edtEtiqueta->setFocus();
    }
    // Runs even when Confirm was disabled or a reversal is in progress: the fields reset, weighing
    // stops and the list reloads.
    reiniciaTela();
    Pesando = false;
    abreRetornos();
}

// Sets only the fields every job of this screen shares. Other fields of etq keep the values of the
// previous job, so each caller must set its own. imprimeTesteira is true only when the query
// returns a first column equal to 1. An invalid label language falls back to the PCP language, and
// an invalid layout converts to 0.
TEtiqueta& TF_PesagemDesossaRetorno::preparaEtiqueta(const QString& numeroCaixa, const QVariant& layout,
                                                    const QVariant& idioma, const QVariant& idiomaPcp,
                                                    qint64 sequencialProduto)
{
    Query q;
    q.setSql(QString::fromUtf8(RetornoSql::ImprimeEtiqueta));
    q.setParam(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencialProduto);
    q.open();
    etq.BarraStatus = nullptr;
    etq.BarraProgressao = nullptr;
    etq.geraLoteEntrada = false;
    etq.validaTesteira = false;
    etq.atualizaPrateleira = false;
    etq.imprimeTesteira = !q.isEmpty() && q.field(0).asInteger() == 1;
    etq.nomeTerminal = nomeTerminal;
    etq.qtdEtiquetas = 1;
    etq.usaSpoolImpressora = false;
    etq.numeroCaixa = numeroCaixa;
    etq.portaImpressora = m_portaImpressora;
    etq.idLayoutImpressao = layout.toDouble();
    etq.idIdioma = idioma.isValid() ? idioma : idiomaPcp;
    return etq;
}

// The counter counts requested jobs, not printed labels. The QPointer holds only the newest job
// and becomes null when that job object is destroyed.
void TF_PesagemDesossaRetorno::disparaEtiqueta()
{
    ++m_etiquetas;
    v_gera_etiqueta = TGeraEtiquetaTesteira::CriarEtq(etq, false);
}

bool TF_PesagemDesossaRetorno::exigeRetornoAtual()
{
    if (temLinha(Q_PesagemRetorno))
        return true;
    Msg::big(tr("ATENÇÃO! Não existe(m) pesagem(s) para esta operação."), 24);
    return false;
}

// The reader and an open weighing are let go while a dialog of this screen is up, and taken
// back afterwards, also when the dialog fails.
void TF_PesagemDesossaRetorno::suspendeLeitor(const std::function<void()>& acao)
{
    // The state is captured before anything is closed, so Retoma restores exactly what was active.
    // It reopens the reader only if it is serial, and the weighing only if it was open and is not
    // open again already.
    const bool leitorSerial = parametroPeriferico.TipoLeitor == QLatin1String("S");
    const bool aberta = m_aberta;
    if (leitorSerial)
        FechaPorta(*ComPortLeitor);
    if (aberta)
        fechaPesagem();
    struct Retoma {
        TF_PesagemDesossaRetorno* t;
        bool leitor, aberta;
        // The destructor runs when acao returns or throws. The reopening is wrapped in Guard::run
        // so that a failing port does not raise from the destructor.
        ~Retoma()
        {
            Guard::run([this] {
                if (leitor)
                    AbrePortaLeitor(*t->ComPortLeitor, *t->ComDataPacketLeitor, t->parametroPeriferico);
                if (aberta && !t->pesagemAberta())
                    t->abrePesagem();
            });
        }
    } retoma{this, leitorSerial, aberta};
    acao();
}

bool TF_PesagemDesossaRetorno::permiteSegundaVia(const QString& usuario)
{
    Query q;
    q.setSql(QString::fromUtf8(RetornoSql::PermiteSegundaVia));
    q.setParam(QStringLiteral("USERNAME"), usuario.trimmed());
    q.open();
    // The user name is trimmed before the lookup. A missing row or any first-column value other
    // than 1 denies the second copy.
    return !q.isEmpty() && q.field(0).asInteger() == 1;
}

void TF_PesagemDesossaRetorno::B_SegundaViaClick()
{
    if (!exigeRetornoAtual())
        return;
    // Login, permission check and reason dialog run with the reader and weighing suspended.
    // Cancelling any of them ends the flow without a job. The job uses the row currently selected
    // in the grid.
    suspendeLeitor([this] {
        TF_VerificaSenha login(this);
        ModalRunner::exec(&login);
        if (!login.Conectou())
            return;
        if (!permiteSegundaVia(login.Usuario->text())) {
            Msg::big(tr("Usuário sem permissão para emitir segunda via de etiqueta! Verifique as permissões no "
                        "cadastro de funcionário!"),
                     27);
            return;
        }
        TF_Impressao2Via via(this);
        via.idLoteEntrada = Q_PesagemRetorno.field(QStringLiteral("id_lote_entrada_retorno")).value();
        if (ModalRunner::exec(&via) != QDialog::Accepted)
            return;
        TEtiqueta& j = preparaEtiqueta(Q_PesagemRetorno.field(QStringLiteral("numero_caixa")).asString(),
                                       Q_PesagemRetorno.field(QStringLiteral("id_layout_exp")).value(),
                                       Q_PesagemRetorno.field(QStringLiteral("id_idioma")).value(),
                                       Q_PesagemRetorno.field(QStringLiteral("id_idioma_pcp")).value(),
                                       Q_PesagemRetorno.field(QStringLiteral("sequencial_produto")).asInteger());
        j.seta2ViaImpressa = true;
        j.idMotivoSegundaVia = via.edtMotivo->text().trimmed();
        j.idLoteEntrada = via.idLoteEntrada;
        // A second copy is tied to no production line and takes the company from the current
        // context.
        j.idLinhaProducao = 0;
        j.codigoEmpresa = contexto().codigoEmpresa;
        disparaEtiqueta();
    });
    // The screen is reset and reloaded whether or not a copy was issued.
    reiniciaTela();
    abreRetornos();
}

void TF_PesagemDesossaRetorno::B_EstornoClick()
{
    if (!exigeRetornoAtual())
        return;
    // The reversal dialog works on this screen's order and flags. The list is reloaded afterwards
    // whatever the dialog's outcome.
    suspendeLeitor([this] {
        TF_PesagemDesossaRetornoEstorno estorno(this);
        ModalRunner::exec(&estorno);
    });
    abreRetornos();
}
