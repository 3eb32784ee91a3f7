// The order's weighings grid, the three total panels, sounds, clearing after a weighing and
// the weighing log.
#include "db/Formatting.h"
#include "station/EstacaoDados.h"
#include "station/EstacaoSql.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSoundEffect>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

using namespace EstacaoDados;

namespace {
// Maps a query field to its grid header and to how its value is turned into text.
struct ColunaGrade {
    const char* campo;
    const char* titulo;
    enum { Texto, Numero, Peso, Entrada } formato;
};
// This order is the model's column order. Index 8, the traceability label column, keeps whatever
// header it had across rebuilds in abreGrade.
const ColunaGrade Colunas[] = {
    {"DESCRICAO_PRODUTO", "Produto", ColunaGrade::Texto},
    {"DESCRICAO_ESPECIE_GADO", "Espécie", ColunaGrade::Texto},
    {"NUMERO", "Número", ColunaGrade::Numero},
    {"PESO", "Peso", ColunaGrade::Peso},
    {"DESCRICAO_TIPIFICACAO", "Tipificação", ColunaGrade::Texto},
    {"DESCRICAO_QUALIDADE_CARCACA", "Qualidade", ColunaGrade::Texto},
    {"DESCRICAO_LOTE", "Lote", ColunaGrade::Texto},
    {"FORMA_ENTRADA", "Entrada", ColunaGrade::Entrada},
    {"ETIQUETA_RASTREABILIDADE", "Etiqueta Rastreabilidade", ColunaGrade::Texto},
};

// qtd pads counts with the "0000" pattern, and peso groups thousands with two decimals.
QString qtd(double v) { return FormatFloat(QStringLiteral("0000"), v, u'.', u','); }
QString peso(double v) { return FormatFloat(QStringLiteral("##,###,##0.00"), v, u'.', u','); }
}

// tipo 0 is the success sound and any other value the error sound. An environment variable, when
// set and non-empty, replaces the built-in resource path.
QString TF_PesagemDesossaDetalhe::caminhoSom(int tipo)
{
    const QString configurado = qEnvironmentVariable(tipo == 0 ? "PESAGEM_SOM_OK" : "PESAGEM_SOM_ERRO");
    if (!configurado.isEmpty())
        return configurado;
    return tipo == 0 ? QStringLiteral(":/station/sounds/ok.wav") : QStringLiteral(":/forms/sounds/Erro.wav");
}

// The SQL is set and prepared only once, and the query is closed before its parameters are
// rebound. An empty product field falls back to the context's product. An empty main product is
// sent as "0".
void TF_PesagemDesossaDetalhe::AtualizaGrids()
{
    const ContextoEstacao c = contexto();
    if (!Q_Total.isActive() && Q_Total.sql().isEmpty()) {
        Q_Total.setSql(QString::fromUtf8(EstacaoSql::Total));
        Q_Total.setPrepared(true);
    }
    Q_Total.close();
    const QString produto = codigoProdutoAtual().isEmpty() ? c.codigoProduto : codigoProdutoAtual();
    Q_Total.setParam(QStringLiteral("ID_TABELA_PCP"), c.idTabelaPcp);
    Q_Total.setParam(QStringLiteral("CODIGO_PRODUTO"), produto);
    Q_Total.setParam(QStringLiteral("CODIGO_PRODUTO_PRINCIPAL"),
                     c.codigoProduto.isEmpty() ? QStringLiteral("0") : c.codigoProduto);
    Q_Total.setParam(QStringLiteral("PERMITIR_SUBST_MP_ENT_PROD"), c.permitirSubstMpEntProd);
    Q_Total.setParam(QStringLiteral("TIPO_LINHA"), c.origem);
    Q_Total.setParam(QStringLiteral("DATA_PRODUCAO"), c.dataProducao);
    Q_Total.open();
    // Q_TotalAfterOpen is called explicitly to fill the labels, and that must happen before the
    // unit labels are set below.
    Q_TotalAfterOpen();
    if (aoAtualizarTabelaPcp)
        aoAtualizarTabelaPcp(double(c.idTabelaPcp));

    // The product panel is always shown. The OP and day panels, and the product quantity labels,
    // follow paineisTotais for the line's origin and unit.
    const PaineisTotais p = paineisTotais(c.origem, texto(Q_Total, "UNIDADE_REGISTRADA_PRODUTO"));
    pnlTotalProduto->setVisible(true);
    pnlTotalOP->setVisible(p.op);
    pnlTotalDIA->setVisible(p.dia);
    for (QLabel* l : {lblProdQtdReg, lblProdUnReg, lblProdQtdRest, lblProdUnRest})
        l->setVisible(p.quantidadeProduto);
    // These overwrite the "KG" that Q_TotalAfterOpen just wrote.
    lblProdKgReg->setText(p.unidadeProduto);
    lblProdKgRest->setText(p.unidadeProduto);
    abreGrade();
    txtOrdemProducao->setText(QString::number(c.idTabelaPcp));
}

// Fills the product, OP and day panels from the current Q_Total row, with counts through qtd and
// weights through peso.
void TF_PesagemDesossaDetalhe::Q_TotalAfterOpen()
{
    auto n = [this](const char* campo) { return numero(Q_Total, campo); };
    lblProdQtdReg->setText(qtd(n("QTDE_REGISTRADA_PRODUTO")));
    lblProdUnReg->setText(texto(Q_Total, "UNIDADE_REGISTRADA_PRODUTO"));
    lblProdPesoReg->setText(peso(n("PESO_REGISTRADO_PRODUTO")));
    lblProdQtdRest->setText(qtd(n("QTDE_RESTANTE_PRODUTO")));
    lblProdUnRest->setText(texto(Q_Total, "UNIDADE_REGISTRADA_PRODUTO"));
    lblProdPesoRest->setText(peso(n("PESO_RESTANTE_PRODUTO")));
    lblOpQtdReg->setText(qtd(n("QTDE_REGISTRADA_OP")));
    lblOpPesoReg->setText(peso(n("PESO_REGISTRADO_OP")));
    lblOpQtdRest->setText(qtd(n("QTDE_RESTANTE_OP")));
    lblOpPesoRest->setText(peso(n("PESO_RESTANTE_OP")));
    lblDiaQtdReg->setText(qtd(n("QTDE_REGISTRADA_DIA")));
    lblDiaPesoReg->setText(peso(n("PESO_REGISTRADO_DIA")));
    lblDiaQtdRest->setText(qtd(n("QTDE_RESTANTE_DIA")));
    lblDiaPesoRest->setText(peso(n("PESO_RESTANTE_DIA")));
    lblProdKgReg->setText(QStringLiteral("KG"));
    lblProdKgRest->setText(QStringLiteral("KG"));
}

// A non-positive production location is sent as 0.
void TF_PesagemDesossaDetalhe::abreGrade()
{
    const ContextoEstacao c = contexto();
    if (Q_Principal.sql().isEmpty()) {
        Q_Principal.setSql(QString::fromUtf8(EstacaoSql::Principal));
        Q_Principal.setPrepared(true);
    }
    Q_Principal.close();
    Q_Principal.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), c.idOrdemProducao);
    Q_Principal.setParam(QStringLiteral("ID_LOCAL_PRODUCAO"), c.localProducao > 0 ? c.localProducao : 0);
    Q_Principal.open();

    // The header of column 8 is read before clear(), because clear() drops the headers. An empty
    // saved header falls back to the default title.
    const QString titulo9 = modeloGrade->columnCount() > 8
        ? modeloGrade->headerData(8, Qt::Horizontal).toString() : QString();
    modeloGrade->clear();
    QStringList titulos;
    for (const ColunaGrade& col : Colunas)
        titulos << tr(col.titulo);
    if (!titulo9.isEmpty())
        titulos[8] = titulo9;
    modeloGrade->setHorizontalHeaderLabels(titulos);
    for (int r = 0; r < Q_Principal.recordCount(); ++r) {
        QList<QStandardItem*> linha;
        for (const ColunaGrade& col : Colunas) {
            // Each column is looked up by field name, so the grid does not depend on the query's
            // column order.
            const QVariant v = Q_Principal.cell(r, Q_Principal.fieldIndex(QString::fromLatin1(col.campo)));
            QString s;
            switch (col.formato) {
            case ColunaGrade::Numero: s = FormatFloat(QStringLiteral("0000"), v.toDouble(), u'.', u','); break;
            case ColunaGrade::Peso: s = textoPesoGrade(v.toDouble()); break;
            case ColunaGrade::Entrada: s = textoFormaEntrada(v); break;
            default: s = v.toString();
            }
            auto* item = new QStandardItem(s);
            if (col.formato == ColunaGrade::Numero || col.formato == ColunaGrade::Peso)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            linha << item;
        }
        modeloGrade->appendRow(linha);
    }
    // The first row is selected and Q_PrincipalAfterScroll is called, so the query row and the F10
    // button match the new grid.
    if (!Q_Principal.isEmpty()) {
        Q_Principal.first();
        DBGrid1->setCurrentIndex(modeloGrade->index(0, 0));
    }
    Q_PrincipalAfterScroll();
}

// Moves the query to the selected grid row. SpeedButton11 (F10) is enabled only when the query is
// open and has rows.
void TF_PesagemDesossaDetalhe::Q_PrincipalAfterScroll()
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (i.isValid() && Q_Principal.isActive())
        Q_Principal.moveTo(i.row());
    SpeedButton11->setEnabled(Q_Principal.isActive() && !Q_Principal.isEmpty());
}

void TF_PesagemDesossaDetalhe::TocarSom(int tipo)
{
    QSoundEffect* player = tipo == 0 ? PlayerOK : PlayerErro;
    try {
        // The player is used only when it exists, its "habilitado" property is true and it is not
        // in the error state; otherwise the system beep sounds.
        if (player && player->property("habilitado").toBool() && player->status() != QSoundEffect::Error) {
            player->play();
            return;
        }
        QApplication::beep();
    } catch (...) {
        // a sound is never worth interrupting the station
    }
}

// In reader modes the weighing flags are cleared, except when the operation is "R" or the movement
// form is "S". Edit2 and the manual quantity are reset only outside stock control version 1.
void TF_PesagemDesossaDetalhe::LimpaDados(bool reabreGrade)
{
    Label8->setText(QStringLiteral("0.0"));
    Label22->setText(QStringLiteral("0.0"));
    const int modo = formaEntrada();
    const ContextoEstacao c = contexto();
    if ((modo == ModoLeitor || modo == ModoLeitorBalanca) && c.operacao != QLatin1String("R")
        && vFormaMovimentacao != QLatin1String("S")) {
        Nova_Pesagem = false;
        PermiteGravar = false;
        Pesando = false;
    }
    if (reabreGrade)
        abreGrade();
    Edit1->setText(QString::number(numero_carcaca, 'f', 0));
    if (versaoControleEstoque != 1) {
        Edit2->setText(QStringLiteral("0"));
        nEdtQtdManual->setValue(1);
    }
}

// The log entry points at the current weighing row, or at 0 when the grid has no row. The message
// is cut to 250 characters.
void TF_PesagemDesossaDetalhe::GravaLog()
{
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::GravaLog));
    const double idPesagem = temLinha(Q_Principal) ? numero(Q_Principal, "ID_PESAGEM_DESOSSA") : 0;
    q.setParam(QStringLiteral("ID_PESAGEM_DESOSSA"), idPesagem);
    q.setParam(QStringLiteral("DATA"), QDateTime::currentDateTime());
    q.setParam(QStringLiteral("USERNAME"), Usuario_conectado);
    q.setParam(QStringLiteral("DESCRICAO"), Mensagem.left(250));
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), contexto().idOrdemProducao);
    q.execSql();
}
