#pragma once

// Statements of the station's order layouts (IN-clause key 33) and of its search over the
// product's stock grouped by production table. Operator input is always bound.
namespace OrdemLayoutsSql {
extern const char* const Grf;
extern const char* const PesquisaOp;
extern const char* const DescricaoProduto;
}
