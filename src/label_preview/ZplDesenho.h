#pragma once
// A read ZPL label painted in printer dots: one dot is one pixel of the picture.
#include "label_preview/ZplLeitura.h"

#include <QImage>
#include <QStringList>

class QPainter;

// Paints the label's elements on a painter whose unit is the printer dot. Bar codes libzint
// refuses are not drawn; each adds a line to problemas.
void DesenhaEtiquetaZpl(QPainter& p, const EtiquetaZplLida& etiqueta, int dpi, QStringList* problemas);

// The picture of one label at dpi: ^PW by ^LL when given, otherwise what the elements cover
// plus a margin. White background, black ink.
QImage ImagemEtiquetaZpl(const EtiquetaZplLida& etiqueta, int dpi, QStringList* problemas);

// The family the preview's text fonts come from (fonts-dejavu-core).
QString FamiliaFonteZpl(QChar fonte);
