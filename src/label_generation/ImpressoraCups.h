#pragma once
// Raw jobs on the CUPS spooler (the default printer of "TSPRN" and "PRN").
#include <QByteArray>
#include <QString>

// The default destination's name (the PRINTER/LPDEST variables, the user's and the server's
// default); empty when there is none.
QString ImpressoraPadraoCups();
// Submits the bytes unchanged as one raw job; impressora empty: the default destination.
// Returns the job id; throws ModuleError with the spooler's reason.
int EnviaTrabalhoCups(const QString& impressora, const QString& titulo, const QByteArray& dados);
// Whether the spooler knows the queue; motivo: the spooler's words when it does not.
bool FilaCupsExiste(const QString& impressora, QString* motivo);
