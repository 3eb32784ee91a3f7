/*
 * Wraps QSerialPort as a LinkInterface. open applies the stored SerialConfiguration to the path
 * PortNameMap gives for the configured name. Incoming data flows from readyRead through queueRead
 * to readChunk, which keeps at most one read posted on the event loop and emits bytesReceived in
 * chunks of up to ReadChunk bytes. readWaiting turns that delivery off while it reads directly,
 * and settings move to and from INI files through SerialConfiguration.
 */
#include "devices/SerialLink.h"

#include "devices/DevicesLog.h"
#include "devices/PortNameMap.h"
#include "forms/Guard.h"

#include <QPointer>
#include <QSettings>
#include <QTimer>

SerialLink::SerialLink(QObject* parent) : LinkInterface(parent)
{
    m_port.setReadBufferSize(ReadBufferLimit);
    connect(&m_port, &QSerialPort::readyRead, this, [this] { Guard::run([this] { onReadyRead(); }); });
    connect(&m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { Guard::run([this, e] { onError(e); }); });
}

SerialLink::~SerialLink() = default;

bool SerialLink::open()
{
    // Reopening closes the QSerialPort directly, so no disconnected signal is emitted here.
    if (m_port.isOpen())
        m_port.close();
    // The name is mapped at every open, so changes to the ports file take effect on the next open.
    const QString path = PortNameMap::systemPath(m_config.portName);
    m_port.setPortName(path);
    m_port.setBaudRate(m_config.baudRate);
    m_port.setDataBits(m_config.dataBits);
    m_port.setStopBits(m_config.stopBits);
    m_port.setParity(m_config.parity);
    m_port.setFlowControl(m_config.flowControl);
    if (m_port.open(QIODevice::ReadWrite)) {
        m_error.clear();
        emit connected();
        return true;
    }
    // The message is kept for errorString until the next successful open.
    m_error = m_port.errorString();
    qCWarning(lcDevices).noquote() << "cannot open serial port" << m_config.portName << "(" + path + "):" << m_error
                                   << (m_port.error() == QSerialPort::PermissionError
                                           ? "- is the user in the dialout group?" : "");
    return false;
}

void SerialLink::close()
{
    if (!m_port.isOpen())
        return;
    m_port.close();
    emit disconnected();
}

qint64 SerialLink::write(const QByteArray& data)
{
    const qint64 n = m_port.write(data);
    // flush writes as much of the buffer as possible right away instead of waiting for the event
    // loop.
    m_port.flush();
    return n;
}

void SerialLink::clearBuffers()
{
    if (m_port.isOpen())
        m_port.clear(QSerialPort::AllDirections);
}

QByteArray SerialLink::readWaiting(qint64 maxSize, int waitMs)
{
    if (!m_port.isOpen())
        return {};
    // While this is false, readyRead fired during the wait and any posted readChunk leave the data
    // alone, so the bytes come back here instead of going to bytesReceived.
    m_deliver = false;
    if (m_port.bytesAvailable() == 0)
        m_port.waitForReadyRead(waitMs);
    m_deliver = true;
    return m_port.read(maxSize);
}

bool SerialLink::storeSettings(const QString& iniFile) const
{
    QSettings ini(iniFile, QSettings::IniFormat);
    m_config.save(ini);
    ini.sync();
    // sync writes the file now, so a write failure shows in status before returning.
    if (ini.status() != QSettings::NoError) {
        qCWarning(lcDevices) << "cannot write port settings to" << iniFile;
        return false;
    }
    return true;
}

void SerialLink::loadSettings(const QString& iniFile)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    m_config.load(ini);
}

void SerialLink::onReadyRead()
{
    if (m_deliver)
        queueRead();
}

void SerialLink::queueRead()
{
    // Every read goes through the event queue, one at a time, so the timers, input and
    // painting that are waiting run between two reads whether the bytes are new or left over.
    if (m_readPosted)
        return;
    m_readPosted = true;
    QTimer::singleShot(0, this, [this] { Guard::run([this] { readChunk(); }); });
}

void SerialLink::readChunk()
{
    // Cleared first, so the readyRead or leftover check below can post the next read.
    m_readPosted = false;
    if (!m_deliver || !m_port.isOpen())
        return;
    const QByteArray bytes = m_port.read(ReadChunk);
    // A receiver of bytesReceived may destroy this link; the guard keeps the follow-up from
    // touching it.
    const QPointer<SerialLink> alive(this);
    if (!bytes.isEmpty())
        emit bytesReceived(bytes);
    // readyRead comes only for new data: what is left is picked up in a later turn.
    if (alive && m_port.isOpen() && m_port.bytesAvailable() > 0)
        queueRead();
}

void SerialLink::onError(QSerialPort::SerialPortError error)
{
    // Timeouts are only the probing waits running out; open failures are logged by open().
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !m_port.isOpen())
        return;
    qCWarning(lcDevices) << "serial port" << m_config.portName << "error:" << m_port.errorString();
    emit communicationError(m_port.errorString());
}
