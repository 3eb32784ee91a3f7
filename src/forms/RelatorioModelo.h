#pragma once
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVector>
#include <functional>

class QPainter;
class QPrinter;
class QPagedPaintDevice;

// The module's reports: a small band model laid out into pages by one step and painted by one
// function, whatever the device (preview widget, printer, PDF file).
//
// A report builds a Documento: the title band (first page), the page header and footer, and
// the flowing bands in print order (group headers, details, group footers, summary). Positions
// and sizes are in tenths of a millimetre from the band's top-left corner.
namespace Rel {

constexpr double Mm = 10.0; // units per millimetre

// A font sized in points, expressed in report units so it scales with the page.
QFont fonte(double pontos, bool negrito = false);

struct Item {
    enum class Tipo { Texto, Imagem, Linha };
    Tipo tipo = Tipo::Texto;
    QRectF r;
    QString texto;
    QFont fonte;
    int alinhamento = 0;
    bool quebraLinha = false;
    QImage imagem;
};

class Banda {
public:
    explicit Banda(QString nome = {}, double altura = 0) : nome(std::move(nome)), altura(altura) {}

    QString nome;
    double altura = 0;
    bool manterComSeguinte = false; // a group header is not left alone at a page's foot
    QVector<int> blocos;            // keep-together groups it belongs to, outer first
    QVector<Item> itens;

    Banda& texto(const QRectF& r, const QString& t, const QFont& f = fonte(8),
                 int alinhamento = Qt::AlignLeft | Qt::AlignVCenter);
    // Word-wrapped text whose height grows the band to fit it.
    Banda& memo(const QRectF& r, const QString& t, const QFont& f = fonte(8));
    Banda& imagem(const QRectF& r, const QImage& img); // kept in proportion inside r
    Banda& linha(const QLineF& l);

    // The texts of the band, in order (tests and text exports).
    QStringList textos() const;
};

struct Colocada {
    double y = 0;
    Banda banda;
};

struct Pagina {
    QVector<Colocada> bandas;
};

class Documento {
public:
    QString titulo; // the document's name (print job, PDF title)
    QPageSize tamanho{QPageSize::A4};
    bool paisagem = false;
    QMarginsF margens{10 * Mm, 10 * Mm, 10 * Mm, 10 * Mm};

    Banda cabecalho; // the report's title band, on the first page only
    Banda cabecalhoPagina;
    std::function<Banda(int pagina, int total)> rodapePagina;
    QVector<Banda> corpo;

    // Width and height of the page and of the area between the margins, in units.
    QSizeF pagina() const;
    double larguraUtil() const;

    // The one layout step: places the bands on pages. Run again after any change.
    void paginar();
    const QVector<Pagina>& paginas() const { return m_paginas; }
    int totalPaginas() const { return m_paginas.size(); }

    // Paints page i with the painter's current transformation mapping units to the device.
    void pintaPagina(QPainter& p, int i) const;
    // All pages (or the printer's chosen range) onto a paged device, scaled to its resolution.
    void imprime(QPagedPaintDevice& dispositivo, int de = 0, int ate = 0) const;
    void imprime(QPrinter& impressora) const;
    // A PDF file with every page; no dialog.
    void gravaPdf(const QString& caminho) const;

    // Every text on every page, in order (tests).
    QStringList textos() const;

private:
    QVector<Pagina> m_paginas;
};

void pintaBanda(QPainter& p, const Banda& b, double y);

}
