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

private:
    QTcpSocket m_socket;
    TcpConfiguration m_config;
    QString m_error;
};
