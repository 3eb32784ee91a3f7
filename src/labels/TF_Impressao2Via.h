#pragma once
// The second-copy dialog ("Impressão Segunda Via "): a label's details and the reason.
#include <QDialog>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TF_Impressao2Via : public QDialog {
    Q_OBJECT
public:
    explicit TF_Impressao2Via(QWidget* parent = nullptr);

    QVariant idLoteEntrada; // set by the caller before showing

    QLineEdit* edtMotivo = nullptr; // the reason code, read by the caller after OK
    QToolButton* btnMotivo = nullptr;
    QLineEdit* txtMotivo = nullptr;
    QLabel* lblSegundaVia = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_Cancelar = nullptr;

    // "Detalhes da Etiqueta", in the order shown.
    enum Detalhe { Produto, Lote, Quantidade, PesoBruto, Tara, PesoLiquido, Usuario, DataProducao, NumeroSerie, NDetalhes };
    QLineEdit* detalhe(Detalhe d) const { return m_detalhes[d]; }

    bool CarregaEtiqueta(); // false: not found (the dialog then closes)
    void btnMotivoClick();
    bool edtMotivoExit();   // false: an unknown reason, focus stays
    void B_OKClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* m_detalhes[NDetalhes] = {};
};
