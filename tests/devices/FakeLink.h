#pragma once
#include "devices/LinkInterface.h"

// A link with no device behind it: the test injects what the device would send and reads
// what the code wrote.
class FakeLink : public LinkInterface {
    Q_OBJECT
public:
    using LinkInterface::LinkInterface;

    bool open() override { m_open = true; return true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    qint64 write(const QByteArray& data) override { written += data; return data.size(); }
    QString errorString() const override { return {}; }

    void inject(const QByteArray& bytes) { emit bytesReceived(bytes); }

    QByteArray written;

private:
    bool m_open = false;
};
