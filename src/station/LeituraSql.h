#pragma once
// Every statement of label reading and validation at the station.
namespace LeituraSql {
extern const char* const ParametroCodigoBarras;
extern const char* const ImprimeEmpresa;
// A separate object from PalletSql::LoteEntrada; only the namespace qualifier decides which
// statement a caller runs.
extern const char* const LoteEntrada;
extern const char* const OrdemSelecionada;
extern const char* const QuarteioAutomatico;
extern const char* const VerificaEtqGancheira;
extern const char* const VerificaPesagem;
extern const char* const HistoricoBloqueio;
extern const char* const LinhaProducao;
extern const char* const ParametrosVendas;
extern const char* const QuarteioDaCaixa;
extern const char* const TipoRecepcao;
extern const char* const RegistroAbate;
extern const char* const RegistroQuarteio;
extern const char* const BuscaProdutoQuarteio;
extern const char* const BuscaProdutoCaixa;
extern const char* const VerificaRegistroAbate;
extern const char* const VerificaComposicao;
extern const char* const PesagemRastreabilidade;
extern const char* const RegistroAbateEtiqueta;
extern const char* const VerificaGancheira;
extern const char* const EtiquetasGancheira;
// This is also distinct from PalletSql::Pallet.
extern const char* const Pallet;
extern const char* const LoteAbateDoRegistro;
extern const char* const OrdemPorLoteAbate;
extern const char* const LoteAbateEtiqueta;
extern const char* const DataAbate;
extern const char* const SiglaDestino;
extern const char* const OrdemProcedencia;
extern const char* const ProcedenciasPermitidas;
extern const char* const EtiquetaSemRegistroAbate;
extern const char* const RecepcoesDaOrdem;
extern const char* const ProdutoRecepcionado;
extern const char* const LoteDaFamilia;
extern const char* const LotePorNumero;
extern const char* const ProdutoDaOrdem;
extern const char* const LoteEntradaPorId;
}
