/*
 * Declares the statement texts defined in TesteiraEstoqueSql.cpp so the label job's check and
 * stock-write code can prepare them; each is a constant C string whose named placeholders, such as
 * :ID, get their values bound before it runs.
 */
#pragma once
// Statements of the label job's checks and stock writes. Every value is bound by name.
namespace TesteiraEstoqueSql {
extern const char* const TabelaPcp;
extern const char* const ParametroLote;
extern const char* const ItemTabela;
extern const char* const ProduzidoItem;
extern const char* const ConcluiItem;
extern const char* const IdiomaProduto;
extern const char* const SituacaoTabela;
extern const char* const FamiliaMateriaPrima;
extern const char* const Agora;
extern const char* const NovoLote;
extern const char* const InsereLote;
extern const char* const LoteAnterior;
extern const char* const MarcaLoteAnterior;
extern const char* const ContaCorrenteLote;
extern const char* const InsereProducaoAutomatica;
extern const char* const LigaEtiquetaInterna;
extern const char* const SomaLoteAbate;
extern const char* const InsereLoteAbate;
extern const char* const Prateleira;
}
