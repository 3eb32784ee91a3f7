#pragma once
#include "devices/LinkInterface.h"
#include "devices/PacketFramer.h"

#include <QObject>
#include <QPointer>
#include <QString>


// The packet splitter bound to a link: delivers each framed packet as text (one character
// per byte, as serial devices send single-byte text).
class PacketSplitter : public QObject {
    Q_OBJECT
public:
    explicit PacketSplitter(QObject* parent = nullptr);

    void setStartString(const QString& s) { m_framer.setStart(s.toLatin1()); }
    void setStopString(const QString& s) { m_framer.setStop(s.toLatin1()); }
    QString startString() const { return QString::fromLatin1(m_framer.start()); }
    QString stopString() const { return QString::fromLatin1(m_framer.stop()); }
    void setIncludeStrings(bool on) { m_framer.setIncludeStrings(on); }
    void setMaxBufferSize(qsizetype n) { m_framer.setMaxPacketSize(n); }

    void attach(LinkInterface* link);
    void detach();
    LinkInterface* link() const { return m_link; }

    // Bytes as they arrive from the device.
    void feed(const QByteArray& bytes);

signals:
    void packet(const QString& text);

private:
    PacketFramer m_framer;
    QPointer<LinkInterface> m_link;
    QMetaObject::Connection m_connection;
};
