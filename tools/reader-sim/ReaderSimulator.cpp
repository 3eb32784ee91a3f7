/*
 * Queues codes and, on each timer tick, sends the next one between the start and stop strings to
 * the PtyDevice made by open(). The timer starts only after open succeeds, so sendNext always has
 * a pty. drained is emitted when a send empties the queue.
 */
#include "ReaderSimulator.h"

#include "PtyDevice.h"

#include <QThread>

ReaderSimulator::ReaderSimulator(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &ReaderSimulator::sendNext);
}

bool ReaderSimulator::open()
{
    m_pty = new PtyDevice(this);
    if (!m_pty->isValid())
        return false;
    m_timer.start();
    return true;
}

QString ReaderSimulator::slavePath() const
{
    return m_pty ? m_pty->slavePath() : QString();
}

void ReaderSimulator::enqueue(const QByteArray& code)
{
    m_codes.enqueue(code);
}

void ReaderSimulator::sendNext()
{
    if (m_codes.isEmpty() || !m_pty->slaveOpen())
        return; // a code read with nobody listening would be lost
    const QByteArray packet = m_start + m_codes.dequeue() + m_stop;
    if (m_chunk <= 0) {
        m_pty->write(packet);
    } else {
        // With chunk 3, an 8-byte packet goes out as 3, 3 and 2 bytes.
        for (qsizetype i = 0; i < packet.size(); i += m_chunk) {
            m_pty->write(packet.mid(i, m_chunk));
            QThread::msleep(5); // separate reads on the other side
        }
    }
    if (m_codes.isEmpty())
        emit drained();
}
