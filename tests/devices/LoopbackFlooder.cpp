/*
 * The constructor binds a loopback socket with port 0 so the system picks a free one, reads that
 * port back and starts run on a thread. run accepts one client and sends without blocking,
 * publishing progress in m_sent. The destructor stops and joins the thread before it closes the
 * sockets.
 */
#include "LoopbackFlooder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackFlooder::LoopbackFlooder(QByteArray bytes, bool hangUp) : m_bytes(std::move(bytes)), m_hangUp(hangUp)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 1) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { run(); });
}

LoopbackFlooder::~LoopbackFlooder()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_client >= 0)
        ::close(m_client);
    if (m_listen >= 0)
        ::close(m_listen);
}

void LoopbackFlooder::run()
{
    // Short polls so the destructor is never kept waiting by a peer that stopped reading.
    pollfd p{m_listen, POLLIN, 0};
    while (!m_stopping && ::poll(&p, 1, 50) == 0) {
    }
    if (m_stopping)
        return;
    m_client = ::accept(m_listen, nullptr, nullptr);
    if (m_client < 0)
        return;
    qsizetype done = 0;
    while (!m_stopping && done < m_bytes.size()) {
        pollfd out{m_client, POLLOUT, 0};
        if (::poll(&out, 1, 50) <= 0)
            continue;
        if (out.revents & (POLLERR | POLLHUP))
            return;
        // MSG_NOSIGNAL turns a send to a closed peer into an error instead of a SIGPIPE that would
        // end the test process.
        const ssize_t n = ::send(m_client, m_bytes.constData() + done, size_t(m_bytes.size() - done),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        if (n > 0)
            m_sent = done += n;
    }
    // Only the write half is shut, and only once every byte went out.
    if (m_hangUp && done == m_bytes.size())
        ::shutdown(m_client, SHUT_WR);
}
