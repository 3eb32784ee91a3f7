#pragma once
#include "ScaleFormats.h"
#include "WeightProfile.h"

#include <QList>
#include <QObject>
#include <QTimer>

class PtyDevice;
class QTcpServer;
class QTcpSocket;

// Sends the profile's readings at a fixed rate to a pseudo-terminal or to every TCP client;
// in request mode it stays silent and answers each request character with one reading.
class ScaleSimulator : public QObject {
    Q_OBJECT
public:
    ScaleSimulator(const ScaleFormat& format, const WeightProfile& profile, QObject* parent = nullptr);

    bool openPty();                  // prints nothing; see outputName()
    bool listenTcp(quint16 port);    // 0: any free port
    QString outputName() const;      // the slave path or the TCP port
    void setRate(double perSecond);
    void setRequestChar(int code) { m_requestChar = code; }
    void setCount(int n) { m_remaining = n; }
    void start();

signals:
    void finished();

private:
    void tick();
    void send(const QByteArray& bytes);
    void onInput(const QByteArray& bytes);

    ScaleFormat m_format;
    WeightProfile m_profile;
    PtyDevice* m_pty = nullptr;
    QTcpServer* m_server = nullptr;
    QList<QTcpSocket*> m_clients;
    QTimer m_timer;
    int m_requestChar = -1;
    int m_remaining = -1;
};
