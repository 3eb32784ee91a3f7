#pragma once
// The preview of any label text sent to a printer: ZPL as pictures, text lines as monospaced
// text. One render path for the dialog, the command-line tool and the tests.
#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <vector>

struct PreviaEtiqueta {
    bool zpl = false;
    std::vector<QImage> paginas;  // one per label
    QStringList naoDesenhados;    // "^PQ1 na posição 120": every command the pictures leave out
    QStringList problemas;        // drawn commands whose data could not be drawn
};

// dpi: the template's resolution (203, 300 or 600).
PreviaEtiqueta MontaPreviaEtiqueta(const QByteArray& texto, int dpi);

// Text lines as a monospaced picture, about 10 characters to the inch at dpi.
QImage ImagemLinhasTexto(const QString& texto, int dpi);

// The text of bytes written to a port: UTF-8 when they are valid UTF-8, else Windows-1252.
QString TextoDosBytes(const QByteArray& bytes);

// The resolution of a terminal's code ("1" 203, "2" 300, "3" 600); 203 for any other.
int DpiDaResolucao(const QString& codigo);
