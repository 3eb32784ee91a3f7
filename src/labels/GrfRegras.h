#pragma once
// Printer graphics: the pre-selection walk and the sending of the packages' files.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

// Marks of the package list (both lists in id order): a package equal to the current linked
// id is marked and the linked list advances; otherwise only the package list advances.
QVector<int> PreSelecaoPacotes(const QList<qint64>& pacotes, const QList<qint64>& vinculados);

// Station side of "&Carregar GRF": IN-clause key 99 := the station's layout, the layouts of the
// materials weighed in the order and the line's entry layout (Null values are left out).
void PreparaLayoutsGrf(const QVariant& layoutEstacao, const QVariant& idOrdemProducao, const QVariant& layoutLinha);

// Sends every file of the packages to the port, one output per file, each followed by its
// audit row and a commit. Returns the number of files sent. Uses "Data_Base".
int EnviaPacotesGrf(const QList<qint64>& pacotes, const QString& porta);
