#pragma once
#include "devices/LinkConfiguration.h"
#include "devices/LinkInterface.h"

#include <QSerialPort>

// A serial port (QSerialPort) whose configured name goes through PortNameMap when opening.
class SerialLink : public LinkInterface {
    Q_OBJECT
public:
    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    SerialConfiguration& config() { return m_config; }
    const SerialConfiguration& config() const { return m_config; }
    QString portName() const { return m_config.portName; }
    void setPortName(const QString& name) { m_config.portName = name; }

    bool open() override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    qint64 write(const QByteArray& data) override;
    QString errorString() const override { return m_error; }

    void clearBuffers();
    // Waits up to waitMs for input and returns at most maxSize bytes of it, without
    // handing them to bytesReceived (port probing).
    QByteArray readWaiting(qint64 maxSize, int waitMs);

    // Most bytes one event-loop turn hands to bytesReceived, and most held here before the
    // port is left to its own input buffer: a flooding device costs readings, never the screen.
    static constexpr qint64 ReadChunk = 16 * 1024;
    static constexpr qint64 ReadBufferLimit = 4 * ReadChunk;
    qint64 bytesPending() const { return m_port.bytesAvailable(); }

    bool storeSettings(const QString& iniFile) const;
    void loadSettings(const QString& iniFile);

private:
    void onReadyRead();
    void readChunk();
    void queueRead();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    SerialConfiguration m_config;
    QString m_error;
    bool m_deliver = true;
    bool m_readPosted = false;
};
