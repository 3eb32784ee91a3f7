// Destination-market requirements: placeholders until their checks arrive.
#include "station/TF_PesagemDesossaDetalhe.h"

bool TF_PesagemDesossaDetalhe::validarExigenciasDestino(const QString& banda)
{
    Q_UNUSED(banda);
    return true;
}

bool TF_PesagemDesossaDetalhe::verificarExigenciaDataAbate() { return true; }
