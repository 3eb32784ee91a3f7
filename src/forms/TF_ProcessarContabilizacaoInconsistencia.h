#pragma once
#include "db/Query.h"
#include "forms/TF_Single_Form5.h"

class QLabel;
class QueryGrid;

// The accounting inconsistencies recorded by a failed online accounting, listed for the
// operator. Its printed report comes with the report framework.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    Query Q_Inconsistencia;
    QueryGrid* DBGrid1 = nullptr;
    QLabel* lblTotal = nullptr;

    // Reopens the list; returns how many inconsistencies it holds.
    int reabre();

protected:
    void retranslateUi() override;
};
