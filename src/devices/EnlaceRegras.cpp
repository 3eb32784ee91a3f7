// Link health rules: state from events and a clock value.
#include "devices/EnlaceRegras.h"

#include <QCoreApplication>

namespace Enlace {

Politica politicaDaBalanca(int tempoSilencioMs, bool respondeAPedidos)
{
    Politica p;
    if (respondeAPedidos)
        p.silencioMs = 0;
    else if (tempoSilencioMs < 0)
        p.silencioMs = SilencioPadraoMs;
    else
        p.silencioMs = tempoSilencioMs;
    return p;
}

Politica politicaDoLeitor()
{
    Politica p;
    p.silencioMs = 0;
    return p;
}

qint64 atrasoReabertura(int falhas, const Politica& p)
{
    // The delay starts at the initial delay (at least 1) and doubles once per failure, stopping as
    // soon as it reaches the maximum so it cannot overflow. With the defaults, 0 failures give
    // 500, 3 give 4000, and 6 give 32000, which is capped to 30000. An initial delay above the
    // maximum is returned as is.
    qint64 atraso = qMax<qint64>(1, p.atrasoInicialMs);
    for (int i = 0; i < falhas && atraso < p.atrasoMaximoMs; ++i)
        atraso *= 2;
    return qMin(atraso, qMax(p.atrasoInicialMs, p.atrasoMaximoMs));
}

// Takes the state by value and returns the next state; nothing is changed in place.
Estado aplica(Estado e, Evento ev, qint64 agora, const Politica& p)
{
    switch (ev) {
    case Evento::Abriu:
        // Only an opening that follows a drop (pending attempt, failures, or a reopening under
        // way) counts as a reopening; the first opening does not.
        if (e.ativo && !e.aberto && (e.falhas > 0 || e.proximaTentativa >= 0 || e.conectando))
            ++e.reaberturas;
        e.aberto = true;
        e.ativo = true;
        e.conectando = false;
        e.recebeuNestaAbertura = false;
        e.abertoEm = agora;
        e.falhas = 0;
        e.proximaTentativa = -1;
        break;
    case Evento::Recebeu:
        e.ultimaRecepcao = agora;
        if (e.aberto)
            e.recebeuNestaAbertura = true;
        break;
    case Evento::Caiu:
        if (!e.aberto)
            break; // the close that follows an error, or an error of a closed link
        e.aberto = false;
        e.conectando = false;
        e.falhas = 0;
        // The first retry is scheduled one initial delay after the drop: 500 ms with the defaults.
        e.proximaTentativa = agora + atrasoReabertura(0, p);
        break;
    case Evento::Tentando:
        if (!e.aberto && e.ativo)
            e.conectando = true;
        break;
    case Evento::FalhouAbertura:
        if (e.aberto || !e.ativo)
            break;
        e.conectando = false;
        ++e.falhas;
        // Each failure lengthens the wait; the first failure schedules the next attempt 1000 ms
        // later with the defaults.
        e.proximaTentativa = agora + atrasoReabertura(e.falhas, p);
        break;
    case Evento::Fechou:
        if (!e.aberto && e.proximaTentativa >= 0 && !e.conectando)
            break; // a dropped link's own close: it is still to be reopened
        [[fallthrough]];
    // Clears the schedule, so tentativaVencida and proximoPrazo stop asking for reopenings.
    case Evento::Parou:
        e.aberto = false;
        e.ativo = false;
        e.conectando = false;
        e.falhas = 0;
        e.proximaTentativa = -1;
        break;
    }
    return e;
}

Situacao situacao(const Estado& e, qint64 agora, const Politica& p)
{
    if (!e.aberto)
        return e.ativo ? Situacao::Reconectando : Situacao::Fechado;
    // Silence is measured from the last bytes of this opening or, before any arrive, from the
    // opening itself. For example, opened at 1000 with 5000 ms allowed and nothing received, the
    // link is Aguardando at 6000 and Silencioso at 6001.
    const qint64 desde = e.recebeuNestaAbertura ? e.ultimaRecepcao : e.abertoEm;
    if (p.silencioMs > 0 && agora - desde > p.silencioMs)
        return Situacao::Silencioso;
    return e.recebeuNestaAbertura ? Situacao::Recebendo : Situacao::Aguardando;
}

bool tentativaVencida(const Estado& e, qint64 agora)
{
    return !e.aberto && e.ativo && !e.conectando && e.proximaTentativa >= 0 && agora >= e.proximaTentativa;
}

qint64 proximoPrazo(const Estado& e, qint64 agora, const Politica& p)
{
    if (!e.aberto) {
        if (!e.ativo || e.conectando || e.proximaTentativa < 0)
            return -1;
        return qMax<qint64>(0, e.proximaTentativa - agora);
    }
    if (p.silencioMs <= 0)
        return -1;
    const qint64 desde = e.recebeuNestaAbertura ? e.ultimaRecepcao : e.abertoEm;
    const qint64 resta = desde + p.silencioMs - agora;
    // The +1 matches the strict > in situacao: with silence measured from 1000, 5000 ms allowed
    // and now at 3000, this returns 3001, landing at 6001, the first silent moment.
    return resta >= 0 ? resta + 1 : -1; // already silent: only a byte changes it
}

QString textoSituacao(const QString& dispositivo, Situacao s, const QString& hora, int falhas)
{
    auto tr = [](const char* t) { return QCoreApplication::translate("Enlace", t); };
    QString estado;
    switch (s) {
    case Situacao::Fechado: estado = tr("desconectado"); break;
    case Situacao::Reconectando:
        // The attempt shown is the next one: with 2 failures the text reads attempt 3.
        estado = falhas > 0 ? tr("conexão perdida, reconectando (tentativa %1)").arg(falhas + 1)
                            : tr("conexão perdida, reconectando");
        break;
    case Situacao::Aguardando: estado = tr("conectado, aguardando dados"); break;
    case Situacao::Recebendo: estado = tr("recebendo"); break;
    case Situacao::Silencioso: estado = tr("SEM SINAL"); break;
    }
    QString t = dispositivo + QStringLiteral(": ") + estado;
    if (!hora.isEmpty())
        t += QStringLiteral(" - ") + tr("último dado às %1").arg(hora);
    return t;
}
}
