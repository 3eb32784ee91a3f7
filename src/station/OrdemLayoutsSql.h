#pragma once

// Statements of the station's order layouts (IN-clause key 33), of its search over the
// product's stock grouped by production table and of the product search's description.
// Operator input is always bound.
namespace OrdemLayoutsSql {
extern const char* const Grf;
extern const char* const PesquisaOp;
extern const char* const DescricaoProduto;
}
