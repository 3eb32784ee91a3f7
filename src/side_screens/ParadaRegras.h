#pragma once
#include <QDateTime>
#include <QEvent>
#include <QString>
#include <QVariant>

class QObject;

// Rules of the production stop control, kept apart from the screen.

// Idle interval from the company parameter (minutes); 30 s when it is missing, zero or negative.
int intervaloOciosoMs(const QVariant& minutos);

// An idle stop began when the idleness began.
QDateTime inicioParadaOciosa(const QDateTime& agoraServidor, int intervaloMs);

// Elapsed stop time as "hh:mm:ss" (hours keep counting past a day).
QString formataCronometro(qint64 segundos);

// The event the weighing station posts (to any object) to say the operator is working.
QEvent::Type EventoAtividadeEstacao();

// Whether an event is operator activity that restarts the idle count: a key press, a left or
// right button press, menu use, or the station's activity event.
bool eventoDeAtividade(const QObject* receiver, const QEvent* e);
