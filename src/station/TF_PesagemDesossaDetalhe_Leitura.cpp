// Label reading at the station: how a barcode arrives (reader, keyboard, field, input box, the
// label-reading screen), the dispatcher by kind, single labels, hook racks and pallets.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DbRoutines.h"
#include "db/TextRoutines.h"
#include "db/TransactionScope.h"
#include "devices/PacketSplitter.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "forms/Guard.h"
#include "forms/HabilitaControles.h"
#include "side_screens/TF_PesagemDesossaLeituraEtiqueta.h"
#include "station/EstacaoDados.h"
#include "station/LeituraInterna.h"
#include "station/LeituraRegras.h"
#include "station/LeituraSql.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace EstacaoDados;
using namespace LeituraInterna;

namespace LeituraInterna {
// Returns a default OrdemSelecionada with existe false when the combo holds no valid id or the
// query finds no row. Otherwise the order's fields are filled from the row, with SIF trimmed.
OrdemSelecionada lerOrdemSelecionada(const QVariant& id)
{
    OrdemSelecionada o;
    if (!id.isValid() || id.isNull())
        return o;
    Query q;
    q.setSql(QString::fromUtf8(LeituraSql::OrdemSelecionada));
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), id);
    q.open();
    if (q.isEmpty())
        return o;
    o.existe = true;
    o.idOrdemProducao = numero(q, "ID_ORDEM_PRODUCAO");
    o.idTabelaPcp = numero(q, "ID_TABELA_PCP");
    o.sequencialProduto = numero(q, "SEQUENCIAL_PRODUTO");
    o.codigoProduto = texto(q, "CODIGO_PRODUTO");
    o.ignoraLeituraEtiqueta = inteiro(q, "IGNORA_LEITURA_ETIQUETA");
    o.idRecepcaoItemRastreado = numero(q, "ID_RECEPCAO_ITEM_RASTREADO");
    o.idRecepcaoProduto = numero(q, "ID_RECEPCAO_PRODUTO");
    o.sif = texto(q, "SIF").trimmed();
    return o;
}

// With no valid id it returns the default, which callers see as automatic quartering off. Callers
// act only on valor being 1, or on valor being 0 in lerEtiquetaAvulsa.
QuarteioAutomatico lerQuarteioAutomatico(const QVariant& id)
{
    QuarteioAutomatico r;
    if (!id.isValid() || id.isNull())
        return r;
    Query q;
    q.setSql(QString::fromUtf8(LeituraSql::QuarteioAutomatico));
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), id);
    q.open();
    r.valor = inteiro(q, "QUARTEIO_AUTOMATICO");
    r.sequencialProduto = numero(q, "SEQUENCIAL_PRODUTO");
    r.codigoProduto = texto(q, "CODIGO_PRODUTO");
    return r;
}

// Does nothing when the screen has no Label13, the label that ligaEventosLeitura adds.
void mostraDescricaoProduto(QWidget* tela, const QString& descricao)
{
    if (auto* l = tela->findChild<QLabel*>(QStringLiteral("Label13")))
        l->setText(descricao);
}

// Line settings for the expiry check in caixaVencidaOuBloqueada, which refuses an expired box only
// when bloqueiaMateriaPrimaVencida is 1.
LinhaLeitura lerLinha(qint64 idLinhaProducao)
{
    LinhaLeitura l;
    Query q;
    q.setSql(QString::fromUtf8(LeituraSql::LinhaProducao));
    q.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), idLinhaProducao);
    q.open();
    l.bloqueiaMateriaPrimaVencida = inteiro(q, "BLOQUEIA_MATERIA_PRIMA_VENCIDA");
    l.ativarValidacaoProcedencia = inteiro(q, "ATIVAR_VALIDACAO_PROCEDENCIA");
    return l;
}
}

namespace {
// Runs a handler when a control takes the focus (its Enter event).
class AoEntrar : public QObject {
public:
    // The filter is a child of the control it watches, so it is deleted together with that
    // control.
    AoEntrar(QObject* pai, std::function<void()> f) : QObject(pai), m_f(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Acts on FocusIn and returns false, so the control still gets the event.
        if (e->type() == QEvent::FocusIn)
            Guard::run(m_f);
        return false;
    }

private:
    std::function<void()> m_f;
};

// Depth-first search through nested layouts for the grid that holds w directly; nullptr when no
// grid holds it.
QGridLayout* gradeDe(QLayout* l, QWidget* w)
{
    if (!l)
        return nullptr;
    if (auto* g = qobject_cast<QGridLayout*>(l); g && g->indexOf(w) >= 0)
        return g;
    // Widget items have no layout, and the null guard above ends the recursion on them.
    for (int i = 0; i < l->count(); ++i)
        if (QGridLayout* g = gradeDe(l->itemAt(i)->layout(), w))
            return g;
    return nullptr;
}

// The reader is told to drop null characters while a packet is handled; the serial link has
// no such switch, so the packet's nulls are dropped here and the buffers cleared afterwards.
void limpaBuffersLeitor(TF_PesagemDesossaDetalhe* f)
{
    // Only a serial reader ("S") with an open port is cleared.
    if (f->parametroPeriferico.TipoLeitor != QLatin1String("S") || !f->ComPortLeitor->isOpen())
        return;
    try {
        f->ComPortLeitor->clearBuffers();
    } catch (...) {
        // errors of the reader's buffers are of no consequence to the read
    }
}
}

// Wires the reading controls once, and adds the product description label in Edit3's row at column
// 3, spanning two columns, where mostraDescricaoProduto later finds it by name.
void TF_PesagemDesossaDetalhe::ligaEventosLeitura()
{
    // the product's description, right of the product field
    if (QGridLayout* grade = gradeDe(body()->layout(), Edit3)) {
        int linha = 0, coluna = 0, linhas = 0, colunas = 0;
        const int i = grade->indexOf(Edit3);
        if (i >= 0) {
            grade->getItemPosition(i, &linha, &coluna, &linhas, &colunas);
            auto* descricao = new QLabel(body());
            descricao->setObjectName(QStringLiteral("Label13"));
            grade->addWidget(descricao, linha, 3, 1, 2);
        }
    }
    // LeituraAbortada is how a read stops in the middle; it is caught here so it ends the packet
    // quietly instead of reaching the connection's guard.
    guardedConnect(ComDataPacketLeitor, &PacketSplitter::packet, this, [this](const QString& p) {
        try {
            DataPacketLeitorPacket(ComDataPacketLeitor, p);
        } catch (const LeituraAbortada&) {
        }
    });
    guardedConnect(Edit6, &QLineEdit::editingFinished, this, [this] { Edit6Exit(); });
    // Edit3Enter: typing a product switches the automatic weighing off
    Edit3->installEventFilter(new AoEntrar(Edit3, [this] {
        if (b_Liga->isChecked())
            setLigado(false);
    }));
    guardedConnect(CheckBox2, &QCheckBox::clicked, this, [this](bool) { CheckBox2Click(); });
    guardedConnect(B_ConfLeitor, &QToolButton::clicked, this, [this](bool) { B_ConfLeitorClick(); });
    // editingFinished fires on Enter and again on focus loss. The modified flag is cleared before
    // Edit4Exit, so each edit runs the exit only once.
    guardedConnect(Edit4, &QLineEdit::editingFinished, this, [this] {
        if (!Edit4->isModified())
            return;
        Edit4->setModified(false);
        Edit4Exit();
    });
}

// Barcodes collected from the keyboard take the same path as a reader packet, with no sender.
void TF_PesagemDesossaDetalhe::LerCodigoBarraAcumulado(const QString& StringLida)
{
    try {
        DataPacketLeitorPacket(nullptr, StringLida);
    } catch (const LeituraAbortada&) {
    }
}

// Offered only in reader modes; a cancelled or blank entry reads nothing.
void TF_PesagemDesossaDetalhe::entradaCodigoBarras()
{
    if (!modoLeitor(formaEntrada()))
        return;
    QString valor;
    if (!MessageService::instance().input(tr("Entrada da Desossa - Código de Barras"), tr("Código de Barras:"), valor))
        return;
    if (valor.trimmed().isEmpty())
        return;
    try {
        DataPacketLeitorPacket(nullptr, valor);
    } catch (const LeituraAbortada&) {
    }
}

// Serial reader only: the port is closed, its settings are saved to the temporary file and the
// port is reopened; the buffers are cleared only when the reopen succeeds.
void TF_PesagemDesossaDetalhe::B_ConfLeitorClick()
{
    if (parametroPeriferico.TipoLeitor != QLatin1String("S"))
        return;
    if (ComPortLeitor->isOpen())
        ComPortLeitor->close();
    GravaConfiguracaoPorta(*ComPortLeitor, PastaTemp, ArquivoConfiguracaoPorta);
    if (AbrePortaLeitor(*ComPortLeitor, *ComDataPacketLeitor, parametroPeriferico))
        ComPortLeitorAfterOpen();
}

void TF_PesagemDesossaDetalhe::ComPortLeitorAfterOpen() { ComPortLeitor->clearBuffers(); }

// The rejection of the packet handler: the station is left ready for the next read.
void TF_PesagemDesossaDetalhe::rejeitarLeitura()
{
    // Leaves the station ready for the next read. Edit3 is cleared only while it is read-only,
    // which is when the product came from a label rather than from typing.
    Edit6->clear();
    CodBarra.clear();
    Edit6->setEnabled(true);
    LimpaDados();
    if (Edit3->isReadOnly())
        Edit3->clear();
    v_erro = true;
}

// Q_LoteEntrada is shared. movimentacaoManualRecusada, devolucaoEmAberto, rastreioDivergente,
// caixaVencidaOuBloqueada and the readers all read the row opened here, so this must run first for
// the code in hand.
void TF_PesagemDesossaDetalhe::abrirLoteEntrada(const QString& numeroCaixa)
{
    Q_LoteEntrada.close();
    Q_LoteEntrada.setSql(QString::fromUtf8(LeituraSql::LoteEntrada));
    Q_LoteEntrada.setParam(QStringLiteral("NUMERO_CAIXA"), numeroCaixa);
    Q_LoteEntrada.setParam(QStringLiteral("CODIGO_EMPRESA"), contexto().codigoEmpresa);
    Q_LoteEntrada.open();
}

// The product of the box read may not be weighed on a production movement set to manual.
bool TF_PesagemDesossaDetalhe::movimentacaoManualRecusada()
{
    // Refuses only when a box row exists with FORMA_MOVIMENTACAO "S" and MOVIMENTACAO_PRODUCAO
    // "M". The box's product is still put in Edit3 before the refusal.
    if (!temLinha(Q_LoteEntrada) || texto(Q_LoteEntrada, "FORMA_MOVIMENTACAO") != QLatin1String("S")
        || texto(Q_LoteEntrada, "MOVIMENTACAO_PRODUCAO") != QLatin1String("M"))
        return false;
    Edit3->setText(texto(Q_LoteEntrada, "CODIGO_PRODUTO"));
    Edit3Exit();
    TocarSom(1);
    mensagem(tr("Operação não permitida! Produto não configurado para utilizar movimentação da produção com "
                "Etiqueta!"),
             20);
    rejeitarLeitura();
    return true;
}

QString TF_PesagemDesossaDetalhe::textoDevolucaoEmAberto()
{
    return tr("Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a mesma encontra-se em aberto! É "
              "necessário concluir a Devolução para efetuar a saida desta etiqueta!");
}

bool TF_PesagemDesossaDetalhe::devolucaoEmAberto()
{
    // A box of kind "DEV" counts as an open return while LIBERADO is 0.
    return temLinha(Q_LoteEntrada) && texto(Q_LoteEntrada, "ESPECIE_MOVIMENTO") == QLatin1String("DEV")
        && inteiro(Q_LoteEntrada, "LIBERADO") == 0;
}

bool TF_PesagemDesossaDetalhe::rastreioDivergente()
{
    if (!temLinha(Q_LoteEntrada))
        return false;
    // There is no divergence when the selected order does not exist or has no tracked item (0).
    // For example, an order tracked to 55 refuses a box whose ID_RASTREIO_ORIGEM is 60.
    const OrdemSelecionada o = lerOrdemSelecionada(cmbOrdemProducao->currentData());
    if (!o.existe || o.idRecepcaoItemRastreado == 0)
        return false;
    return numero(Q_LoteEntrada, "ID_RASTREIO_ORIGEM") != o.idRecepcaoItemRastreado;
}

QString TF_PesagemDesossaDetalhe::textoRastreioDivergente()
{
    return tr("Operação não permitida! Rastreio da Ordem de Produção esta divergente do rastreio da etiqueta Lida ( ")
        + texto(Q_LoteEntrada, "ID_RASTREIO_ORIGEM") + QStringLiteral(" ) !");
}

void TF_PesagemDesossaDetalhe::DataPacketLeitorPacket(QObject* Sender, const QString& Str)
{
    Q_UNUSED(Sender);
    // Null characters are stripped and the code trimmed; the field is rewritten only when its
    // trimmed text differs, so an identical typed value stays untouched.
    QString lido = Str;
    lido.remove(QChar(0));
    CodBarra = lido.trimmed();
    if (Edit6->text().trimmed() != CodBarra)
        Edit6->setText(CodBarra);
    const bool manual = CheckBox2->isChecked();
    const int modo = formaEntrada();
    if (!CodBarra.isEmpty()) {
        // The destructor clears the reader's buffers on every way out of this block: normal end,
        // early return or LeituraAbortada.
        struct Buffers {
            TF_PesagemDesossaDetalhe* f;
            ~Buffers() { limpaBuffersLeitor(f); }
        } buffers{this};

        const TipoEtiqueta tipo = tipoEtiqueta(CodBarra);
        if (tipo == TipoEtiqueta::Rastreabilidade) {
            if (!prepararRastreabilidade())
                return;
        } else if (tipo == TipoEtiqueta::Caixa && Edit3->isEnabled() && Edit3->isVisible()) {
            abrirLoteEntrada(CodBarra);
            if (movimentacaoManualRecusada())
                return;
            if (temLinha(Q_LoteEntrada)) {
                localizarOrdemMateriaPrima(numero(Q_LoteEntrada, "SEQUENCIAL_PRODUTO"));
                // A true result from validarProcedencia aborts the read. The field is cleared and
                // LeituraAbortada unwinds to the catch around the packet handler.
                if (!Edit6->text().isEmpty() && validarProcedencia()) {
                    Edit6->clear();
                    throw LeituraAbortada{};
                }
                Edit3->setText(texto(Q_LoteEntrada, "CODIGO_PRODUTO"));
                Edit3->setFocus();
                Edit3Exit();
            }
        }

        processarLeituraEtiqueta();
        // Focus moves only for reads from the reader itself: to the next control in reader mode,
        // otherwise to Edit2.
        if (!manual) {
            if (modo == ModoLeitor)
                focusNextChild();
            else
                Edit2->setFocus();
        }
        if (!manual && modo == ModoLeitor) {
            Edit6->setEnabled(true);
            Edit6->clear();
        }
        CodBarra.clear();
    }
    // After any read in reader mode, the manual box unchecks itself, even for an empty code.
    if (CheckBox2->isChecked() && formaEntrada() == ModoLeitor && CheckBox2->isVisible())
        CheckBox2->setChecked(false);
}

// Steps of the packet handler for a traceability label, before the dispatcher; false = stop.
bool TF_PesagemDesossaDetalhe::prepararRastreabilidade()
{
    // Checks run in a fixed order on the box row: manual movement, open return, divergent trace,
    // automatic quartering, then stock presence. The first refusal returns false, so the
    // dispatcher never runs for that label.
    const int modo = formaEntrada();
    abrirLoteEntrada(CodBarra);
    if (movimentacaoManualRecusada())
        return false;
    if (devolucaoEmAberto()) {
        TocarSom(1);
        mensagem(textoDevolucaoEmAberto(), 20);
        rejeitarLeitura();
        return false;
    }
    if (rastreioDivergente()) {
        TocarSom(1);
        mensagem(textoRastreioDivergente(), 20);
        rejeitarLeitura();
        return false;
    }
    const bool achou = temLinha(Q_LoteEntrada);
    const QuarteioAutomatico qa = lerQuarteioAutomatico(cmbOrdemProducao->currentData());
    // With automatic quartering the order's product goes into Edit3. A false result from
    // buscarOrdemTendalAtiva stops the read.
    if (qa.valor == 1) {
        Edit3->setText(qa.codigoProduto);
        Edit3Exit();
        if (!buscarOrdemTendalAtiva())
            return false;
    }
    // A label missing from stock passes only in a reader mode with automatic quartering. The
    // product sequence then comes from the order instead of the box.
    if (!achou && !(modoLeitor(modo) && qa.valor == 1)) {
        TocarSom(1);
        mensagem(tr("Etiqueta não localizada no estoque!"), 20);
        rejeitarLeitura();
        return false;
    }
    const double sequencial = achou ? numero(Q_LoteEntrada, "SEQUENCIAL_PRODUTO") : qa.sequencialProduto;
    // When no slaughter record can be taken from the label, 0 is passed.
    localizarOrdemPorLoteAbate(sequencial, double(registroAbateDaEtiqueta(CodBarra).value_or(0)));
    if (!Edit6->text().isEmpty() && validarProcedencia()) {
        Edit6->clear();
        throw LeituraAbortada{};
    }
    localizarOrdemMateriaPrima(sequencial);
    return true;
}

// Every message of the dispatcher comes with the error sound and leaves the label field ready.
void TF_PesagemDesossaDetalhe::avisoDoDespacho(const QString& texto, int tamanho, bool painelMensagem)
{
    // The panel or the plain message, chosen by painelMensagem. Either way the label field is
    // re-enabled, emptied and focused when visible.
    TocarSom(1);
    painelMensagem ? painel(texto, tamanho) : mensagem(texto, tamanho);
    Edit6->setEnabled(true);
    Edit6->clear();
    if (Edit6->isVisible())
        Edit6->setFocus();
    CodBarra.clear();
}

// Per-read state is reset first, so ids, band and chronology limits from an earlier label never
// reach the confirmation of this one.
void TF_PesagemDesossaDetalhe::processarLeituraEtiqueta()
{
    v_erro = false;
    lendo_pallet = false;
    vLendoPallet = false;
    id_carcaca_pesagem = 0;
    id_endereco_almoxarifado = 0;
    id_registro_abate = 0;
    banda = 0;
    sobraProducao = 0;
    minimoMesesCronologia = 0;
    maximoMesesCronologia = 0;

    // A label-reading screen left over is deleted only when it was cancelled and is hidden.
    if (F_PesagemDesossaLeituraEtiqueta && F_PesagemDesossaLeituraEtiqueta->property("cancelada").toBool()
        && F_PesagemDesossaLeituraEtiqueta->isHidden())
        delete F_PesagemDesossaLeituraEtiqueta.data();
    if (CodBarra.isEmpty())
        return;
    const ContextoEstacao c = contexto();
    const OrdemSelecionada ordem = lerOrdemSelecionada(cmbOrdemProducao->currentData());
    // A label read for an order set to ignore label reading is refused on the panel. Focus goes to
    // the tare field when it can take it.
    if (ordem.ignoraLeituraEtiqueta == 1) {
        avisoDoDespacho(tr("Leitura de Etiqueta desativada na Ordem de Produção (") + numeroTexto(ordem.idTabelaPcp)
                            + tr(") para esta Matéria-Prima!"),
                        14, true);
        if (edtTaraGancheira->isEnabled() && edtTaraGancheira->isVisible())
            edtTaraGancheira->setFocus();
        v_erro = true;
        return;
    }
    // Without yield use, an order in situation "A" locks every control but the exit.
    if (utiliza_rendimento != 1 && c.situacao == QLatin1String("A")) {
        Msg::warning(tr("Não é possível abrir Pesagem! Lote de Matéria-Prima já encerrado! "));
        HabilitaControles(this, false);
        B_Sair->setEnabled(true);
        v_erro = true;
        return;
    }
    const int modo = formaEntrada();
    const TipoEtiqueta tipo = tipoEtiqueta(CodBarra);
    QVariant ordemGuardada;
    // The selected order is kept so that a pallet refused for its family can put it back.
    if (tipo == TipoEtiqueta::Pallet) {
        ordemGuardada = cmbOrdemProducao->currentData();
        vLendoPallet = true;
    }
    switch (tipo) {
    case TipoEtiqueta::Gancheira:
        // Hook rack labels are read only in reader mode.
        if (modo != ModoLeitor) {
            avisoDoDespacho(tr("É Necessário informar a Forma de Entrada Leitor para a leitura de Etiqueta de "
                               "Gancheira! "),
                            20);
            return;
        }
        lerEtiquetasGancheira();
        break;
    case TipoEtiqueta::Pallet:
        // ValidandoPallet keeps localizarOrdemPorLoteAbate from changing the selected order while
        // the pallet's rows are checked.
        ValidandoPallet = true;
        vLendoPalletTendal = alimentarPalletTendal();
        vLendoPallet = true;
        if (!vLendoPalletTendal) {
            // When the tendal pallet feed does not take the label, the pallet is read box by box
            // in reader mode, or in any stock version other than 1.
            if (modo == ModoLeitor || versaoControleEstoque != 1)
                lerEtiquetasPallet(ordemGuardada);
            else
                avisoDoDespacho(tr("É Necessário informar a Forma de Entrada Leitor para a leitura de Pallet! "), 20);
        }
        break;
    case TipoEtiqueta::AgrupadaPorLote:
        // Lot-grouped labels need reader-and-scale mode. Their first two characters are kept as
        // the grouping kind.
        if (modo != ModoLeitorBalanca) {
            avisoDoDespacho(tr("É Necessário informar a Forma de Entrada Leitor e Balança para a leitura de "
                               "Produtos Agrupados por Lote! "),
                            20);
            return;
        }
        vTipoEtqAgrupadaPorLote = CodBarra.left(2);
        vLendoPalletAgrupadoPorLote = alimentarPalletAgrupadoPorLote();
        break;
    default:
        lerEtiquetaAvulsa();
        break;
    }
    // The same label cannot start a new weighing on the same stable weight.
    if (!v_erro && objBalanca.PesoEstavel() && !CodBarra.isEmpty() && vUltimoCodigoBarraConfirmado == CodBarra)
        Nova_Pesagem = false;
}

// Always throws after the message, so the rest of the current read is skipped and Pesando is
// cleared.
void TF_PesagemDesossaDetalhe::recusaProdutoDiferente()
{
    TocarSom(1);
    mensagem(tr("Etiqueta não pertence ao produto selecionado! Etiqueta do produto ")
                 + texto(Q_LoteEntrada, "CODIGO_PRODUTO") + QStringLiteral(" - ") + texto(Q_LoteEntrada, "DESC_PRODUTO"),
             18);
    v_erro = true;
    Pesando = false;
    throw LeituraAbortada{};
}

// Expiry and blocking of the stock box read (single labels, and the box checks).
bool TF_PesagemDesossaDetalhe::caixaVencidaOuBloqueada()
{
    // The box is refused as expired when the server's date is past its validity date and the
    // production line blocks expired raw material. A box valid to day 10 passes on day 10 and is
    // refused on day 11.
    const ContextoEstacao c = contexto();
    const QVariant validade = valor(Q_LoteEntrada, "DATA_VALIDADE");
    if (validade.isValid() && DataHoraServidor().date() > validade.toDateTime().date()
        && lerLinha(c.idLinhaProducao).bloqueiaMateriaPrimaVencida == 1) {
        TocarSom(1);
        const QString data = textoData(validade);
        mensagem(lendo_pallet ? tr("Operação não permitida! Produto com data validade vencida (") + data
                                    + tr(") dentro deste Pallet! Verifique!")
                              : tr("Operação não permitida! Produto com data validade vencida (") + data
                                    + tr(")! Verifique!"),
                 20);
        return true;
    }
    // A blocked box shows the message from its blocking history, in the pallet or single form.
    // With no history row it shows a fixed pallet-worded text.
    if (inteiro(Q_LoteEntrada, "BLOQUEADO") == 1) {
        Query h;
        h.setSql(QString::fromUtf8(LeituraSql::HistoricoBloqueio));
        h.setParam(QStringLiteral("ID_LOTE_ENTRADA"), valor(Q_LoteEntrada, "ID_LOTE_ENTRADA"));
        h.open();
        TocarSom(1);
        if (h.isEmpty())
            mensagem(tr("Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção dentro "
                        "deste Pallet! Verifique!"),
                     20);
        else
            mensagem(texto(h, lendo_pallet ? "MENSAGEM_ERRO_PALLET" : "MENSAGEM_ERRO"), 20);
        return true;
    }
    return false;
}

// Reads a single label in numbered steps. After the common checks, stock version 2 takes its own
// routing at step 8, and every other version decides between quarter and box at step 7.
void TF_PesagemDesossaDetalhe::lerEtiquetaAvulsa()
{
    const ContextoEstacao c = contexto();
    const int modo = formaEntrada();
    // 1. the box number without the factory-code rule
    LocalizaParametros(QStringLiteral("NUMERO_CAIXA"), CodBarra.size());
    std::optional<ItemCodigoBarras> item;
    if (temLinha(Q_ParametoCodigoBarras))
        item = ItemCodigoBarras{inteiro(Q_ParametoCodigoBarras, "POSICAO"), inteiro(Q_ParametoCodigoBarras, "QTD_DIGITOS")};
    const CorteCaixa corte = cortaNumeroCaixa(CodBarra, item, std::nullopt, false);
    abrirLoteEntrada(corte.numero);
    const QuarteioAutomatico qa = lerQuarteioAutomatico(cmbOrdemProducao->currentData());
    if (qa.valor == 1) {
        Edit3->setText(qa.codigoProduto);
        Edit3Exit();
        if (!buscarOrdemTendalAtiva())
            return;
    }
    const bool achou = temLinha(Q_LoteEntrada);
    // 2
    if (!achou && modoLeitor(modo) && qa.valor == 0) {
        TocarSom(1);
        mensagem(tr("Etiqueta não localizada no estoque!"), 27);
        return;
    }
    if (achou) {
        // 3-4
        if (caixaVencidaOuBloqueada())
            return;
        // 5
        Query v;
        v.setSql(QString::fromUtf8(LeituraSql::ParametrosVendas));
        v.setParam(QStringLiteral("CODIGO_EMPRESA"), c.codigoEmpresa);
        v.open();
        const double devolucao = numero(v, "ALMOXARIFADO_DEVOLUCAO");
        // The returns warehouse refuses only when one is configured (nonzero), the box sits in it
        // and DEVOLUCAO is 1.
        if (devolucao != 0 && numero(Q_LoteEntrada, "CODIGO_ALMOXARIFADO") == devolucao
            && inteiro(v, "DEVOLUCAO") == 1) {
            TocarSom(1);
            mensagem(tr("Operação não Permitida! Etiqueta se Encontra no Almoxarifado Devolução: ") + u'"'
                         + texto(v, "DESCRICAO") + u'"' + QStringLiteral(".") + QStringLiteral("\r")
                         + tr(" É Necessário Finalizar o Controle de Qualidade para Transferir esta Etiqueta para o "
                              "Almoxarifado de Produção!"),
                     18);
            return;
        }
        // 6
        if (inteiro(Q_LoteEntrada, "DESMONTAR_AUTOMATICO") == 1)
            desmontarPallet(numero(Q_LoteEntrada, "ID_PALLET"));
    }
    const bool rastreio = tipoEtiqueta(CodBarra) == TipoEtiqueta::Rastreabilidade;
    // Any stock version other than 2 refuses a product change unless reclassification is allowed.
    // It then reads a quarter or a box and ends here.
    if (versaoControleEstoque != 2) {
        // 7
        if (achou && texto(Q_LoteEntrada, "CODIGO_PRODUTO") != Edit3->text().trimmed()
            && c.reclasProdutosEntrDesossa == 0)
            recusaProdutoDiferente();
        if (rastreio) {
            // a band letter is read as its digit, as the quarter routine does
            const QChar b = normalizaBanda(CodBarra).size() >= 15 ? normalizaBanda(CodBarra).at(14) : QChar();
            if (!b.isDigit())
                throw ModuleError(tr("'%1' não é um valor numérico válido").arg(b)); // the number conversion
            (b == u'1' || b == u'2') ? lerEtiquetaQuarteio() : lerEtiquetaCaixa();
        } else {
            lerEtiquetaCaixa();
        }
        return;
    }
    // 8. stock version 2
    if (achou) {
        // The product typed by the operator is kept only when reclassification is allowed;
        // otherwise the box's product replaces it.
        if (!(c.reclasProdutosEntrDesossa != 0 && !Edit3->text().trimmed().isEmpty()))
            Edit3->setText(texto(Q_LoteEntrada, "CODIGO_PRODUTO"));
        Edit3Exit();
        id_lote_entrada = numero(Q_LoteEntrada, "ID_LOTE_ENTRADA");
        // Edit3Exit may set v_erro, which stops the read here.
        if (v_erro)
            return;
    }
    // Only 16-character traceability labels are resolved to their quartering's box.
    if (rastreio && CodBarra.size() == 16)
        resolverQuarteioDaEtiqueta();
    // Reader mode and operation "R" always read a box. Reader-and-scale mode reads a quarter for a
    // traceability label whose 15th character is not '0'. Every other mode reads a quarter.
    if (modo == ModoLeitor)
        lerEtiquetaCaixa();
    else if (c.operacao == QLatin1String("R"))
        lerEtiquetaCaixa();
    else if (modo == ModoLeitorBalanca)
        (rastreio && CodBarra.size() >= 15 && CodBarra.at(14) != u'0') ? lerEtiquetaQuarteio() : lerEtiquetaCaixa();
    else
        lerEtiquetaQuarteio();
    // The product check comes last, after the read, and only without automatic quartering.
    if (qa.valor == 0 && achou && texto(Q_LoteEntrada, "CODIGO_PRODUTO") != Edit3->text().trimmed()
        && c.reclasProdutosEntrDesossa == 0)
        recusaProdutoDiferente();
}

// A traceability label resolved to its quartering's box (stock version 2).
void TF_PesagemDesossaDetalhe::resolverQuarteioDaEtiqueta()
{
    // It looks first by slaughter record, band at index 14 (A becomes 1, B becomes 2) and piece
    // type at index 15. For example, "B" then "3" queries band 2, piece 3. When that finds
    // nothing, it tries the whole code as a box number.
    const ContextoEstacao c = contexto();
    Query q;
    q.setSql(QString::fromUtf8(LeituraSql::BuscaProdutoQuarteio));
    q.setParam(QStringLiteral("ID_REGISTRO_ABATE"), registroAbateDaEtiqueta(CodBarra).value_or(0));
    q.setParam(QStringLiteral("BANDA"), TrocaCaractere(TrocaCaractere(CodBarra.mid(14, 1), u'A', u'1'), u'B', u'2').toInt());
    q.setParam(QStringLiteral("TIPO_PECA"), CodBarra.mid(15, 1).toInt());
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), c.codigoEmpresa);
    q.open();
    if (q.isEmpty()) {
        q.close();
        q.setSql(QString::fromUtf8(LeituraSql::BuscaProdutoCaixa));
        q.setParam(QStringLiteral("NUMERO_CAIXA"), CodBarra);
        q.setParam(QStringLiteral("CODIGO_EMPRESA"), c.codigoEmpresa);
        q.open();
    }
    if (q.isEmpty()) {
        TocarSom(1);
        mensagem(tr("Etiqueta Inválida!"), 16);
        return;
    }
    if (!(c.reclasProdutosEntrDesossa != 0 && !Edit3->text().trimmed().isEmpty()))
        Edit3->setText(texto(q, "CODIGO_PRODUTO"));
    // The code is saved because the field is set back to it once Edit3Exit has run.
    const QString lido = CodBarra;
    Edit3Exit();
    Edit6->setText(lido);
    id_lote_entrada = numero(q, "ID_LOTE_ENTRADA");
}

void TF_PesagemDesossaDetalhe::lerEtiquetasGancheira()
{
    // When no rack id can be taken from the code, the check runs with a null id and ends in the
    // not-found message.
    const std::optional<qint64> id = idGancheira(CodBarra);
    Query g;
    g.setSql(QString::fromUtf8(LeituraSql::VerificaGancheira));
    g.setParam(QStringLiteral("ID_GANCHEIRA"), id ? QVariant(*id) : QVariant());
    g.open();
    if (g.isEmpty()) {
        avisoDoDespacho(tr("A Etiqueta de Gancheira não Encontrada no Sistema! "), 20);
        v_erro = true;
        return;
    }
    // A rack that has already been dismantled is refused, with the date and user of the
    // dismantling.
    if (!g.field(QStringLiteral("DATA_DESMONTAGEM")).isNull()) {
        avisoDoDespacho(tr("Etiqueta da Gancheira já foi desmontada em ") + textoData(valor(g, "DATA_DESMONTAGEM"))
                            + tr(" pelo usuário ") + texto(g, "USUARIO_DESMONTAGEM") + QStringLiteral("! "),
                        18);
        v_erro = true;
        return;
    }
    Query etiquetas;
    etiquetas.setSql(QString::fromUtf8(LeituraSql::EtiquetasGancheira));
    etiquetas.setParam(QStringLiteral("ID_GANCHEIRA"), *id);
    etiquetas.open();
    // The box numbers are collected before reading, so each box read can reuse CodBarra and the
    // field.
    QStringList caixas;
    for (etiquetas.first(); !etiquetas.eof(); etiquetas.next())
        caixas << etiquetas.field(QStringLiteral("NUMERO_CAIXA")).asString();

    // The flag is reset before the loop. The loop stops at the first refused box, and the whole
    // transaction is then undone.
    erroEtqGancheira = false;
    lerNaTransacao(lendo_gancheira, [&] {
        for (const QString& caixa : std::as_const(caixas)) {
            CodBarra = caixa;
            Edit6->setText(caixa);
            lerEtiquetaCaixa();
            if (erroEtqGancheira)
                break;
        }
    }, [this] { return erroEtqGancheira; });
}

// Two passes over the pallet's rows. The first sets each product to check the entry mode and the
// family; the second reads every box in one transaction and dismantles the pallet when none was
// refused.
void TF_PesagemDesossaDetalhe::lerEtiquetasPallet(const QVariant& ordemGuardada)
{
    const ContextoEstacao c = contexto();
    const std::optional<qint64> id = idPallet(CodBarra);
    Query p;
    p.setSql(QString::fromUtf8(LeituraSql::Pallet));
    p.setParam(QStringLiteral("ID_PALLET"), id ? QVariant(*id) : QVariant());
    p.setParam(QStringLiteral("ID_FAMILIA"), c.idFamilia);
    p.open();
    QStringList fora;
    for (p.first(); !p.eof(); p.next()) {
        Edit3->setText(texto(p, "CODIGO_PRODUTO"));
        Edit3Exit();
        if (formaEntrada() != ModoLeitor && versaoControleEstoque == 2) {
            TocarSom(1);
            mensagem(tr("É Necessário Informar Ignorar Pesagem na Matéria-Prima da O.P, para a leitura de Pallet! "), 20);
            v_erro = true;
            break;
        }
        const QString produto = texto(p, "CODIGO_PRODUTO");
        // Only repeats of the previous product are skipped. Rows A, A, B, A list "A, B, A".
        if (inteiro(p, "EXISTE_PRODUTO_RENDIMENTO") != 1 && (fora.isEmpty() || fora.last() != produto))
            fora << produto;
    }
    if (!fora.isEmpty()) {
        TocarSom(1);
        mensagem(tr("O(s) Produto(s) ") + fora.join(QStringLiteral(", ")) + tr(" não pertence à Família ") + c.descFamilia,
                 27);
        Edit6->clear();
        CodBarra.clear();
        // Puts back the order selected before the pallet and reloads it through the combo's click
        // handler.
        const int i = cmbOrdemProducao->findData(ordemGuardada);
        if (i >= 0) {
            cmbOrdemProducao->setCurrentIndex(i);
            cmbOrdemProducaoClick();
        }
        ValidandoPallet = false;
        return;
    }
    ValidandoPallet = false;
    if (v_erro)
        return;
    if (p.isEmpty()) {
        TocarSom(1);
        // The pallet is named by its id, or by the code without its first character when no id
        // could be taken.
        mensagem(tr("Não foi encontrado o Pallet ") + (id ? QString::number(*id) : CodBarra.mid(1))
                     + tr(", verifique se o mesmo foi desmontado!"),
                 16);
        return;
    }
    lerNaTransacao(lendo_pallet, [&] {
        for (p.first(); !p.eof(); p.next()) {
            CodBarra = texto(p, "NUMERO_CAIXA");
            Edit6->setText(CodBarra);
            id_lote_entrada = numero(p, "ID_LOTE_ENTRADA");
            lerEtiquetaCaixa();
            if (v_erro)
                break;
            CodBarra.clear();
            Edit6->clear();
        }
        // The pallet is dismantled only after all its boxes were read without refusal.
        if (!v_erro)
            desmontarPallet(double(*id));
    }, [this] { return v_erro; });
}

// Runs only when the order's table asks for the slaughter lot on labels and the date requirement
// applies.
void TF_PesagemDesossaDetalhe::localizarOrdemPorLoteAbate(double sequencial_produto, double id_registro_abate)
{
    const ContextoEstacao c = contexto();
    Query t;
    t.setSql(QString::fromUtf8(LeituraSql::LoteAbateEtiqueta));
    t.setParam(QStringLiteral("ID_TABELA_PCP"), c.idTabelaPcp);
    t.open();
    if (inteiro(t, "LOTE_ABATE_ETIQUETA") == 0 || !verificarExigenciaDataAbate())
        return;
    const QVariant dataRegistro = buscarDataAbate(id_registro_abate);
    const QDate dataLida = dataRegistro.isValid() ? dataRegistro.toDateTime().date() : QDate();
    // A record without a date gives an invalid date, which never equals the order's date, so the
    // label is marked refused.
    if (c.dataAbate != dataLida) {
        painel(tr("Data de Abate lido(") + textoData(dataRegistro) + tr(") diferente da Matéria-Prima Informada na OP!"),
               15);
        marcarRecusaEtiqueta(true);
        return;
    }
    Query lote;
    lote.setSql(QString::fromUtf8(LeituraSql::LoteAbateDoRegistro));
    lote.setParam(QStringLiteral("ID_REGISTRO_ABATE"), id_registro_abate);
    lote.open();
    Query o;
    o.setSql(QString::fromUtf8(LeituraSql::OrdemPorLoteAbate));
    o.setParam(QStringLiteral("ID_LOTE_ABATE"), valor(lote, "ID_LOTE_ABATE"));
    o.setParam(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencial_produto);
    o.setParam(QStringLiteral("DATA"), c.dataProducao);
    o.setParam(QStringLiteral("CONTROLA_PRODUCAO_TERMINAL"), c.controlaProducaoTerminal);
    o.setParam(QStringLiteral("TERMINAL"), c.nomeTerminal);
    o.open();
    // When a matching order is found, the combo and order number change unless a pallet is being
    // validated, and the product follows that order.
    if (!o.isEmpty()) {
        if (!ValidandoPallet) {
            const QVariant id = valor(o, "ID_ORDEM_PRODUCAO");
            if (localiza(Q_OrdemProducao, "ID_ORDEM_PRODUCAO", id))
                cmbOrdemProducao->setCurrentIndex(cmbOrdemProducao->findData(valor(Q_OrdemProducao, "ID_ORDEM_PRODUCAO")));
            txtOrdemProducao->setText(texto(o, "ID_TABELA_PCP"));
        }
        if (!(c.reclasProdutosEntrDesossa != 0 && !Edit3->text().trimmed().isEmpty()))
            Edit3->setText(texto(o, "CODIGO_PRODUTO"));
        Edit3Exit();
        return;
    }
    // When no order matches, the read is refused only in stock version 2 and while erroUSB is not
    // set.
    if (versaoControleEstoque == 2 && !erroUSB) {
        TocarSom(1);
        mensagem(tr("O Lote (") + texto(lote, "NUMERO_LOTE") + tr(") Sequência ( ") + texto(lote, "SEQUENCIA")
                     + tr(" ) deste Produto não está cadastrado na Matéria-Prima da OP ") + numeroTexto(double(c.idTabelaPcp))
                     + tr("! Verifique!"),
                 20);
        rejeitarLeitura();
    }
}

// Reopens the shared barcode-parameter query for a column and key. lerEtiquetaAvulsa reads its
// POSICAO and QTD_DIGITOS right after.
void TF_PesagemDesossaDetalhe::LocalizaParametros(const QString& coluna_relacionada, double campo_chave)
{
    Q_ParametoCodigoBarras.close();
    Q_ParametoCodigoBarras.setSql(QString::fromUtf8(LeituraSql::ParametroCodigoBarras));
    Q_ParametoCodigoBarras.setParam(QStringLiteral("COLUNA_RELACIONADA"), coluna_relacionada);
    Q_ParametoCodigoBarras.setParam(QStringLiteral("CAMPO_CHAVE"), campo_chave);
    Q_ParametoCodigoBarras.open();
}

void TF_PesagemDesossaDetalhe::ajustarPainelEnderecamento()
{
    // The addressing picker shows only in scale or manual entry.
    const bool visivel = formaEntrada() == ModoBalanca || formaEntrada() == ModoManual;
    DBLookupComboBox4->setVisible(visivel);
    if (auto* rotulo = findChild<QLabel*>(QStringLiteral("lblEnderecamento")))
        rotulo->setVisible(visivel);
}

// A rack's or pallet's labels are read in one transaction: kept whole when none was refused,
// undone whole otherwise; `lendo` tells the confirmation not to commit per label meanwhile.
void TF_PesagemDesossaDetalhe::lerNaTransacao(bool& lendo, const std::function<void()>& ler,
                                              const std::function<bool()>& recusada)
{
    // The flag is set for the whole read, and the destructor clears it on every exit, the rethrow
    // included.
    TransactionScope transacao(Database::main());
    lendo = true;
    struct Fim {
        bool& lendo;
        ~Fim() { lendo = false; }
    } fim{lendo};
    try {
        // LeituraAbortada rolls back and is rethrown so the packet handler's catch ends the read.
        // Any other error rolls back, shows its description and returns without rethrowing.
        ler();
    } catch (const LeituraAbortada&) {
        transacao.rollback();
        throw;
    } catch (...) {
        transacao.rollback();
        Msg::erro(Guard::describe(std::current_exception()) + QStringLiteral("\r")
                  + tr("Problemas ao confirmar processo. Processo cancelado!"));
        return;
    }
    // A refusal found after the reads undoes everything, then refreshes the grids and clears the
    // data.
    if (recusada()) {
        transacao.rollback();
        AtualizaGrids();
        LimpaDados();
    } else {
        transacao.commit();
    }
}
