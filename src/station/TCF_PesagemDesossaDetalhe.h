#pragma once
#include "forms/TF_DetailGrid5.h"

// Base of the weighing station: the record-detail form without its "Novo" and "Grava".
class TCF_PesagemDesossaDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TCF_PesagemDesossaDetalhe(QWidget* parent = nullptr);

protected:
    void B_NovoClick() override {}
    void B_GravaClick() override {}
    void retranslateUi() override;
};
