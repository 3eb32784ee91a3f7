#pragma once
#include "devices/LinkConfiguration.h"
#include "devices/LinkInterface.h"

#include <QTcpSocket>

// A network scale's client socket. open() only starts connecting; isOpen() is true once
// connected, which is what the screens ask after their waits.
class TcpLink : public LinkInterface {
    Q_OBJECT
public:
    explicit TcpLink(QObject* parent = nullptr);

    TcpConfiguration& config() { return m_config; }
    const TcpConfiguration& config() const { return m_config; }

    bool open() override;
    void close() override;
    bool isOpen() const override { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool isActive() const { return m_socket.state() != QAbstractSocket::UnconnectedState; }
    qint64 write(const QByteArray& data) override;
    QString errorString() const override { return m_error; }

    // Most bytes one event-loop turn hands to bytesReceived; the rest follows in later turns,
    // so a flooding scale costs readings, never the screen.
    static constexpr qint64 ReadChunk = 16 * 1024;
    // Most received bytes held here; beyond it TCP makes the scale wait.
    static constexpr qint64 ReadBufferLimit = 4 * ReadChunk;
    qint64 bytesPending() const { return m_socket.bytesAvailable(); }

private:
    void readChunk();
    void queueRead();

    QTcpSocket m_socket;
    TcpConfiguration m_config;
    QString m_error;
    bool m_readPosted = false;
};
