#pragma once
#include "devices/EnlaceRegras.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class LinkInterface;

// Watches one link: follows its events through the link rules, reopens it with back-off after
// a drop (cable pulled, device gone, peer killed) and tells when its situation changes. Each
// attempt and each reopening goes to the devices log; nothing is shown to the operator here.
class VigiaEnlace : public QObject {
    Q_OBJECT
public:
    using Relogio = std::function<qint64()>;
    // Reopens the link quietly; false when it failed at once (a socket only starts connecting).
    using Reabertura = std::function<bool(LinkInterface&)>;

    VigiaEnlace(LinkInterface* link, const QString& nome, QObject* parent = nullptr);
    // The clock every watcher starts with: milliseconds of a monotonic timer.
    static qint64 relogioPadrao();

    void setPolitica(const Enlace::Politica& p) { m_politica = p; agenda(); }
    const Enlace::Politica& politica() const { return m_politica; }
    void setRelogio(Relogio r) { m_relogio = std::move(r); }
    void setReabertura(Reabertura r) { m_reabertura = std::move(r); }

    LinkInterface* link() const { return m_link; }
    QString nome() const { return m_nome; }
    const Enlace::Estado& estado() const { return m_estado; }
    Enlace::Situacao situacao() const;
    QDateTime ultimaRecepcao() const { return m_horaRecepcao; }

    // Looks again at the clock: silence begins, a due reopening runs. The timer calls it;
    // tests with their own clock call it themselves.
    void verifica();
    // The screen lets the link go: no more reopening until it opens again.
    void para();
    // A link the screen opened before the watcher came.
    void jaAberto();

signals:
    void situacaoMudou(Enlace::Situacao s);

private:
    void evento(Enlace::Evento ev);
    void tenta();
    void agenda();
    qint64 agora() const { return m_relogio(); }

    QPointer<LinkInterface> m_link;
    QString m_nome;
    Enlace::Politica m_politica;
    Enlace::Estado m_estado;
    Enlace::Situacao m_ultima = Enlace::Situacao::Fechado;
    QDateTime m_horaRecepcao;
    Relogio m_relogio;
    Reabertura m_reabertura;
    QTimer m_prazo;
    bool m_tentando = false;
};
