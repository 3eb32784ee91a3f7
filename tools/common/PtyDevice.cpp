/*
 * Creates a raw pseudo-terminal, keeps only its non-blocking master end, and emits what the
 * program on the slave writes as bytesReceived. A 20 ms timer checks whether the slave is open,
 * enables the read notifier only then, and emits slaveOpened on each change from closed to open. A
 * read error in readMaster resets to the closed state, so the timer can notice the next opener.
 */
#include "PtyDevice.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyDevice::PtyDevice(QObject* parent) : QObject(parent)
{
    int slave = -1;
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&m_master, &slave, name, &raw, nullptr) != 0) {
        m_master = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    ::close(slave);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyDevice::readMaster);
    // While no one has the slave open the master reads as hung up; watch for an opener
    // instead of spinning on the notifier.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &PtyDevice::poll);
    m_timer->start(20);
}

PtyDevice::~PtyDevice()
{
    if (m_master >= 0)
        ::close(m_master);
}

bool PtyDevice::slaveOpen() const
{
    if (m_master < 0)
        return false;
    pollfd p{m_master, POLLOUT, 0};
    // POLLHUP on the master means no one has the slave open.
    return ::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP);
}

void PtyDevice::poll()
{
    const bool open = slaveOpen();
    m_notifier->setEnabled(open);
    if (open && !m_wasOpen)
        emit slaveOpened();
    m_wasOpen = open;
}

void PtyDevice::readMaster()
{
    char buf[1024];
    const ssize_t n = ::read(m_master, buf, sizeof buf);
    if (n > 0) {
        emit bytesReceived(QByteArray(buf, n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        m_notifier->setEnabled(false); // the slave closed; poll() notices a new opener
        m_wasOpen = false;
    }
}

qint64 PtyDevice::write(const QByteArray& bytes)
{
    if (!slaveOpen())
        return 0;
    const ssize_t n = ::write(m_master, bytes.constData(), size_t(bytes.size()));
    // A failed write, including EAGAIN on a full buffer, reports 0; a short write reports what
    // went out.
    return n < 0 ? 0 : n;
}
