#pragma once
// Statements of the label generator. Only a layout's own statement, stored with the layout,
// runs as text; everything else here takes bound values.
namespace GeraEtiquetaSql {
extern const char* const LinhaProducao;
extern const char* const NumeroEtiqueta;
extern const char* const ProximoNumeroCaixa;
extern const char* const CabecalhoLayout;
extern const char* const CamposLayout;
extern const char* const ValoresParametros;
extern const char* const RegistraUsoLayout;
extern const char* const MarcaSegundaVia;
extern const char* const InsereSegundaVia;
extern const char* const LiberaPrateleira;
extern const char* const CancelaLoteEntrada;
extern const char* const RestauraLoteAnterior;
extern const char* const ApagaContaCorrenteHoje;
extern const char* const ClassificacaoSegundaVia;
extern const char* const ClassificacaoImprimiu;
extern const char* const PreparaSessao;
}
