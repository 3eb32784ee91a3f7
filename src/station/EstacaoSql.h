/*
 * Declares the weighing station's SQL statement texts as shared constant pointers, one name per
 * statement. Because each is `extern`, every file that includes this header reads the same single
 * definition instead of holding its own copy.
 */
#pragma once

// Statement texts of the weighing station. Operator input is always bound.
namespace EstacaoSql {
// Both the pointer and the text are const, so no code can point a name at another statement after
// it is initialised.
extern const char* const Balanca;
extern const char* const ListaBalancas;
extern const char* const OrdemProducao;
extern const char* const Parametros;
extern const char* const Funcionario;
extern const char* const Especie;
extern const char* const SiglaTipificacao;
extern const char* const QualidadeCarcaca;
extern const char* const Enderecamento;
extern const char* const Principal;
extern const char* const Total;
extern const char* const RecipienteIndustrial;
extern const char* const RecipienteAnterior;
extern const char* const ProdutoPorCodigo;
extern const char* const TarasProduto;
extern const char* const PaineisProduto;
extern const char* const TarasParametros;
extern const char* const NumeroCarcaca;
extern const char* const HabilitadoUe;
extern const char* const UtilizaControleProducao;
extern const char* const GravaLog;
extern const char* const OrdemMateriaPrima;
extern const char* const ProdutoSobra;
extern const char* const ExisteOrdemAtivaProduto;
extern const char* const FormaEntradaProduto;
extern const char* const OrdemTendalAtiva;
extern const char* const ProdutoDaFamilia;
extern const char* const OrdemAtual;
extern const char* const VerificaDestino;
extern const char* const LoteEtiquetaAbate;
extern const char* const LayoutLinha;
extern const char* const PesquisaLote;
}
