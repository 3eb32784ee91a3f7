#pragma once
// Link health as plain rules: a link's state follows from its events and a clock value, so the
// rules are checked without devices or timers. VigiaEnlace binds them to a link.
#include <QString>
#include <QtGlobal>

namespace Enlace {

struct Politica {
    qint64 silencioMs = 5000;        // longer without a byte is silence; 0: not watched
    qint64 atrasoInicialMs = 500;    // first reopening after a drop
    qint64 atrasoMaximoMs = 30000;   // the back-off doubles up to this
};

// The scale's silence from its terminal setting (milliseconds; negative: not set, the
// default; 0: not watched). A scale that only answers requests is never silent on its own.
constexpr qint64 SilencioPadraoMs = 5000;
Politica politicaDaBalanca(int tempoSilencioMs, bool respondeAPedidos);
// A reader speaks only when a label passes: its quiet is no fault.
Politica politicaDoLeitor();

enum class Evento {
    Abriu,          // the port opened or the socket connected
    Recebeu,        // bytes arrived
    Caiu,           // an error on the open link: it is gone and will be reopened
    Tentando,       // a reopening started (a socket connects in the background)
    FalhouAbertura, // that reopening failed
    Fechou,         // closed on purpose: no reopening
    Parou,          // the screen lets go of the link, dropped or not: no reopening
};

struct Estado {
    bool aberto = false;
    bool ativo = false;      // opened once and not closed on purpose: reopened when it drops
    bool conectando = false; // a reopening under way
    bool recebeuNestaAbertura = false;
    qint64 abertoEm = 0;
    qint64 ultimaRecepcao = -1; // clock value of the last bytes, across reopenings; -1: never
    int falhas = 0;             // failed reopenings since the drop
    int reaberturas = 0;        // successful reopenings, for the log and the screen
    qint64 proximaTentativa = -1;
};

qint64 atrasoReabertura(int falhas, const Politica& p);
Estado aplica(Estado e, Evento ev, qint64 agora, const Politica& p);

enum class Situacao {
    Fechado,     // not opened, or closed on purpose
    Reconectando,// dropped: waiting for the next attempt, or trying
    Aguardando,  // open, nothing received since
    Recebendo,   // open and speaking
    Silencioso,  // open, but quiet for longer than the policy allows
};
Situacao situacao(const Estado& e, qint64 agora, const Politica& p);
// A reopening is due now.
bool tentativaVencida(const Estado& e, qint64 agora);
// Milliseconds until the situation can change by time alone (silence, the next attempt);
// -1 when only an event can change it.
qint64 proximoPrazo(const Estado& e, qint64 agora, const Politica& p);
// Only a link speaking now gives a weight that may be recorded.
inline bool aoVivo(Situacao s) { return s == Situacao::Recebendo; }

// The station's line for one device ("Balança", "Leitor"): translated; hora is the last
// reception's time of day, empty when nothing came yet.
QString textoSituacao(const QString& dispositivo, Situacao s, const QString& hora, int falhas);
}
