// Base of the weighing station.
#include "station/TCF_PesagemDesossaDetalhe.h"

#include <QAction>
#include <QToolButton>

// Turns the detail grid into a view-only form: the three NO_ flags are set, and the "Novo" and
// "Grava" buttons and actions are hidden.
TCF_PesagemDesossaDetalhe::TCF_PesagemDesossaDetalhe(QWidget* parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("CF_PesagemDesossaDetalhe"));
    NO_Insert = true;
    NO_Update = true;
    NO_Delete = true;
    // The null checks let the base grid leave any of these buttons uncreated.
    for (QWidget* b : {static_cast<QWidget*>(B_Novo), static_cast<QWidget*>(B_Grava)})
        if (b)
            b->setVisible(false);
    // The actions are disabled as well as hidden, so their shortcuts cannot trigger the empty
    // click overrides.
    for (QAction* a : {Novo1, Grava1})
        if (a) {
            a->setVisible(false);
            a->setEnabled(false);
        }
    // A qualified call makes explicit which version runs; inside a constructor a derived override
    // would not run anyway.
    TCF_PesagemDesossaDetalhe::retranslateUi();
}

void TCF_PesagemDesossaDetalhe::retranslateUi()
{
    TF_DetailGrid5::retranslateUi();
    setWindowTitle(tr("Detalhes da Pesagem da Carcaça"));
}
