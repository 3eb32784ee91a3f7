#pragma once
// Rules of label reading, free of the screen: the kind of a barcode, the cut of a box number
// by the barcode parameter table, the parts of hook-rack, pallet and traceability labels.
#include <QString>
#include <optional>

// A read that is given up silently after its message: the whole event chain stops.
struct LeituraAbortada {};

enum class TipoEtiqueta { Vazia, Gancheira, Pallet, AgrupadaPorLote, Rastreabilidade, Caixa };

// Recognised by the trimmed text's prefix: "G" hook rack, "P" pallet, "OP"/"RP" grouped by lot,
// "R" (not "RP") traceability, anything else a box.
TipoEtiqueta tipoEtiqueta(const QString& codBarra);

// One item of the barcode parameter table: first position (1-based) and length.
struct ItemCodigoBarras {
    int posicao = 0;
    int qtdDigitos = 0;
};

struct CorteCaixa {
    QString numero;  // the characters cut from the barcode
    int tamanho = 0; // how many the table asks for (N)
    bool valido = false;
};

// The box number of a box label: N characters from position P of the trimmed barcode, N being
// the NUMERO_CAIXA item's length plus, when the company prints its factory code in the number,
// the CODIGO_FABRICA item's length. Valid only with exactly N characters; no item = invalid.
CorteCaixa cortaNumeroCaixa(const QString& codBarra, const std::optional<ItemCodigoBarras>& numeroCaixa,
                            const std::optional<ItemCodigoBarras>& codigoFabrica, bool imprimeEmpresa);

// Position 15 "A" becomes "1" and "B" becomes "2"; everything else stays.
QString normalizaBanda(const QString& codBarra);

// Hook-rack id: positions 2-16 trimmed; a number, or nothing when the text is not one.
std::optional<qint64> idGancheira(const QString& codBarra);
// Pallet id: positions 2 to the end; nothing when not a number.
std::optional<qint64> idPallet(const QString& codBarra);
// Slaughter record of a traceability label: positions 2-14; nothing when not a number.
std::optional<qint64> registroAbateDaEtiqueta(const QString& codBarra);

// The per-quarter read flag column of a slaughter record (A1..B3) for a band given as digit or
// letter (1/A, 2/B) and a piece type 1-3; empty when either is out of range.
QString colunaQuarto(QChar banda, QChar peca);

// The text of a date as the messages show it.
QString textoData(const QVariant& data);
