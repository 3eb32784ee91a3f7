#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>

// A pseudo-terminal in raw mode: the test plays the device on the master side, the code
// under test opens the slave path as a serial port.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    bool write(const QByteArray& bytes);             // to whoever opened the slave
    QByteArray read(int waitMs);                     // what the slave side sent
    int outputSpeed() const;                         // the termios speed the opener set (B9600...)
    // Keeps sending the bytes every intervalMs from a thread of its own, so that code that
    // blocks the test's thread while it waits for input still gets some.
    void startRepeating(const QByteArray& bytes, int intervalMs);
    void stopRepeating();
    // Sends the bytes once from a thread of its own, as fast as the reader takes them.
    void startSending(const QByteArray& bytes);
    bool allSent() const { return m_sendDone; }

private:
    int m_master = -1;
    QString m_slavePath;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_sendDone{false};
};
