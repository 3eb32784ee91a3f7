/*
 * Stores and restores a link's settings in a QSettings file, serial ones under group "ComPort" and
 * TCP ones under "Tcp". Each load reads the same keys its save writes, and begins and ends its own
 * group.
 */
#include "devices/LinkConfiguration.h"

#include <QSettings>

void SerialConfiguration::save(QSettings& s) const
{
    s.beginGroup(QStringLiteral("ComPort"));
    s.setValue(QStringLiteral("Port"), portName);
    s.setValue(QStringLiteral("BaudRate"), baudRate);
    // The serial enums are stored as plain integers and cast back on load.
    s.setValue(QStringLiteral("DataBits"), int(dataBits));
    s.setValue(QStringLiteral("StopBits"), int(stopBits));
    s.setValue(QStringLiteral("Parity"), int(parity));
    s.setValue(QStringLiteral("FlowControl"), int(flowControl));
    s.endGroup();
}

void SerialConfiguration::load(QSettings& s)
{
    s.beginGroup(QStringLiteral("ComPort"));
    // A missing key keeps what the port had, as an absent file does.
    portName = s.value(QStringLiteral("Port"), portName).toString();
    // A stored value that is not numeric reads as 0, not as the old value.
    baudRate = s.value(QStringLiteral("BaudRate"), baudRate).toInt();
    dataBits = QSerialPort::DataBits(s.value(QStringLiteral("DataBits"), int(dataBits)).toInt());
    stopBits = QSerialPort::StopBits(s.value(QStringLiteral("StopBits"), int(stopBits)).toInt());
    parity = QSerialPort::Parity(s.value(QStringLiteral("Parity"), int(parity)).toInt());
    flowControl = QSerialPort::FlowControl(s.value(QStringLiteral("FlowControl"), int(flowControl)).toInt());
    s.endGroup();
}

void TcpConfiguration::save(QSettings& s) const
{
    s.beginGroup(QStringLiteral("Tcp"));
    s.setValue(QStringLiteral("Host"), host);
    s.setValue(QStringLiteral("Port"), port);
    s.endGroup();
}

void TcpConfiguration::load(QSettings& s)
{
    s.beginGroup(QStringLiteral("Tcp"));
    host = s.value(QStringLiteral("Host"), host).toString();
    // A missing Port key keeps the current port; a blank host is stored as blank.
    port = s.value(QStringLiteral("Port"), port).toInt();
    s.endGroup();
}
