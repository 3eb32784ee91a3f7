#pragma once
#include "forms/TFilter5.h"

class QLabel;
class QLineEdit;

// The login dialogs' common base: user and password edits with their labels and picture.
class TCF_Login : public TFilter5 {
    Q_OBJECT
public:
    explicit TCF_Login(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr; // user
    QLineEdit* Edit2 = nullptr; // password, shown as '*'
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Image1 = nullptr;

protected:
    void retranslateUi() override;
};
