#pragma once
// A PostgreSQL cluster of the suite's own, in a temporary folder on a free loopback port, so a
// test may restart it: the shared test cluster is never stopped or restarted by a test.
// Binaries are found as the project's scripts find them; the module's SQL comes from
// PESAGEM_SQL_DIR. Everything is removed when the object goes.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class ServidorPrivado {
public:
    ServidorPrivado(); // initdb and start; throws std::runtime_error when it cannot
    ~ServidorPrivado();
    ServidorPrivado(const ServidorPrivado&) = delete;
    ServidorPrivado& operator=(const ServidorPrivado&) = delete;

    quint16 porta() const { return m_porta; }
    // libpq options for a database of this cluster over TCP, on the given port (0: the server's).
    QByteArray conninfo(const QByteArray& banco, quint16 porta = 0) const;

    // Creates a database with the module's SQL installed and runs the extra SQL in it.
    void instala(const QByteArray& banco, const QByteArray& sqlExtra);
    // A new database copied from another one of this cluster.
    void clona(const QByteArray& banco, const QByteArray& modelo);
    void exec(const QByteArray& banco, const QByteArray& sql) const;
    // Stops the server (its sessions are ended) and starts it again on the same port.
    void reinicia();

private:
    bool roda(const QString& programa, const QStringList& args, bool comoDono, QString* saida = nullptr) const;
    QStringList opcoesServidor() const;

    QTemporaryDir m_dir;
    QString m_bin;
    quint16 m_porta = 0;
    bool m_iniciado = false;
};
