#include "devices/PacketFramer.h"

void PacketFramer::reset()
{
    m_buf.clear();
    m_scan = 0;
    m_inPacket = false;
    m_skipping = false;
}

void PacketFramer::keepTail(qsizetype n)
{
    // A start or stop string may be split across arrivals; keep what could be its beginning.
    if (m_buf.size() > n)
        m_buf.remove(0, m_buf.size() - n);
}

QByteArray PacketFramer::wrap(QByteArrayView body) const
{
    if (!m_include)
        return body.toByteArray();
    return m_start + body.toByteArray() + m_stop;
}

bool PacketFramer::seekStart()
{
    if (m_start.isEmpty()) {
        m_inPacket = true;
        m_scan = 0;
        return true;
    }
    const qsizetype at = m_buf.indexOf(m_start);
    if (at < 0) {
        keepTail(m_start.size() - 1);
        return false;
    }
    m_buf.remove(0, at + m_start.size());
    m_inPacket = true;
    m_scan = 0;
    return true;
}

bool PacketFramer::skipToStop()
{
    const qsizetype at = m_buf.indexOf(m_stop);
    if (at < 0) {
        keepTail(m_stop.size() - 1);
        return false;
    }
    m_buf.remove(0, at + m_stop.size());
    m_skipping = false;
    return true;
}

QList<QByteArray> PacketFramer::push(QByteArrayView data)
{
    QList<QByteArray> out;
    m_buf.append(data);
    for (;;) {
        if (m_skipping && !skipToStop())
            break;
        if (!m_inPacket && !seekStart())
            break;
        if (m_stop.isEmpty()) {
            const qsizetype next = m_start.isEmpty() ? -1 : m_buf.indexOf(m_start);
            if (next >= 0) {
                if (next <= m_max)
                    out << wrap(QByteArrayView(m_buf).first(next));
                m_buf.remove(0, next);
                m_inPacket = false;
                continue;
            }
            if (!m_buf.isEmpty() && m_buf.size() <= m_max)
                out << wrap(m_buf);
            m_buf.clear();
            m_inPacket = false;
            break;
        }
        const qsizetype stopAt = m_buf.indexOf(m_stop, m_scan);
        const qsizetype restart = m_start.isEmpty() ? -1 : m_buf.indexOf(m_start, m_scan);
        if (restart >= 0 && (stopAt < 0 || restart < stopAt)) {
            m_buf.remove(0, restart + m_start.size());
            m_scan = 0;
            continue;
        }
        if (stopAt >= 0 && stopAt <= m_max) {
            out << wrap(QByteArrayView(m_buf).first(stopAt));
            m_buf.remove(0, stopAt + m_stop.size());
            m_inPacket = false;
            continue;
        }
        if (stopAt > m_max || m_buf.size() > m_max) {
            // Too long to be a packet: line noise or a wrong stop string. Start over.
            m_inPacket = false;
            m_skipping = m_start.isEmpty();
            if (stopAt >= 0) {
                m_buf.remove(0, stopAt + m_stop.size());
                m_skipping = false;
            } else {
                keepTail(qMax(m_start.size(), m_stop.size()) - 1);
            }
            continue;
        }
        m_scan = qMax<qsizetype>(0, m_buf.size() - qMax(m_start.size(), m_stop.size()) + 1);
        break;
    }
    return out;
}
