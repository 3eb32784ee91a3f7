#pragma once
// Statements of the second-copy dialog.
namespace Impressao2ViaSql {
extern const char* const Etiqueta;
extern const char* const PesquisaMotivo;
}
