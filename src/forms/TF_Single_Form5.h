#pragma once
#include "forms/TF_Global_Form5.h"

class QMenu;

// The ordinary screen: "Sair" first on the tool bar, Esc through the menu item Sair1 (so a
// hidden or disabled B_Sair silences Esc as well) and Enter as Tab (a memo keeps its Enter).
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

protected:
    virtual void B_SairClick();
    bool FormKeyPress(QKeyEvent* e) override;
    void retranslateUi() override;
};
