#pragma once
#include "db/Query.h"
#include "forms/FormBase5.h"

class PacketSplitter;
class QLabel;
class QLineEdit;
class QRadioButton;
class SerialLink;
class TF_PesagemDesossaRetorno;

// "Estorno Pesagem": takes back one return of the order (the newest or a given box), unless
// its new box was shipped or cancelled meanwhile.
class TF_PesagemDesossaRetornoEstorno : public FormBase5 {
    Q_OBJECT
public:
    explicit TF_PesagemDesossaRetornoEstorno(TF_PesagemDesossaRetorno* retorno);
    ~TF_PesagemDesossaRetornoEstorno() override;

    QRadioButton* rbLeitor = nullptr;
    QRadioButton* rbManual = nullptr;
    QRadioButton* rbUltimaPesagem = nullptr; // <F2>
    QRadioButton* rbEtiqueta = nullptr;      // <F3>
    QLineEdit* edtEtiqueta = nullptr;
    QLabel* txtProduto = nullptr;
    QLabel* txtCaixa = nullptr;
    QLabel* txtPeso = nullptr;
    QLabel* txtPecas = nullptr;
    QToolButton* B_OK = nullptr;        // F5
    QToolButton* B_Cancelar = nullptr;  // F4
    QToolButton* B_Configurar = nullptr; // F8, does nothing
    SerialLink* ComPortLeitor = nullptr;
    PacketSplitter* ComDataPacketLeitor = nullptr;
    Query Q_Retorno;

    void ultimaPesagem();               // F2
    void etiquetaDigitada();            // F3
    bool localiza(const QVariant& numeroCaixa); // null: the newest return
    void edtEtiquetaExit();
    void B_OKClick();

protected:
    bool FormKeyPress(QKeyEvent* e) override;
    void FormFirstShow() override;
    void hideEvent(QHideEvent* e) override;
    void retranslateUi() override;

private:
    void limpa();
    TF_PesagemDesossaRetorno* m_retorno;
};
