#pragma once

// Statements of the production entry report, whole; every value is bound.
namespace PesagemDesossaImpressaoSql {
extern const char* const Relatorio;          // Q_Relatorio, one row per species, product and quality
extern const char* const RelatorioSintetico; // Q_RelatorioSintetico, with TOTAL_PECAS and TOTAL_PESO
extern const char* const Peso;               // Q_Peso, the weights of one detail row
extern const char* const SomaProduto;        // Q_SomaProduto, with TARA_MEDIA
extern const char* const SomaEspecie;
extern const char* const SomaTotal;
}
