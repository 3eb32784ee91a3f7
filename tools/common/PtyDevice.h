#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

// The device side of a pseudo-terminal in raw mode: programs under test open slavePath()
// as a serial port. Writes go out only while the slave is open (a real device's bytes are
// lost when nobody listens) and never block.
class PtyDevice : public QObject {
    Q_OBJECT
public:
    explicit PtyDevice(QObject* parent = nullptr);
    ~PtyDevice() override;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    bool slaveOpen() const;
    qint64 write(const QByteArray& bytes);

signals:
    void bytesReceived(const QByteArray& bytes);
    void slaveOpened();

private:
    void poll();
    void readMaster();

    int m_master = -1;
    QString m_slavePath;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_timer = nullptr;
    bool m_wasOpen = false;
};
