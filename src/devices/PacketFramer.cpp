/*
 * Cuts a byte stream into packets bounded by a start string, a stop string, or both. push appends
 * each arrival and loops: skip to a stop after noise, find a start, then find the stop. Bodies up
 * to m_max bytes are returned, with the bounds re-added when m_include is set. m_pos marks what is
 * consumed. The two Search caches remember past scans so bytes are not rescanned, and compact
 * drops consumed bytes once per push and shifts those caches.
 */
#include "devices/PacketFramer.h"

void PacketFramer::reset()
{
    m_buf.clear();
    m_pos = 0;
    m_startSearch = {};
    m_stopSearch = {};
    m_inPacket = false;
    m_skipping = false;
}

qsizetype PacketFramer::find(Search& s, const QByteArray& needle, qsizetype from) const
{
    qsizetype resume = from;
    // A cached hit at or after from is reused. A cached miss resumes needle size minus 1 bytes
    // before the old end: for a 2-byte needle missed up to 10, the search resumes at 9.
    if (s.from >= 0 && s.from <= from) {
        if (s.at >= from)
            return s.at; // nothing between from and the occurrence found before
        if (s.at < 0)
            resume = qMax(from, s.end - needle.size() + 1);
    }
    s.from = from;
    s.at = m_buf.indexOf(needle, resume);
    s.end = m_buf.size();
    return s.at;
}

void PacketFramer::keepTail(qsizetype n)
{
    // A start or stop string may be split across arrivals; keep what could be its beginning.
    m_pos = qMax(m_pos, m_buf.size() - n);
}

qsizetype PacketFramer::partialStop() const
{
    // The longest beginning of the stop string the buffer ends with.
    const QByteArrayView held = QByteArrayView(m_buf).sliced(m_pos);
    // A full stop string would already have been found, so k is at most its size minus 1. If "END"
    // is the stop and the held bytes end in "EN", the result is 2.
    for (qsizetype k = qMin(m_stop.size() - 1, held.size()); k > 0; --k)
        if (held.endsWith(QByteArrayView(m_stop).first(k)))
            return k;
    return 0;
}

void PacketFramer::compact()
{
    // Drop the consumed bytes once per arrival (not once per packet) and move what the
    // searches remember along with the buffer.
    const qsizetype shift = m_pos;
    if (shift == 0)
        return;
    m_buf.remove(0, shift);
    m_pos = 0;
    for (Search* s : {&m_startSearch, &m_stopSearch}) {
        if (s->from < 0)
            continue;
        // An occurrence inside the dropped bytes is gone, so that cache is reset.
        if (s->at >= 0 && s->at < shift) {
            *s = {};
            continue;
        }
        s->from = qMax<qsizetype>(0, s->from - shift);
        if (s->at >= 0)
            s->at -= shift;
        s->end = qMax<qsizetype>(0, s->end - shift);
    }
}

QByteArray PacketFramer::wrap(qsizetype from, qsizetype size) const
{
    const QByteArrayView body = QByteArrayView(m_buf).sliced(from, size);
    if (!m_include)
        return body.toByteArray();
    return m_start + body.toByteArray() + m_stop;
}

bool PacketFramer::seekStart()
{
    // With no start string, a packet begins right after the previous one.
    if (m_start.isEmpty()) {
        m_inPacket = true;
        return true;
    }
    const qsizetype at = find(m_startSearch, m_start, m_pos);
    if (at < 0) {
        keepTail(m_start.size() - 1);
        return false;
    }
    m_pos = at + m_start.size();
    m_inPacket = true;
    return true;
}

bool PacketFramer::skipToStop()
{
    const qsizetype at = find(m_stopSearch, m_stop, m_pos);
    if (at < 0) {
        keepTail(m_stop.size() - 1);
        return false;
    }
    m_pos = at + m_stop.size();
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
        // With no stop string, a packet runs up to the next start or to the end of this arrival;
        // in that case the rest of the arrival is taken as the whole body.
        if (m_stop.isEmpty()) {
            const qsizetype next = m_start.isEmpty() ? -1 : find(m_startSearch, m_start, m_pos);
            if (next >= 0) {
                if (next - m_pos <= m_max)
                    out << wrap(m_pos, next - m_pos);
                m_pos = next;
                m_inPacket = false;
                continue;
            }
            const qsizetype size = m_buf.size() - m_pos;
            if (size > 0 && size <= m_max)
                out << wrap(m_pos, size);
            m_pos = m_buf.size();
            m_inPacket = false;
            break;
        }
        const qsizetype stopAt = find(m_stopSearch, m_stop, m_pos);
        const qsizetype restart = m_start.isEmpty() ? -1 : find(m_startSearch, m_start, m_pos);
        // A start before the stop begins a new packet, and the partial body is dropped.
        if (restart >= 0 && (stopAt < 0 || restart < stopAt)) {
            m_pos = restart + m_start.size();
            continue;
        }
        if (stopAt >= 0 && stopAt - m_pos <= m_max) {
            out << wrap(m_pos, stopAt - m_pos);
            m_pos = stopAt + m_stop.size();
            m_inPacket = false;
            continue;
        }
        // The packet is too long when a stop was found too far away, or when no stop was found and
        // the held bytes, not counting a possible partial stop, already exceed m_max. For example,
        // with m_max 10 and stop "\r\n", holding 12 bytes that end in '\r' counts as 11 bytes,
        // which is too long.
        if (stopAt >= 0 || m_buf.size() - m_pos - partialStop() > m_max) {
            // Too long to be a packet: line noise or a wrong stop string. Start over.
            m_inPacket = false;
            // With no start string, resynchronizing waits for the next stop; with one, seekStart
            // finds the next start.
            m_skipping = m_start.isEmpty();
            if (stopAt >= 0) {
                m_pos = stopAt + m_stop.size();
                m_skipping = false;
            } else {
                keepTail(qMax(m_start.size(), m_stop.size()) - 1);
            }
            continue;
        }
        break;
    }
    compact();
    return out;
}
