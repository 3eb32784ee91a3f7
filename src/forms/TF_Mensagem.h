#pragma once
#include "forms/MessageService.h"

#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QPushButton;
class QSoundEffect;

// The big message of the weighing screens: borderless, on top, dark red bold text, with the
// error sound. Panel1 holds a one-caption message with Ok or Sim/Não; pnlMsgLinhas a
// word-wrapped text with its own Ok. Sim and Ok end with Accepted, Não with Rejected.
class TF_Mensagem : public QDialog {
    Q_OBJECT
public:
    explicit TF_Mensagem(QWidget* parent = nullptr);

    QLabel* Panel1 = nullptr; // its text is the panel's caption
    QList<QLabel*> detailLabels; // Label1..Label11, kept hidden by this module
    QPushButton* SpeedButton2 = nullptr; // &Sim
    QPushButton* SpeedButton1 = nullptr; // &Ok <F5>
    QPushButton* SpeedButton3 = nullptr; // &Não
    QFrame* pnlMsgLinhas = nullptr;
    QLabel* lblPnlMsg = nullptr;
    QPushButton* btnOkMsg = nullptr;
    QSoundEffect* PlayerErro = nullptr;
    QString arquivoSom; // the player's file
    bool montagem_pallet = false;

    void SomErro();
    // Sets Panel1's caption at a font size with Ok, or with Sim/Não for a question.
    void preparaMensagem(const QString& text, int fontSize, bool question);

    // The production forms of the message service's big messages.
    static MessageService::Answer Mostra(const QString& text, int fontSize, MessageService::Buttons buttons);
    static void MostraLinhas(const QString& text, int fontSize);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void btnOkMsgClick();
};

// The plain big message with OK and an optional error sound.
class TF_MensagemPadrao : public QDialog {
    Q_OBJECT
public:
    enum Resultado { Ok = 1, Sim = 6, Nao = 7 };
    explicit TF_MensagemPadrao(QWidget* parent = nullptr);

    QFrame* pnlMsg = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* btnSim = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnNao = nullptr;
    QSoundEffect* PlayerErro = nullptr;
    QString arquivoSom;
    bool DisparaSomErro = false;

    static void Mostra(const QString& text, int fontSize, bool sound);

protected:
    void showEvent(QShowEvent* e) override;
};

// Shows the text in the big message's line panel and waits for Ok.
void ExibirMensagemLinhas(const QString& text, int fontSize);
// Shows the text in the plain big message with Ok only and waits; the sound when asked.
void ExibirMensagemPadrao(const QString& text, int fontSize, bool tocarSom);
