#pragma once
#include <QSerialPort>
#include <QString>

class QSettings;

// What a link needs to open, one kind per transport. Kept apart from the link so the rules
// that fill it from a terminal's record can be checked without any device.
class LinkConfiguration {
public:
    virtual ~LinkConfiguration() = default;
    virtual void save(QSettings& settings) const = 0;
    virtual void load(QSettings& settings) = 0;
};

class SerialConfiguration : public LinkConfiguration {
public:
    QString portName; // as configured ("COM3"); mapped to a device path when opening
    qint32 baudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;

    // Group "ComPort" of the settings file ("PORT.INI").
    void save(QSettings& settings) const override;
    void load(QSettings& settings) override;

    bool operator==(const SerialConfiguration& o) const
    {
        return portName == o.portName && baudRate == o.baudRate && dataBits == o.dataBits
            && stopBits == o.stopBits && parity == o.parity && flowControl == o.flowControl;
    }
};

class TcpConfiguration : public LinkConfiguration {
public:
    QString host;
    int port = 0;

    void save(QSettings& settings) const override;
    void load(QSettings& settings) override;
};
