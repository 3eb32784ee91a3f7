#pragma once
#include "side_screens/TCF_Login.h"

// A supervisor's release: any database user whose credentials open a session releases.
// Callers show it modally and read Conected (with Username and UserCode).
class TF_LoginLiberacaoPesagemDesossa : public TCF_Login {
    Q_OBJECT
public:
    explicit TF_LoginLiberacaoPesagemDesossa(QWidget* parent = nullptr);

    bool Conected() const { return m_conected; }
    QString Username() const { return m_username; }
    qint32 UserCode() const { return m_userCode; }

protected:
    void SpeedButton2Click() override;
    void SpeedButton1Click() override;
    bool FormKeyPress(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void retranslateUi() override;

private:
    bool m_conected = false;
    QString m_username;
    qint32 m_userCode = 0;
};
