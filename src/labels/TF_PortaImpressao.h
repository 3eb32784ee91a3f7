#pragma once
// The graphics port dialog ("Porta Impressão").
#include <QDialog>

class QComboBox;
class QPushButton;

class TF_PortaImpressao : public QDialog {
    Q_OBJECT
public:
    explicit TF_PortaImpressao(QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_Visualizar = nullptr; // "Visualizar etiqueta": the last label sent

    void B_OKClick();

    static const QStringList Portas;

protected:
    void showEvent(QShowEvent* e) override;
};
