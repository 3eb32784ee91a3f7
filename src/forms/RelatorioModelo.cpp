/*
 * Implements the band model: building bands from text, memo, image and line items, laying them out
 * on pages, and painting the pages on any paged device. Each item adder grows the band's height to
 * the item's bottom. paginar places the title band on the first page, the page header on every
 * page and the body bands in order, breaking pages for space, for keep-together groups and for
 * headers that must stay with the next band; page footers are added last, once the total page
 * count is known. imprime maps report units to device pixels, and the printer and PDF paths share
 * it.
 */
#include "forms/RelatorioModelo.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace Rel {

QFont fonte(double pontos, bool negrito)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    // 1 pt = 25.4/72 mm; pixel sizes stay in report units, so text scales with the page.
    f.setPixelSize(qMax(1, qRound(pontos * 25.4 / 72.0 * Mm)));
    f.setBold(negrito);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

Banda& Banda::texto(const QRectF& r, const QString& t, const QFont& f, int alinhamento)
{
    Item i;
    i.r = r;
    i.texto = t;
    i.fonte = f;
    i.alinhamento = alinhamento;
    itens << i;
    // A band only grows: an item placed lower than the current height raises it, and the height
    // given to the constructor is never reduced.
    altura = qMax(altura, r.bottom());
    return *this;
}

Banda& Banda::memo(const QRectF& r, const QString& t, const QFont& f)
{
    Item i;
    i.texto = t;
    i.fonte = f;
    i.alinhamento = Qt::AlignLeft | Qt::AlignTop;
    i.quebraLinha = true;
    const QFontMetricsF fm(f);
    // The text is measured at the item's width with a practically unlimited height; the box keeps
    // at least the height it was given and adds 0.5 mm below the wrapped text.
    const QRectF precisa = fm.boundingRect(QRectF(0, 0, r.width(), 1e9), Qt::TextWordWrap | i.alinhamento, t);
    i.r = QRectF(r.topLeft(), QSizeF(r.width(), qMax(r.height(), precisa.height() + 0.5 * Mm)));
    itens << i;
    altura = qMax(altura, i.r.bottom());
    return *this;
}

Banda& Banda::imagem(const QRectF& r, const QImage& img)
{
    Item i;
    i.tipo = Item::Tipo::Imagem;
    i.r = r;
    i.imagem = img;
    itens << i;
    altura = qMax(altura, r.bottom());
    return *this;
}

Banda& Banda::linha(const QLineF& l)
{
    Item i;
    i.tipo = Item::Tipo::Linha;
    // The two end points are stored as the rectangle's corners; pintaBanda draws from topLeft to
    // bottomRight, which are those same points.
    i.r = QRectF(l.p1(), l.p2());
    itens << i;
    altura = qMax(altura, qMax(l.y1(), l.y2()));
    return *this;
}

QStringList Banda::textos() const
{
    QStringList out;
    // Memo items count as text too; images, lines and empty texts are skipped.
    for (const Item& i : itens)
        if (i.tipo == Item::Tipo::Texto && !i.texto.isEmpty())
            out << i.texto;
    return out;
}

QSizeF Documento::pagina() const
{
    // A4 portrait, for example, is 2100 × 2970 units; landscape swaps the two.
    QSizeF s = tamanho.size(QPageSize::Millimeter) * Mm;
    return paisagem ? s.transposed() : s;
}

double Documento::larguraUtil() const { return pagina().width() - margens.left() - margens.right(); }

namespace {
// Height of the run of bands from i that share keep-together group g.
double alturaBloco(const QVector<Banda>& corpo, int i, int g)
{
    double h = 0;
    for (int k = i; k < corpo.size() && corpo[k].blocos.contains(g); ++k)
        h += corpo[k].altura;
    return h;
}

bool iniciaBloco(const QVector<Banda>& corpo, int i, int g)
{
    return i == 0 || !corpo[i - 1].blocos.contains(g);
}
}

void Documento::paginar()
{
    m_paginas.clear();
    const double topo = margens.top();
    // The footer's height is sampled once with page 1 of 1, so every page footer is assumed to be
    // that tall.
    const Banda rodapeModelo = rodapePagina ? rodapePagina(1, 1) : Banda();
    const double base = pagina().height() - margens.bottom() - rodapeModelo.altura;

    double y = 0;
    bool corpoNaPagina = false;
    auto novaPagina = [&] {
        m_paginas.append(Pagina());
        corpoNaPagina = false;
        y = topo;
        // The title band goes only on the first page; every page, including the first, then gets
        // the page header.
        if (m_paginas.size() == 1 && cabecalho.altura > 0) {
            m_paginas.last().bandas.append({y, cabecalho});
            y += cabecalho.altura;
        }
        if (cabecalhoPagina.altura > 0) {
            m_paginas.last().bandas.append({y, cabecalhoPagina});
            y += cabecalhoPagina.altura;
        }
    };
    novaPagina();
    // Later pages have no title band, so this is the most body space any page after the first can
    // offer.
    const double inicioCorpo = topo + cabecalhoPagina.altura; // the room of a page without the title

    for (int i = 0; i < corpo.size(); ++i) {
        const Banda& b = corpo[i];
        const double resta = base - y;
        bool quebra = false;
        // The outermost keep-together group starting here that fits a fresh page decides.
        for (int g : b.blocos) {
            if (!iniciaBloco(corpo, i, g))
                continue;
            const double h = alturaBloco(corpo, i, g);
            // Keep-together groups are checked from the outermost: if the outer one fits the
            // remaining space, the inner ones fit too. A group taller than a fresh page cannot be
            // kept together, so the next inner group is tried instead.
            if (h <= resta)
                break;
            if (h <= base - inicioCorpo) {
                quebra = true;
                break;
            }
        }
        if (!quebra && b.manterComSeguinte && i + 1 < corpo.size())
            quebra = b.altura + corpo[i + 1].altura > resta;
        if (!quebra)
            quebra = b.altura > resta;
        // A band taller than a whole page is placed anyway rather than looping.
        if (quebra && corpoNaPagina)
            novaPagina();
        m_paginas.last().bandas.append({y, b});
        corpoNaPagina = true;
        y += b.altura;
    }

    const int total = m_paginas.size();
    for (int n = 0; n < total; ++n) {
        if (!rodapePagina)
            break;
        const Banda r = rodapePagina(n + 1, total);
        // Each footer is anchored to the bottom margin by its own height, with the real page
        // number and total.
        m_paginas[n].bandas.append({pagina().height() - margens.bottom() - r.altura, r});
    }
}

void pintaBanda(QPainter& p, const Banda& b, double y)
{
    for (const Item& i : b.itens) {
        const QRectF r = i.r.translated(0, y);
        switch (i.tipo) {
        case Item::Tipo::Texto:
            p.setFont(i.fonte);
            p.setPen(Qt::black);
            p.drawText(r, i.alinhamento | (i.quebraLinha ? Qt::TextWordWrap : 0), i.texto);
            break;
        case Item::Tipo::Imagem: {
            if (i.imagem.isNull())
                break;
            // The image keeps its proportions, fills r as far as it can and is anchored at r's
            // top-left corner.
            const QSizeF s = QSizeF(i.imagem.size()).scaled(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.topLeft(), s), i.imagem);
            break;
        }
        case Item::Tipo::Linha:
            // Line width 0.2 mm, that is 2 units.
            p.setPen(QPen(Qt::black, 0.2 * Mm));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
    }
}

void Documento::pintaPagina(QPainter& p, int i) const
{
    if (i < 0 || i >= m_paginas.size())
        return;
    p.save();
    // Only the left margin is applied here; the top margin is already part of each band's y from
    // paginar.
    p.translate(margens.left(), 0);
    for (const Colocada& c : m_paginas[i].bandas)
        pintaBanda(p, c.banda, c.y);
    p.restore();
}

void Documento::imprime(QPagedPaintDevice& dispositivo, int de, int ate) const
{
    // de and ate are 1-based and 0 means no limit; ate is clamped to the page count. With no
    // pages, ultima is -1 and nothing is painted.
    const int primeira = de > 0 ? de - 1 : 0;
    const int ultima = ate > 0 ? qMin(ate, totalPaginas()) - 1 : totalPaginas() - 1;
    QPainter p;
    if (!p.begin(&dispositivo))
        throw std::runtime_error("Não foi possível iniciar a impressão.");
    // The device's origin is the paper's corner: margins are the report's own.
    const QRect area = dispositivo.pageLayout().fullRectPixels(dispositivo.logicalDpiX());
    const QRect pintura = dispositivo.pageLayout().paintRectPixels(dispositivo.logicalDpiX());
    // Moves the origin from the printable area back to the paper corner.
    p.translate(area.topLeft() - pintura.topLeft());
    // Device pixels per unit: at 600 dpi, 600 / 254 ≈ 2.36 pixels for each tenth of a millimetre.
    p.scale(dispositivo.logicalDpiX() / (25.4 * Mm), dispositivo.logicalDpiY() / (25.4 * Mm));
    for (int n = primeira; n <= ultima; ++n) {
        // A new page is started only between pages, so no blank page is left at the end.
        if (n > primeira)
            dispositivo.newPage();
        pintaPagina(p, n);
    }
    p.end();
}

void Documento::imprime(QPrinter& impressora) const
{
    impressora.setDocName(titulo);
    // The document's paper size and orientation override the printer's, so pages come out as they
    // were laid out.
    impressora.setPageSize(tamanho);
    impressora.setPageOrientation(paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
    int de = 0, ate = 0;
    // Without an explicit page range, 0 and 0 print every page.
    if (impressora.printRange() == QPrinter::PageRange) {
        de = impressora.fromPage();
        ate = impressora.toPage();
    }
    imprime(static_cast<QPagedPaintDevice&>(impressora), de, ate);
}

void Documento::gravaPdf(const QString& caminho) const
{
    QPdfWriter pdf(caminho);
    pdf.setTitle(titulo);
    pdf.setCreator(QStringLiteral("Korva - Sistemas Corporativos"));
    pdf.setResolution(600);
    // Zero margins, because the report draws its own; like imprime, this writes only the pages
    // already laid out by paginar.
    pdf.setPageLayout(QPageLayout(tamanho, paisagem ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    imprime(pdf);
}

QStringList Documento::textos() const
{
    QStringList out;
    // Lists only the pages already laid out, so it is empty before paginar.
    for (const Pagina& pg : m_paginas)
        for (const Colocada& c : pg.bandas)
            out << c.banda.textos();
    return out;
}

}
