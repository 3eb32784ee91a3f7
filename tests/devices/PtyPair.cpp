/*
 * Holds the master end of a raw pseudo-terminal, non-blocking, and hands out only the slave's
 * path. write, read and outputSpeed act on the master from the caller's thread, while
 * startRepeating or startSending run one writer thread at a time, which stopRepeating ends and
 * joins.
 */
#include "PtyPair.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    int slave = -1;
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    // Raw mode keeps the line discipline from echoing or translating bytes in either direction.
    if (openpty(&m_master, &slave, name, &raw, nullptr) != 0) {
        m_master = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    ::close(slave); // the code under test opens its own
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair()
{
    stopRepeating();
    if (m_master >= 0)
        ::close(m_master);
}

bool PtyPair::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Any other error fails the write, EAGAIN included, which the non-blocking master
            // returns once its buffer is full because nobody drains the slave.
            return false;
        }
        done += n;
    }
    return true;
}

QByteArray PtyPair::read(int waitMs)
{
    QByteArray out;
    pollfd p{m_master, POLLIN, 0};
    // The first wait lasts waitMs; after data arrives only 20 ms, so read returns once the device
    // side falls quiet.
    while (::poll(&p, 1, waitMs) > 0 && (p.revents & POLLIN)) {
        char buf[1024];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
        waitMs = 20; // gather what follows closely
    }
    return out;
}

void PtyPair::startRepeating(const QByteArray& bytes, int intervalMs)
{
    stopRepeating();
    m_running = true;
    m_thread = std::thread([this, bytes, intervalMs] {
        while (m_running) {
            // Only while the slave is open: bytes written to a closed slave would wait for the next opener.
            pollfd p{m_master, POLLOUT, 0};
            // With a zero timeout the poll only reports whether the slave is held open, POLLHUP
            // meaning it is not.
            if (::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP))
                (void)::write(m_master, bytes.constData(), size_t(bytes.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
        }
    });
}

void PtyPair::startSending(const QByteArray& bytes)
{
    stopRepeating();
    m_running = true;
    m_sendDone = false;
    m_thread = std::thread([this, bytes] {
        qsizetype done = 0;
        while (m_running && done < bytes.size()) {
            pollfd p{m_master, POLLOUT, 0};
            // The bounded poll rechecks m_running every 50 ms, so stopRepeating is never kept
            // waiting by a reader that stopped.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return;
            if (n > 0)
                done += n;
        }
        // Stays false unless every byte was written, also when stopped early.
        m_sendDone = done == bytes.size();
    });
}

void PtyPair::stopRepeating()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

int PtyPair::outputSpeed() const
{
    termios t{};
    if (tcgetattr(m_master, &t) != 0) // on the master this reads the slave's settings
        return -1;
    // Gives the termios speed constant, not a rate in bits per second.
    return int(cfgetospeed(&t));
}
