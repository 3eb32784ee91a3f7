#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts a byte stream into packets: the bytes between a start string and a stop string,
// whatever the chunking. Bytes before a start are dropped; a new start before the stop
// drops the unfinished packet; a packet longer than the limit is dropped and the framer
// waits for the next frame (a stop still partly to come does not count toward the limit).
// Without a stop string a packet is what follows the start in one arrival; with neither,
// every arrival is a packet. The work per push is linear in what arrives, however the
// stream is chunked: each search resumes where the last one for that string stopped.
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
    qsizetype buffered() const { return m_buf.size() - m_pos; }

private:
    // Where one string was last looked for in m_buf: found at `at`, or (at < 0) not starting
    // anywhere before `end` - its size + 1. Lets the next search resume instead of rescanning.
    struct Search {
        qsizetype from = -1; // -1: nothing remembered
        qsizetype at = -1;
        qsizetype end = 0;
    };

    qsizetype find(Search& s, const QByteArray& needle, qsizetype from) const;
    bool seekStart(); // false: need more bytes
    bool skipToStop();
    void keepTail(qsizetype n);
    qsizetype partialStop() const;
    void compact();
    QByteArray wrap(qsizetype from, qsizetype size) const;

    QByteArray m_start, m_stop, m_buf;
    qsizetype m_pos = 0; // bytes of m_buf already consumed (the body starts here in a packet)
    qsizetype m_max = 4096;
    mutable Search m_startSearch, m_stopSearch;
    bool m_include = false;
    bool m_inPacket = false;
    bool m_skipping = false; // overflow without a start string: drop up to the next stop
};
