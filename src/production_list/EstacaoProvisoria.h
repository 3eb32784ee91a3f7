#pragma once

class TF_PesagemDesossa;

// Stands in for the weighing station until it is linked in: a modal screen with the order
// the operator started, so "Iniciar" can be followed through to the list's refresh.
void AbreEstacaoProvisoria(TF_PesagemDesossa* lista);
