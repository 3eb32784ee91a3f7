/*
 * Runs the proxy's work in NucleoProxy, a QObject moved to a thread of its own, and lets ProxyTcp
 * reach it in two ways: blocking queued calls for listening, cutting and deletion, and direct
 * writes to its atomic flags from the test's thread. Each accepted client is paired with a new
 * socket to the fixed server port, and readyRead on either side forwards whatever was read to the
 * other. The commit-cut mode steps into that forwarding. The flags mudo, corteCommit and cortados
 * are the only state that crosses threads, which is why they are atomic.
 */
#include "ProxyTcp.h"

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>

namespace {
// libpq's PQexec("COMMIT"): a simple Query message, 'Q', its length (4 + 7), the text.
const QByteArray MensagemCommit("Q\0\0\0\x0b" "COMMIT\0", 12);
}

class NucleoProxy : public QObject {
public:
    explicit NucleoProxy(quint16 portaServidor) : m_portaServidor(portaServidor) {}

    // Binding port 0 on loopback lets the system pick a free port. A failed listen returns 0. The
    // server is a child of this object, so it goes when the core is deleted.
    quint16 escuta()
    {
        m_servidor = new QTcpServer(this);
        QObject::connect(m_servidor, &QTcpServer::newConnection, this, [this] { aceita(); });
        return m_servidor->listen(QHostAddress::LocalHost, 0) ? m_servidor->serverPort() : 0;
    }

    // Aborts both sides of every pair known so far and forgets them. Pairs accepted later are
    // unaffected, so the next connection attempt goes through.
    void cortaTudo()
    {
        for (const Par& p : std::as_const(m_pares))
            fecha(p);
        m_pares.clear();
    }

    std::atomic<bool> mudo{false};
    std::atomic<int> corteCommit{0}; // 0 none, 1 deliver then cut, 2 cut before the server
    // Counts intercepted COMMITs. It is bumped on the core's thread and read by commitsCortados
    // from the test's thread.
    std::atomic<int> cortados{0};

private:
    // QPointer turns null once a socket is destroyed. Each handler that captures a Par therefore
    // checks both pointers before touching them.
    struct Par {
        QPointer<QTcpSocket> cliente;
        QPointer<QTcpSocket> servidor;
    };

    static void fecha(const Par& p)
    {
        if (p.cliente)
            p.cliente->abort();
        if (p.servidor)
            p.servidor->abort();
    }

    // Drains every pending connection in one signal. Each client is reparented to the core so it
    // lives on the core's thread and is deleted with it.
    void aceita()
    {
        while (QTcpSocket* cliente = m_servidor->nextPendingConnection()) {
            cliente->setParent(this);
            // mudo is checked only at accept time, so pairs already forwarding keep working while
            // the network plays dead.
            if (mudo) {
                // read and drop: the client waits for an answer that never comes
                QObject::connect(cliente, &QTcpSocket::readyRead, cliente, [cliente] { cliente->readAll(); });
                // Kept with a null server side so that cortaTudo can still abort the silent
                // client.
                m_pares << Par{cliente, nullptr};
                continue;
            }
            auto* servidor = new QTcpSocket(this);
            Par par{cliente, servidor};
            m_pares << par;
            // One flag per pair, shared by both lambdas. It is set when a COMMIT was delivered
            // under mode 1, so the server's next answer is dropped instead of passed on.
            auto aguardaResposta = std::make_shared<bool>(false);
            QObject::connect(cliente, &QTcpSocket::readyRead, this, [this, par, aguardaResposta] {
                if (!par.cliente || !par.servidor)
                    return;
                const QByteArray dados = par.cliente->readAll();
                const int modo = corteCommit.load();
                // The match needs the whole 12-byte message inside the data of one read.
                if (modo != 0 && dados.contains(MensagemCommit)) {
                    // One-shot: the mode is cleared before acting, so only the first COMMIT seen
                    // on any connection is cut.
                    corteCommit = 0;
                    ++cortados;
                    // Mode 2: the COMMIT is never written to the server, and both sockets are
                    // aborted at once.
                    if (modo == 2) {
                        fecha(par);
                        return;
                    }
                    *aguardaResposta = true;
                }
                par.servidor->write(dados);
            });
            QObject::connect(servidor, &QTcpSocket::readyRead, this, [par, aguardaResposta] {
                if (!par.cliente || !par.servidor)
                    return;
                const QByteArray dados = par.servidor->readAll();
                if (*aguardaResposta) {
                    // the server has committed: its answer is lost with the connection
                    fecha(par);
                    return;
                }
                par.cliente->write(dados);
            });
            // Either side ending, or the server socket failing, aborts the whole pair.
            auto fechaPar = [par] { fecha(par); };
            QObject::connect(cliente, &QTcpSocket::disconnected, this, fechaPar);
            QObject::connect(servidor, &QTcpSocket::disconnected, this, fechaPar);
            QObject::connect(servidor, &QTcpSocket::errorOccurred, this, fechaPar);
            // the client's first bytes wait in its socket until the server side is up
            QObject::connect(servidor, &QTcpSocket::connected, this, [par] {
                if (par.cliente && par.servidor && par.cliente->bytesAvailable() > 0)
                    emit par.cliente->readyRead();
            });
            // Connects asynchronously. Forwarding starts for real once connected fires.
            servidor->connectToHost(QHostAddress::LocalHost, m_portaServidor);
        }
    }

    quint16 m_portaServidor;
    QTcpServer* m_servidor = nullptr;
    QList<Par> m_pares;
};

// The thread runs before the blocking call, so escuta executes on it, and m_porta is already set
// when the constructor returns. m_nucleo has no parent, which lets it be moved to the thread.
ProxyTcp::ProxyTcp(quint16 portaServidor) : m_thread(std::make_unique<QThread>())
{
    m_nucleo = new NucleoProxy(portaServidor);
    m_nucleo->moveToThread(m_thread.get());
    m_thread->start();
    QMetaObject::invokeMethod(m_nucleo, [this] { m_porta = m_nucleo->escuta(); }, Qt::BlockingQueuedConnection);
}

// The core is deleted on its own thread, where its sockets live. Only then is the thread stopped
// and joined.
ProxyTcp::~ProxyTcp()
{
    QMetaObject::invokeMethod(m_nucleo, [this] { delete m_nucleo; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void ProxyTcp::cortaTudo()
{
    QMetaObject::invokeMethod(m_nucleo, [this] { m_nucleo->cortaTudo(); }, Qt::BlockingQueuedConnection);
}

void ProxyTcp::setMudo(bool mudo)
{
    // A plain atomic store from the caller's thread, seen by aceita at the next accepted
    // connection.
    m_nucleo->mudo = mudo;
    if (!mudo)
        cortaTudo(); // the silent connections end; the client's next attempt goes through
}

void ProxyTcp::cortaNoCommit(bool entregar) { m_nucleo->corteCommit = entregar ? 1 : 2; }

int ProxyTcp::commitsCortados() const { return m_nucleo->cortados.load(); }
