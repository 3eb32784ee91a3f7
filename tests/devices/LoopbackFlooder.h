#pragma once
#include <QByteArray>
#include <atomic>
#include <thread>

// A device on a loopback TCP port that, from a thread of its own, accepts one connection
// and sends the given bytes as fast as the receiver lets it; the connection then stays open,
// or is closed at once when hangUp is set.
class LoopbackFlooder {
public:
    explicit LoopbackFlooder(QByteArray bytes, bool hangUp = false);
    ~LoopbackFlooder();
    LoopbackFlooder(const LoopbackFlooder&) = delete;
    LoopbackFlooder& operator=(const LoopbackFlooder&) = delete;

    bool isValid() const { return m_port != 0; }
    int port() const { return m_port; }
    bool allSent() const { return m_sent == m_bytes.size(); }

private:
    void run();

    QByteArray m_bytes;
    bool m_hangUp = false;
    int m_listen = -1;
    std::atomic<int> m_client{-1};
    int m_port = 0;
    std::atomic<qsizetype> m_sent{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
