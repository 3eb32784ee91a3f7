#pragma once
// Bar codes of a label encoded by libzint, as dark rectangles in module units.
#include "label_preview/ZplLeitura.h"

#include <QRectF>
#include <QString>
#include <vector>

struct SimboloCodigo {
    std::vector<QRectF> barras; // x and width in modules; y and height in modules (2D) or 0..1 (1D)
    double largura = 0;         // modules
    double altura = 0;          // modules (2D); 1 for 1D symbols
    bool linear = true;
    QString texto;              // the human-readable line as the symbology prints it
    QString erro;               // libzint's reason when it refused the data; nothing drawn then
};

SimboloCodigo CodificaSimbolo(const CodigoBarrasZpl& codigo, const QString& dados);
