// Tares: carriage, hook rack with its piece count, balance beam and industrial recipient.
#include "db/Formatting.h"
#include "forms/MessageService.h"
#include "side_screens/TF_PesagemDesossaLeituraEtiqueta.h"
#include "station/EstacaoDados.h"
#include "station/EstacaoSql.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

using namespace EstacaoDados;

namespace {
// Formats a weight with the three-decimal "0.000" pattern; the net labels and Edit2 use it.
QString kg(double v) { return FormatFloat(QStringLiteral("0.000"), v, u'.', u','); }

// Holds one product's tares, gross weight and description. When the code is empty or no row is
// found, existe stays false and every number stays zero.
struct Produto {
    bool existe = false;
    double taraCarretilha = 0, taraGancheira = 0, taraBalancim = 0, pesoBruto = 0;
    QString descricao;
};

// An empty code returns the default Produto without running a query, so callers can pass the
// field's text unchecked.
Produto lerProduto(const QString& codigo)
{
    Produto p;
    if (codigo.isEmpty())
        return p;
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::ProdutoPorCodigo));
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigo);
    q.open();
    if (q.isEmpty())
        return p;
    p.existe = true;
    p.taraCarretilha = numero(q, "TARA_CARRETILHA");
    p.taraGancheira = numero(q, "TARA_GANCHEIRA");
    p.taraBalancim = numero(q, "TARA_BALANCIM");
    p.pesoBruto = numero(q, "PESO_BRUTO");
    p.descricao = texto(q, "DESCRICAO");
    return p;
}
}

// Combines the carriage edit, the rack edit, the industrial recipient total and the balance beam
// edit through taraTotal. Any change to one of these four needs the labels refreshed with this
// result.
double TF_PesagemDesossaDetalhe::taraTotalAtual() const
{
    return taraTotal(NumEdit1->value(), edtTaraGancheira->value(), vTaraTotalRecipiente, edtTaraBalancim->value());
}

void TF_PesagemDesossaDetalhe::atualizaTaraExibida()
{
    const double t = taraTotalAtual();
    Label19->setText(textoTara(t));
    Label22->setText(kg(Label8->text().toDouble() - t));
}

// In recipient mode the carriage and rack tares are not used, so they are zeroed without reading
// parameters. Otherwise tara_fixa is true only when the company row exists and its flag is 1. The
// fixed values are then loaded and both edits are locked. The product tares copy whatever the
// edits hold afterwards, fixed or previous.
void TF_PesagemDesossaDetalhe::carregarTarasParametros()
{
    if (!pnlRecipienteIndustrial->isHidden()) {
        tara_carretilha_produto = 0;
        tara_gancheira_produto = 0;
        return;
    }
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::TarasParametros));
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), contexto().codigoEmpresa);
    q.open();
    tara_fixa = !q.isEmpty() && inteiro(q, "TARA_FIXA_DESOSSA") == 1;
    if (tara_fixa) {
        NumEdit1->setValue(numero(q, "TARA_CARRETILHA"));
        edtTaraGancheira->setValue(numero(q, "TARA_GANCHEIRA"));
    }
    NumEdit1->setEnabled(!tara_fixa);
    edtTaraGancheira->setEnabled(!tara_fixa);
    tara_carretilha_produto = NumEdit1->value();
    tara_gancheira_produto = edtTaraGancheira->value();
}

// habilitaPaineisTara runs first so that the recipient-panel checks below see the current
// product's mode. In carriage mode the tare is chosen in this order: the product's own tare when
// above zero, then the fixed production parameter when tara_fixa is set, and otherwise the edit
// keeps its current value. vTaraBalancim is set before chkBalancimClick so the beam check uses
// this product's value.
void TF_PesagemDesossaDetalhe::produtoDefinido()
{
    const QString codigo = codigoProdutoAtual();
    const Produto p = lerProduto(codigo);
    habilitaPaineisTara(codigo);
    if (p.existe)
        Label13->setText(p.descricao);
    PesoMedioProduto = p.pesoBruto;
    PesoMinimo = pesoMinimoProduto(parametro("LIMITE_PESO_MINIMO"), PesoMedioProduto);
    PesoMinimoBalanca = PesoMinimo;
    if (pnlRecipienteIndustrial->isHidden()) {
        if (!NumEdit1->isHidden()) {
            if (p.taraCarretilha > 0)
                NumEdit1->setValue(p.taraCarretilha);
            else if (tara_fixa)
                NumEdit1->setValue(lerParametroProducao(QStringLiteral("TARA_CARRETILHA")));
            vTaraCarretilha = NumEdit1->value();
        }
        vTaraBalancim = p.taraBalancim;
        chkBalancimClick();
        if (!edtTaraGancheira->isHidden()) {
            if (p.taraGancheira > 0)
                edtTaraGancheira->setValue(p.taraGancheira);
            else if (tara_fixa)
                edtTaraGancheira->setValue(lerParametroProducao(QStringLiteral("TARA_GANCHEIRA")));
        }
    }
    // The previous recipient is restored before setTaraRecipiente, so the recipient tare is
    // computed for the restored selection.
    carregarRecipienteAnterior();
    setTaraRecipiente();
    const double t = taraTotalAtual();
    Label19->setText(textoTara(t));
    const double liquido = Label8->text().toDouble() - t;
    Label22->setText(kg(liquido));
    Edit2->setText(kg(liquido));
    // codigoProdutoOld is updated only here, so the chkBalancimClick call above still sees the
    // previous product's code. A non-numeric code stores 0.
    codigoProdutoOld = codigo.toDouble();
    AtualizaGrids();
}

// Focus goes to the recipient combo in recipient mode. When the carriage tare is fixed, the
// operator only gets a notice. Otherwise focus goes to the carriage edit.
void TF_PesagemDesossaDetalhe::SpeedButton2Click()
{
    setLigado(false);
    SpeedButton10->setText(tr("F1-&Abrir"));
    if (!pnlRecipienteIndustrial->isHidden()) {
        cmbRecipienteIndustrial->setFocus();
    } else if (tara_fixa) {
        Msg::information(tr("A tara da Carretilha foi fixada nos parâmetros com o valor atual!"));
    } else {
        NumEdit1->setFocus();
    }
}

// A negative carriage tare sets v_erro and keeps focus in the edit, and the displayed tare is not
// refreshed. Otherwise focus moves to Edit3 only when both the product lookup and Edit3 are
// enabled.
void TF_PesagemDesossaDetalhe::NumEdit1Exit()
{
    if (NumEdit1->value() < 0) {
        TocarSom(1);
        MessageService::instance().showStandard(tr("Valor da tara carretilha não pode ser menor que zero!"), 20, false);
        NumEdit1->setFocus();
        v_erro = true;
        return;
    }
    if (DBLookupComboBox1->isEnabled() && Edit3->isEnabled())
        Edit3->setFocus();
    atualizaTaraExibida();
}

// Same rejection rule as the carriage edit. Label19 is refreshed only outside recipient mode,
// where setTaraRecipiente owns it. Label22 uses the "0000.000" pattern, while Edit2 gets the
// three-decimal form.
void TF_PesagemDesossaDetalhe::edtTaraGancheiraExit()
{
    if (edtTaraGancheira->value() < 0) {
        TocarSom(1);
        MessageService::instance().showStandard(tr("Valor da tara gancheira não pode ser menor que zero!"), 20, false);
        edtTaraGancheira->setFocus();
        v_erro = true;
        return;
    }
    const double t = taraTotalAtual();
    if (pnlRecipienteIndustrial->isHidden())
        Label19->setText(textoTara(t));
    const double liquido = Label8->text().toDouble() - t;
    Label22->setText(FormatFloat(QStringLiteral("0000.000"), liquido, u'.', u','));
    Edit2->setText(kg(liquido));
}

// A product counts as defined only when the field is non-empty and codigoProdutoOld is non-zero.
// Checking the box without a product, or with a product whose beam tare is zero, shows a message,
// unchecks the box and zeroes the beam edit. Both labels then receive the tare text.
void TF_PesagemDesossaDetalhe::chkBalancimClick()
{
    const bool produto = !codigoProdutoAtual().isEmpty() && codigoProdutoOld != 0;
    if (chkBalancim->isChecked()) {
        if (produto && vTaraBalancim > 0) {
            edtTaraBalancim->setValue(vTaraBalancim);
            edtTaraBalancim->setVisible(true);
        } else {
            Msg::big(produto ? tr("Produto não possui tara balancim cadastrada!") : tr("É Necessário informar o produto!"),
                     18);
            chkBalancim->setChecked(false);
            edtTaraBalancim->setValue(0);
            edtTaraBalancim->setVisible(false);
        }
    } else {
        edtTaraBalancim->setValue(0);
        edtTaraBalancim->setVisible(false);
    }
    const QString t = textoTara(taraTotalAtual());
    Label19->setText(t);
    Label22->setText(t);
}

// F8. The rack's tare it announces (the product's or the company's) is the one that stays:
// the check box rule runs after it without replacing it.
void TF_PesagemDesossaDetalhe::SpeedButton4Click(bool peloOperador)
{
    // When the rack is already on, F8 turns it off, lets cbGancheiraClick hide and zero it, and
    // recomputes the net.
    setLigado(false);
    SpeedButton10->setText(tr("F1-&Abrir"));
    if (cbGancheira->isChecked()) {
        cbGancheira->setChecked(false);
        cbGancheiraClick();
        edtTaraGancheiraExit();
        return;
    }
    if (!Panel3->isHidden() && SpinGancheira->isEnabled())
        SpinGancheira->setFocus();
    lblTaraGancheira->setVisible(false);
    cbGancheira->setChecked(true);
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::TarasProduto));
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProdutoAtual());
    q.open();
    // The product's rack tare wins when above zero. The company's fixed tare applies only when the
    // operator pressed the key, and otherwise the tare stays 0.
    const double taraRack = numero(q, "TARA_GANCHEIRA");
    double tara = 0;
    if (taraRack > 0) {
        tara = taraRack;
        Msg::information(tr("A tara da Gancheira foi fixada nos parâmetros com o valor atual de acordo com o produto "
                            "informado!"));
    } else if (tara_fixa && peloOperador) {
        tara = lerParametroProducao(QStringLiteral("TARA_GANCHEIRA"));
        Msg::information(tr("A tara da Gancheira foi fixada nos parâmetros com o valor atual!"));
    }
    // The beam edit takes the product's beam tare whenever the rack is turned on.
    edtTaraBalancim->setValue(numero(q, "TARA_BALANCIM"));
    cbGancheiraClick();
    edtTaraGancheira->setValue(tara);
    edtTaraGancheiraExit();
}

// alterandoGancheira stops the nested call that reverting the check box can trigger from redoing
// this work. While the label-reading screen is visible the change is refused and the box is
// flipped back. Turning the rack off resets the piece count to 1.
void TF_PesagemDesossaDetalhe::cbGancheiraClick()
{
    if (alterandoGancheira)
        return;
    const bool on = cbGancheira->isChecked();
    lblTaraGancheira->setVisible(on);
    edtTaraGancheira->setVisible(on);
    // Turning on loads vTaraCarretilha into the rack edit; SpeedButton4Click overwrites it right
    // after.
    edtTaraGancheira->setValue(on ? vTaraCarretilha : 0);
    alterandoGancheira = true;
    if (F_PesagemDesossaLeituraEtiqueta && F_PesagemDesossaLeituraEtiqueta->isVisible()) {
        Msg::big(tr("Está iniciado a leitura de Etiquetas da Rastreabilidade!") + u'\n'
                     + tr("Termine esse processo para poder alterar a gancheira!"),
                 25);
        cbGancheira->setChecked(!on);
    } else {
        SpinGancheira->setEnabled(on);
        if (!on)
            SpinGancheira->setValue(1);
    }
    alterandoGancheira = false;
    const QString t = textoTara(taraTotalAtual());
    Label19->setText(t);
    Label22->setText(t);
}

// The piece count may not drop below the labels already read. For example, with 3 read, setting 2
// shows a message and restores the screen's qtd_registros. Signals are blocked during that restore
// so this handler does not run again. When the count equals the labels read, for example 4 of 4,
// the reading is completed.
void TF_PesagemDesossaDetalhe::SpinGancheiraChange()
{
    TF_PesagemDesossaLeituraEtiqueta* tela = F_PesagemDesossaLeituraEtiqueta;
    if (!tela)
        return;
    const int lidas = tela->lidas();
    if (SpinGancheira->value() < lidas) {
        Msg::big(mensagemGancheiraMinima(lidas), 25);
        const QSignalBlocker b(SpinGancheira);
        SpinGancheira->setValue(tela->qtd_registros);
    } else {
        tela->qtd_registros = SpinGancheira->value();
    }
    tela->atualizaResumo();
    if (lidas == SpinGancheira->value())
        concluirLeituraGancheira();
}

// With reader plus scale and no manual weighing, the product is defined and F1 opens the weighing.
// With manual weighing, focus goes to Edit2 for typing. Other modes confirm only while
// lendo_gancheira is set.
void TF_PesagemDesossaDetalhe::concluirLeituraGancheira()
{
    if (versaoControleEstoque == 2)
        pnlMensagem->setVisible(true);
    if (F_PesagemDesossaLeituraEtiqueta)
        F_PesagemDesossaLeituraEtiqueta->hide();
    const int modo = formaEntrada();
    if (modo == ModoLeitorBalanca && !ChkPesagemManual->isChecked()) {
        produtoDefinido();
        SpeedButton10->setEnabled(true);
        SpeedButton10->setText(tr("F1-&Abrir"));
        SpeedButton10Click();
    } else if (modo == ModoLeitorBalanca) {
        Edit2->setFocus();
        Nova_Pesagem = true;
    } else if (lendo_gancheira) {
        B_Confirma->setEnabled(true);
        B_ConfirmaClick();
    }
}

void TF_PesagemDesossaDetalhe::habilitaPaineisTara(const QString& codigoProduto)
{
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::PaineisProduto));
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
    q.open();
    // Recipient mode needs the product flag at 1 and any entry mode other than ModoLeitor.
    // Otherwise the rack panel is shown and the rod tare is reset.
    if (inteiro(q, "UTILIZA_RECIPIENTE_INDUSTRIAL") != 1 || formaEntrada() == ModoLeitor) {
        pnlRecipienteIndustrial->setVisible(false);
        pnlTaraGancheira->setVisible(true);
        vtaraVara = 0;
        return;
    }
    pnlTaraGancheira->setVisible(false);
    pnlRecipienteIndustrial->setVisible(true);
    Q_RecipienteIndustrial.close();
    Q_RecipienteIndustrial.setSql(QString::fromUtf8(EstacaoSql::RecipienteIndustrial));
    Q_RecipienteIndustrial.open();
    // The combo is rebuilt on every call. The previous selection is kept by id, and when that id
    // is gone the first item is selected.
    const QVariant atual = cmbRecipienteIndustrial->currentData();
    cmbRecipienteIndustrial->clear();
    for (int r = 0; r < Q_RecipienteIndustrial.recordCount(); ++r) {
        Q_RecipienteIndustrial.moveTo(r);
        cmbRecipienteIndustrial->addItem(texto(Q_RecipienteIndustrial, "DESCRICAO"),
                                         valor(Q_RecipienteIndustrial, "ID_RECIPIENTE_INDUSTRIAL"));
    }
    if (!Q_RecipienteIndustrial.isEmpty())
        Q_RecipienteIndustrial.first();
    const int i = cmbRecipienteIndustrial->findData(atual);
    cmbRecipienteIndustrial->setCurrentIndex(i >= 0 ? i : 0);
    // The rod tare comes from the product row and must be set before setTaraRecipiente uses it.
    vtaraVara = numero(q, "TARA_VARA");
    setTaraRecipiente();
}

void TF_PesagemDesossaDetalhe::setTaraRecipiente()
{
    double pesoRecipiente = 0;
    // The recipient is found by the combo's id in the recipient query. Carriage and rack are
    // zeroed so they do not add to the recipient tare. For example, 3 rods at 0.5 give a rod total
    // of 1.5, and with a 2.0 recipient the total label shows 3.5.
    if (Q_RecipienteIndustrial.isActive() && !pnlRecipienteIndustrial->isHidden()
        && localiza(Q_RecipienteIndustrial, "ID_RECIPIENTE_INDUSTRIAL", cmbRecipienteIndustrial->currentData())) {
        pesoRecipiente = numero(Q_RecipienteIndustrial, "PESO");
        vTaraTotalRecipiente = taraRecipiente(pesoRecipiente, edtVaras->value(), vtaraVara);
        NumEdit1->setValue(0);
        edtTaraGancheira->setValue(0);
        vTaraTotalVara = edtVaras->value() * vtaraVara;
    } else {
        vTaraTotalRecipiente = 0;
        // Without a located recipient the rod count is also reset to 0.
        edtVaras->setValue(0);
        vTaraTotalVara = 0;
    }
    lblPesoRecipiente->setText(kg(pesoRecipiente));
    lblTaraVara->setText(kg(vTaraTotalVara));
    lblTotalTaraRecipiente->setText(kg(pesoRecipiente + vTaraTotalVara));
    if (!pnlRecipienteIndustrial->isHidden())
        Label19->setText(textoTara(pesoRecipiente + vTaraTotalVara));
}

// Only in recipient mode, this restores the recipient and rod count last used on this line for
// this product. When there is no such row, or its id is null, it falls back to the recipient
// query's current row. The combo is left unchanged when the id is not found.
void TF_PesagemDesossaDetalhe::carregarRecipienteAnterior()
{
    if (pnlRecipienteIndustrial->isHidden())
        return;
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::RecipienteAnterior));
    q.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), contexto().idLinhaProducao);
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProdutoAtual());
    q.open();
    if (!q.isEmpty() && !q.field(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL")).isNull()) {
        edtVaras->setValue(inteiro(q, "QTDE_VARA"));
        const int i = cmbRecipienteIndustrial->findData(valor(q, "ID_RECIPIENTE_INDUSTRIAL"));
        if (i >= 0)
            cmbRecipienteIndustrial->setCurrentIndex(i);
    } else if (Q_RecipienteIndustrial.isActive()) {
        const int i = cmbRecipienteIndustrial->findData(valor(Q_RecipienteIndustrial, "ID_RECIPIENTE_INDUSTRIAL"));
        if (i >= 0)
            cmbRecipienteIndustrial->setCurrentIndex(i);
    }
}
