#pragma once
#include "db/Query.h"
#include "forms/RelatorioModelo.h"
#include "forms/TF_Single_Form5.h"

class QLabel;
class QueryGrid;

// The accounting inconsistencies recorded by a failed online accounting, listed for the
// operator, with a printed report of them.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    Query Q_Inconsistencia;
    QueryGrid* DBGrid1 = nullptr;
    QLabel* lblTotal = nullptr;
    QToolButton* B_Imprime = nullptr;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Reopens the list; returns how many inconsistencies it holds.
    int reabre();

    // The A4 report of the listed inconsistencies, with the company and period labels.
    Rel::Documento Relatorio();
    void B_ImprimeClick();

protected:
    void retranslateUi() override;
};
