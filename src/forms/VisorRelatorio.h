#pragma once
#include <QScrollArea>

namespace Rel {
class Documento;
}

// Shows one page of a laid-out report at a time, at a zoom, through the report's own painter.
class VisorRelatorio : public QScrollArea {
    Q_OBJECT
public:
    enum class Zoom { LarguraPagina, PaginaInteira, Percentual };

    explicit VisorRelatorio(QWidget* parent = nullptr);

    void setDocumento(const Rel::Documento* d); // not owned; nullptr empties the viewer
    const Rel::Documento* documento() const { return m_doc; }

    int pagina() const { return m_pagina; } // 1-based; 0 when empty
    int totalPaginas() const;
    // Beyond the last page goes to the last, before the first to the first.
    void irParaPagina(int n);
    void primeiraPagina() { irParaPagina(1); }
    void paginaAnterior() { irParaPagina(m_pagina - 1); }
    void proximaPagina() { irParaPagina(m_pagina + 1); }
    void ultimaPagina() { irParaPagina(totalPaginas()); }

    void setZoom(Zoom modo, int percentual = 100);
    Zoom zoom() const { return m_zoom; }
    int percentual() const { return m_percentual; }
    double escala() const; // screen pixels per report unit

    // Scrolling by the scroll bars' steps.
    void rola(int passosX, int passosY);
    void rolaTopo();
    void rolaFim();
    bool noTopo() const;
    bool noFim() const;

    QString status() const;

    static constexpr int EspacoMorto = 30; // grey margin around the page, in pixels

signals:
    void paginaMudou(int pagina);
    void statusMudou(const QString& texto);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ajusta();

    const Rel::Documento* m_doc = nullptr;
    QWidget* m_folha = nullptr;
    int m_pagina = 0;
    Zoom m_zoom = Zoom::LarguraPagina;
    int m_percentual = 100;
};
