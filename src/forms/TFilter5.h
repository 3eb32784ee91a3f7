#pragma once
#include "forms/FormBase5.h"

// The small modal dialog: OK and Cancela end it after the pending edit is finished; Enter
// moves on (a memo too); Esc is the derived dialog's business.
class TFilter5 : public FormBase5 {
    Q_OBJECT
public:
    explicit TFilter5(QWidget* parent = nullptr);

    QToolButton* SpeedButton2 = nullptr; // OK
    QToolButton* SpeedButton1 = nullptr; // Cancela

protected:
    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();
    bool FormKeyPress(QKeyEvent* e) override;
    void retranslateUi() override;
};
