/*
 * Lists the rows of korva_fis.inconsistencia_contabilizacao in a grid, with a total below it and
 * an Imprime button. The constructor only sets the query text and binds it to the grid; reabre
 * opens the query, hides the columns not meant for the operator, titles the rest and returns the
 * row count. sEmpresaContabil and sPeriodoContabil are filled here for the report.
 */
#include "forms/TF_ProcessarContabilizacaoInconsistencia.h"
#include "forms/FormTexts.h"
#include "db/DbRoutines.h"
#include "db/Formatting.h"
#include "forms/Guard.h"
#include "forms/QueryGrid.h"

#include <QToolButton>

#include <QLabel>
#include <QVBoxLayout>

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    resize(860, 480);
    // descricao holds the first 250 characters of descricao_erro, so the grid shows a bounded text
    // while the full column still comes with i.*.
    Q_Inconsistencia.setSql(QStringLiteral("select i.*,\n"
                                           "       substr(i.descricao_erro, 1, 250) descricao\n"
                                           "  from korva_fis.inconsistencia_contabilizacao i\n"
                                           " order by i.data, i.especie"));
    DBGrid1 = new QueryGrid(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(&Q_Inconsistencia);
    lblTotal = new QLabel(body());
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(lblTotal);
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStyle::SP_DriveFDIcon);
    guardedConnect(B_Imprime, &QToolButton::clicked, this, [this](bool) { B_ImprimeClick(); });
    // The current company code is converted to a number to look up its name.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    // The period defaults to the server's date at both ends, joined by " a ".
    const QString hoje = DateToStr(DataHoraServidor().date());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
    TF_ProcessarContabilizacaoInconsistencia::retranslateUi();
}

int TF_ProcessarContabilizacaoInconsistencia::reabre()
{
    Q_Inconsistencia.open();
    DBGrid1->refresh();
    // Only the columns the operator needs; the full error text stays for the report.
    static const QHash<QString, QString> titles{
        {QStringLiteral("codigo_empresa"), QStringLiteral("Empresa")}, {QStringLiteral("data"), QStringLiteral("Data")},
        {QStringLiteral("chave"), QStringLiteral("Chave")}, {QStringLiteral("especie"), QStringLiteral("Espécie")},
        {QStringLiteral("documento"), QStringLiteral("Documento")}, {QStringLiteral("descricao"), QStringLiteral("Descrição")}};
    // Field names are lowercased before the lookup, so a field reported as DATA still matches
    // "data"; every field not in titles, descricao_erro among them, is hidden.
    for (int c = 0; c < Q_Inconsistencia.fieldCount(); ++c) {
        const QString name = Q_Inconsistencia.fieldName(c).toLower();
        DBGrid1->setColumnHidden(c, !titles.contains(name));
        if (titles.contains(name))
            DBGrid1->queryModel()->setTitle(name, titles.value(name));
    }
    // With three rows the label reads "Total: 3" and 3 is returned.
    lblTotal->setText(QStringLiteral("Total: %1").arg(Q_Inconsistencia.recordCount()));
    return Q_Inconsistencia.recordCount();
}

void TF_ProcessarContabilizacaoInconsistencia::retranslateUi()
{
    TF_Single_Form5::retranslateUi();
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    B_Imprime->setText(ft(FT_NOOP("&Imprime")));
    B_Imprime->setToolTip(ft(FT_NOOP("Imprimir o relatório")));
}
