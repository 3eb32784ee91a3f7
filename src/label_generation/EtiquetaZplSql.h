#pragma once
// Statements of the ZPL label templates.
namespace EtiquetaZplSql {
extern const char* const Resolucao;
extern const char* const Layout;
}
