// The order's label layouts at opening (IN-clause key 33 and its graphics packages) and the
// search over the product's stock grouped by production table (btnOp).
#include "db/DbRoutines.h"
#include "db/Query.h"
#include "forms/MessageService.h"
#include "forms/TF_PesquisaGlobal5.h"
#include "labels/GrfSql.h"
#include "station/EstacaoSql.h"
#include "station/OrdemLayoutsSql.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QLabel>
#include <QLineEdit>

namespace {
bool temValor(const QVariant& v) { return v.isValid() && !v.isNull(); }
}

// The layouts this order prints with: the destination's, those of the materials already
// weighed in it and the line's entry label. The key's rows are private to this session.
void TF_PesagemDesossaDetalhe::carregarLayoutsOrdem()
{
    const ContextoEstacao c = contexto();
    Query destino;
    destino.setSql(QString::fromUtf8(EstacaoSql::VerificaDestino));
    destino.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), c.idOrdemProducao);
    destino.open();
    FpLayout = destino.isEmpty() ? 0 : destino.field(QStringLiteral("layout")).asFloat();

    LimpaClausulaIn(33);
    InsereClausulaIn(33, FpLayout);
    Q_EtiquetasMaterial.close();
    Q_EtiquetasMaterial.setSql(QString::fromUtf8(GrfSql::EtiquetasMaterial));
    Q_EtiquetasMaterial.setParam(QStringLiteral("id_ordem_producao"), c.idOrdemProducao);
    Q_EtiquetasMaterial.open();
    for (Q_EtiquetasMaterial.first(); !Q_EtiquetasMaterial.eof(); Q_EtiquetasMaterial.next())
        InsereClausulaIn(33, Q_EtiquetasMaterial.field(0).asFloat());
    // A line without an entry label has nothing to add (a Null is no value to list).
    if (temValor(c.idLayoutEtqEntradaDesossa))
        InsereClausulaIn(33, c.idLayoutEtqEntradaDesossa.toDouble());

    Q_Grf.close();
    Q_Grf.setSql(QString::fromUtf8(OrdemLayoutsSql::Grf));
    Q_Grf.open();
}

void TF_PesagemDesossaDetalhe::btnOpClick()
{
    const QString produto = codigoProdutoAtual();
    if (produto.isEmpty()) {
        Msg::warning(tr("Atenção! É necessário informar o produto. "));
        return;
    }
    Edit6->setFocus();
    TF_PesquisaGlobal5 pesquisa(this);
    const QVariant etiqueta =
        pesquisa.Open(QString::fromUtf8(OrdemLayoutsSql::PesquisaOp), {{QStringLiteral("CODIGO_PRODUTO"), produto}}, 4, 1,
                      1, pgStyle::pgWordSearch, QStringLiteral("OP/RP"));
    if (!etiqueta.isValid())
        return;
    // As if the operator had typed the label and left the field: its exit handler reads it.
    Edit6->setText(etiqueta.toString());
    Edit6->setModified(true);
    emit Edit6->editingFinished();
}
