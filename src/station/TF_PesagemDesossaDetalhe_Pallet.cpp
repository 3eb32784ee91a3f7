// The station's pallet feeding: a Tendal pallet or a set grouped by lot loaded from its label,
// the Tendal pallet weighed as one load split over its labels, the grouped set consumed by
// weight through a split of its entries, and the dismantling of pallets.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/TransactionScope.h"
#include "forms/MessageService.h"
#include "forms/TF_Mensagem.h"
#include "side_screens/TF_PesagemDesossaLeituraEtiqueta.h"
#include "station/ConfirmacaoRegras.h"
#include "station/EstacaoDados.h"
#include "station/PalletRegras.h"
#include "station/PalletSql.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <optional>

using namespace PalletRegras;
using namespace EstacaoDados;
using ConfirmacaoRegras::paraGramas;
using ConfirmacaoRegras::paraQuilos;

namespace {
// Appended after the error text in both catch blocks below, so every failed pallet write ends with
// the same notice that the process was cancelled.
const QString ProblemasConfirmar = QStringLiteral("Problemas ao confirmar processo. Processo cancelado!");

// Prefers the message carried by a DbError, then by a ModuleError; any other exception falls back
// to what(), decoded with the local 8-bit codec.
QString textoDoErro(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    if (const auto* m = dynamic_cast<const ModuleError*>(&e))
        return m->message();
    return QString::fromLocal8Bit(e.what());
}

// One label of a loaded set, from the current row of its statement.
EtiquetaPallet etiquetaDaLinha(Query& q)
{
    // Reads only the row the statement is positioned on, so callers move to each row first;
    // pesoTotalPallet is left unset and is filled only for grouped-by-lot sets.
    EtiquetaPallet e;
    e.codigoProduto = q.field(QStringLiteral("codigo_produto")).asString();
    e.codbarEtiqueta = q.field(QStringLiteral("numero_caixa")).asString();
    e.pesoLoteEntrada = q.field(QStringLiteral("peso")).asFloat();
    e.pesoTotal = q.field(QStringLiteral("peso_total")).asFloat();
    e.idEtiqueta = q.field(QStringLiteral("id_lote_entrada")).asInteger();
    e.idPallet = q.field(QStringLiteral("id_pallet")).asInteger();
    return e;
}

// Renders grams back as kilograms with three decimals; the split statement receives the new
// entry's weight in this text form.
QString quilos(qint64 gramas)
{
    return QString::number(paraQuilos(gramas), 'f', 3);
}

// The weight of a label as the set holds it, in grams.
qint64 gramasDe(double kg)
{
    // Kept as the one conversion point, so the labels' weights and the set's total are rounded
    // alike before being compared or split.
    return paraGramas(kg);
}

// Statement texts are byte strings decoded as UTF-8.
QString sql(const char* texto)
{
    return QString::fromUtf8(texto);
}
}

// ---- messages and shared steps

void TF_PesagemDesossaDetalhe::mensagemPallet(const QString& texto, int fonte, bool painel)
{
    // Plays the error sound first. When CheckBox2 is checked, the entry mode uses the reader and
    // the reader type is "L", it also raises erroUSB. The text then goes to the large panel or to
    // the message lines, depending on painel.
    TocarSom(1);
    const int modo = formaEntrada();
    if (CheckBox2->isChecked() && (modo == ModoLeitor || modo == ModoLeitorBalanca)
        && parametroPeriferico.TipoLeitor == QLatin1String("L"))
        erroUSB = true;
    if (painel)
        Msg::big(texto, fonte);
    else
        ExibirMensagemLinhas(texto, fonte);
}

// Runs the product field's exit handler, as leaving the field would.
void TF_PesagemDesossaDetalhe::sairDoCampoProduto()
{
    // Marking the field modified before emitting the signal makes the exit handler see it as an
    // operator's edit.
    Edit3->setModified(true);
    emit Edit3->editingFinished();
}

void TF_PesagemDesossaDetalhe::selecionarOrdemPallet(const QVariant& idOrdem)
{
    // An order not present in Q_OrdemProducao leaves the combo, the table text and the positioning
    // callback untouched.
    if (!localiza(Q_OrdemProducao, "ID_ORDEM_PRODUCAO", idOrdem))
        return;
    // findData gives -1 for an id missing from the combo, and index -1 leaves it with no
    // selection.
    cmbOrdemProducao->setCurrentIndex(cmbOrdemProducao->findData(idOrdem));
    txtOrdemProducao->setText(texto(Q_OrdemProducao, "ID_TABELA_PCP"));
    // The positioning callback is optional and receives the order id as a 64-bit integer.
    if (m_posiciona)
        m_posiciona(idOrdem.toLongLong());
}

// The box of the set's first label and the order it leads to (selected unless a pallet is
// being validated); then the product field's exit handler.
void TF_PesagemDesossaDetalhe::ordemDaPrimeiraEtiqueta(const QString& codigoProduto, const QString& numeroCaixa,
                                                       qint64 idTabelaPcp)
{
    const ContextoEstacao c = contexto();
    // The product is written before any lookup, so the exit handler at the end runs on it even
    // when no box or order is found.
    Edit3->setText(codigoProduto);
    Query lote;
    lote.setSql(sql(PalletSql::LoteEntrada));
    lote.setParam(QStringLiteral("NUMERO_CAIXA"), numeroCaixa);
    lote.setParam(QStringLiteral("CODIGO_EMPRESA"), c.codigoEmpresa);
    lote.open();
    if (!lote.isEmpty()) {
        Query ordem;
        // A positive table id (the grouped label's key) picks the order by production table; the
        // Tendal path passes 0, and the order is then found through the box's slaughter record.
        ordem.setSql(sql(idTabelaPcp > 0 ? PalletSql::OrdemPorTabela : PalletSql::OrdemPorRegistroAbate));
        if (idTabelaPcp > 0)
            ordem.setParam(QStringLiteral("ID_TABELA_PCP"), idTabelaPcp);
        else
            ordem.setParam(QStringLiteral("ID_REGISTRO_ABATE"), registroAbateDaCaixa(numeroCaixa));
        ordem.setParam(QStringLiteral("SEQUENCIAL_PRODUTO"), lote.field(QStringLiteral("sequencial_produto")).asInteger());
        ordem.setParam(QStringLiteral("DATA_PRODUCAO"), c.dataProducao);
        ordem.setParam(QStringLiteral("CONTROLA_PRODUCAO_TERMINAL"), c.controlaProducaoTerminal);
        ordem.setParam(QStringLiteral("TERMINAL"), c.nomeTerminal);
        ordem.open();
        // While a pallet is being validated the order is looked up but not selected.
        if (!ordem.isEmpty() && !ValidandoPallet)
            selecionarOrdemPallet(ordem.field(QStringLiteral("id_ordem_producao")).value());
    }
    sairDoCampoProduto();
}

void TF_PesagemDesossaDetalhe::desmontarPallet(double id_pallet)
{
    Query q;
    q.setSql(sql(PalletSql::DesmontarPallet));
    // The double id is truncated to a 64-bit integer for the parameter.
    q.setParam(QStringLiteral("ID_PALLET"), qint64(id_pallet));
    q.open();
}

// ---- loading

bool TF_PesagemDesossaDetalhe::alimentarPalletTendal()
{
    const ContextoEstacao c = contexto();
    const QString codigo = CodBarra.trimmed();
    // The pallet is looked up before the gates below, so its first label's order and product are
    // applied even when the code is not a Tendal pallet or the mode is not reader plus scale.
    const qint64 idPallet = idPalletDaEtiqueta(codigo);
    Query pallet;
    pallet.setSql(sql(PalletSql::Pallet));
    pallet.setParam(QStringLiteral("ID_PALLET"), idPallet);
    pallet.setParam(QStringLiteral("ID_FAMILIA"), c.idFamilia.toLongLong());
    pallet.open();
    if (!pallet.isEmpty())
        ordemDaPrimeiraEtiqueta(pallet.field(QStringLiteral("codigo_produto")).asString(),
                                pallet.field(QStringLiteral("numero_caixa")).asString(), 0);

    // Only codes starting with 'P', read in reader-plus-scale mode, are loaded as a set; false
    // hands the code back to the caller.
    if (!codigo.startsWith(u'P') || formaEntrada() != ModoLeitorBalanca)
        return false;
    // Cleared only past the gate, so a code that fails it leaves the previous set as it was.
    cdsPalletTendal.clear();
    if (pallet.isEmpty()) {
        mensagemPallet(tr("Pallet não Encontrado!"), 20, false);
        v_erro = true;
        return false;
    }
    Query tendal;
    tendal.setSql(sql(PalletSql::ValidaPalletTendal));
    tendal.setParam(QStringLiteral("ID_PALLET"), idPallet);
    tendal.open();
    // The pallet counts as Tendal only when the count given by the Tendal check equals the number
    // of label rows; a mismatch returns false without raising an error.
    if (tendal.field(QStringLiteral("qtde")).asInteger() != pallet.recordCount())
        return false; // not a Tendal pallet: the dispatcher reads it label by label

    // No row move has happened yet, so this is the same first row whose order was just selected.
    CodBarra = pallet.field(QStringLiteral("numero_caixa")).asString();
    for (int i = 0; i < pallet.recordCount(); ++i) {
        pallet.moveTo(i);
        cdsPalletTendal << etiquetaDaLinha(pallet);
    }
    // True with Pesando set means a whole set is loaded and waits for one weighing.
    Pesando = true;
    return true;
}

bool TF_PesagemDesossaDetalhe::alimentarPalletAgrupadoPorLote()
{
    const EtiquetaAgrupada etiqueta = cortarEtiquetaAgrupada(CodBarra);
    Query q;
    q.setSql(sql(PalletSql::PalletAgrupadoPorLote));
    q.setParam(QStringLiteral("TIPO"), etiqueta.tipo);
    q.setParam(QStringLiteral("ID_CHAVE"), etiqueta.chave);
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), etiqueta.codigoProduto);
    // The order's traced-reception item narrows the set to the current order's origin.
    q.setParam(QStringLiteral("ID_RASTREIO_ORIGEM"), qint64(numero(Q_OrdemProducao, "ID_RECEPCAO_ITEM_RASTREADO")));
    q.open();
    if (!q.isEmpty())
        ordemDaPrimeiraEtiqueta(q.field(QStringLiteral("codigo_produto")).asString(),
                                q.field(QStringLiteral("numero_caixa")).asString(), etiqueta.chave);
    // Both tares are zeroed, because a grouped set is weighed without tare; the displayed tare is
    // refreshed only if one of the fields is on screen.
    NumEdit1->setValue(0);
    edtTaraGancheira->setValue(0);
    if (NumEdit1->isVisible() || edtTaraGancheira->isVisible())
        atualizaTaraExibida();

    // Only OP and RP keys, in reader-plus-scale mode, load a set; any other type returns false
    // after the order has already been selected.
    if ((etiqueta.tipo != u"OP" && etiqueta.tipo != u"RP") || formaEntrada() != ModoLeitorBalanca)
        return false;
    vTipoEtqAgrupadaPorLote = etiqueta.tipo;
    cdsPalletAgrupadoPorLote.clear();
    if (q.isEmpty()) {
        mensagemPallet(tr("Pallet não Encontrado!"), 20, false);
        v_erro = true;
        return false;
    }
    // peso_total is read from the first row; zero or less means the order has no weight left to
    // consume.
    if (q.field(QStringLiteral("peso_total")).asFloat() <= 0) {
        mensagemPallet(tr("Não Existe(m) mais Etiqueta(s) para ser(em) lida(s) nesta O.P. Por favor verifique!"), 20,
                       false);
        v_erro = true;
        return false;
    }
    for (int i = 0; i < q.recordCount(); ++i) {
        q.moveTo(i);
        EtiquetaPallet e = etiquetaDaLinha(q);
        // Each entry also keeps its own pallet's total, which the choice of labels uses to find
        // pallets consumed whole.
        e.pesoTotalPallet = q.field(QStringLiteral("peso_total_pallet")).asFloat();
        cdsPalletAgrupadoPorLote << e;
    }
    Pesando = true;
    return true;
}

// ---- writing a pallet's weighing

// One weighing of a pallet's label (the label's box in id_lote_entrada, the label in Edit6, the
// product in Edit3): a new weighing id, the limit check when asked, the arming gate, then the
// confirmation's own write. False when nothing was written; a refusal sets v_erro.
bool TF_PesagemDesossaDetalhe::gravarPesagemPallet(double peso, bool verificaLimite, bool novaPesagem)
{
    using namespace ConfirmacaoRegras;
    DadosConfirmacao d = dadosConfirmacao();
    d.idLoteEntrada = qint64(id_lote_entrada);
    d.etiqueta = Edit6->text();
    d.codigoProduto = Edit3->text();
    // A pallet label is written as a single piece with the hook scale off.
    d.gancheiraLigada = false;
    d.pecasGancheira = 1;

    Query reserva;
    // The weighing id is reserved before the limit check, so an out-of-limit log line already
    // carries it.
    reserva.setSql(sql(PalletSql::ReservaIdPesagem));
    reserva.open();
    const qint64 idReservado = reserva.field(QStringLiteral("id")).asInteger();
    // Set true here, so the gate below reflects only this call's limit step.
    PermiteGravar = true;
    if (verificaLimite && !dispensaLimite(d.formaEntrada, false, 1)) {
        Query bruto;
        bruto.setSql(sql(PalletSql::PesoBrutoProduto));
        bruto.setParam(QStringLiteral("CODIGO_PRODUTO"), d.codigoProduto.trimmed());
        bruto.open();
        // A product without a gross weight is checked with 0 as its gross weight.
        const double pesoBruto = bruto.isEmpty() ? 0 : bruto.field(0).asFloat();
        const QString fora = verificarLimite(peso, limitesPeso(pesoBruto, d.limitePesoMinimo, d.limitePesoMaximo));
        if (!fora.isEmpty()) {
            ResultadoConfirmacao r;
            r.apresentacao = ResultadoConfirmacao::Apresentacao::FormMensagens;
            r.texto = fora;
            r.fonte = 16;
            r.somErro = true;
            r.fecharPesagem = true;
            r.mensagemLog = mensagemLog(idReservado, numero_carcaca, peso, true);
            mostraResultado(r);
        }
    }
    // With no new weighing and manual mode off, a refusal, or a weight that rounds to zero grams
    // or less, nothing is written; this return leaves v_erro unset.
    if ((!novaPesagem && !ChkPesagemManual->isChecked()) || !PermiteGravar || paraGramas(peso) <= 0)
        return false;

    // The confirm button stays usable only in manual weighing or under the Prix protocol.
    B_Confirma->setEnabled(ChkPesagemManual->isChecked() || m_protocoloPrix);
    const ResultadoConfirmacao r = confirmacao().gravarPecaUnica(d, peso, idReservado);
    // Any outcome other than Gravado is treated as a refusal that stops the caller's loop through
    // v_erro.
    if (r.desfecho != ResultadoConfirmacao::Desfecho::Gravado) {
        v_erro = true;
        PermiteGravar = false;
        mostraResultado(r);
        return false;
    }
    // The carcass number that d carries after the write is kept for the next weighing's log.
    numero_carcaca = d.numeroCarcaca;
    return true;
}

// The Tendal pallet weighed as one load: the weight shared over its labels in proportion to
// their weights, each label re-validated and recorded, then the pallet dismantled; all in one
// transaction that a failed label undoes whole.
void TF_PesagemDesossaDetalhe::pesarPalletTendal(const QString& etiqueta, double peso)
{
    (void)etiqueta; // each label's own barcode is recorded
    // Read once, so every label of the pallet is written under the same new-weighing flag.
    const bool novaPesagem = Nova_Pesagem;
    std::optional<TransactionScope> transacao;
    try {
        transacao.emplace(Database::main());
        // Cleared while writing, so no further weighing is taken for this set until the end.
        Pesando = false;
        if (!v_erro && !cdsPalletTendal.isEmpty()) {
            QVector<qint64> pesos;
            for (const EtiquetaPallet& e : cdsPalletTendal)
                pesos << gramasDe(e.pesoLoteEntrada);
            // The share of each label follows its weight against the pallet's total; partes is
            // indexed in the same order as cdsPalletTendal.
            const QVector<qint64> partes =
                dividirProporcional(pesos, gramasDe(cdsPalletTendal.first().pesoTotal), paraGramas(peso));
            for (int i = 0; i < cdsPalletTendal.size() && !v_erro; ++i) {
                const EtiquetaPallet& e = cdsPalletTendal[i];
                // validarEtiqueta and gravarPesagemPallet read the current label from CodBarra,
                // Edit6 and id_lote_entrada, so all three are set before each label.
                CodBarra = e.codbarEtiqueta;
                Edit6->setText(e.codbarEtiqueta);
                id_lote_entrada = double(e.idEtiqueta);
                validarEtiqueta();
                if (v_erro)
                    break;
                // The return value is ignored; only v_erro stops the loop.
                gravarPesagemPallet(paraQuilos(partes[i]), true, novaPesagem);
            }
            // The pallet is dismantled only after every label was written without error, using the
            // first label's pallet id.
            if (!v_erro)
                desmontarPallet(double(cdsPalletTendal.first().idPallet));
        }
        // On error the scope is left uncommitted and the reset below rolls it back.
        if (!v_erro)
            transacao->commit();
    } catch (const std::exception& e) {
        // A failing rollback is swallowed, so the error message is still shown.
        try {
            if (transacao)
                transacao->rollback();
        } catch (...) {
        }
        v_erro = true;
        Msg::erro(textoDoErro(e) + u'\n' + ProblemasConfirmar);
    }

    // Reset whatever the outcome, so the next reading starts a new weighing.
    Nova_Pesagem = false;
    if (v_erro) {
        transacao.reset(); // rolls back what this weighing began
        AtualizaGrids();
        LimpaDados();
    }
    vLendoPalletTendal = false;
    cdsPalletTendal.clear();
    const int modo = formaEntrada();
    // The reader field is re-enabled under the same reader condition that raises erroUSB in
    // mensagemPallet.
    if (CheckBox2->isChecked() && (modo == ModoLeitor || modo == ModoLeitorBalanca)
        && parametroPeriferico.TipoLeitor == QLatin1String("L")) {
        Edit6->setEnabled(true);
        if (Edit6->isVisible())
            Edit6->setFocus();
    }
    // The label-reading side screen, if open, is released through the event loop.
    if (F_PesagemDesossaLeituraEtiqueta)
        F_PesagemDesossaLeituraEtiqueta->deleteLater();
    Edit6->clear();
    CodBarra.clear();
    LimpaDados(false); // TestaNumeracaoPecas reopens the grid with the totals
    TestaNumeracaoPecas();
    // Set again so the station accepts the next reading.
    Pesando = true;
}

// The labels that cover the weight become one entry of exactly that weight (a label of exactly
// the weight is used as it is), which the weighing then consumes.
void TF_PesagemDesossaDetalhe::consumirConjuntoAgrupado(qint64 gramas)
{
    // An empty type is treated as OP.
    const QString tipo = vTipoEtqAgrupadaPorLote.isEmpty() ? QStringLiteral("OP") : vTipoEtqAgrupadaPorLote;
    // Zeroed so that, when nothing is chosen or created, the caller's id_lote_entrada > 0 check
    // skips validation and writing.
    id_lote_entrada = 0;
    const EscolhaEtiquetas escolha = escolherEtiquetas(cdsPalletAgrupadoPorLote, gramas);
    if (escolha.exata >= 0) {
        const EtiquetaPallet& e = cdsPalletAgrupadoPorLote[escolha.exata];
        CodBarra = e.codbarEtiqueta;
        Edit6->setText(e.codbarEtiqueta);
        id_lote_entrada = double(e.idEtiqueta);
        return;
    }
    // Pallets the weight fully covers are dismantled only for OP sets, before the split.
    if (tipo == u"OP")
        for (qint64 pallet : escolha.palletsCompletos)
            if (!v_erro)
                desmontarPallet(double(pallet));
    // When the set's labels cannot cover the weight, the call returns with id_lote_entrada still
    // 0.
    if (!escolha.alcancou)
        return;

    const bool recepcao = tipo == u"RP";
    Query proximo;
    // For RP the new id is a reception item and is also kept in id_item_recepcao_produto; for OP
    // it is a new entry lot.
    proximo.setSql(sql(recepcao ? PalletSql::ProximoItemRecepcao : PalletSql::ProximoLoteEntrada));
    proximo.open();
    const qint64 idNovo = proximo.field(QStringLiteral("id")).asInteger();
    if (recepcao)
        id_item_recepcao_produto = double(idNovo);
    Query divide;
    divide.setSql(sql(recepcao ? PalletSql::DividirItemRecepcao : PalletSql::DividirLoteEntrada));
    divide.setParam(QStringLiteral("ID_NOVO"), idNovo);
    divide.setParam(QStringLiteral("NOVO_PESO"), quilos(gramas));
    // The chosen entries are split so that the new id receives exactly the weighed amount.
    divide.setParam(QStringLiteral("IDS"), arrayDeIds(escolha.ids));
    divide.open();

    Query nova;
    nova.setSql(sql(PalletSql::NovaLoteEntrada));
    nova.setParam(QStringLiteral("TIPO"), recepcao ? QStringLiteral("RP") : QStringLiteral("OP"));
    nova.setParam(QStringLiteral("ID"), idNovo);
    nova.open();
    // A split whose new entry cannot be read back is reported on the large panel and flagged as an
    // error.
    if (nova.isEmpty()) {
        mensagemPallet(tr("Falha na geração da nova pesagem!"), 20, true);
        v_erro = true;
        return;
    }
    id_lote_entrada = double(nova.field(QStringLiteral("id_lote_entrada")).asInteger());
    CodBarra = nova.field(QStringLiteral("numero_caixa")).asString();
    Edit6->setText(CodBarra);
}

void TF_PesagemDesossaDetalhe::confirmarPesagemPallet(const QString& etiqueta, double peso)
{
    (void)etiqueta; // the entry consumed is chosen from the set
    // The weight is compared in grams, so it is rounded the same way as the set's total.
    const qint64 gramas = paraGramas(peso);
    // The set's total comes from its first entry; an empty set gives 0, so any positive weight is
    // refused.
    const qint64 totalConjunto =
        cdsPalletAgrupadoPorLote.isEmpty() ? 0 : gramasDe(cdsPalletAgrupadoPorLote.first().pesoTotal);
    // Each refusal shows its text on the large panel, stops weighing, disables confirm and returns
    // focus to the product field.
    auto recusa = [this](const QString& texto, int fonte) {
        mensagemPallet(texto, fonte, true);
        v_erro = true;
        Pesando = false;
        B_Confirma->setEnabled(false);
        Edit3->setFocus();
    };

    std::optional<TransactionScope> transacao;
    if (gramas <= 0) {
        recusa(tr("O Peso deve ser maior que zero!"), 20);
    } else if (gramas > totalConjunto) {
        recusa(tr("O Peso da Etiqueta informada é menor do que o peso informadado na pesagem!"), 16);
    } else {
        try {
            transacao.emplace(Database::main());
            if (!v_erro)
                consumirConjuntoAgrupado(gramas);
            // A positive id means consumption picked an exact label or created a split entry.
            if (!v_erro && id_lote_entrada > 0) {
                validarEtiqueta();
                // Only a written weighing shows Label28, hides the message panel and starts
                // Timer1.
                if (!v_erro && gravarPesagemPallet(peso, false, Nova_Pesagem)) {
                    Label28->setVisible(true);
                    pnlMensagem->setVisible(false);
                    Timer1->start();
                }
            }
            if (!v_erro)
                transacao->commit();
        } catch (const std::exception& e) {
            try {
                if (transacao)
                    transacao->rollback();
            } catch (...) {
            }
            v_erro = true;
            vLendoPalletAgrupadoPorLote = false;
            Msg::erro(textoDoErro(e) + u'\n' + ProblemasConfirmar);
        }
    }

    // Refusals take this path too; their scope was never created, so resetting it has no effect.
    if (v_erro) {
        transacao.reset(); // rolls back what this weighing began
        AtualizaGrids();
        LimpaDados();
    }
    vLendoPalletAgrupadoPorLote = false;
    cdsPalletAgrupadoPorLote.clear();
    // Here the reader field is re-enabled only in manual weighing with a USB reader.
    if (ChkPesagemManual->isChecked() && leitor_usb) {
        Edit6->setEnabled(true);
        if (Edit6->isVisible())
            Edit6->setFocus();
    }
    Edit6->clear();
    CodBarra.clear();
    AtualizaGrids();
    LimpaDados();
    // Confirm stays disabled until the next set is loaded.
    B_Confirma->setEnabled(false);
    Nova_Pesagem = false;
}
