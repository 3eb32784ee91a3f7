// The return weighing's product and label fields, their searches and the order's returns.
#include "db/Query.h"
#include "forms/MessageService.h"
#include "forms/QueryGrid.h"
#include "forms/TF_PesquisaGlobal5.h"
#include "side_screens/RetornoConfirmacao.h"
#include "side_screens/RetornoRegras.h"
#include "side_screens/RetornoSql.h"
#include "side_screens/TF_PesagemDesossaRetorno.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {
// Information box with only an Ok button and no title.
void avisa(const QString& texto)
{
    MessageService::instance().show(MessageService::Kind::Information, {}, texto, MessageService::Buttons::Ok);
}

// Only these columns stay visible in the returns grid. Field names are upper-cased before the
// lookup, so the case the query returns does not matter.
const QStringList ColunasGrade{QStringLiteral("NUMERO_CAIXA"), QStringLiteral("DESCRICAO"), QStringLiteral("DATA_PRODUCAO"),
                               QStringLiteral("DATA_VALIDADE"), QStringLiteral("PESO_RETORNO"),
                               QStringLiteral("QTDE_PECAS_RETORNO")};
}

// Closes and reopens the returns query for the context's production order, then refreshes the
// grid. After that it hides every column whose name is not in ColunasGrade.
void TF_PesagemDesossaRetorno::abreRetornos()
{
    Q_PesagemRetorno.close();
    Q_PesagemRetorno.setSql(QString::fromUtf8(RetornoSql::PesagemRetorno));
    Q_PesagemRetorno.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), contexto().idOrdemProducao);
    Q_PesagemRetorno.open();
    grdRetorno->refresh();
    for (int c = 0; c < Q_PesagemRetorno.fieldCount(); ++c)
        grdRetorno->setColumnHidden(c, !ColunasGrade.contains(Q_PesagemRetorno.fieldName(c).toUpper()));
}

// An empty code leaves the description and grid untouched. An unknown code clears the description
// and warns, without reloading returns. A known code sets the description, passes the product's
// order id to m_posiciona when one is set, and reloads the returns.
void TF_PesagemDesossaRetorno::edtProdutoExit()
{
    edtProduto->setModified(false);
    const QString codigo = edtProduto->text().trimmed();
    if (codigo.isEmpty())
        return;
    Query q;
    q.setSql(QString::fromUtf8(RetornoSql::Produto));
    q.setParam(QStringLiteral("ID_TABELA_PCP"), contexto().idTabelaPcp);
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigo);
    q.open();
    if (q.isEmpty()) {
        txtProduto->clear();
        Msg::warning(tr("Produto não Localizado!"));
        return;
    }
    txtProduto->setText(q.field(QStringLiteral("descricao")).asString());
    // m_posiciona is an optional callback and is only called when it holds a target.
    if (m_posiciona)
        m_posiciona(q.field(QStringLiteral("id_ordem_producao")).asInteger());
    abreRetornos();
}

// Product search limited to the context's PCP table. An invalid result means nothing was chosen,
// and the product field stays as it was.
void TF_PesagemDesossaRetorno::btnProdutoClick()
{
    TF_PesquisaGlobal5 pesquisa(this);
    const QVariant codigo = pesquisa.Open(QString::fromUtf8(RetornoSql::PesquisaProduto),
                                          {{QStringLiteral("ID_TABELA_PCP"), contexto().idTabelaPcp}}, 1, 2, 1,
                                          pgStyle::pgWordSearch);
    if (!codigo.isValid())
        return;
    edtProduto->setText(codigo.toString().trimmed());
    edtProdutoExit();
}

// Label search limited to the current production order and the product code in the field. An
// invalid result leaves the label field unchanged.
void TF_PesagemDesossaRetorno::btnEtiquetaClick()
{
    TF_PesquisaGlobal5 pesquisa(this);
    const QVariant serial = pesquisa.Open(QString::fromUtf8(RetornoSql::PesquisaEtiqueta),
                                          {{QStringLiteral("ID_ORDEM_PRODUCAO"), contexto().idOrdemProducao},
                                           {QStringLiteral("CODIGO_PRODUTO"), edtProduto->text().trimmed()}},
                                          1, 1, 1, pgStyle::pgWordSearch);
    if (!serial.isValid())
        return;
    edtEtiqueta->setText(serial.toString().trimmed());
    edtEtiquetaExit();
}

// The typed text is completed by CompletaEtiquetaRetorno, using the manual-entry flag, and written
// back. A valid label becomes CodBarra and sets Pesando, so the next scale reading is processed.
// An invalid one sets erro_codigo_barras, resets the screen and returns focus to the label.
void TF_PesagemDesossaRetorno::edtEtiquetaExit()
{
    edtEtiqueta->setModified(false);
    const QString texto = edtEtiqueta->text().trimmed();
    if (texto.isEmpty())
        return;
    const QString numero = CompletaEtiquetaRetorno(texto, chkEntradaManual->isChecked());
    edtEtiqueta->setText(numero);
    if (carregaEtiqueta(numero)) {
        erro_codigo_barras = false;
        CodBarra = numero;
        Pesando = true;
        return;
    }
    erro_codigo_barras = true;
    reiniciaTela();
    edtEtiqueta->setFocus();
}

// Returns true only when the label exists for the order, has a PCP table and that table's order is
// active. If the label is not found, tabela stays 0, so both notices appear one after the other.
// On success Q_DadosEtiqueta stays open; reiniciaTela closes it.
bool TF_PesagemDesossaRetorno::carregaEtiqueta(const QString& numero)
{
    Q_DadosEtiqueta.close();
    Q_DadosEtiqueta.setSql(QString::fromUtf8(RetornoSql::DadosEtiqueta));
    Q_DadosEtiqueta.setParam(QStringLiteral("NUMERO_CAIXA"), numero);
    Q_DadosEtiqueta.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), contexto().idOrdemProducao);
    Q_DadosEtiqueta.open();
    qint64 tabela = 0;
    if (Q_DadosEtiqueta.isEmpty())
        avisa(tr("\rEtiqueta inválida, ou não Efetuada a Entrada na Desossa!"));
    else
        tabela = Q_DadosEtiqueta.field(QStringLiteral("id_tabela_pcp_producao")).asInteger();
    if (tabela == 0) {
        avisa(tr("\rNão foi encontrada a Ordem de Produção para a Etiqueta Lida!"));
        return false;
    }
    Query ativa;
    ativa.setSql(QString::fromUtf8(RetornoSql::OrdemAtiva));
    ativa.setParam(QStringLiteral("ID_TABELA_PCP"), tabela);
    ativa.open();
    if (ativa.isEmpty()) {
        // An inactive order shows a large message (size 24) that includes the table id, the line
        // description and the programming date.
        Msg::big(RetornoRegras::mensagemOrdemInativa(tabela, Q_DadosEtiqueta.field(QStringLiteral("descricao_linha")).asString(),
                                                     Q_DadosEtiqueta.field(QStringLiteral("data_programacao")).asDate()),
                 24);
        return false;
    }
    return true;
}

// Clears the label, its loaded data and CodBarra, and sets the piece count back to 1.
void TF_PesagemDesossaRetorno::reiniciaTela()
{
    edtEtiqueta->clear();
    Q_DadosEtiqueta.close();
    CodBarra.clear();
    edtPecas->setValue(1);
}
