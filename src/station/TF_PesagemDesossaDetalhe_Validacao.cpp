// The label field, the product and lot fields, and the checks label reading shares with the
// weighing confirmation (procedence, slaughter date, product received in the order's receptions).
#include "db/DbRoutines.h"
#include "forms/MessageService.h"
#include "station/Confirmacao.h"
#include "station/EstacaoDados.h"
#include "station/LeituraInterna.h"
#include "station/LeituraRegras.h"
#include "station/LeituraSql.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

using namespace EstacaoDados;
using namespace LeituraInterna;

namespace {
// Changes only the field's base color, keeping the rest of its palette.
void corDeFundo(QLineEdit* e, const QColor& c)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, c);
    e->setPalette(p);
}

// Accepts 1 to 15 ASCII digits only. For example, "00123" passes, while "12a" and the empty string
// fail.
bool soDigitos(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,15}$"));
    return re.match(s).hasMatch();
}
}

// Lets the confirmation run this form's reception and slaughter-date checks. The product code is
// trimmed and the ids are converted to double first.
void TF_PesagemDesossaDetalhe::ligaVerificacoesLeitura(Confirmacao& c)
{
    c.verificacoes.validarProdutoRecepcao = [this](const DadosConfirmacao& d) {
        return validarProdutoRecepcao(d.codigoProduto.trimmed(), double(d.idOrdemProducao), double(d.idTabelaPcp));
    };
    c.verificacoes.validarDataAbate = [this](const DadosConfirmacao&) { return validarDataAbate(); };
}

// Unchecking clears and greys the label field only when it is still enabled, and a field that is
// already disabled is left alone.
void TF_PesagemDesossaDetalhe::CheckBox2Click()
{
    if (CheckBox2->isChecked()) {
        Edit6->setEnabled(true);
        corDeFundo(Edit6, Qt::white);
        Edit6->setFocus();
    } else if (Edit6->isEnabled()) {
        Edit6->clear();
        Edit6->setEnabled(false);
        corDeFundo(Edit6, QColor(240, 240, 240));
    }
}

// Runs once per edit, because the modified flag is reset, and never re-enters itself. Fim resets
// lendoCampoEtiqueta on every way out, including the LeituraAbortada exception, which is
// swallowed.
void TF_PesagemDesossaDetalhe::Edit6Exit()
{
    if (lendoCampoEtiqueta || !Edit6->isModified())
        return;
    Edit6->setModified(false);
    lendoCampoEtiqueta = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{lendoCampoEtiqueta};
    try {
        // After a read the field stays enabled only if it was left empty.
        Edit6->setEnabled(Edit6->text().isEmpty());
        if (CheckBox2->isChecked() && modoLeitor(formaEntrada()) && parametroPeriferico.TipoLeitor == QLatin1String("L")) {
            leitor_usb = false;
            erroUSB = false;
        }
        if (!Edit6->text().trimmed().isEmpty())
            DataPacketLeitorPacket(Edit6, Edit6->text());
        // On a USB reader error the field and CodBarra are cleared and the field is reopened for
        // another read.
        if (erroUSB) {
            Edit6->clear();
            CodBarra.clear();
            Edit6->setEnabled(true);
        }
        if (leitor_usb || erroUSB) {
            CheckBox2->setChecked(true);
            CheckBox2Click();
        }
        // validarProcedencia returns true on rejection, so a rejected label is cleared.
        if (!Edit6->text().isEmpty() && validarProcedencia())
            Edit6->clear();
    } catch (const LeituraAbortada&) {
    }
}

void TF_PesagemDesossaDetalhe::Edit3Exit()
{
    const QString codigo = Edit3->text().trimmed();
    // An empty code or "0" is ignored without touching v_erro.
    if (codigo.isEmpty() || codigo == QLatin1String("0"))
        return;
    v_erro = false;
    const ContextoEstacao c = contexto();
    // The context's lot is filled in only when the product changed and the context has a lot.
    if (codigo.toDouble() != codigoProdutoOld && c.numeroLote != 0) {
        Edit4->setText(QString::number(c.numeroLote, 'f', 0));
        Label16->setText(c.descricaoLote);
    }
    habilitaPaineisTara(codigo);
    carregarRecipienteAnterior();
    setTaraRecipiente();

    // In stock control version 2 the order that lists this product is located and selected in the
    // combo, and m_posiciona is notified.
    if (versaoControleEstoque == 2) {
        Query o;
        o.setSql(QString::fromUtf8(LeituraSql::ProdutoDaOrdem));
        o.setParam(QStringLiteral("ID_TABELA_PCP"), c.idTabelaPcp);
        o.setParam(QStringLiteral("CODIGO_PRODUTO"), codigo);
        o.open();
        const QVariant id = valor(o, "ID_ORDEM_PRODUCAO");
        if (id.isValid() && localiza(Q_OrdemProducao, "ID_ORDEM_PRODUCAO", id)) {
            cmbOrdemProducao->setCurrentIndex(cmbOrdemProducao->findData(valor(Q_OrdemProducao, "ID_ORDEM_PRODUCAO")));
            txtOrdemProducao->setText(texto(Q_OrdemProducao, "ID_TABELA_PCP"));
            if (m_posiciona)
                m_posiciona(id.toLongLong());
        }
    }
    const ContextoEstacao atual = contexto();
    const QString sql = sqlBuscaProduto(false);
    // An empty product-list SQL means any product is accepted, and the description is then read
    // straight from the product table below.
    bool achou = sql.isEmpty(); // no list: any product
    bool vazia = false;
    QString descricao, formaMovimentacao;
    if (!sql.isEmpty()) {
        Query q;
        q.setSql(sql);
        const QVariantMap valores{{QStringLiteral("ID_TABELA_PCP"), atual.idTabelaPcp},
                                  {QStringLiteral("SEQUENCIAL_PRODUTO"), valor(Q_OrdemProducao, "SEQUENCIAL_PRODUTO")},
                                  {QStringLiteral("ID_FAMILIA"), atual.idFamilia}};
        // A parameter is bound only when the SQL names it. The \b boundary keeps ":ID_FAMILIA"
        // from matching a longer name such as ":ID_FAMILIA_X".
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            if (sql.contains(QRegularExpression(QStringLiteral(":%1\\b").arg(it.key()))))
                q.setParam(it.key(), it.value());
        q.open();
        vazia = q.isEmpty();
        for (q.first(); !q.eof(); q.next())
            if (q.field(QStringLiteral("CODIGO_PRODUTO")).asString().trimmed() == codigo) {
                achou = true;
                descricao = q.field(QStringLiteral("DESCRICAO")).asString();
                formaMovimentacao = q.field(QStringLiteral("FORMA_MOVIMENTACAO")).asString();
                break;
            }
    }
    // An empty product list disables F1. In version 2 it rejects the read unless a USB error was
    // already reported, and outside version 2 it asks for another product. A product missing from
    // a non-empty list is rejected as raw material in version 2, and otherwise refused as outside
    // the family.
    if (!achou) {
        const QString tabela = QString::number(atual.idTabelaPcp);
        if (vazia) {
            SpeedButton10->setEnabled(false);
            if (versaoControleEstoque == 2) {
                if (!erroUSB) {
                    TocarSom(1);
                    mensagem(tr("Este Produto não está cadastrado como Matéria-Prima na OP ") + tabela + tr("! Verifique!"), 20);
                    rejeitarLeitura();
                }
            } else {
                TocarSom(1);
                mensagem(tr("Este Produto não pertence à Família ") + atual.descFamilia
                             + tr(" ou não é o produto selecionado na Ordem de Produção!"),
                         20);
                Edit3->setFocus();
                v_erro = true;
            }
        } else if (versaoControleEstoque == 2) {
            TocarSom(1);
            mensagem(tr("O Produto ") + codigo + tr(" não está cadastrado como Matéria-Prima na OP ") + tabela
                         + tr("! Verifique!"),
                     20);
            rejeitarLeitura();
            ValidandoPallet = false;
            Nova_Pesagem = true;
        } else {
            TocarSom(1);
            mensagem(tr("Este Produto não pertence à Família ") + atual.descFamilia
                         + tr(" ou não é o produto selecionado na Ordem de Produção!"),
                     20);
            Edit3->setFocus();
            v_erro = true;
        }
        return;
    }
    if (sql.isEmpty()) {
        Query p;
        p.setSql(QStringLiteral("select p.descricao, p.forma_movimentacao from korva_ven.produto p "
                                "where p.codigo_produto = :CODIGO_PRODUTO"));
        p.setParam(QStringLiteral("CODIGO_PRODUTO"), codigo);
        p.open();
        descricao = texto(p, "DESCRICAO");
        formaMovimentacao = texto(p, "FORMA_MOVIMENTACAO");
    }
    mostraDescricaoProduto(this, descricao);
    vFormaMovimentacao = formaMovimentacao;
    produtoDefinido(); // weights, tares and the net weight of the product
    const int modo = formaEntrada();
    // In scale or manual mode with a lot set, F1 is enabled and clicked if it still offers to
    // open.
    if ((modo == ModoBalanca || modo == ModoManual) && id_parametro_lote != 0) {
        SpeedButton10->setEnabled(true);
        if (SpeedButton10->text() == tr("F1-&Abrir"))
            SpeedButton10Click();
    }
    if (versaoControleEstoque == 2)
        definirFormaEntradaProduto();
    // btnOp is shown only for movement form "L", and CheckBox2 shifts from x 265 to x 281 to make
    // room for it.
    const bool op = vFormaMovimentacao == QLatin1String("L");
    btnOp->setVisible(op);
    CheckBox2->move(op ? 281 : 265, CheckBox2->y());
    if (Edit6->isEnabled() && Edit6->isVisible())
        Edit6->setFocus();
    // The product tares are copied after produtoDefinido, so they hold that product's carriage and
    // rack values.
    tara_carretilha_produto = NumEdit1->value();
    tara_gancheira_produto = edtTaraGancheira->value();
}

// Runs only in stock control version 1. A lot number that is not all digits leaves the query
// unopened, so id_parametro_lote becomes 0.
void TF_PesagemDesossaDetalhe::Edit4Exit()
{
    if (versaoControleEstoque != 1)
        return;
    const ContextoEstacao c = contexto();
    const QString numeroLote = Edit4->text().trimmed();
    Query q;
    const bool porFamilia = utiliza_rendimento == 1;
    if (soDigitos(numeroLote)) {
        q.setSql(QString::fromUtf8(porFamilia ? LeituraSql::LoteDaFamilia : LeituraSql::LotePorNumero));
        q.setParam(QStringLiteral("CODIGO_EMPRESA"), c.codigoEmpresa);
        q.setParam(QStringLiteral("NUMERO_LOTE"), numeroLote);
        if (porFamilia)
            q.setParam(QStringLiteral("ID_FAMILIA"), c.idFamilia);
        q.open();
    }
    const bool achou = temLinha(q);
    id_parametro_lote = achou ? numero(q, "ID_PARAMETRO_LOTE") : 0;
    Label16->setText(texto(q, "DESCRICAO"));
    // The family rule applies only when utiliza_rendimento is 1. A lot outside the family disables
    // F1, while a found lot enables it in scale or manual mode.
    if (!porFamilia)
        return;
    const int modo = formaEntrada();
    if (achou) {
        if (modo == ModoBalanca || modo == ModoManual)
            SpeedButton10->setEnabled(true);
        return;
    }
    SpeedButton10->setEnabled(false);
    Msg::error(tr("Este Lote não pertence à Família ") + c.descFamilia + QStringLiteral("!"));
}

// Returns true when the label is rejected and false when the check is inactive or passes. Band 2
// is sent as "B" and any other band as "A". The entry lot comes from Q_LoteEntrada's row, or from
// id_lote_entrada when that query has no row.
bool TF_PesagemDesossaDetalhe::validarProcedencia()
{
    const ContextoEstacao c = contexto();
    if (!validacaoProcedenciaAtiva(double(c.idLinhaProducao)))
        return false;
    const double entrada = temLinha(Q_LoteEntrada) ? numero(Q_LoteEntrada, "ID_LOTE_ENTRADA") : id_lote_entrada;
    Query r;
    r.setSql(QString::fromUtf8(LeituraSql::RegistroAbate));
    r.setParam(QStringLiteral("ID_CARCACA_PESAGEM"), id_carcaca_pesagem);
    r.setParam(QStringLiteral("ID_LOTE_ENTRADA"), entrada);
    r.setParam(QStringLiteral("BANDA"), banda == 2 ? QStringLiteral("B") : QStringLiteral("A"));
    r.open();
    double destino = numero(r, "ID_DESTINO_PROCEDENCIA");
    if (r.isEmpty()) {
        // A box without a slaughter record still carries its own procedence.
        Query l;
        l.setSql(QString::fromUtf8(LeituraSql::LoteEntradaPorId));
        l.setParam(QStringLiteral("ID_LOTE_ENTRADA"), entrada);
        l.open();
        destino = numero(l, "PROCEDENCIA");
    }
    // The order comes from the selected combo item, and from the context when nothing is selected.
    const double ordem = cmbOrdemProducao->currentIndex() >= 0 ? cmbOrdemProducao->currentData().toDouble()
                                                               : double(c.idOrdemProducao);
    if (verificarProcedenciaOrdem(ordem, destino))
        return false;
    Msg::error(tr("Não é possível fazer a Entrada dessa MP, a procedência da mesma é ") + u'"' + buscarSiglaDestino(destino)
               + u'"' + tr(" e não está permitida para esta Ordem de Produção! ") + tr("Procedências permitidas: (")
               + listarProcedenciasPermitidas(ordem) + QStringLiteral(")!"));
    // After a rejection Edit6 is re-enabled so the operator can read another label.
    Panel9->setFocus();
    Edit6->setEnabled(true);
    return true;
}

// The destination is allowed when the order has any matching row.
bool TF_PesagemDesossaDetalhe::verificarProcedenciaOrdem(double id_ordem_producao, double id_destino_abate)
{
    Query q;
    q.setSql(QString::fromUtf8(LeituraSql::OrdemProcedencia));
    q.setParam(QStringLiteral("ID_DESTINO_ABATE"), id_destino_abate);
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), id_ordem_producao);
    q.open();
    return !q.isEmpty();
}

// When the order allows nothing, a message is returned in place of the list. A code containing a
// space, comma or quote is quoted with inner quotes doubled, so A"B becomes "A""B".
QString TF_PesagemDesossaDetalhe::listarProcedenciasPermitidas(double id_ordem_producao)
{
    Query q;
    q.setSql(QString::fromUtf8(LeituraSql::ProcedenciasPermitidas));
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), id_ordem_producao);
    q.open();
    if (q.isEmpty())
        return tr("Nenhuma Procêdencia permitida para essa Ordem de Produção! Por favor, verifique.");
    QStringList siglas;
    for (q.first(); !q.eof(); q.next()) {
        QString s = q.field(0).asString();
        if (s.contains(u' ') || s.contains(u',') || s.contains(u'"'))
            s = u'"' + s.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        siglas << s;
    }
    return siglas.join(u',');
}

// Returns true when the read may go on. It passes when the OP has no slaughter date, the lot has
// no date, the label has a slaughter record, the requirement is off or the dates match. Only a
// mismatch marks the label as refused.
bool TF_PesagemDesossaDetalhe::validarDataAbate()
{
    const ContextoEstacao c = contexto();
    if (!c.dataAbate.isValid())
        return true;
    Query l;
    l.setSql(QString::fromUtf8(LeituraSql::LoteEntradaPorId));
    l.setParam(QStringLiteral("ID_LOTE_ENTRADA"), id_lote_entrada);
    l.open();
    const QVariant data = valor(l, "DATA_ABATE");
    if (!data.isValid() || !etiquetaSemRegistroAbate(texto(l, "NUMERO_CAIXA")) || !verificarExigenciaDataAbate()
        || data.toDateTime().date() == c.dataAbate)
        return true;
    painel(tr("Data de Abate lido(") + textoData(data) + tr(") diferente da Matéria-Prima Informada na OP!"), 15);
    marcarRecusaEtiqueta(true);
    return false;
}

// An order with no receptions accepts any product. IN-clause slot 3 is emptied, filled with the
// reception ids while the product query runs, and emptied again afterwards.
bool TF_PesagemDesossaDetalhe::validarProdutoRecepcao(const QString& codigo_produto, double id_ordem_producao,
                                                     double id_tabela_pcp)
{
    Query r;
    r.setSql(QString::fromUtf8(LeituraSql::RecepcoesDaOrdem));
    r.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), id_ordem_producao);
    r.setParam(QStringLiteral("ID_TABELA_PCP"), id_tabela_pcp);
    r.open();
    if (r.isEmpty())
        return true;
    QStringList recepcoes;
    LimpaClausulaIn(3);
    for (r.first(); !r.eof(); r.next()) {
        InsereClausulaIn(3, r.field(0).asFloat());
        recepcoes << r.field(0).asString();
    }
    Query p;
    p.setSql(QString::fromUtf8(LeituraSql::ProdutoRecepcionado));
    p.setParam(QStringLiteral("CODIGO_PRODUTO"), codigo_produto);
    p.open();
    const bool recebido = !p.isEmpty();
    LimpaClausulaIn(3);
    if (recebido)
        return true;
    TocarSom(1);
    mensagem(tr("Produto não permitido!\rO lote de matéria prima ") + numeroTexto(id_ordem_producao)
                 + tr(" da Ordem de Produção ") + numeroTexto(id_tabela_pcp) + tr(" está relacionado à recepção [")
                 + recepcoes.join(QStringLiteral(", ")) + tr("] e este produto não foi recepcionado!"),
             18);
    return false;
}

QVariant TF_PesagemDesossaDetalhe::buscarDataAbate(double id_registro_abate)
{
    Query q;
    q.setSql(QString::fromUtf8(LeituraSql::DataAbate));
    q.setParam(QStringLiteral("ID_REGISTRO_ABATE"), id_registro_abate);
    q.open();
    return valor(q, "DATA_ABATE");
}

QString TF_PesagemDesossaDetalhe::buscarSiglaDestino(double id_destino_abate)
{
    Query q;
    q.setSql(QString::fromUtf8(LeituraSql::SiglaDestino));
    q.setParam(QStringLiteral("ID_DESTINO_ABATE"), id_destino_abate);
    q.open();
    return texto(q, "SIGLA");
}

// True when no slaughter record counts against this box number.
bool TF_PesagemDesossaDetalhe::etiquetaSemRegistroAbate(const QString& numero_caixa)
{
    Query q;
    q.setSql(QString::fromUtf8(LeituraSql::EtiquetaSemRegistroAbate));
    q.setParam(QStringLiteral("NUMERO_CAIXA"), numero_caixa);
    q.open();
    return inteiro(q, "QUANTOS") == 0;
}

// Procedence validation is on only when the line's flag is exactly 1.
bool TF_PesagemDesossaDetalhe::validacaoProcedenciaAtiva(double id_linha_producao)
{
    return lerLinha(qint64(id_linha_producao)).ativarValidacaoProcedencia == 1;
}
