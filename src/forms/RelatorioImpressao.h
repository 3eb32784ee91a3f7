#pragma once
#include "forms/RelatorioModelo.h"

#include <QHash>
#include <functional>

class Query;
class QWidget;

// A report produced on demand (the preview draws it when it is first needed).
using GeradorRelatorio = std::function<Rel::Documento()>;

// The print dialog (page numbers, printing to a file allowed) and, when confirmed, the print.
// false when the operator cancelled.
bool ImprimeRelatorio(QWidget* parent, const Rel::Documento& doc);

// How a result column goes into a spreadsheet, by its database type.
enum class TipoCelula { Numero, Inteiro, Data, DataHora, Texto };
TipoCelula tipoCelula(unsigned int typeOid);

// Writes the query's rows from the first to an .xlsx workbook: sheet "Relatório", a header
// row of display names (field name when no title is given), typed cells. Throws on failure.
void GravaPlanilha(Query& q, const QString& caminho, const QHash<QString, QString>& titulos = {});
