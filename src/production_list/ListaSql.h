#pragma once

// Statement texts of the production entry list. Operator input is always bound.
namespace ListaSql {
extern const char* const Linha;
extern const char* const LinhaPadrao;
extern const char* const Parametros;
extern const char* const Processo;
extern const char* const ParametroBalanca;
extern const char* const PesagemDesossa;
extern const char* const SituacaoOrdem;
extern const char* const Encerramento;
extern const char* const FinalizarEntradaProducao;
extern const char* const ProducaoPorLocal;
extern const char* const LocalProducaoUsuario;
}
