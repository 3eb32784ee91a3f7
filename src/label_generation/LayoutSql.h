#pragma once
// Statements of the layout export engine. Only the layout's own SQL, stored with the layout,
// is run as text; everything the engine adds is quoted (see LayoutRegras).
namespace LayoutSql {
extern const char* const Campos;
}
