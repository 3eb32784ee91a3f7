// The serial port set-up dialog: port name, rate, data bits, parity, stop bits and flow.
#include "labels/TF_ConfiguraPortaSerial.h"
#include "forms/Ergonomia.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace {
// Selects the item whose data equals valor. When none matches, the combo keeps the first item it
// received. For example, a saved rate of 300 leaves 1200 selected, and configuracao() then returns
// 1200.
void escolhe(QComboBox* c, const QVariant& valor)
{
    const int i = c->findData(valor);
    if (i >= 0)
        c->setCurrentIndex(i);
}
}

// atual is kept in m_atual, so configuracao() carries over any fields this dialog does not show.
TF_ConfiguraPortaSerial::TF_ConfiguraPortaSerial(const SerialConfiguration& atual, QWidget* parent)
    : QDialog(parent), m_atual(atual)
{
    setObjectName(QStringLiteral("F_ConfiguraPortaSerial"));
    Ergonomia::aoMontar(this);
    setWindowTitle(tr("Configuração da Porta"));
    cmbPorta = new QComboBox(this);
    // Editable, so a port name that is not in the list can be typed.
    cmbPorta->setEditable(true);
    // COM1 to COM8 are always offered, followed by the system locations of the detected ports. A
    // detected port can therefore appear twice.
    for (int i = 1; i <= 8; ++i)
        cmbPorta->addItem(QStringLiteral("COM%1").arg(i));
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        cmbPorta->addItem(info.systemLocation());
    // Shows the saved name even when it matches no list item.
    cmbPorta->setEditText(atual.portName);
    cmbTaxa = new QComboBox(this);
    for (int taxa : {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200})
        cmbTaxa->addItem(QString::number(taxa), taxa);
    escolhe(cmbTaxa, atual.baudRate);
    cmbBitsDados = new QComboBox(this);
    for (int bits = 5; bits <= 8; ++bits)
        cmbBitsDados->addItem(QString::number(bits), bits);
    // Each item's data is stored as int, so the enum values are cast to int here for findData to
    // match.
    escolhe(cmbBitsDados, int(atual.dataBits));
    cmbParidade = new QComboBox(this);
    cmbParidade->addItem(tr("Nenhuma"), int(QSerialPort::NoParity));
    cmbParidade->addItem(tr("Par"), int(QSerialPort::EvenParity));
    cmbParidade->addItem(tr("Ímpar"), int(QSerialPort::OddParity));
    cmbParidade->addItem(tr("Marca"), int(QSerialPort::MarkParity));
    cmbParidade->addItem(tr("Espaço"), int(QSerialPort::SpaceParity));
    escolhe(cmbParidade, int(atual.parity));
    cmbBitsParada = new QComboBox(this);
    cmbBitsParada->addItem(QStringLiteral("1"), int(QSerialPort::OneStop));
    cmbBitsParada->addItem(QStringLiteral("1.5"), int(QSerialPort::OneAndHalfStop));
    cmbBitsParada->addItem(QStringLiteral("2"), int(QSerialPort::TwoStop));
    escolhe(cmbBitsParada, int(atual.stopBits));
    cmbFluxo = new QComboBox(this);
    cmbFluxo->addItem(tr("Nenhum"), int(QSerialPort::NoFlowControl));
    cmbFluxo->addItem(tr("Hardware"), int(QSerialPort::HardwareControl));
    cmbFluxo->addItem(tr("Software"), int(QSerialPort::SoftwareControl));
    escolhe(cmbFluxo, int(atual.flowControl));

    auto* form = new QFormLayout;
    form->addRow(tr("Porta"), cmbPorta);
    form->addRow(tr("Bits por segundo"), cmbTaxa);
    form->addRow(tr("Bits de dados"), cmbBitsDados);
    form->addRow(tr("Paridade"), cmbParidade);
    form->addRow(tr("Bits de parada"), cmbBitsParada);
    form->addRow(tr("Controle de fluxo"), cmbFluxo);
    B_OK = new QPushButton(tr("&OK"), this);
    B_Cancelar = new QPushButton(tr("&Cancelar"), this);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(B_OK);
    botoes->addWidget(B_Cancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(botoes);
    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Starts from the saved configuration and replaces only the six shown fields. The port text is
// trimmed, and each enum is rebuilt from the int data of the selected item.
SerialConfiguration TF_ConfiguraPortaSerial::configuracao() const
{
    SerialConfiguration c = m_atual;
    c.portName = cmbPorta->currentText().trimmed();
    c.baudRate = cmbTaxa->currentData().toInt();
    c.dataBits = QSerialPort::DataBits(cmbBitsDados->currentData().toInt());
    c.parity = QSerialPort::Parity(cmbParidade->currentData().toInt());
    c.stopBits = QSerialPort::StopBits(cmbBitsParada->currentData().toInt());
    c.flowControl = QSerialPort::FlowControl(cmbFluxo->currentData().toInt());
    return c;
}
