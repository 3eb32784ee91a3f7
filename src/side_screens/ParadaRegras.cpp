/*
 * Helpers for the production stop control: the idle interval, the start of an idle stop, the
 * stopwatch text, and the test for whether an event counts as operator activity.
 */
#include "side_screens/ParadaRegras.h"

#include <QMenu>
#include <QMouseEvent>

int intervaloOciosoMs(const QVariant& minutos)
{
    bool ok = false;
    const double m = minutos.toDouble(&ok);
    // Example: 1.5 minutes gives 90000 ms; a missing, non-numeric, zero or negative value gives
    // 30000.
    if (!minutos.isValid() || !ok || m <= 0)
        return 30000;
    return int(m * 60000);
}

QDateTime inicioParadaOciosa(const QDateTime& agoraServidor, int intervaloMs)
{
    return agoraServidor.addMSecs(-qint64(intervaloMs));
}

QString formataCronometro(qint64 segundos)
{
    if (segundos < 0)
        segundos = 0;
    // Example: 3725 s gives "01:02:05" and 90000 s gives "25:00:00".
    return QStringLiteral("%1:%2:%3")
        .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
        .arg((segundos / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

QEvent::Type EventoAtividadeEstacao()
{
    // Registered once, on the first call, so every caller gets the same type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool eventoDeAtividade(const QObject* receiver, const QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonPress: {
        const auto b = static_cast<const QMouseEvent*>(e)->button();
        return b == Qt::LeftButton || b == Qt::RightButton;
    }
    case QEvent::MouseMove:
        // moving through an open menu is menu use
        return receiver && qobject_cast<const QMenu*>(receiver) != nullptr;
    default:
        return e->type() == EventoAtividadeEstacao();
    }
}
