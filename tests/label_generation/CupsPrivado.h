#pragma once
// A private CUPS scheduler for the tests: its own folders and loopback port, one raw queue
// ("etiquetas", the default) whose backend copies each job byte for byte into a file.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class CupsPrivado {
public:
    CupsPrivado();
    ~CupsPrivado();
    CupsPrivado(const CupsPrivado&) = delete;
    CupsPrivado& operator=(const CupsPrivado&) = delete;

    // Empty when it runs; otherwise why not (no cupsd on this machine, failed start).
    QString erro() const { return m_erro; }
    QString fila() const { return QStringLiteral("etiquetas"); }
    // The file the queue's device writes (the last job's bytes).
    QString saida() const { return m_dir.filePath(QStringLiteral("saida/etiquetas.prn")); }

private:
    bool inicia();

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_erro;
};
