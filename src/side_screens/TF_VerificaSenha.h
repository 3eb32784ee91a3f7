#pragma once
#include "forms/TFilter5.h"

class QLabel;
class QLineEdit;

// Password check before a second copy: stays open until the credentials connect or the
// operator cancels; the caller then checks the user's own right.
class TF_VerificaSenha : public TFilter5 {
    Q_OBJECT
public:
    explicit TF_VerificaSenha(QWidget* parent = nullptr);

    QLineEdit* Usuario = nullptr;
    QLineEdit* Senha = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Image1 = nullptr;

    bool Conectou() const { return m_conectou; }
    bool encerra_item = false;

protected:
    void SpeedButton2Click() override;
    void SpeedButton1Click() override;
    bool FormKeyPress(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void retranslateUi() override;

private:
    bool m_conectou = false;
};
