#pragma once
#include <QString>

// Statements of the production entry report; every value is bound.
namespace PesagemDesossaImpressaoSql {
QString relatorio();          // Q_Relatorio, one row per species, product and quality
QString relatorioSintetico(); // Q_RelatorioSintetico, with TOTAL_PECAS and TOTAL_PESO
QString peso();               // Q_Peso, the weights of one detail row
QString somaProduto();        // Q_SomaProduto, with TARA_MEDIA
QString somaEspecie();
QString somaTotal();
}
