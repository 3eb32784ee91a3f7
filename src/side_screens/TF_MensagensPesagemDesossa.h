#pragma once
#include "forms/FormBase5.h"

#include <functional>

class QLabel;
class QPushButton;

// "Mensagem": a weighing problem shown to the operator. "Cancela&r" gives up; "&Continuar"
// (hidden for problems that cannot be released) asks a supervisor's release login. Both
// record the event through registrar (the station's weighing log).
class TF_MensagensPesagemDesossa : public FormBase5 {
    Q_OBJECT
public:
    explicit TF_MensagensPesagemDesossa(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* B_Continuar = nullptr;
    QPushButton* B_Cancelar = nullptr;
    bool Cancelou = false;
    std::function<void()> registrar;

    void setMensagem(const QString& texto, int tamanhoFonte, bool liberavel);
    void B_ContinuarClick();
    void B_CancelarClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool FormCloseQuery() override;
    void retranslateUi() override;

private:
    bool m_saindo = false;
};

// A borderless question or notice with "&Sim", "&Não", "&OK" and the error sound.
class TF_ImpressaoEtiquetasMensagem : public FormBase5 {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetasMensagem(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* btnSim = nullptr;
    QPushButton* btnNao = nullptr;
    QPushButton* btnOk = nullptr;
    qint32 resultado = 0;

    void btnSimClick();
    void btnNaoClick();
    void btnOkClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool FormKeyPress(QKeyEvent* e) override;
    void retranslateUi() override;
};
