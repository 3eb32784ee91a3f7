#pragma once
#include "forms/RelatorioModelo.h"

#include <QString>
#include <QVector>
#include <functional>

class Query;

// The data-driven bands of a report, declared as a report designer does: groups on key fields
// (outer first) with header and footer bands, a detail band per row and a summary. Each band
// function runs when its band is about to print, with the query positioned on the current row
// (a footer: the group's last row) and the rows the band covers; it returns the band to print,
// or an empty Banda to print nothing.
namespace Rel {

struct Faixa {
    int de = 0;  // first row
    int ate = 0; // last row
};

using FuncaoBanda = std::function<Banda(Query& q, const Faixa& linhas)>;

struct Grupo {
    QString campo;
    FuncaoBanda cabecalho;
    FuncaoBanda rodape;
    bool manterJunto = false; // the whole group on one page when it fits
};

struct Definicao {
    QVector<Grupo> grupos;
    FuncaoBanda detalhe;
    FuncaoBanda sumario;
};

// Walks the query's rows and appends the bands to the document's body, in print order.
void MontaCorpo(Documento& doc, Query& q, const Definicao& def);

}
