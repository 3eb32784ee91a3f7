#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

// A byte link to a device. Received bytes arrive through bytesReceived on the UI thread;
// the routines tell the kinds apart with qobject_cast, as the screens do with components.
class LinkInterface : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool open() = 0; // false: errorString() says why
    virtual void close() = 0;
    virtual bool isOpen() const = 0; // a socket counts only once connected
    virtual qint64 write(const QByteArray& data) = 0;
    virtual QString errorString() const = 0;

signals:
    void bytesReceived(const QByteArray& data);
    void connected();
    void disconnected();
    void communicationError(const QString& reason);
};
