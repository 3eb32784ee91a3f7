// Pallet feeding: placeholders until the pallet weighings arrive.
#include "station/TF_PesagemDesossaDetalhe.h"

bool TF_PesagemDesossaDetalhe::alimentarPalletTendal() { return false; }
bool TF_PesagemDesossaDetalhe::alimentarPalletAgrupadoPorLote() { return false; }
void TF_PesagemDesossaDetalhe::desmontarPallet(double id_pallet) { Q_UNUSED(id_pallet); }
