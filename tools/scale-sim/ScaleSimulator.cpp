/*
 * Turns a WeightProfile into bytes with a ScaleFormat and writes them to a pty and to every TCP
 * client through send(). In timed mode a QTimer calls tick() at the set rate. In request mode
 * onInput() answers request bytes that arrive from either output. The two modes exclude each
 * other: start() leaves the timer off in request mode, and onInput() ignores input outside it.
 */
#include "ScaleSimulator.h"

#include "PtyDevice.h"

#include <QTcpServer>
#include <QTcpSocket>

ScaleSimulator::ScaleSimulator(const ScaleFormat& format, const WeightProfile& profile, QObject* parent)
    : QObject(parent), m_format(format), m_profile(profile)
{
    connect(&m_timer, &QTimer::timeout, this, &ScaleSimulator::tick);
    setRate(10);
}

bool ScaleSimulator::openPty()
{
    m_pty = new PtyDevice(this);
    connect(m_pty, &PtyDevice::bytesReceived, this, &ScaleSimulator::onInput);
    return m_pty->isValid();
}

bool ScaleSimulator::listenTcp(quint16 port)
{
    m_server = new QTcpServer(this);
    // One signal can stand for several waiting connections, so the loop drains them all. A socket
    // leaves m_clients when it disconnects, before deleteLater frees it, so send() never writes to
    // it again.
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* c = m_server->nextPendingConnection()) {
            m_clients << c;
            connect(c, &QTcpSocket::readyRead, this, [this, c] { onInput(c->readAll()); });
            connect(c, &QTcpSocket::disconnected, this, [this, c] {
                m_clients.removeAll(c);
                c->deleteLater();
            });
        }
    });
    return m_server->listen(QHostAddress::Any, port);
}

QString ScaleSimulator::outputName() const
{
    if (m_pty)
        return m_pty->slavePath();
    return m_server ? QString::number(m_server->serverPort()) : QString();
}

void ScaleSimulator::setRate(double perSecond)
{
    // For example, 10 per second gives 100 ms and 3 per second gives 333 ms; above 1000 per second
    // the interval stays at 1 ms, and a zero or negative rate falls back to 100 ms.
    m_timer.setInterval(perSecond > 0 ? qMax(1, int(1000 / perSecond)) : 100);
}

void ScaleSimulator::start()
{
    if (m_requestChar < 0)
        m_timer.start();
}

void ScaleSimulator::send(const QByteArray& bytes)
{
    if (m_pty)
        m_pty->write(bytes);
    for (QTcpSocket* c : std::as_const(m_clients))
        c->write(bytes);
}

void ScaleSimulator::tick()
{
    if (m_pty && !m_pty->slaveOpen())
        return; // nobody listening: the reading is lost, the profile waits
    // m_remaining is negative for no limit; a positive count reaches 0 after that many readings
    // and the next tick ends the run, so a count of 0 sends nothing.
    if (m_profile.atEnd() || m_remaining == 0) {
        m_timer.stop();
        emit finished();
        return;
    }
    send(m_format.format(m_profile.next()));
    if (m_remaining > 0)
        --m_remaining;
}

void ScaleSimulator::onInput(const QByteArray& bytes)
{
    if (m_requestChar < 0)
        return;
    // Each matching byte earns one reading, so three request bytes in one chunk give three
    // readings; comparing as uchar lets codes above 127 match.
    for (char c : bytes)
        if (uchar(c) == uchar(m_requestChar))
            send(m_format.format(m_profile.next()));
}
