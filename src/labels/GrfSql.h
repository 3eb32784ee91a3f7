#pragma once
// Statements of the printer graphics dialog and of its preparation at the station.
namespace GrfSql {
extern const char* const Pacotes;
extern const char* const PacotesDosLayouts;
extern const char* const LayoutsUtilizados;
extern const char* const GrfItem;
extern const char* const InsereImpressao;
extern const char* const EtiquetasMaterial;
}
