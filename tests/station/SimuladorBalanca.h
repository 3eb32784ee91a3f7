// The scale simulator as station suites drive it (SCALE_SIM names its binary), a free loopback
// port for its socket, and a Toledo packet.
#pragma once

#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTcpServer>

namespace simulador_balanca {
inline QByteArray toledo(char status, int milesimos)
{
    return "\x02" "0" + QByteArray(1, status) + "0" + QByteArray::number(milesimos).rightJustified(6, '0') + "000000\r";
}

// Killed as a crash would (SIGKILL) and started again with the same arguments.
class Simulador {
public:
    explicit Simulador(QStringList args) : m_args(std::move(args)) { inicia(); }
    ~Simulador() { mata(); }
    void inicia(const QString& perfil = {})
    {
        QStringList args = m_args;
        if (!perfil.isEmpty())
            args << QStringLiteral("--profile") << perfil;
        m_proc.setProgram(QStringLiteral(SCALE_SIM));
        m_proc.setArguments(args);
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start();
        if (m_proc.waitForStarted() && m_proc.waitForReadyRead(5000))
            m_saida = QString::fromLocal8Bit(m_proc.readLine()).trimmed();
    }
    void mata()
    {
        if (m_proc.state() == QProcess::NotRunning)
            return;
        m_proc.kill(); // our own child, by its handle
        m_proc.waitForFinished();
    }
    QString saida() const { return m_saida; }

private:
    QStringList m_args;
    QProcess m_proc;
    QString m_saida;
};

// A free port the scale record can hold (its port column is a 16-bit signed number).
inline quint16 portaLivre()
{
    for (;;) {
        const auto p = quint16(20000 + QRandomGenerator::global()->bounded(12000));
        QTcpServer s;
        if (s.listen(QHostAddress::LocalHost, p))
            return p;
    }
}
}
