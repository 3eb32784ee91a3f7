/*
 * Scroll area that shows one page of a Rel::Documento at a time on a sheet widget of fixed size.
 * The viewer holds the document pointer, the current page and the zoom; Folha reads them back when
 * it paints. ajusta sizes the sheet from the page size and escala whenever the document, the zoom
 * or the viewport changes. The document is not owned and must outlive its use here.
 */
#include "forms/VisorRelatorio.h"
#include "forms/FormTexts.h"
#include "forms/RelatorioModelo.h"

#include <QPainter>
#include <QScrollBar>

namespace {
class Folha : public QWidget {
public:
    Folha(VisorRelatorio* visor) : QWidget(visor), m_visor(visor) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Rel::Documento* d = m_visor->documento();
        // Page 0 stands for a missing or empty document, so nothing is drawn.
        if (!d || m_visor->pagina() < 1)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const double e = m_visor->escala();
        const QSizeF pagina = d->pagina() * e;
        const QRectF papel(VisorRelatorio::EspacoMorto, VisorRelatorio::EspacoMorto, pagina.width(), pagina.height());
        // A dark copy shifted 3 pixels right and down is drawn first and shows as a shadow beside
        // the white paper.
        p.fillRect(papel.translated(3, 3), Qt::darkGray);
        p.fillRect(papel, Qt::white);
        // After translate and scale the document paints in its own units; pintaPagina takes a
        // zero-based index, hence pagina() - 1.
        p.translate(papel.topLeft());
        p.scale(e, e);
        d->pintaPagina(p, m_visor->pagina() - 1);
    }

private:
    VisorRelatorio* m_visor;
};
}

VisorRelatorio::VisorRelatorio(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ppViewer1"));
    setBackgroundRole(QPalette::Window);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_folha = new Folha(this);
    setWidget(m_folha);
    // The sheet keeps the size ajusta gives it, and scroll bars appear when it is larger than the
    // viewport.
    setWidgetResizable(false);
}

void VisorRelatorio::setDocumento(const Rel::Documento* d)
{
    m_doc = d;
    // Resetting to 0 makes irParaPagina(1) see a change and emit its signals even if page 1 was
    // showing before.
    m_pagina = 0;
    irParaPagina(1);
    ajusta();
}

int VisorRelatorio::totalPaginas() const { return m_doc ? m_doc->totalPaginas() : 0; }

void VisorRelatorio::irParaPagina(int n)
{
    const int total = totalPaginas();
    // The request is clamped: with 5 pages, 9 becomes 5 and 0 becomes 1; with no pages it is 0.
    n = total == 0 ? 0 : qBound(1, n, total);
    if (n == m_pagina)
        return;
    m_pagina = n;
    m_folha->update();
    emit paginaMudou(m_pagina);
    emit statusMudou(status());
}

double VisorRelatorio::escala() const
{
    // At 96 dpi this is 96 / 25.4 ≈ 3.78 pixels per millimetre, which is then divided by Rel::Mm.
    const double pixelsPorUnidade = logicalDpiX() / (25.4 * Rel::Mm);
    if (!m_doc)
        return pixelsPorUnidade;
    const QSizeF pagina = m_doc->pagina();
    const QSize area = viewport()->size() - QSize(2 * EspacoMorto, 2 * EspacoMorto);
    switch (m_zoom) {
    case Zoom::LarguraPagina:
        // Fitting divides the viewport, less the margins, by the page size; 0.01 is the floor when
        // the viewport is smaller than its margins.
        return qMax(0.01, area.width() / pagina.width());
    case Zoom::PaginaInteira:
        return qMax(0.01, qMin(area.width() / pagina.width(), area.height() / pagina.height()));
    case Zoom::Percentual:
        break;
    }
    return pixelsPorUnidade * m_percentual / 100.0;
}

void VisorRelatorio::setZoom(Zoom modo, int percentual)
{
    m_zoom = modo;
    m_percentual = percentual;
    ajusta();
    emit statusMudou(status());
}

void VisorRelatorio::ajusta()
{
    QSize s(0, 0);
    if (m_doc)
        s = (m_doc->pagina() * escala()).toSize() + QSize(2 * EspacoMorto, 2 * EspacoMorto);
    m_folha->resize(s);
    m_folha->update();
}

void VisorRelatorio::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    // The fitting modes depend on the viewport size, so every resize recomputes the sheet.
    ajusta();
}

void VisorRelatorio::rola(int passosX, int passosY)
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + passosX * horizontalScrollBar()->singleStep());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + passosY * verticalScrollBar()->singleStep());
}

void VisorRelatorio::rolaTopo() { verticalScrollBar()->setValue(verticalScrollBar()->minimum()); }
void VisorRelatorio::rolaFim() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }
bool VisorRelatorio::noTopo() const { return verticalScrollBar()->value() <= verticalScrollBar()->minimum(); }
bool VisorRelatorio::noFim() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

QString VisorRelatorio::status() const
{
    if (!m_doc)
        return {};
    return ft(FT_NOOP("Página %1 de %2")).arg(m_pagina).arg(totalPaginas());
}
