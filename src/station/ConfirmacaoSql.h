#pragma once

// Statement texts of the weighing confirmation. Every value is bound.
namespace ConfirmacaoSql {
extern const char* const Contexto;
extern const char* const Lote;
extern const char* const ReservaIdPesagem;
extern const char* const GravaPeca;
extern const char* const NumeroPesagem;
extern const char* const AtualizaOrdemProducao;
}
