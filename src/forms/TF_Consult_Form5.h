#pragma once
#include "forms/TF_Single_Form5.h"

class QPrintDialog;
class QueryGrid;

// The query screen: Localizar (ends the pending edit; derived screens add the search),
// Detalhes, Imprime and a hidden Gráfico for derived screens to attach, and sorting a grid by
// a clicked title through the query text's markers.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QToolButton* B_Localiza = nullptr;
    QToolButton* b_detalhe = nullptr;
    QToolButton* b_imprime = nullptr;
    QToolButton* b_grafico = nullptr;
    QPrintDialog* PrintDialog1(); // created on first use

    // Reopens the grid's query ordered by the clicked column.
    void CliqueTitulo(QueryGrid* grid, int column);
    // Sends the grid's title clicks to CliqueTitulo.
    void ligaCliqueTitulo(QueryGrid* grid);

protected:
    virtual void B_LocalizaClick();
    void retranslateUi() override;

private:
    QPrintDialog* m_printDialog = nullptr;
};
