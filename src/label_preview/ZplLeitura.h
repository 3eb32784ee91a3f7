#pragma once
// ZPL read into what a label shows: the commands as written, then each label (^XA..^XZ) as
// positioned texts, boxes and bar codes in printer dots. Pure: no painter, no fonts.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// One command as written: "^FO" with its parameter text, and where it starts in the bytes.
struct ComandoZpl {
    QString nome;       // prefix and upper-case name: "^FO", "^A", "^BC", "~SD"
    QByteArray dados;   // everything after the name up to the next command (CR/LF removed)
    int posicao = 0;    // byte offset of the prefix in the text
    QStringList parametros() const; // dados split on commas (Latin-1)
};

// Splits ZPL into commands. Field data (^FD, ^FV) and comments (^FX) run to the next caret,
// commas included; CR and LF are ignored as the printer ignores them.
std::vector<ComandoZpl> LeComandosZpl(const QByteArray& zpl);

enum class OrientacaoZpl { Normal, Rotacionada90, Invertida180, Lida270 }; // N R I B
OrientacaoZpl OrientacaoDeLetra(QChar c, OrientacaoZpl padrao);

struct BlocoZpl { // ^FB
    bool ativo = false;
    int largura = 0;
    int linhas = 1;
    int espacamento = 0;
    QChar justificacao = QLatin1Char('L'); // L C R J
    int recuo = 0;
};

enum class TipoCodigoZpl { Code128, Ean13, Code39, QrCode, DataMatrix };

struct CodigoBarrasZpl {
    TipoCodigoZpl tipo = TipoCodigoZpl::Code128;
    int altura = 10;         // bar height in dots (1D)
    int modulo = 2;          // narrow bar / module width in dots (^BY, or ^BQ/^BX magnification)
    double razao = 3.0;      // ^BY wide-to-narrow ratio (drawn bars follow the symbology's own)
    bool interpretacao = true;   // human-readable line
    bool interpretacaoAcima = false;
    bool digitoVerificador = false; // ^B3 mod-43 check digit
    QChar correcaoQr = QLatin1Char('Q'); // from the ^BQ field data
    QChar modoCode128 = QLatin1Char('N'); // ^BC mode: N uses subset B unless the data says otherwise
};

struct ElementoZpl {
    enum class Tipo { Texto, Caixa, CodigoBarras } tipo = Tipo::Texto;
    int x = 0, y = 0;            // ^FO/^FT position plus ^LH, in dots
    bool origemBase = false;     // ^FT: y is the text baseline / the bar code's bottom
    bool reverso = false;        // ^FR or ^LRY
    OrientacaoZpl orientacao = OrientacaoZpl::Normal;
    // Texto
    QString texto;
    QChar fonte = QLatin1Char('0');
    int alturaFonte = 0, larguraFonte = 0; // dots; 0 = the font's own
    BlocoZpl bloco;
    // Caixa (^GB)
    int largura = 0, altura = 0, espessura = 1, arredondamento = 0;
    bool branca = false;
    // CodigoBarras
    CodigoBarrasZpl codigo;
    int posicaoComando = 0; // where the field's first command starts
};

struct EtiquetaZplLida {
    int larguraPw = 0;   // ^PW, 0 when absent
    int comprimentoLl = 0; // ^LL, 0 when absent
    std::vector<ElementoZpl> elementos;
    std::vector<ComandoZpl> naoDesenhados; // every command the picture does not show
};

// The labels of a ZPL text in order. Commands outside ^XA..^XZ go into the next label's list
// (or the last one's); a text without ^XA gives one label holding everything.
std::vector<EtiquetaZplLida> LeEtiquetasZpl(const QByteArray& zpl);

// The commands the picture shows or that only shape what it shows, as the note lists them.
const QStringList& ComandosZplDesenhados();

// Field data with ^FH escapes decoded (indicator followed by two hex digits), as bytes.
QByteArray DecodificaHexZpl(const QByteArray& dados, char indicador);

// Bytes of field data as text under a ^CI code: 28 UTF-8, 27 Windows-1252, others the printer's
// code page 850 (the national replacements of ^CI1..13 are not drawn).
QString TextoDoCampoZpl(const QByteArray& bytes, int ci);

// True when the text is a ZPL program (holds ^XA), false for plain text lines.
bool EhZpl(const QByteArray& texto);
