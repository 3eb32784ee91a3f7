#pragma once

// Statement texts of the production stop control. Operator input is always bound.
namespace ParadaSql {
extern const char* const ParadasAbertas;
extern const char* const OrdemAtivaEntrada;
extern const char* const OrdemAtivaSaida;
extern const char* const TempoOcioso;
extern const char* const AssumeParada;
extern const char* const InsereParada;
extern const char* const Categorias;
extern const char* const Motivos;
extern const char* const GravaMotivo;
}
