/*
 * Binds a PacketFramer to one link. attach subscribes to the link's bytesReceived, each arrival
 * goes through feed into the framer, and every complete packet it returns is emitted as Latin-1
 * text.
 */
#include "devices/PacketSplitter.h"

#include "devices/LinkInterface.h"
#include "forms/Guard.h"

PacketSplitter::PacketSplitter(QObject* parent) : QObject(parent) {}

void PacketSplitter::attach(LinkInterface* link)
{
    detach();
    m_link = link;
    if (link)
        m_connection = connect(link, &LinkInterface::bytesReceived, this,
                               [this](const QByteArray& b) { Guard::run([&] { feed(b); }); });
}

void PacketSplitter::detach()
{
    if (m_connection)
        disconnect(m_connection);
    m_connection = {};
    m_link = nullptr;
    // Dropping the framer's unfinished packet keeps bytes from the old link out of packets of the
    // next one.
    m_framer.reset();
}

void PacketSplitter::feed(const QByteArray& bytes)
{
    for (const QByteArray& p : m_framer.push(bytes))
        emit packet(QString::fromLatin1(p));
}
