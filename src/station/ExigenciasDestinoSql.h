/*
 * Declares the SQL texts of the destination-market check; each is defined in
 * ExigenciasDestinoSql.cpp with named placeholders that the caller binds before running it.
 */
#pragma once

// Statements of the destination-market check. Every value is bound.
namespace ExigenciasDestinoSql {
extern const char* const VerificaDestino;
extern const char* const LoteEntrada;
extern const char* const CarcacaDoQuarteio;
extern const char* const RegistroAbate;
extern const char* const DesclassificacaoLote;
extern const char* const Procedencias;
extern const char* const ClassificacaoChile;
extern const char* const VerificaPH;
extern const char* const VerificaDesclassificacao;
extern const char* const DataAbateDestinoInterno;
}
