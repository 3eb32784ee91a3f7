// ZPL read into labels: the command splitter and the state machine of fields.
#include "label_preview/ZplLeitura.h"

#include <QStringDecoder>
#include <cctype>

namespace {
// The printer's code page 850, bytes 0x80..0xFF: what it prints for them without ^CI27/^CI28.
constexpr char16_t Cp850Alto[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Both a caret and a tilde begin a command: LeComandosZpl uses this to skip bytes before the first
// command and to end a name early.
bool ehPrefixo(char c) { return c == '^' || c == '~'; }

// Commands whose parameter text runs to the next caret only: a tilde there is data.
bool dadosAteCircunflexo(const QString& nome) { return nome == u"^FD" || nome == u"^FV" || nome == u"^FX"; }

// An index past the list or text that does not parse gives padrao. An empty parameter also gives
// padrao, so "^FO,40" yields x 0 and y 40.
int inteiro(const QStringList& p, int i, int padrao)
{
    if (i >= p.size())
        return padrao;
    bool ok = false;
    const int v = p.at(i).trimmed().toInt(&ok);
    // The printer's own range for positions and sizes; no sum of two can overflow.
    return ok ? qBound(-32000, v, 32000) : padrao;
}

// Same fallbacks as inteiro, but the value is not clamped.
double real(const QStringList& p, int i, double padrao)
{
    if (i >= p.size())
        return padrao;
    bool ok = false;
    const double v = p.at(i).trimmed().toDouble(&ok);
    return ok ? v : padrao;
}

// The first non-blank character, upper-cased; a missing or blank parameter gives padrao.
QChar letra(const QStringList& p, int i, QChar padrao)
{
    if (i >= p.size() || p.at(i).trimmed().isEmpty())
        return padrao;
    return p.at(i).trimmed().at(0).toUpper();
}

// Only a Y is true: "N", or any other letter, is false. A missing or blank parameter gives padrao.
bool simNao(const QStringList& p, int i, bool padrao)
{
    const QChar c = letra(p, i, QChar());
    return c.isNull() ? padrao : c == QLatin1Char('Y');
}

// The sizes of the printer's bitmap fonts (height, width in dots) for a font without ^A sizes.
void tamanhoFonte(QChar f, int& h, int& w)
{
    struct T {
        char f;
        int h, w;
    };
    static const T tabela[] = {{'A', 9, 5}, {'B', 11, 7}, {'C', 18, 10}, {'D', 18, 10}, {'E', 28, 15},
                               {'F', 26, 13}, {'G', 60, 40}, {'H', 21, 13}, {'0', 15, 12}};
    for (const T& t : tabela) {
        if (QLatin1Char(t.f) == f) {
            h = t.h;
            w = t.w;
            return;
        }
    }
    // Any letter not in the table gets the same 15 by 12 as font 0.
    h = 15;
    w = 12;
}

// Reader state at three lifetimes. The printer settings are never reset. abreEtiqueta resets ^LH
// and ^LR for each new label. novoCampo clears the field after every ^FS and at each new label.
struct Estado {
    // Printer settings: they outlive a label.
    int ci = 0;
    QChar fonteCf = QLatin1Char('A');
    // 0 means ^CF gave no size, and fechaCampo then takes the bitmap table's size for the font.
    int alturaCf = 0, larguraCf = 0;
    int moduloBy = 2, alturaBy = 10;
    double razaoBy = 3.0;
    OrientacaoZpl orientacaoFw = OrientacaoZpl::Normal;
    // Label settings.
    int lhX = 0, lhY = 0;
    bool lr = false;
    // The field being built.
    ElementoZpl campo;
    // These flags decide in fechaCampo which kind of element, if any, the field becomes.
    bool temPosicao = false, temFonte = false, temCodigo = false, temCaixa = false, campoOculto = false;
    bool temDados = false;
    QByteArray dados;
    char indicadorFh = 0; // 0: no ^FH in this field

    // A fresh ElementoZpl also drops the field's ^FB block, ^FR flag and bar code settings.
    void novoCampo()
    {
        campo = ElementoZpl();
        temPosicao = temFonte = temCodigo = temCaixa = campoOculto = temDados = false;
        dados.clear();
        indicadorFh = 0;
    }
};

// The list ComandosZplDesenhados returns. It names ^A but not ^A@, which aplica refuses.
const QStringList desenhados{QStringLiteral("^A"),  QStringLiteral("^B3"), QStringLiteral("^BC"), QStringLiteral("^BE"),
                             QStringLiteral("^BQ"), QStringLiteral("^BX"), QStringLiteral("^BY"), QStringLiteral("^CF"),
                             QStringLiteral("^CI"), QStringLiteral("^FB"), QStringLiteral("^FD"), QStringLiteral("^FH"),
                             QStringLiteral("^FO"), QStringLiteral("^FR"), QStringLiteral("^FS"), QStringLiteral("^FT"),
                             QStringLiteral("^FV"), QStringLiteral("^FW"), QStringLiteral("^FX"), QStringLiteral("^GB"),
                             QStringLiteral("^LH"), QStringLiteral("^LL"), QStringLiteral("^LR"), QStringLiteral("^PW"),
                             QStringLiteral("^XA"), QStringLiteral("^XZ")};

// Commands go through comando in text order, then termina once; etiquetas gathers the result.
class Leitor {
public:
    std::vector<EtiquetaZplLida> etiquetas;

    // ^XA opens a label. ^XZ closes the open field and the label. Any other command opens a label
    // first when none is open. Commands aplica refuses are stored in naoDesenhados.
    void comando(const ComandoZpl& c)
    {
        if (c.nome == u"^XA") {
            abreEtiqueta(true);
            return;
        }
        if (!m_aberta)
            abreEtiqueta(false); // commands before ^XA: kept for the next label
        if (c.nome == u"^XZ") {
            fechaCampo();
            m_aberta = false;
            return;
        }
        // For a refused ^B or ^G command, such as ^BA or ^GF, the field is hidden so its ^FD is
        // not drawn as text. For ^A@ the assignment sets the flag false, so the field stays
        // visible.
        if (!aplica(c)) {
            atual().naoDesenhados.push_back(c);
            // Data of a bar code or graphic we cannot draw must not turn into text.
            if (c.nome.startsWith(QLatin1String("^B")) || c.nome.startsWith(QLatin1String("^G")) || c.nome == u"^A@")
                m_e.campoOculto = c.nome != u"^A@";
        }
    }

    // Closes a field left open by a text that ends without ^XZ.
    void termina()
    {
        if (m_aberta)
            fechaCampo();
    }

private:
    Estado m_e;
    bool m_aberta = false;
    bool m_temXa = false; // the open label began with ^XA

    // Precondition: at least one label exists. comando opens one before any call that reaches
    // here.
    EtiquetaZplLida& atual() { return etiquetas.back(); }

    // Example: in "^CI28^XA", ^CI28 opens a label without ^XA. The ^XA that follows reuses that
    // label and only marks it as begun by ^XA. Otherwise a new label starts with ^LH at 0,0, ^LR
    // off and an empty field.
    void abreEtiqueta(bool xa)
    {
        // A label opened by commands before ^XA takes that ^XA.
        if (!(m_aberta && !m_temXa)) {
            etiquetas.emplace_back();
            m_e.lhX = m_e.lhY = 0;
            m_e.lr = false;
            m_e.novoCampo();
        }
        m_aberta = true;
        m_temXa = xa;
    }

    // ^LH is added when ^FO/^FT is read, so a later ^LH does not move this field. Example:
    // ^LH10,20 then ^FO5,5 gives 15,25.
    void posiciona(const ComandoZpl& c, bool base)
    {
        const QStringList p = c.parametros();
        m_e.campo.x = inteiro(p, 0, 0) + m_e.lhX;
        m_e.campo.y = inteiro(p, 1, 0) + m_e.lhY;
        m_e.campo.origemBase = base;
        m_e.campo.posicaoComando = c.posicao;
        m_e.temPosicao = true;
    }

    // Module and ratio are copied from the current ^BY, so ^BY must come before the bar code
    // command. Index 99 points past any parameter list, so height falls back to the ^BY height,
    // the human-readable line to on and the line above to off. The orientation is parameter 0,
    // else ^FW.
    void codigo(TipoCodigoZpl tipo, const QStringList& p, int iAltura, int iInterp, int iAcima)
    {
        CodigoBarrasZpl& b = m_e.campo.codigo;
        b.tipo = tipo;
        b.modulo = m_e.moduloBy;
        b.razao = m_e.razaoBy;
        b.altura = inteiro(p, iAltura, m_e.alturaBy);
        b.interpretacao = simNao(p, iInterp, true);
        b.interpretacaoAcima = simNao(p, iAcima, false);
        m_e.campo.orientacao = OrientacaoDeLetra(letra(p, 0, QChar()), m_e.orientacaoFw);
        m_e.temCodigo = true;
    }

    // Returns false for any command not handled here. comando then records it as not drawn.
    bool aplica(const ComandoZpl& c)
    {
        const QString& n = c.nome;
        const QStringList p = c.parametros();
        if (n == u"^FO" || n == u"^FT") {
            posiciona(c, n == u"^FT");
        } else if (n == u"^FD" || n == u"^FV") {
            // Several ^FD/^FV in one field are joined in order.
            m_e.dados += c.dados;
            m_e.temDados = true;
        } else if (n == u"^FS") {
            fechaCampo();
        } else if (n == u"^FX") {
        } else if (n == u"^A") {
            if (c.dados.startsWith('@'))
                return false;
            // The splitter ends the name after the font letter. So for "^A0N,30,20", dados is
            // "0N,30,20": font 0, orientation N, height 30, width 20.
            const QString resto = QString::fromLatin1(c.dados.mid(1));
            const QStringList q = resto.split(QLatin1Char(','));
            m_e.campo.fonte = c.dados.isEmpty() ? m_e.fonteCf : QChar::fromLatin1(c.dados.at(0)).toUpper();
            m_e.campo.orientacao = OrientacaoDeLetra(letra(q, 0, QChar()), m_e.orientacaoFw);
            // When only one size is given, the other copies it: ^A0N,30 gives 30 by 30. When
            // neither is given, the font's bitmap size applies.
            int h = inteiro(q, 1, 0), w = inteiro(q, 2, 0);
            if (h == 0 && w == 0)
                tamanhoFonte(m_e.campo.fonte, h, w);
            m_e.campo.alturaFonte = h != 0 ? h : w;
            m_e.campo.larguraFonte = w != 0 ? w : h;
            m_e.temFonte = true;
        } else if (n == u"^CF") {
            // A missing font letter keeps the previous ^CF font. Sizes copy each other as in ^A.
            // If both sizes are 0 they stay 0, and fechaCampo looks the size up later.
            m_e.fonteCf = letra(p, 0, m_e.fonteCf);
            const int h = inteiro(p, 1, 0), w = inteiro(p, 2, 0);
            m_e.alturaCf = h != 0 ? h : w;
            m_e.larguraCf = w != 0 ? w : h;
        } else if (n == u"^FW") {
            m_e.orientacaoFw = OrientacaoDeLetra(letra(p, 0, QChar()), m_e.orientacaoFw);
        } else if (n == u"^FB") {
            BlocoZpl& b = m_e.campo.bloco;
            b.ativo = true;
            b.largura = inteiro(p, 0, 0);
            // At least one line, even for 0 or negative input.
            b.linhas = qMax(1, inteiro(p, 1, 1));
            b.espacamento = inteiro(p, 2, 0);
            b.justificacao = letra(p, 3, QLatin1Char('L'));
            b.recuo = inteiro(p, 4, 0);
        } else if (n == u"^FR") {
            m_e.campo.reverso = true;
        } else if (n == u"^LR") {
            // Kept for the rest of the label; fechaCampo ORs it into each field's reverso.
            m_e.lr = letra(p, 0, QLatin1Char('N')) == QLatin1Char('Y');
        } else if (n == u"^FH") {
            // With no parameter the indicator is an underscore. Decoding waits for fechaCampo, so
            // ^FH counts anywhere before ^FS in the field.
            m_e.indicadorFh = c.dados.isEmpty() ? '_' : c.dados.at(0);
        } else if (n == u"^CI") {
            // A printer setting, kept across labels. The value in force at ^FS decides how the
            // field's bytes are read.
            m_e.ci = inteiro(p, 0, 0);
        } else if (n == u"^LH") {
            // Affects only later ^FO/^FT and fields that close without a position.
            m_e.lhX = inteiro(p, 0, 0);
            m_e.lhY = inteiro(p, 1, 0);
        } else if (n == u"^LL") {
            atual().comprimentoLl = inteiro(p, 0, 0);
        } else if (n == u"^PW") {
            atual().larguraPw = inteiro(p, 0, 0);
        } else if (n == u"^BY") {
            // An empty parameter keeps the previous value, since the default passed in is the
            // current one. The module is clamped to 1..10.
            m_e.moduloBy = qBound(1, inteiro(p, 0, m_e.moduloBy), 10);
            m_e.razaoBy = real(p, 1, m_e.razaoBy);
            m_e.alturaBy = inteiro(p, 2, m_e.alturaBy);
        } else if (n == u"^GB") {
            caixa(p);
        } else if (n == u"^BC") {
            codigo(TipoCodigoZpl::Code128, p, 1, 2, 3);
            m_e.campo.codigo.modoCode128 = letra(p, 5, QLatin1Char('N'));
        } else if (n == u"^BE") {
            codigo(TipoCodigoZpl::Ean13, p, 1, 2, 3);
        } else if (n == u"^B3") {
            codigo(TipoCodigoZpl::Code39, p, 2, 3, 4);
            m_e.campo.codigo.digitoVerificador = simNao(p, 1, false);
        } else if (n == u"^BQ") {
            codigo(TipoCodigoZpl::QrCode, p, 99, 99, 99);
            // ^BQ parameters are orientation, model and magnification, so magnification is index
            // 2. The human-readable line is turned off.
            m_e.campo.codigo.modulo = qBound(0, inteiro(p, 2, 0), 10); // 0: as the printer's resolution
            m_e.campo.codigo.interpretacao = false;
        } else if (n == u"^BX") {
            codigo(TipoCodigoZpl::DataMatrix, p, 99, 99, 99);
            m_e.campo.codigo.modulo = qBound(0, inteiro(p, 1, 0), 200);
            m_e.campo.codigo.interpretacao = false;
        } else {
            return false;
        }
        // Until a ^FO/^FT sets it, the first applied command's offset is kept. A command at offset
        // 0 leaves 0, so the next command's offset replaces it.
        if (n != u"^FS" && !m_e.temPosicao && m_e.campo.posicaoComando == 0)
            m_e.campo.posicaoComando = c.posicao;
        return true;
    }

    // Priority order: a box wins over a bar code, and a bar code wins over text. A bar code or
    // text needs data. A hidden field, or a bar code field with no ^FD, adds nothing. The field is
    // reset in every case.
    void fechaCampo()
    {
        ElementoZpl el = m_e.campo;
        el.reverso = el.reverso || m_e.lr;
        // A field without ^FO/^FT sits at the label home.
        if (!m_e.temPosicao) {
            el.x = m_e.lhX;
            el.y = m_e.lhY;
        }
        QByteArray bytes = m_e.dados;
        // Escapes are turned into raw bytes before the ^CI decoding. Example: "_C3_A9" under ^CI28
        // becomes the single character é.
        if (m_e.indicadorFh != 0)
            bytes = DecodificaHexZpl(bytes, m_e.indicadorFh);
        el.texto = TextoDoCampoZpl(bytes, m_e.ci);
        const bool desenha = !m_e.campoOculto;
        if (desenha && m_e.temCaixa) {
            el.tipo = ElementoZpl::Tipo::Caixa;
            atual().elementos.push_back(el);
        } else if (desenha && m_e.temCodigo && m_e.temDados) {
            el.tipo = ElementoZpl::Tipo::CodigoBarras;
            if (el.codigo.tipo == TipoCodigoZpl::QrCode)
                dadosQr(el);
            atual().elementos.push_back(el);
        } else if (desenha && m_e.temDados && !m_e.temCodigo) {
            el.tipo = ElementoZpl::Tipo::Texto;
            // Without ^A the field uses the ^CF font and sizes, or the bitmap table's sizes when
            // ^CF gave none. It takes the ^FW orientation in force at ^FS; ^A takes the one in
            // force when ^A was read.
            if (!m_e.temFonte) {
                el.fonte = m_e.fonteCf;
                int h = m_e.alturaCf, w = m_e.larguraCf;
                if (h == 0)
                    tamanhoFonte(el.fonte, h, w);
                el.alturaFonte = h;
                el.larguraFonte = w;
                el.orientacao = m_e.orientacaoFw;
            }
            atual().elementos.push_back(el);
        }
        m_e.novoCampo();
    }

    // "QA,data": error correction, input mode, comma, data; manual mode adds a type letter.
    static void dadosQr(ElementoZpl& el)
    {
        const QString& t = el.texto;
        const int virgula = t.indexOf(QLatin1Char(','));
        // The header must sit before a comma at index 0 to 2. Otherwise the text is left whole and
        // the correction keeps its default. Example: "QA,12345" gives correction Q and data
        // "12345". "HM,A123" gives H and, since the second letter is M, drops the A, leaving
        // "123".
        if (virgula < 0 || virgula > 2)
            return;
        const QString cab = t.left(virgula).toUpper();
        if (!cab.isEmpty() && QStringLiteral("HQML").contains(cab.at(0)))
            el.codigo.correcaoQr = cab.at(0);
        QString resto = t.mid(virgula + 1);
        if (cab.size() == 2 && cab.at(1) == QLatin1Char('M') && !resto.isEmpty() && QStringLiteral("ANK").contains(resto.at(0).toUpper()))
            resto.remove(0, 1);
        el.texto = resto;
    }

    void caixa(const QStringList& p)
    {
        ElementoZpl& el = m_e.campo;
        // Thickness is at least 1. Width and height are at least the thickness, so ^GB100,0,3 is a
        // 100 by 3 horizontal line.
        el.espessura = qMax(1, inteiro(p, 2, 1));
        el.largura = qMax(el.espessura, inteiro(p, 0, el.espessura));
        el.altura = qMax(el.espessura, inteiro(p, 1, el.espessura));
        el.branca = letra(p, 3, QLatin1Char('B')) == QLatin1Char('W');
        // Rounding is clamped to 0..8; a fill letter W gives a white box, anything else black.
        el.arredondamento = qBound(0, inteiro(p, 4, 0), 8);
        m_e.temCaixa = true;
    }
};
}

QStringList ComandoZpl::parametros() const
{
    // Empty dados gives one empty string, which the parameter readers treat as missing.
    return QString::fromLatin1(dados).split(QLatin1Char(','));
}

std::vector<ComandoZpl> LeComandosZpl(const QByteArray& zpl)
{
    std::vector<ComandoZpl> out;
    int i = 0;
    const int n = int(zpl.size());
    // Bytes before the first caret or tilde are skipped.
    while (i < n && !ehPrefixo(zpl.at(i)))
        ++i;
    while (i < n) {
        ComandoZpl c;
        c.posicao = i;
        const char prefixo = zpl.at(i++);
        QByteArray nome(1, prefixo);
        // Names are two characters, but ^A takes its font as the next one.
        for (int k = 0; k < 2 && i < n; ++k) {
            const char ch = zpl.at(i);
            if (ch == '\r' || ch == '\n') {
                ++i;
                --k;
                continue;
            }
            if (ehPrefixo(ch))
                break;
            nome += char(QChar::fromLatin1(ch).toUpper().toLatin1());
            ++i;
            // ^A keeps a third name character only when it is @, giving "^A@".
            if (nome == "^A" && (i >= n || zpl.at(i) != '@'))
                break;
        }
        c.nome = QString::fromLatin1(nome);
        const bool ateCircunflexo = dadosAteCircunflexo(c.nome);
        // Data runs to the next caret. A tilde also ends it, except for ^FD, ^FV and ^FX.
        while (i < n && zpl.at(i) != '^' && (ateCircunflexo || zpl.at(i) != '~')) {
            const char ch = zpl.at(i++);
            if (ch != '\r' && ch != '\n')
                c.dados += ch;
        }
        // Catches "^A" + "@" split by a line break, since the name loop stops at the break.
        if (c.nome == u"^A" && !c.dados.isEmpty() && c.dados.at(0) == '@') {
            c.nome = QStringLiteral("^A@");
            c.dados.remove(0, 1);
        }
        out.push_back(std::move(c));
    }
    return out;
}

// A null or unknown letter gives padrao.
OrientacaoZpl OrientacaoDeLetra(QChar c, OrientacaoZpl padrao)
{
    switch (c.toUpper().toLatin1()) {
    case 'N': return OrientacaoZpl::Normal;
    case 'R': return OrientacaoZpl::Rotacionada90;
    case 'I': return OrientacaoZpl::Invertida180;
    case 'B': return OrientacaoZpl::Lida270;
    default: return padrao;
    }
}

// Empty input gives no commands and so an empty vector.
std::vector<EtiquetaZplLida> LeEtiquetasZpl(const QByteArray& zpl)
{
    Leitor leitor;
    for (const ComandoZpl& c : LeComandosZpl(zpl))
        leitor.comando(c);
    leitor.termina();
    return std::move(leitor.etiquetas);
}

const QStringList& ComandosZplDesenhados() { return desenhados; }

// The indicator needs two hex digits after it; otherwise it is kept literally. Example: "_41"
// gives "A", while "_4" at the end stays as is.
QByteArray DecodificaHexZpl(const QByteArray& dados, char indicador)
{
    QByteArray out;
    out.reserve(dados.size());
    for (int i = 0; i < dados.size(); ++i) {
        if (dados.at(i) == indicador && i + 2 < dados.size() && isxdigit(uchar(dados.at(i + 1))) && isxdigit(uchar(dados.at(i + 2)))) {
            out += char(dados.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            continue;
        }
        out += dados.at(i);
    }
    return out;
}

// ^CI27 falls back to the code page 850 table when the decoder is unavailable. Any other value, 0
// included, keeps ASCII bytes and maps high bytes through the table.
QString TextoDoCampoZpl(const QByteArray& bytes, int ci)
{
    if (ci == 28)
        return QString::fromUtf8(bytes);
    if (ci == 27) {
        QStringDecoder dec("windows-1252");
        if (dec.isValid())
            return dec.decode(bytes);
    }
    QString t;
    t.reserve(bytes.size());
    for (const char c : bytes) {
        const uchar u = uchar(c);
        t += u < 0x80 ? QChar(u) : QChar(Cp850Alto[u - 0x80]);
    }
    return t;
}

bool EhZpl(const QByteArray& texto)
{
    // Upper-casing first makes "^xa" count as well.
    return texto.toUpper().contains("^XA");
}
