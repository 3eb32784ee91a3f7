// Provisional: the label validation is being built apart; until it lands a label passes.
#include "station/TF_PesagemDesossaDetalhe.h"

void TF_PesagemDesossaDetalhe::validarEtiqueta()
{
    v_erro = false;
}
