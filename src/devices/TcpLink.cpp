#include "devices/TcpLink.h"

#include "devices/DevicesLog.h"
#include "forms/Guard.h"

#include <QPointer>
#include <QTimer>

TcpLink::TcpLink(QObject* parent) : LinkInterface(parent)
{
    m_socket.setReadBufferSize(ReadBufferLimit);
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { Guard::run([this] { queueRead(); }); });
    connect(&m_socket, &QTcpSocket::connected, this, [this] { Guard::run([this] { emit connected(); }); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { Guard::run([this] { emit disconnected(); }); });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        Guard::run([this] {
            m_error = m_socket.errorString();
            qCWarning(lcDevices) << "scale socket" << m_config.host << m_config.port << "error:" << m_error;
            emit communicationError(m_error);
        });
    });
}

bool TcpLink::open()
{
    m_socket.abort();
    if (m_config.host.trimmed().isEmpty()) {
        m_error = tr("Endereço da balança não informado");
        return false;
    }
    if (m_config.port < 1 || m_config.port > 65535) {
        m_error = tr("Porta TCP inválida: %1").arg(m_config.port);
        return false;
    }
    m_error.clear();
    m_socket.connectToHost(m_config.host.trimmed(), quint16(m_config.port));
    return true;
}

void TcpLink::close()
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return;
    m_socket.abort();
}

qint64 TcpLink::write(const QByteArray& data)
{
    return m_socket.write(data);
}

void TcpLink::readChunk()
{
    m_readPosted = false;
    if (!m_socket.isOpen())
        return; // closed since the read was queued
    const QByteArray bytes = m_socket.read(ReadChunk);
    const QPointer<TcpLink> alive(this);
    if (!bytes.isEmpty())
        emit bytesReceived(bytes);
    // readyRead comes only for new data: what is left is picked up in a later turn.
    if (alive && m_socket.bytesAvailable() > 0)
        queueRead();
}

void TcpLink::queueRead()
{
    // Every read goes through the event queue, one at a time, so the timers, input and
    // painting that are waiting run between two reads whether the bytes are new or left over.
    if (m_readPosted)
        return;
    m_readPosted = true;
    QTimer::singleShot(0, this, [this] { Guard::run([this] { readChunk(); }); });
}
