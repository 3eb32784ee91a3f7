// A read ZPL label painted in printer dots: texts, field blocks, boxes and bar codes.
#include "label_preview/ZplDesenho.h"
#include "label_preview/ZplCodigoBarras.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>
#include <functional>

namespace {
// A field laid out unrotated, its top-left at (0,0): its size, where ^FT anchors it (the text
// baseline or the bar code's bottom) and how it paints itself.
struct Campo {
    // This is the size in dots, before rotation.
    QSizeF tamanho;
    // This is the distance from the field's top to its ^FT anchor: the baseline for text, the
    // bottom edge for boxes and bar codes.
    double ancoraBase = 0;
    // This is empty when nothing can be drawn, such as a refused bar code; every caller skips such
    // fields.
    std::function<void(QPainter&)> pinta;
};

struct Fonte {
    QFont fonte;
    double sx = 1;  // horizontal scale that gives the ZPL character width
    // These are the sized font's metrics in pixels; sx changes only the width, so they stay valid
    // after scaling.
    double ascent = 0, descent = 0;
};

// The font is measured at 100 px, then resized so that ascent plus descent matches the ZPL height
// (taken as at least 1). For example, 116 px at size 100 and a height of 30 dots give
// round(100*30/116) = 26 px.
Fonte fonteZpl(QChar letra, int altura, int largura)
{
    Fonte f;
    f.fonte = QFont(FamiliaFonteZpl(letra));
    f.fonte.setBold(letra == QLatin1Char('0'));
    f.fonte.setHintingPreference(QFont::PreferNoHinting);
    f.fonte.setPixelSize(100);
    QFontMetricsF m(f.fonte);
    const int pixel = qMax(1, int(std::lround(100.0 * qMax(1, altura) / (m.ascent() + m.descent()))));
    f.fonte.setPixelSize(pixel);
    QFontMetricsF mm(f.fonte);
    f.ascent = mm.ascent();
    f.descent = mm.descent();
    // The scalable font's characters are about half their width setting wide; the bitmap
    // fonts' width is the character cell.
    const double alvo = letra == QLatin1Char('0') ? 0.55 * largura : double(largura);
    const double natural = mm.horizontalAdvance(QLatin1Char('0'));
    // With a zero width setting or a zero advance, the font keeps its natural width (sx 1).
    f.sx = natural > 0 && largura > 0 ? alvo / natural : 1.0;
    return f;
}

// This returns a width in label dots, after the horizontal scale.
double larguraTexto(const Fonte& f, const QString& t) { return QFontMetricsF(f.fonte).horizontalAdvance(t) * f.sx; }

// Paragraphs split at the ZPL "\&" break, then wrap greedily by words. A word starts a new line
// only when adding it to a non-empty line exceeds the block width, so one word wider than the
// block stays alone and uncut. Width 0 disables wrapping. An empty paragraph still yields one
// empty line.
QStringList quebraLinhas(const Fonte& f, const QString& texto, const BlocoZpl& b)
{
    QStringList linhas;
    for (const QString& paragrafo : texto.split(QStringLiteral("\\&"))) {
        QString linha;
        for (const QString& palavra : paragrafo.split(QLatin1Char(' '))) {
            const QString tentativa = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
            if (!linha.isEmpty() && b.largura > 0 && larguraTexto(f, tentativa) > b.largura) {
                linhas << linha;
                linha = palavra;
            } else {
                linha = tentativa;
            }
        }
        linhas << linha;
    }
    return linhas;
}

void pintaLinha(QPainter& p, const Fonte& f, const QString& linha, double x, double base)
{
    // save and restore keep the translation and scale from leaking into the next line or field.
    p.save();
    p.translate(x, base);
    // Only x is scaled, so the ZPL character width is met without changing the height.
    p.scale(f.sx, 1);
    p.setFont(f.fonte);
    p.drawText(QPointF(0, 0), linha);
    p.restore();
}

Campo campoTexto(const ElementoZpl& el)
{
    const Fonte f = fonteZpl(el.fonte, el.alturaFonte, el.larguraFonte);
    Campo c;
    if (!el.bloco.ativo) {
        // A single-line field is as wide as its text and one font line tall.
        c.tamanho = QSizeF(larguraTexto(f, el.texto), f.ascent + f.descent);
        c.ancoraBase = f.ascent;
        c.pinta = [f, t = el.texto](QPainter& p) { pintaLinha(p, f, t, 0, f.ascent); };
        return c;
    }
    const BlocoZpl b = el.bloco;
    QStringList linhas = quebraLinhas(f, el.texto, b);
    // The step is the ZPL height plus the block spacing, e.g. 30 + 5 = 35. The field is sized for
    // b.linhas lines, however many lines the text produced.
    const double passo = el.alturaFonte + b.espacamento;
    c.tamanho = QSizeF(b.largura, passo * (b.linhas - 1) + f.ascent + f.descent);
    c.ancoraBase = passo * (b.linhas - 1) + f.ascent; // ^FT: the block's last line
    c.pinta = [f, b, linhas, passo](QPainter& p) {
        for (int i = 0; i < linhas.size(); ++i) {
            // Lines past the block's count print over its last line, as the printer does.
            const double base = passo * qMin(i, b.linhas - 1) + f.ascent;
            const QString& linha = linhas.at(i);
            // This is the room left on the line. Lines after the first start at the hanging indent
            // recuo, which also takes from their room.
            const double sobra = b.largura - larguraTexto(f, linha) - (i == 0 ? 0 : b.recuo);
            double x = i == 0 ? 0 : b.recuo;
            if (b.justificacao == QLatin1Char('C'))
                x += sobra / 2;
            else if (b.justificacao == QLatin1Char('R'))
                x += sobra;
            const QStringList palavras = linha.split(QLatin1Char(' '));
            // J spreads the leftover only on lines with two or more words, and never on the last
            // line.
            const bool justifica = b.justificacao == QLatin1Char('J') && i + 1 < linhas.size() && palavras.size() > 1;
            if (!justifica) {
                pintaLinha(p, f, linha, x, base);
                continue;
            }
            // For example, 20 dots left over on a line of 3 words add 10 dots to each of its 2
            // gaps.
            const double extra = sobra / (palavras.size() - 1);
            const double espaco = larguraTexto(f, QStringLiteral(" "));
            for (const QString& palavra : palavras) {
                pintaLinha(p, f, palavra, x, base);
                x += larguraTexto(f, palavra) + espaco + extra;
            }
        }
    };
    return c;
}

Campo campoCaixa(const ElementoZpl& el)
{
    Campo c;
    c.tamanho = QSizeF(el.largura, el.altura);
    c.ancoraBase = el.altura;
    c.pinta = [el](QPainter& p) {
        const QRectF fora(0, 0, el.largura, el.altura);
        // A rounding value of n gives a radius of n eighths of half the shorter side, e.g. 8 on a
        // 100x40 box gives 20.
        const double raio = el.arredondamento / 8.0 * qMin(el.largura, el.altura) / 2.0;
        QPainterPath caminho;
        // The odd-even rule makes the inner rectangle a hole, leaving a border t thick.
        caminho.setFillRule(Qt::OddEvenFill);
        caminho.addRoundedRect(fora, raio, raio);
        const double t = el.espessura;
        // When two borders would meet, the inner path is left out and the box fills solid. The
        // inner radius shrinks by t, so the corners keep an even thickness.
        if (2 * t < el.largura && 2 * t < el.altura) {
            const double r = qMax(0.0, raio - t);
            caminho.addRoundedRect(fora.adjusted(t, t, -t, -t), r, r);
        }
        // The box is filled with the brush the caller set, black or white.
        p.fillPath(caminho, p.brush());
    };
    return c;
}

Campo campoCodigo(const ElementoZpl& el, int dpi, QStringList* problemas)
{
    Campo c;
    const SimboloCodigo s = CodificaSimbolo(el.codigo, el.texto);
    // A refused code is added to problems when a list is given. It returns an empty field, which
    // callers skip.
    if (!s.erro.isEmpty()) {
        if (problemas)
            *problemas << QStringLiteral("Código de barras na posição %1 não desenhado: %2").arg(el.posicaoComando).arg(s.erro);
        return c;
    }
    int m = el.codigo.modulo;
    // m is dots per module. A value of 0 or less takes 2, 3 or 6 by dpi, e.g. 3 at 300 dpi.
    if (m <= 0)
        m = dpi >= 600 ? 6 : dpi >= 300 ? 3 : 2; // the printer's own default magnification
    const double largura = s.largura * m;
    // For 2D symbols, module coordinates are multiplied by m on both axes, and the anchor is the
    // bottom edge.
    if (!s.linear) {
        c.tamanho = QSizeF(largura, s.altura * m);
        c.ancoraBase = c.tamanho.height();
        c.pinta = [s, m](QPainter& p) {
            for (const QRectF& r : s.barras)
                p.fillRect(QRectF(r.x() * m, r.y() * m, r.width() * m, r.height() * m), p.brush());
        };
        return c;
    }
    // For 1D symbols, the bars' y runs from 0 to 1, so it is multiplied by the code's height in
    // dots.
    const double barras = el.codigo.altura;
    // The human-readable font grows with magnification: m = 2 gives 14 dots high and 7 wide, with
    // floors of 10 and 5.
    const Fonte f = fonteZpl(QLatin1Char('A'), qMax(10, 9 * m / 2 + 5), qMax(5, 5 * m / 2 + 2));
    double fundo = 1; // EAN guard bars reach below the others
    for (const QRectF& r : s.barras)
        fundo = qMax(fundo, r.bottom());
    // The room for the text is one font line, a gap of m dots, and how far the guard bars drop
    // below 1. For example, fundo 1.1 with 100-dot bars adds 10 dots.
    const double texto = el.codigo.interpretacao ? f.ascent + f.descent + m + (fundo - 1) * barras : 0;
    // Text above the code pushes the bars down by the text's room; with text below, the bars start
    // at 0.
    const double topoBarras = el.codigo.interpretacaoAcima ? texto : 0;
    c.tamanho = QSizeF(largura, barras + texto);
    // The ^FT anchor is the bottom edge of the bars, not of the text.
    c.ancoraBase = topoBarras + barras;
    c.pinta = [s, m, barras, f, topoBarras, largura, el, fundo](QPainter& p) {
        for (const QRectF& r : s.barras)
            p.fillRect(QRectF(r.x() * m, topoBarras + r.y() * barras, r.width() * m, r.height() * barras), p.brush());
        if (!el.codigo.interpretacao)
            return;
        // The text is centred on the symbol. Text wider than the symbol gets a negative x and
        // overhangs equally on both sides.
        const double x = (largura - larguraTexto(f, s.texto)) / 2;
        // Text below the code sits under the lowest bar, after a gap of m dots.
        const double base = el.codigo.interpretacaoAcima ? f.ascent : fundo * barras + m + f.ascent;
        pintaLinha(p, f, s.texto, x, base);
    };
    return c;
}

// This maps the unrotated field into label dots. With origemBase, the point is the anchor: rotate
// around it, then lift by ancoraBase. Otherwise the point is the rotated field's top-left, so the
// shift adds h or w. For example, a 90-degree field 40 tall at x 100 spans x 100 to 140.
QTransform posicao(const ElementoZpl& el, const Campo& c)
{
    QTransform t;
    const double w = c.tamanho.width(), h = c.tamanho.height();
    if (el.origemBase) {
        t.translate(el.x, el.y);
        switch (el.orientacao) {
        case OrientacaoZpl::Rotacionada90: t.rotate(90); break;
        case OrientacaoZpl::Invertida180: t.rotate(180); break;
        case OrientacaoZpl::Lida270: t.rotate(270); break;
        case OrientacaoZpl::Normal: break;
        }
        t.translate(0, -c.ancoraBase);
        return t;
    }
    switch (el.orientacao) {
    case OrientacaoZpl::Normal: t.translate(el.x, el.y); break;
    case OrientacaoZpl::Rotacionada90: t.translate(el.x + h, el.y); t.rotate(90); break;
    case OrientacaoZpl::Invertida180: t.translate(el.x + w, el.y + h); t.rotate(180); break;
    case OrientacaoZpl::Lida270: t.translate(el.x, el.y + w); t.rotate(270); break;
    }
    return t;
}

// Any other type returns an empty field, which nothing draws.
Campo campoDe(const ElementoZpl& el, int dpi, QStringList* problemas)
{
    switch (el.tipo) {
    case ElementoZpl::Tipo::Texto: return campoTexto(el);
    case ElementoZpl::Tipo::Caixa: return campoCaixa(el);
    case ElementoZpl::Tipo::CodigoBarras: return campoCodigo(el, dpi, problemas);
    }
    return {};
}

// This is the union of every drawable field's rotated bounds. Passing no problem list keeps
// refused codes from being reported twice, since DesenhaEtiquetaZpl reports them.
QRectF limites(const EtiquetaZplLida& etiqueta, int dpi)
{
    QRectF r;
    for (const ElementoZpl& el : etiqueta.elementos) {
        const Campo c = campoDe(el, dpi, nullptr);
        if (c.pinta)
            r |= posicao(el, c).mapRect(QRectF(QPointF(0, 0), c.tamanho));
    }
    return r;
}
}

QString FamiliaFonteZpl(QChar fonte)
{
    // Font 0 uses the proportional DejaVu Sans; every other font letter uses the monospaced
    // family.
    return fonte == QLatin1Char('0') ? QStringLiteral("DejaVu Sans") : QStringLiteral("DejaVu Sans Mono");
}

void DesenhaEtiquetaZpl(QPainter& p, const EtiquetaZplLida& etiqueta, int dpi, QStringList* problemas)
{
    for (const ElementoZpl& el : etiqueta.elementos) {
        const Campo c = campoDe(el, dpi, problemas);
        if (!c.pinta)
            continue;
        p.save();
        // true combines the field's placement with the painter's current transform, so any scaling
        // the caller set still applies.
        p.setTransform(posicao(el, c), true);
        QColor tinta = Qt::black;
        if (el.reverso) {
            // White over white is black and over black is white: the printer's reverse.
            p.setCompositionMode(QPainter::CompositionMode_Difference);
            tinta = Qt::white;
        } else if (el.tipo == ElementoZpl::Tipo::Caixa && el.branca) {
            tinta = Qt::white;
        }
        p.setPen(tinta);
        p.setBrush(tinta);
        c.pinta(p);
        p.restore();
    }
}

QImage ImagemEtiquetaZpl(const EtiquetaZplLida& etiqueta, int dpi, QStringList* problemas)
{
    const QRectF r = limites(etiqueta, dpi);
    const int margem = qMax(8, dpi / 16);
    // A positive ^PW or ^LL sets the size. Otherwise the size is the drawn bounds plus a margin,
    // e.g. 12 dots at 203 dpi.
    int largura = etiqueta.larguraPw > 0 ? etiqueta.larguraPw : int(std::ceil(r.right())) + margem;
    int altura = etiqueta.comprimentoLl > 0 ? etiqueta.comprimentoLl : int(std::ceil(r.bottom())) + margem;
    // A mistyped ^PW/^LL must not ask for gigabytes: 4096 x 8192 dots covers a 6-inch-wide,
    // 13-inch-long label at 600 dpi.
    largura = qBound(16, largura, 4096);
    altura = qBound(16, altura, 8192);
    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Shapes stay crisp like printer dots; only text is smoothed.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    DesenhaEtiquetaZpl(p, etiqueta, dpi, problemas);
    return img;
}
