#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts a byte stream into packets: the bytes between a start string and a stop string,
// whatever the chunking. Bytes before a start are dropped; a new start before the stop
// drops the unfinished packet; a packet longer than the limit is dropped and the framer
// waits for the next frame. Without a stop string a packet is what follows the start in
// one arrival; with neither, every arrival is a packet.
class PacketFramer {
public:
    void setStart(const QByteArray& s) { m_start = s; reset(); }
    void setStop(const QByteArray& s) { m_stop = s; reset(); }
    void setIncludeStrings(bool on) { m_include = on; }
    void setMaxPacketSize(qsizetype n) { m_max = qMax<qsizetype>(1, n); }
    QByteArray start() const { return m_start; }
    QByteArray stop() const { return m_stop; }
    qsizetype maxPacketSize() const { return m_max; }

    QList<QByteArray> push(QByteArrayView data);
    void reset();
    qsizetype buffered() const { return m_buf.size(); }

private:
    bool seekStart(); // false: need more bytes
    bool skipToStop();
    void keepTail(qsizetype n);
    QByteArray wrap(QByteArrayView body) const;

    QByteArray m_start, m_stop, m_buf;
    qsizetype m_max = 4096;
    qsizetype m_scan = 0; // body bytes already searched for start and stop
    bool m_include = false;
    bool m_inPacket = false;
    bool m_skipping = false; // overflow without a start string: drop up to the next stop
};
