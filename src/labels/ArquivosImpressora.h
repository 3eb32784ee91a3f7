#pragma once
// The printer dialogs' local files: "PORT.INI" (ini form for the printer dialog, one plain
// line for the graphics port) and "PORTIMPRESSORA.INI" (the station's port override).
#include <QString>
#include <optional>

// Per-user folder of these files: korva/pesagem under the user's configuration folder
// (~/.config/korva/pesagem), created on demand.
QString PastaArquivosImpressora();
QString ArquivoPortIni();           // PORT.INI in that folder
QString ArquivoPortImpressoraIni(); // PORTIMPRESSORA.INI in that folder

// Ini values as the original terminals' profile routines kept them: a section line "[NAME]"
// (text after "]" ignored), "KEY=value" lines; names without regard to case. Writing
// changes or adds that one key and leaves every other line as it was.
QString LeValorIni(const QString& arquivo, const QString& secao, const QString& chave, const QString& padrao);
void GravaValorIni(const QString& arquivo, const QString& secao, const QString& chave, const QString& valor);

// The graphics port: the first line of PORT.INI from its 8th character, trimmed. Only a
// line the graphics-port dialog wrote ("[PORTA] ...") holds one: the printer dialog's ini
// form of the same file gives none. nullopt when the file does not exist.
std::optional<QString> LePortaGrf(const QString& arquivo);
// Deletes the file and writes the single line "[PORTA] " + porta.
void GravaPortaGrf(const QString& arquivo, const QString& porta);
