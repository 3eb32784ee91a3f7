#pragma once
// Checks and stock writes of a box label job, run by the label generator on its own
// connection, inside the job's transaction. Each step reports instead of showing: the
// generator shows the message on the UI thread.
#include <QString>

class Database;
struct TEtiqueta;

struct ResultadoEtapa {
    bool ok = true;
    QString mensagem;     // operator text when !ok
    int tamanhoFonte = 0; // 0: the ordinary message size
    bool somErro = false; // play the error sound with the message
};

ResultadoEtapa ValidarTesteira(Database& db, TEtiqueta& e);
ResultadoEtapa GerarLoteEntrada(Database& db, TEtiqueta& e);
ResultadoEtapa AtualizarLoteAbate(Database& db, TEtiqueta& e);
ResultadoEtapa AtualizarPrateleira(Database& db, TEtiqueta& e);
