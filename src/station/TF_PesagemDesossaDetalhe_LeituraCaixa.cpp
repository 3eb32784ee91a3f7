// The checks a box label and a traceability label pass before the station takes them, in order.
#include "db/DbRoutines.h"
#include "forms/MessageService.h"
#include "side_screens/TF_PesagemDesossaLeituraEtiqueta.h"
#include "station/EstacaoDados.h"
#include "station/LeituraInterna.h"
#include "station/LeituraRegras.h"
#include "station/LeituraSql.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>

using namespace EstacaoDados;
using namespace LeituraInterna;

namespace {
// Selects the entry whose item data equals chave and leaves the current selection alone when none
// matches. The combo is disabled in both cases, so the operator cannot change a value that came
// from the slaughter record.
void selecionaCombo(QComboBox* c, const QVariant& chave)
{
    const int i = c->findData(chave);
    if (i >= 0)
        c->setCurrentIndex(i);
    c->setEnabled(false);
}
}

// The usual flags after a refused label; gancheira = the refusal stops a hook rack.
void TF_PesagemDesossaDetalhe::marcarRecusaEtiqueta(bool gancheira)
{
    // CheckBox2 marks manual label entry. The USB error flag is raised only when it is ticked, the
    // entry mode is a reader mode and the configured reader type is "L".
    const bool manual = CheckBox2->isChecked();
    if (manual && modoLeitor(formaEntrada()) && parametroPeriferico.TipoLeitor == QLatin1String("L"))
        erroUSB = true;
    // The hook-rack error is recorded only while a hook rack is being read and the caller says
    // this refusal concerns it.
    if (lendo_gancheira && gancheira)
        erroEtqGancheira = true;
    // In manual entry, Edit6 is cleared and re-enabled and CodBarra is emptied so the next label
    // starts fresh. Focus is taken only when Edit6 is visible.
    if (manual) {
        Edit6->setEnabled(true);
        Edit6->clear();
        if (Edit6->isVisible())
            Edit6->setFocus();
        CodBarra.clear();
    }
    // Set on every refusal. lerEtiquetaCaixa's end-of-read step checks it and skips the automatic
    // opening.
    v_erro = true;
}

// Looks up the NUMERO_CAIXA and CODIGO_FABRICA barcode parameters, passing the current barcode
// length to each lookup. Each optional stays empty when its lookup finds no row. The company's
// IMPRIME_EMPRESA flag is then read, and all of it goes to cortaNumeroCaixa.
CorteCaixa TF_PesagemDesossaDetalhe::cortarNumeroCaixa()
{
    const double tamanho = CodBarra.size();
    LocalizaParametros(QStringLiteral("NUMERO_CAIXA"), tamanho);
    std::optional<ItemCodigoBarras> caixa, fabrica;
    // Both lookups refill Q_ParametoCodigoBarras, so POSICAO and QTD_DIGITOS must be copied out
    // before the second LocalizaParametros call.
    if (temLinha(Q_ParametoCodigoBarras))
        caixa = ItemCodigoBarras{inteiro(Q_ParametoCodigoBarras, "POSICAO"), inteiro(Q_ParametoCodigoBarras, "QTD_DIGITOS")};
    LocalizaParametros(QStringLiteral("CODIGO_FABRICA"), tamanho);
    if (temLinha(Q_ParametoCodigoBarras))
        fabrica = ItemCodigoBarras{inteiro(Q_ParametoCodigoBarras, "POSICAO"), inteiro(Q_ParametoCodigoBarras, "QTD_DIGITOS")};
    Query e;
    e.setSql(QString::fromUtf8(LeituraSql::ImprimeEmpresa));
    e.setParam(QStringLiteral("CODIGO_EMPRESA"), contexto().codigoEmpresa);
    e.open();
    // The company flag counts as true only when IMPRIME_EMPRESA is exactly 1.
    return cortaNumeroCaixa(CodBarra, caixa, fabrica, inteiro(e, "IMPRIME_EMPRESA") == 1);
}

// The order's inspection number against the box's: false (refused) when both exist and differ.
bool TF_PesagemDesossaDetalhe::sifAceito()
{
    const ContextoEstacao c = contexto();
    const OrdemSelecionada o = lerOrdemSelecionada(cmbOrdemProducao->currentData());
    const QString sifCaixa = texto(Q_LoteEntrada, "CODIGO_SIF").trimmed();
    // An empty SIF on either side is accepted, so only two non-empty, different values refuse.
    if (o.sif.isEmpty() || sifCaixa.isEmpty() || o.sif == sifCaixa)
        return true;
    TocarSom(1);
    mensagem(tr("Não é permitido gravar o SIF ") + sifCaixa + QStringLiteral("!") + QStringLiteral("\r")
                 + tr("O lote de Matéria-Prima ") + QString::number(c.idOrdemProducao) + tr(", da Ordem de Produção ")
                 + QString::number(c.idTabelaPcp) + tr(" pertence ao SIF ") + o.sif + QStringLiteral("!"),
             25);
    // Raised here even when marcarRecusaEtiqueta's own conditions for erroUSB do not hold. It
    // passes false, so no hook-rack error is recorded.
    erroUSB = true;
    marcarRecusaEtiqueta(false);
    return false;
}

// Runs the full box checks and then finishes the read. In scale mode it opens the weighing; in
// other modes it confirms the entry.
void TF_PesagemDesossaDetalhe::lerEtiquetaCaixa()
{
    // The destructor runs on every return made after fim exists. It does nothing under manual
    // weighing, outside ModoLeitorBalanca, or once v_erro is set. Otherwise it renames
    // SpeedButton10 to "F1-&Abrir" and clicks it.
    struct NoFim { // 23: whatever the path
        TF_PesagemDesossaDetalhe* f;
        ~NoFim()
        {
            if (f->ChkPesagemManual->isChecked() || f->formaEntrada() != ModoLeitorBalanca || f->v_erro)
                return;
            f->Edit3Exit();
            f->SpeedButton10->setEnabled(true);
            f->SpeedButton10->setText(TF_PesagemDesossaDetalhe::tr("F1-&Abrir"));
            f->SpeedButton10Click();
        }
    };
    bool direta = false;
    if (!verificarCaixa(false, direta))
        return;
    // Created only after verificarCaixa succeeds, so a refused label never reaches the end-of-read
    // step.
    NoFim fim{this};
    // 22. Finish
    if (formaEntrada() == ModoLeitorBalanca) {
        Edit3Exit();
        SpeedButton10->setEnabled(true);
        // Clicks only when the button caption matches the expected kind of load. A direct load
        // expects "F1-&Abrir"; any other load expects "F1-&Abrir Pesagem".
        if (SpeedButton10->text() == (direta ? tr("F1-&Abrir") : tr("F1-&Abrir Pesagem")))
            SpeedButton10Click();
    } else {
        B_Confirma->setEnabled(true);
        B_ConfirmaClick();
    }
}

// Runs the checks in validation mode, which skips steps 2, 5, 11 and 12. The result is discarded,
// so a refusal shows only through v_erro and the other flags set along the way.
void TF_PesagemDesossaDetalhe::validarEtiqueta()
{
    bool direta = false;
    verificarCaixa(true, direta);
}

// Steps 1-21 of a box label; validacao leaves out what the confirmation need not repeat.
bool TF_PesagemDesossaDetalhe::verificarCaixa(bool validacao, bool& direta)
{
    const ContextoEstacao c = contexto();
    const int modo = formaEntrada();
    // 1
    v_tipo_recepcao.clear();
    const CorteCaixa corte = cortarNumeroCaixa();
    const bool rastreio = tipoEtiqueta(CodBarra) == TipoEtiqueta::Rastreabilidade;
    // The piece type is the digit at index 15, read only for traceability labels in a reader mode;
    // otherwise it is 0. A label ending in "2" gives 2, and a non-digit there gives 0.
    tipo_peca = modoLeitor(modo) && rastreio ? quint8(CodBarra.mid(15, 1).toInt()) : 0;
    // 2
    if (!lendo_gancheira && !validacao) {
        Query g;
        g.setSql(QString::fromUtf8(LeituraSql::VerificaEtqGancheira));
        g.setParam(QStringLiteral("NUMERO_CAIXA"), corte.numero);
        g.open();
        // Any row means this box number already belongs to a hook rack, whose id is shown in the
        // message.
        if (!g.isEmpty()) {
            TocarSom(1);
            mensagem(tr("Operação não permitida.\r A Etiqueta lida pertence à Gancheira ") + texto(g, "ID_GANCHEIRA")
                         + QStringLiteral(" !"),
                     24);
            marcarRecusaEtiqueta(true);
            return false;
        }
    }
    // 3
    if (!corte.valido) {
        painel(tr("Código de Barras Inválido!"), 24);
        marcarRecusaEtiqueta(true);
        return false;
    }
    // 4
    abrirLoteEntrada(corte.numero);
    // Besides the refusal, this path clears the form data, and clears Edit3 only when it is
    // read-only.
    if (devolucaoEmAberto()) {
        TocarSom(1);
        mensagem(textoDevolucaoEmAberto(), 20);
        marcarRecusaEtiqueta(false);
        LimpaDados();
        if (Edit3->isReadOnly())
            Edit3->clear();
        return false;
    }
    // 5
    if (!validacao && rastreioDivergente()) {
        TocarSom(1);
        mensagem(textoRastreioDivergente(), 20);
        marcarRecusaEtiqueta(false);
        LimpaDados();
        if (Edit3->isReadOnly())
            Edit3->clear();
        return false;
    }
    // Computed once, after steps 4 and 5. Steps 6 to 8 run before the missing-row refusal in step
    // 9, so they guard on it or read whatever the query returns.
    const bool achou = temLinha(Q_LoteEntrada);
    // 6
    if (parametro("UTILIZA_QUEBRA_FRIO_DESOSSA") == 1 && modo == ModoLeitor && achou
        && !Q_LoteEntrada.field(QStringLiteral("ID_QUARTEIO")).isNull() && versaoControleEstoque == 1) {
        painel(tr("Essa etiqueta de quarteio só pode ser lida na opção Leitor/Balança!"), 18);
        marcarRecusaEtiqueta(true);
        return false;
    }
    // 7
    if (achou && !sifAceito())
        return false;
    // 8
    v_apuracao_quantidade_expedida = inteiro(Q_LoteEntrada, "APURACAO_QUANTIDADE_EXPEDIDA");
    if (achou)
        v_tipo_classificacao = texto(Q_LoteEntrada, "TIPO_CLASSIFICACAO");
    LeuProdutoCompostoBalanca = inteiro(Q_LoteEntrada, "PRODUTO_COMPOSTO") == 1;
    // 9
    if (!achou) {
        painel(tr("Etiqueta Inexistente!"), 24);
        marcarRecusaEtiqueta(true);
        return false;
    }
    // 10
    Query pesagem;
    pesagem.setSql(QString::fromUtf8(LeituraSql::VerificaPesagem));
    pesagem.setParam(QStringLiteral("ID_LOTE_ENTRADA"), valor(Q_LoteEntrada, "ID_LOTE_ENTRADA"));
    pesagem.open();
    // Any row means this entry lot was already weighed in deboning.
    if (!pesagem.isEmpty()) {
        painel(tr("Etiqueta já lida na Desossa!"), 24);
        marcarRecusaEtiqueta(true);
        return false;
    }
    if (!validacao) {
        // 11
        if (caixaVencidaOuBloqueada()) {
            // Refused without the hook-rack flag.
            marcarRecusaEtiqueta(false);
            return false;
        }
        // 12
        const OrdemSelecionada o = lerOrdemSelecionada(cmbOrdemProducao->currentData());
        const double recepcao = numero(Q_LoteEntrada, "ID_RECEPCAO_PRODUTO");
        // Compared only when the selected order has a reception. For example, with the order at
        // 500, a box with 480 gets the first message and a box with 0 gets the second.
        if (o.idRecepcaoProduto != 0 && recepcao != o.idRecepcaoProduto) {
            painel(recepcao != 0 ? tr("Esta etiqueta possui entrada de Recepção Física (") + numeroTexto(recepcao)
                                       + tr(") e a matéria-prima Informada está com à ( ")
                                       + numeroTexto(o.idRecepcaoProduto) + QStringLiteral(") ")
                                 : tr("Esta etiqueta não possui entrada de Recepção Física e a matéria-prima está com a "
                                      "Recepção ( ")
                                       + numeroTexto(o.idRecepcaoProduto) + QStringLiteral(") "),
                   12);
            marcarRecusaEtiqueta(true);
            return false;
        }
    }
    // Copies the box's product code into Edit3, unless reclassification is enabled and the
    // operator has already typed a product; in that case the typed code stays. The box's
    // description is always shown.
    auto produtoDaCaixa = [&] {
        if (!(c.reclasProdutosEntrDesossa != 0 && !Edit3->text().trimmed().isEmpty()))
            Edit3->setText(texto(Q_LoteEntrada, "CODIGO_PRODUTO"));
        mostraDescricaoProduto(this, texto(Q_LoteEntrada, "DESC_PRODUTO"));
    };
    // Sets the piece spinner to the box quantity and ticks the hook-rack box only when there is
    // more than one piece: 3 ticks it, 1 clears it.
    auto pecas = [&] {
        const int qtd = inteiro(Q_LoteEntrada, "QUANTIDADE");
        SpinGancheira->setValue(qtd);
        cbGancheira->setChecked(qtd > 1);
    };
    // 13. direct load
    direta = c.operacao == QLatin1String("R") || vFormaMovimentacao == QLatin1String("S")
        || (!Q_LoteEntrada.field(QStringLiteral("ID_ITEM_TABELA_PCP")).isNull()
            && !Q_LoteEntrada.field(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO")).isNull());
    if (direta) {
        id_lote_entrada = numero(Q_LoteEntrada, "ID_LOTE_ENTRADA");
        id_endereco_almoxarifado = numero(Q_LoteEntrada, "ID_ENDERECO_ALMOXARIFADO");
        produtoDaCaixa();
        // In scale mode the weight comes from the scale, so the box weight fills Edit2 only in
        // other modes.
        if (modo != ModoLeitorBalanca)
            Edit2->setText(texto(Q_LoteEntrada, "PESO"));
        pecas();
        return true;
    }
    // 14
    Query quarteio;
    quarteio.setSql(QString::fromUtf8(LeituraSql::QuarteioDaCaixa));
    quarteio.setParam(QStringLiteral("NUMERO_CAIXA"), corte.numero);
    quarteio.open();
    // A box that is not a direct load must have a quarter record; its carcass, side and leftover
    // flag are read from it next.
    if (quarteio.isEmpty()) {
        painel(tr("A Etiqueta lida não foi localizada no sistema!"), 24);
        marcarRecusaEtiqueta(true);
        return false;
    }
    // 15
    id_lote_entrada = numero(Q_LoteEntrada, "ID_LOTE_ENTRADA");
    id_endereco_almoxarifado = numero(Q_LoteEntrada, "ID_ENDERECO_ALMOXARIFADO");
    id_carcaca_pesagem = numero(quarteio, "ID_CARCACA_PESAGEM");
    banda = quint8(inteiro(quarteio, "BANDA"));
    sobraProducao = numero(quarteio, "SOBRA_PRODUCAO");
    produtoDaCaixa();
    // 16
    if (numero(Q_LoteEntrada, "PESO") <= 0) {
        TocarSom(1);
        mensagem(tr("Atenção, peso do produto não pode ser menor ou igual a zero! Verifique!"), 20);
        v_erro = true;
        return false;
    }
    if (modo != ModoLeitorBalanca)
        Edit2->setText(texto(Q_LoteEntrada, "PESO"));
    // 17
    if (versaoControleEstoque == 2) {
        if (!existeOrdemAtivaProduto()) {
            TocarSom(1);
            mensagem(tr("Este Produto não está cadastrado como Matéria-Prima em nenhuma das OP Ativas! Verifique!"), 20);
            marcarRecusaEtiqueta(true);
            Edit3->setFocus();
            return false;
        }
        // The order's leftover requirement and the box's SOBRA_PRODUCAO must agree. A leftover box
        // on a normal order is refused, and so is a normal box on a leftover order.
        const bool querSobra = produtoSobra();
        const QString mp = texto(Q_LoteEntrada, "CODIGO_PRODUTO") + texto(Q_LoteEntrada, "DESC_PRODUTO");
        if (querSobra && sobraProducao != 1) {
            TocarSom(1);
            mensagem(tr("Operação não permitida! Na OP ") + QString::number(c.idTabelaPcp)
                         + tr(" foi indicado que a Materia-Prima ") + mp + tr(" precisa ser do tipo sobra de produção!"),
                     20);
            marcarRecusaEtiqueta(true);
            return false;
        }
        if (!querSobra && sobraProducao == 1) {
            TocarSom(1);
            mensagem(tr("Operação não permitida! A etiqueta lida é de sobra de produção e na OP ")
                         + QString::number(c.idTabelaPcp) + tr(" foi indicado que a Materia-Prima ") + mp
                         + tr(" deve ser de produção normal!"),
                     20);
            marcarRecusaEtiqueta(true);
            return false;
        }
        // Reached only after both leftover checks pass.
        definirFormaEntradaProduto();
    }
    // 18
    if (numero(Q_LoteEntrada, "QUANTIDADE") > parametro("PECAS_MAXIMA_GANCHEIRA")) {
        TocarSom(1);
        mensagem(tr("Operação não Permitida! A Quantidade de Peças da Etiqueta é maior que a Quantidade Máxima "
                    "Configurada nos Parâmetros da Produção."),
                 20);
        marcarRecusaEtiqueta(true);
        return false;
    }
    pecas();
    // 19
    if (Edit3->text().trimmed().isEmpty()) {
        Msg::information(tr("É necessário informar o produto!"));
        Edit3->setFocus();
        v_erro = true;
        return false;
    }
    // 20
    Query recepcao;
    recepcao.setSql(QString::fromUtf8(LeituraSql::TipoRecepcao));
    recepcao.setParam(QStringLiteral("ID_LOTE_ENTRADA"), id_lote_entrada);
    recepcao.open();
    v_tipo_recepcao = texto(recepcao, "TIPO_RECEPCAO");
    // For reception type "R", id_carcaca_pesagem is set to 1 so that step 21 runs. The query then
    // receives 0 as the carcass, and the id is set back to 0 on every path out of the block.
    if (v_tipo_recepcao == QLatin1String("R"))
        id_carcaca_pesagem = 1;
    // 21
    if (id_carcaca_pesagem != 0) {
        Query r;
        r.setSql(QString::fromUtf8(LeituraSql::RegistroAbate));
        r.setParam(QStringLiteral("ID_CARCACA_PESAGEM"), v_tipo_recepcao == QLatin1String("R") ? 0 : id_carcaca_pesagem);
        r.setParam(QStringLiteral("ID_LOTE_ENTRADA"), id_lote_entrada);
        // A side value of 2 is sent as "B"; any other value is sent as "A".
        r.setParam(QStringLiteral("BANDA"), banda == 2 ? QStringLiteral("B") : QStringLiteral("A"));
        r.open();
        if (!r.isEmpty()) {
            selecionaCombo(DBLookupComboBox1, valor(r, "ID_ESPECIE_GADO"));
            selecionaCombo(DBLookupComboBox2, valor(r, "ID_TIPIFICACAO_GADO"));
            selecionaCombo(DBLookupComboBox3, valor(r, "ID_QUALIDADE_CARCACA"));
            id_registro_abate = numero(r, "ID_REGISTRO_ABATE");
            minimoMesesCronologia = numero(r, "IDADE_MINIMA");
            maximoMesesCronologia = numero(r, "IDADE_MAXIMA");
            const QVariant dataRegistro = valor(r, "DATA_ABATE");
            // Compares calendar dates only. It refuses only when both dates are valid and
            // verificarExigenciaDataAbate requires the check.
            if (c.dataAbate.isValid() && dataRegistro.isValid() && verificarExigenciaDataAbate()
                && dataRegistro.toDateTime().date() != c.dataAbate) {
                painel(tr("Data de Abate lido(") + textoData(dataRegistro)
                           + tr(") diferente da Matéria-Prima Informada na OP!"),
                       15);
                marcarRecusaEtiqueta(true);
                if (v_tipo_recepcao == QLatin1String("R"))
                    id_carcaca_pesagem = 0;
                return false;
            }
        }
        if (v_tipo_recepcao == QLatin1String("R"))
            id_carcaca_pesagem = 0;
    }
    return true;
}

// Reads a traceability (quarter) label. In reader modes without ProcessoEtiqueta, the label is
// translated into a box number and handed to the box path. Otherwise the label is checked in
// ModoLeitorBalanca and then either added to the hook-rack list or completed as a single label.
void TF_PesagemDesossaDetalhe::lerEtiquetaQuarteio()
{
    const ContextoEstacao c = contexto();
    const int modo = formaEntrada();
    // 1
    CodBarra = normalizaBanda(CodBarra);
    // Set before any check, so it stays set even when the label is refused.
    LeuEtiquetaRastreabilidade = true;
    // 2
    if (modoLeitor(modo)) {
        // This refusal hides pnlMensagem and leaves v_erro untouched. It clears the manual field
        // the same way marcarRecusaEtiqueta does.
        if (CodBarra.trimmed().size() != 16) {
            TocarSom(1);
            mensagem(tr("Etiqueta inválida!"), 27);
            pnlMensagem->setVisible(false);
            if (CheckBox2->isChecked()) {
                Edit6->setEnabled(true);
                Edit6->clear();
                Edit6->setFocus();
                CodBarra.clear();
            }
            return;
        }
        tipo_peca = quint8(CodBarra.mid(15, 1).toInt());
    }
    // 3
    if (temLinha(Q_LoteEntrada) && !sifAceito())
        return;
    // On a 16-character label, index 14 holds the side and index 15 the piece type. A shorter
    // label gives null characters, which convert to 0 in the queries below.
    const QChar letraBanda = CodBarra.size() >= 15 ? CodBarra.at(14) : QChar();
    const QChar letraPeca = CodBarra.size() >= 16 ? CodBarra.at(15) : QChar();
    // An empty result is sent to the queries as NULL.
    const std::optional<qint64> registro = registroAbateDaEtiqueta(CodBarra);
    // 4
    if (!ProcessoEtiqueta && modoLeitor(modo)) {
        Query q;
        q.setSql(QString::fromUtf8(LeituraSql::RegistroQuarteio));
        q.setParam(QStringLiteral("ID_REGISTRO_ABATE"), registro ? QVariant(*registro) : QVariant());
        q.setParam(QStringLiteral("TIPO_PECA"), QString(letraPeca).toInt());
        q.setParam(QStringLiteral("BANDA"), QString(letraBanda).toInt());
        q.open();
        if (q.isEmpty()) {
            TocarSom(1);
            mensagem(tr("Operação não permitida!\rNão foi gerado Quarteio para esta Etiqueta!"), 20);
            marcarRecusaEtiqueta(true);
            return;
        }
        CodBarra = texto(q, "NUMERO_CAIXA");
        lerEtiquetaCaixa();
        return;
    }
    // 5
    if (modo != ModoLeitorBalanca) {
        TocarSom(1);
        mensagem(tr("Operação não permitida!\rPara ler etiqueta da Rastreabilidade é necessário informar a forma entrada "
                    "\"Leitor e Balança\"!"),
                 20);
        v_erro = true;
        return;
    }
    // 6.1
    if (CodBarra.size() != 16 || !CodBarra.startsWith(u'R')) {
        TocarSom(1);
        mensagem(tr("Código de Barras Inválido!\rCodBar deve ter 16 posições!"), 27);
        v_erro = true;
        return;
    }
    // 6.2
    if (letraPeca < u'1' || letraPeca > u'3') {
        painel(tr("Código de Barras com Origem (") + letraPeca + tr(") Inválida!"), 23);
        v_erro = true;
        return;
    }
    if (letraBanda != u'1' && letraBanda != u'2') {
        painel(tr("Código de Barras com Banda (") + letraBanda + tr(") Inválida!"), 23);
        v_erro = true;
        return;
    }
    // 6.3
    auto jaLida = [&](const QString& campo) {
        Query q;
        q.setSql(QString::fromUtf8(LeituraSql::VerificaRegistroAbate));
        q.setParam(QStringLiteral("ID_REGISTRO_ABATE"), registro ? QVariant(*registro) : QVariant());
        q.setParam(QStringLiteral("CAMPO"), campo);
        q.open();
        return !q.isEmpty();
    };
    bool lida = jaLida(colunaQuarto(letraBanda, letraPeca));
    // When the label's own quarter is free, each piece type in the product's composition is
    // checked too. The integer 2, for example, becomes the character '2'. The loop stops at the
    // first quarter found already read.
    if (!lida) {
        Query comp;
        comp.setSql(QString::fromUtf8(LeituraSql::VerificaComposicao));
        comp.setParam(QStringLiteral("CODIGO_PRODUTO"), Edit3->text().trimmed());
        comp.setParam(QStringLiteral("TIPO_PECA"), QString(letraPeca).toInt());
        comp.open();
        for (comp.first(); !comp.eof() && !lida; comp.next())
            lida = jaLida(colunaQuarto(letraBanda, QChar(char16_t(u'0' + comp.field(0).asInteger()))));
    }
    if (lida) {
        painel(tr("A Etiqueta já foi lida!"), 23);
        v_erro = true;
        return;
    }
    // 6.4
    if (!registro) {
        // Shows the 13 characters that follow the leading 'R'.
        painel(tr("Registro Abate(") + CodBarra.mid(1, 13) + tr(") Inválido!"), 20);
        v_erro = true;
        return;
    }
    id_registro_abate = double(*registro);
    banda = quint8(QString(letraBanda).toInt());
    // 6.5
    Query pesada;
    // Looks for the label text as typed in Edit6, not the normalised CodBarra.
    pesada.setSql(QString::fromUtf8(LeituraSql::PesagemRastreabilidade));
    pesada.setParam(QStringLiteral("ETIQUETA"), Edit6->text().trimmed());
    pesada.open();
    if (!pesada.isEmpty()) {
        painel(tr("Etiqueta já Lida!"), 30);
        v_erro = true;
        return;
    }
    // Also checks labels already collected in the hook-rack window but not yet weighed, when that
    // window exists.
    if (auto* lista = F_PesagemDesossaLeituraEtiqueta.data()) {
        const int col = TF_PesagemDesossaLeituraEtiqueta::colunas().indexOf(QStringLiteral("CODBAR_ETIQUETA"));
        for (int r = 0; r < lista->qEtq->rowCount(); ++r)
            if (lista->qEtq->index(r, col).data().toString() == Edit6->text().trimmed()) {
                TocarSom(1);
                mensagem(tr("Etiqueta já Lida!"), 30);
                v_erro = true;
                return;
            }
    }
    // 6.6
    Query reg;
    reg.setSql(QString::fromUtf8(LeituraSql::RegistroAbateEtiqueta));
    reg.setParam(QStringLiteral("ID_REGISTRO_ABATE"), *registro);
    reg.open();
    if (reg.isEmpty()) {
        painel(tr("Registro Abate (") + QString::number(*registro) + tr(") não encontrado!"), 20);
        v_erro = true;
        return;
    }
    // 6.7
    Query recepcao;
    recepcao.setSql(QString::fromUtf8(LeituraSql::TipoRecepcao));
    recepcao.setParam(QStringLiteral("ID_LOTE_ENTRADA"), id_lote_entrada);
    recepcao.open();
    // With no reception row the type becomes "X", which is not one of R, E or C.
    const QString tipoRecepcao = recepcao.isEmpty() ? QStringLiteral("X") : texto(recepcao, "TIPO_RECEPCAO");
    id_carcaca_pesagem = numero(reg, "ID_CARCACA_PESAGEM");
    // A zero carcass id is replaced by 1 for reception types R, E and C, so the check below lets
    // those labels through.
    if (id_carcaca_pesagem == 0 && QStringList{QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("C")}.contains(tipoRecepcao))
        id_carcaca_pesagem = 1;
    minimoMesesCronologia = numero(reg, "IDADE_MINIMA");
    maximoMesesCronologia = numero(reg, "IDADE_MAXIMA");
    // 6.8
    if (id_carcaca_pesagem == 0) {
        TocarSom(1);
        mensagem(tr("Não foi encontrada a pesagem da carcaça para esta etiqueta lida!"), 20);
        v_erro = true;
        return;
    }
    // 6.9
    const QVariant dataRegistro = valor(reg, "DATA_ABATE");
    // Unlike the box path, a record without a date is refused whenever the order has a slaughter
    // date, and no requirement check is consulted.
    if (c.dataAbate.isValid() && (!dataRegistro.isValid() || dataRegistro.toDateTime().date() != c.dataAbate)) {
        TocarSom(1);
        mensagem(tr("Operação não permitida!\rEsta etiqueta pertence ao abate de ") + u'"' + textoData(dataRegistro)
                     + u'"' + tr(", diferente da data de abate informada no lote ") + u'"' + textoData(c.dataAbate)
                     + u'"' + QStringLiteral("!"),
                 20);
        v_erro = true;
        return;
    }
    // 6.10
    if (!validarExigenciasDestino(QString::number(banda)))
        return;
    // 6.11
    if (Edit3->text().trimmed().isEmpty()) {
        Msg::information(tr("É necessário informar o produto!"));
        v_erro = true;
        return;
    }
    // 6.12
    if (cbGancheira->isChecked() && SpinGancheira->value() > 1) {
        if (!F_PesagemDesossaLeituraEtiqueta) {
            F_PesagemDesossaLeituraEtiqueta = new TF_PesagemDesossaLeituraEtiqueta(this);
            auto* nova = F_PesagemDesossaLeituraEtiqueta.data();
            QObject::connect(nova->btnCancela, &QPushButton::clicked, nova,
                             [nova] { nova->setProperty("cancelada", true); });
            F_PesagemDesossaLeituraEtiqueta->lerEtiqueta = [this](const QString& s) {
                LerCodigoBarraAcumulado(s);
                return !v_erro;
            };
        }
        auto* lista = F_PesagemDesossaLeituraEtiqueta.data();
        // Refreshed on every read because the spinner may have changed.
        lista->qtd_registros = SpinGancheira->value();
        if (lista->lidas() >= SpinGancheira->value()) {
            TocarSom(1);
            mensagem(tr("Já foram lidas todas as ") + QString::number(SpinGancheira->value())
                         + tr(" etiquetas informadas na Gancheira!") + QStringLiteral("\r")
                         + tr("Pese o Produto ou aumente a quantidade de Peças da Gancheira."),
                     20);
            v_erro = true;
            return;
        }
        const OrdemSelecionada o = lerOrdemSelecionada(cmbOrdemProducao->currentData());
        // The sequence number is the count read so far plus one: with two labels read, this one is
        // 3.
        lista->adicionaEtiqueta({{QStringLiteral("ID_ETIQUETA"), lista->lidas() + 1},
                                 {QStringLiteral("ID_REGISTRO_ABATE"), *registro},
                                 {QStringLiteral("ID_ESPECIE"), valor(reg, "ID_ESPECIE_GADO")},
                                 {QStringLiteral("ID_TIPIFICACAO"), valor(reg, "ID_TIPIFICACAO_GADO")},
                                 {QStringLiteral("ID_QUALIDADE"), valor(reg, "ID_QUALIDADE_CARCACA")},
                                 {QStringLiteral("CODBAR_ETIQUETA"), Edit6->text().trimmed()},
                                 {QStringLiteral("BANDA"), banda},
                                 {QStringLiteral("TIPO_PECA"), tipo_peca},
                                 {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), valor(reg, "ID_ENDERECO_ALMOXARIFADO")},
                                 {QStringLiteral("ID_CARCACA_PESAGEM"), id_carcaca_pesagem},
                                 {QStringLiteral("SEQUENCIAL_PRODUTO"), o.sequencialProduto},
                                 {QStringLiteral("ID_ORDEM_PRODUCAO"), o.idOrdemProducao}});
        if (lista->isHidden())
            lista->show();
        // When this label completes the rack, the read is finished straight away.
        if (lista->lidas() >= SpinGancheira->value())
            concluirLeituraGancheira();
        return;
    }
    // 6.13
    if (id_registro_abate != 0) {
        selecionaCombo(DBLookupComboBox1, valor(reg, "ID_ESPECIE_GADO"));
        selecionaCombo(DBLookupComboBox2, valor(reg, "ID_TIPIFICACAO_GADO"));
        selecionaCombo(DBLookupComboBox3, valor(reg, "ID_QUALIDADE_CARCACA"));
    }
    concluirLeituraGancheira();
}
