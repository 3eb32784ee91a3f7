#pragma once
// The serial port set-up dialog: port name, rate, data bits, parity, stop bits and flow.
#include "devices/LinkConfiguration.h"

#include <QDialog>

class QComboBox;
class QPushButton;

class TF_ConfiguraPortaSerial : public QDialog {
    Q_OBJECT
public:
    explicit TF_ConfiguraPortaSerial(const SerialConfiguration& atual, QWidget* parent = nullptr);

    QComboBox *cmbPorta = nullptr, *cmbTaxa = nullptr, *cmbBitsDados = nullptr, *cmbParidade = nullptr,
              *cmbBitsParada = nullptr, *cmbFluxo = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_Cancelar = nullptr;

    SerialConfiguration configuracao() const; // what the operator chose

private:
    SerialConfiguration m_atual;
};
