/*
 * Watches one link: each link signal becomes an Enlace event. Enlace::aplica folds it into
 * m_estado using the current clock and policy. verifica runs a due reopening and re-arms the
 * single-shot timer for the next deadline that Enlace::proximoPrazo gives. It emits situacaoMudou
 * only when the computed situation differs from the last one emitted. tenta calls the replaceable
 * m_reabertura, with m_tentando set so the close it causes is not taken as a drop.
 */
#include "devices/VigiaEnlace.h"

#include "devices/DevicesLog.h"
#include "devices/LinkInterface.h"
#include "devices/TcpLink.h"
#include "forms/Guard.h"

#include <QElapsedTimer>

namespace {

// Closes and then opens. For a socket, true only means connecting has started.
bool reabreQuieto(LinkInterface& l)
{
    l.close();
    return l.open();
}
}

VigiaEnlace::VigiaEnlace(LinkInterface* link, const QString& nome, QObject* parent)
    : QObject(parent), m_link(link), m_nome(nome), m_relogio(relogioPadrao), m_reabertura(reabreQuieto)
{
    m_prazo.setSingleShot(true);
    connect(&m_prazo, &QTimer::timeout, this, [this] { Guard::run([this] { verifica(); }); });
    if (!link)
        return;
    guardedConnect(link, &LinkInterface::connected, this, [this] { evento(Enlace::Evento::Abriu); });
    guardedConnect(link, &LinkInterface::bytesReceived, this, [this](const QByteArray&) {
        // A received chunk is applied with the current time, so the silence deadline moves forward
        // with every chunk.
        m_estado = Enlace::aplica(m_estado, Enlace::Evento::Recebeu, agora(), m_politica);
        m_horaRecepcao = QDateTime::currentDateTime();
        // On every byte only the state moves; the timer, once due, finds the new deadline itself.
        if (situacao() != m_ultima)
            verifica();
        else if (!m_prazo.isActive())
            agenda();
    });
    guardedConnect(link, &LinkInterface::communicationError, this, [this](const QString& motivo) {
        if (m_estado.aberto) {
            qCWarning(lcDevices).noquote() << "link" << m_nome << "dropped:" << motivo;
            evento(Enlace::Evento::Caiu);
            // A failed port stays failed: let it go, so the reopening starts afresh.
            QPointer<LinkInterface> alvo(m_link);
            // The close is deferred to a later event-loop turn, so it does not run inside the
            // link's own error signal. The QPointer skips it if the link was deleted meanwhile.
            QTimer::singleShot(0, this, [alvo] {
                if (alvo && alvo->isOpen() && !qobject_cast<TcpLink*>(alvo.data()))
                    Guard::run([&] { alvo->close(); });
            });
        } else if (m_estado.conectando) {
            qCWarning(lcDevices).noquote() << "link" << m_nome << "reopening failed:" << motivo;
            evento(Enlace::Evento::FalhouAbertura);
        }
    });
    guardedConnect(link, &LinkInterface::disconnected, this, [this] {
        if (m_tentando)
            return; // the reopening's own close
        // A socket reports its peer's close as an error first; a plain disconnection is ours.
        evento(Enlace::Evento::Fechou);
    });
}

qint64 VigiaEnlace::relogioPadrao()
{
    // This function-local static is initialized once, on the first call, so every watcher measures
    // from the same origin and the time never goes backwards.
    static const QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

Enlace::Situacao VigiaEnlace::situacao() const { return Enlace::situacao(m_estado, agora(), m_politica); }

void VigiaEnlace::evento(Enlace::Evento ev)
{
    // This is computed before aplica, because aplica changes aberto. Afterwards the watcher could
    // no longer tell a reopening from a first open.
    const bool reabrindo = ev == Enlace::Evento::Abriu && m_estado.ativo && !m_estado.aberto;
    m_estado = Enlace::aplica(m_estado, ev, agora(), m_politica);
    if (reabrindo && m_estado.reaberturas > 0)
        qCInfo(lcDevices).noquote() << "link" << m_nome << "reopened";
    verifica();
}

void VigiaEnlace::jaAberto()
{
    if (m_link && m_link->isOpen() && !m_estado.aberto)
        evento(Enlace::Evento::Abriu);
}

void VigiaEnlace::para()
{
    m_estado = Enlace::aplica(m_estado, Enlace::Evento::Parou, agora(), m_politica);
    verifica();
}

void VigiaEnlace::verifica()
{
    // A due attempt runs before the situation is read, so the emitted situation already reflects
    // the attempt.
    if (Enlace::tentativaVencida(m_estado, agora()))
        tenta();
    const Enlace::Situacao s = situacao();
    agenda();
    if (s == m_ultima)
        return;
    m_ultima = s;
    emit situacaoMudou(s);
}

void VigiaEnlace::tenta()
{
    if (!m_link) {
        m_estado = Enlace::aplica(m_estado, Enlace::Evento::Parou, agora(), m_politica);
        return;
    }
    // The attempt number is taken before the Tentando event, which may change falhas.
    const int tentativa = m_estado.falhas + 1;
    if (m_link->isOpen()) { // the screen opened it meanwhile
        m_estado = Enlace::aplica(m_estado, Enlace::Evento::Abriu, agora(), m_politica);
        return;
    }
    if (auto* socket = qobject_cast<TcpLink*>(m_link.data()); socket && socket->isActive()) {
        m_estado = Enlace::aplica(m_estado, Enlace::Evento::Tentando, agora(), m_politica);
        return; // connecting already
    }
    qCInfo(lcDevices).noquote() << "link" << m_nome << "reopening, attempt" << tentativa;
    m_estado = Enlace::aplica(m_estado, Enlace::Evento::Tentando, agora(), m_politica);
    // While set, the disconnected signal raised by the reopening's own close is ignored. It is
    // cleared even when the reopening throws.
    m_tentando = true;
    bool ok = false;
    try {
        ok = m_reabertura(*m_link);
    } catch (const std::exception& e) {
        qCWarning(lcDevices).noquote() << "link" << m_nome << "reopening failed:" << e.what();
    }
    m_tentando = false;
    if (!ok) {
        // A failure is recorded only while still connecting. An error signal during open() may
        // already have applied FalhouAbertura through the communicationError handler, and it must
        // not be counted twice.
        if (m_estado.conectando) {
            qCWarning(lcDevices).noquote() << "link" << m_nome << "reopening failed:"
                                           << (m_link ? m_link->errorString() : QString());
            m_estado = Enlace::aplica(m_estado, Enlace::Evento::FalhouAbertura, agora(), m_politica);
        }
        return;
    }
    // A serial port is open now (its connected signal came); a socket connects in the background.
    if (m_link && m_link->isOpen() && !m_estado.aberto)
        m_estado = Enlace::aplica(m_estado, Enlace::Evento::Abriu, agora(), m_politica);
}

void VigiaEnlace::agenda()
{
    const qint64 prazo = Enlace::proximoPrazo(m_estado, agora(), m_politica);
    // A negative deadline means nothing is pending, so the timer stops.
    if (prazo < 0) {
        m_prazo.stop();
        return;
    }
    // The wait is capped at one minute. A 150000 ms deadline waits 60000 ms, and verifica then
    // recomputes the rest and re-arms the timer.
    m_prazo.start(int(qMin<qint64>(prazo, 60000)));
}
