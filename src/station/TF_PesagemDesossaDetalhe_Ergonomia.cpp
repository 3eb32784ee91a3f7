// Floor ergonomics of the station: the net weight read from across the cutting line.
#include "station/TF_PesagemDesossaDetalhe.h"
#include "forms/Ergonomia.h"

#include <QLabel>

namespace {
// Where the operator stands from the screen while a piece is on the scale.
constexpr double DistanciaLeituraMetros = 3.0;
}

void TF_PesagemDesossaDetalhe::ErgonomiaAplicada(double fator)
{
    (void)fator;
    // Only the net figure: it is the one recorded, and gross and tare keep their place beside it.
    // Black behind green, yellow or red stays as it is: the colour is the reading's state.
    QFont f = Label22->font();
    const int pontos = qMax(qRound(f.pointSizeF()), Ergonomia::pontosLegiveisA(DistanciaLeituraMetros));
    f.setPointSize(pontos);
    Label22->setFont(f);
    // the display's own width rule, for the figure it now shows
    Label22->setMinimumWidth(qMax(Label22->minimumWidth(), pontos * 8));
}
