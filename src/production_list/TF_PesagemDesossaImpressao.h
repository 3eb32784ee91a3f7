#pragma once
#include "db/Query.h"
#include "forms/TF_Print_Form5.h"

#include <QDate>
#include <QImage>

class QCheckBox;
class QGroupBox;
class QRadioButton;

// The weighing summary of one production order, analytic (every weight) or synthetic (counts
// and sums), grouped by species, product and optionally carcass quality.
class TF_PesagemDesossaImpressao : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_PesagemDesossaImpressao(QWidget* parent = nullptr);
    ~TF_PesagemDesossaImpressao() override;

    // The order printed: its company, id and the list's date.
    QVariant CodigoEmpresa;
    QVariant OrdemProducao;
    QDate DataDesossa;

    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* rbAnalitico = nullptr;
    QRadioButton* rbSintetico = nullptr;
    QCheckBox* ckBoxQuebra = nullptr;

    Query Q_Relatorio;
    Query Q_RelatorioSintetico;
    Query Q_Peso;
    Query Q_SomaProduto;
    Query Q_SomaEspecie;
    Query Q_SomaTotal;

    double SubTotalPeca = 0;
    double SubTotalPeso = 0;

    // The reports over their open queries.
    Rel::Documento ppReportAnalitico();
    Rel::Documento ppReportSintetico();

    // Opens the chosen query; false (after the message) when there is nothing to print.
    bool abreRelatorio();

protected:
    void retranslateUi() override;

private:
    void B_VisualizaClick(QObject* sender);
    bool quebraQualidade() const;
    Rel::Documento novoDocumento(Query& q, const QString& tituloRelatorio);
    Rel::Banda cabecalho(Query& q, const QString& titulo, double largura);
    Rel::Banda rodapePagina(int pagina, int total, double largura) const;
    QString m_impressoEm;
    QImage m_logo;
    bool m_logoLido = false;
};

// What the production list's "Imprime" opens: the report screen for an order, modally.
void ImprimePesagemDesossa(QWidget* parent, const QVariant& codigoEmpresa, const QVariant& idOrdemProducao,
                           const QDate& data);
