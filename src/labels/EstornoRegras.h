#pragma once
// Rules of the label reversal, kept apart from the dialog.
#include <QString>
#include <QVector>

namespace Estorno {

enum class TipoLeitura { Gancheira, Rastreabilidade, Caixa };

// "G" a hook rack, "R" a traceability label, anything else a box label.
TipoLeitura tipoLeitura(const QString& codigo);

// One item of the barcode parameter table for a barcode length.
struct ItemCodigoBarras {
    QString coluna; // COLUNA_RELACIONADA
    int posicao = 0;
    int qtdDigitos = 0;
};

struct CorteCaixa {
    enum Situacao { Ok, Invalido, Curto };
    Situacao situacao = Invalido;
    QString numero;
};

// The box number of a box label: the NUMERO_CAIXA item's digits from its position, the
// factory code's digits added when the company prints its code in the number. No such item:
// Invalido; fewer characters than the length: Curto.
CorteCaixa cortaNumeroCaixa(const QString& codigo, const QVector<ItemCodigoBarras>& itens, bool imprimeEmpresa);

// The rack id of a rack label: positions 2-16, trimmed.
QString idGancheiraDaEtiqueta(const QString& codigo);

// A rack's display number: positions 1-2 "." 3-5 "." 6-8 "-" 10-11 of its id, each
// zero-padded (the last one to 3 digits).
QString numeroGancheira(qint64 idGancheira);

} // namespace Estorno
