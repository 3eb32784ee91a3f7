/*
 * Declares the pallet-feeding SQL texts as extern constants; both the pointer and the text are
 * const. Pallet and LoteEntrada are different objects from their LeituraSql namesakes, so callers
 * must qualify the namespace.
 */
#pragma once

// Statements of pallet feeding. Operator input and id lists are always bound.
namespace PalletSql {
extern const char* const Pallet;
extern const char* const ValidaPalletTendal;
extern const char* const LoteEntrada;
extern const char* const OrdemPorRegistroAbate;
extern const char* const OrdemPorTabela;
extern const char* const PalletAgrupadoPorLote;
extern const char* const DesmontarPallet;
extern const char* const ProximoLoteEntrada;
extern const char* const ProximoItemRecepcao;
extern const char* const DividirLoteEntrada;
extern const char* const DividirItemRecepcao;
extern const char* const NovaLoteEntrada;
extern const char* const PesoBrutoProduto;
extern const char* const ReservaIdPesagem;
}
