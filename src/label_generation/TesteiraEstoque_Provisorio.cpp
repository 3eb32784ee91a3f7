// Provisional bodies of the label job's checks and stock writes: every step passes.
#include "label_generation/TesteiraEstoque.h"
#include "label_generation/TEtiqueta.h"

ResultadoEtapa ValidarTesteira(Database&, TEtiqueta&) { return {}; }
ResultadoEtapa GerarLoteEntrada(Database&, TEtiqueta&) { return {}; }
ResultadoEtapa AtualizarLoteAbate(Database&, TEtiqueta&) { return {}; }
ResultadoEtapa AtualizarPrateleira(Database&, TEtiqueta&) { return {}; }
