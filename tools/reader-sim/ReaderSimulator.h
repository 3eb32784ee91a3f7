#pragma once
#include <QByteArray>
#include <QObject>
#include <QQueue>
#include <QTimer>

class PtyDevice;

// Sends barcodes framed by start and stop strings to a pseudo-terminal, one every interval,
// once someone has the port open; optionally in small pieces, as slow serial lines deliver.
class ReaderSimulator : public QObject {
    Q_OBJECT
public:
    explicit ReaderSimulator(QObject* parent = nullptr);

    bool open();
    QString slavePath() const;
    void setFraming(const QByteArray& start, const QByteArray& stop) { m_start = start; m_stop = stop; }
    void setInterval(int ms) { m_timer.setInterval(ms); }
    void setChunk(int bytes) { m_chunk = bytes; }
    void enqueue(const QByteArray& code);
    bool idle() const { return m_codes.isEmpty(); }

signals:
    void drained(); // every queued code was sent

private:
    void sendNext();

    PtyDevice* m_pty = nullptr;
    QByteArray m_start, m_stop;
    QQueue<QByteArray> m_codes;
    QTimer m_timer;
    int m_chunk = 0;
};
