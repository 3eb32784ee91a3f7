#pragma once
// Statements of the return weighing and its reversal. Every value is bound by name.
namespace RetornoSql {
extern const char* const PesagemRetorno;     // :ID_ORDEM_PRODUCAO
extern const char* const DadosEtiqueta;      // :NUMERO_CAIXA, :ID_ORDEM_PRODUCAO
extern const char* const ValidaPesoRestante; // :ID_LOTE_ENTRADA
extern const char* const QtdDigitos;         // :COLUNA_RELACIONADA, :CAMPO_CHAVE
extern const char* const OrdemAtiva;         // :ID_TABELA_PCP
extern const char* const Produto;            // :ID_TABELA_PCP, :CODIGO_PRODUTO
extern const char* const PesquisaProduto;    // :ID_TABELA_PCP
extern const char* const PesquisaEtiqueta;   // :ID_ORDEM_PRODUCAO, :CODIGO_PRODUTO
extern const char* const ImprimeEtiqueta;    // :SEQUENCIAL_PRODUTO
extern const char* const PermiteSegundaVia;  // :USERNAME
extern const char* const Confirmar;
extern const char* const Estornar;           // :ID_ENTRADA_DESOSSA_RETORNO, :CODIGO_EMPRESA
extern const char* const RetornoEstorno;     // :ID_ORDEM_PRODUCAO, :NUMERO_CAIXA (null: the newest)
}
