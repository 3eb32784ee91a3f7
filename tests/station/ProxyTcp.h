#pragma once
// A loopback TCP proxy between the module and a PostgreSQL server, on a thread of its own (the
// module's statements block the test's thread). It forwards both ways until told to fail the
// network: cut every open connection, swallow new ones without an answer, or cut the session
// whose COMMIT it sees, before or after the server has it.
#include <QtGlobal>
#include <atomic>
#include <memory>

class QThread;
class NucleoProxy;

class ProxyTcp {
public:
    explicit ProxyTcp(quint16 portaServidor);
    ~ProxyTcp();
    ProxyTcp(const ProxyTcp&) = delete;
    ProxyTcp& operator=(const ProxyTcp&) = delete;

    quint16 porta() const { return m_porta; }

    // Closes every connection now (both sides); later ones go through.
    void cortaTudo();
    // mudo: new connections are accepted and never answered (a dead network); off: forwarded.
    void setMudo(bool mudo);
    // The next simple-query COMMIT: with entregar the server gets it and its answer is
    // dropped; without, it never reaches the server. Either way the session is then cut.
    void cortaNoCommit(bool entregar);
    // COMMITs cut so far.
    int commitsCortados() const;

private:
    std::unique_ptr<QThread> m_thread;
    NucleoProxy* m_nucleo = nullptr; // lives on m_thread
    quint16 m_porta = 0;
};
