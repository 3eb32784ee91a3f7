// The printed report of the accounting inconsistencies screen.
#include "db/Formatting.h"
#include "forms/RelatorioImpressao.h"
#include "forms/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QPrinter>

using namespace Rel;

namespace {
// One printed column: the query field it reads, its heading and its width in millimetres. The six
// widths add up to 190 mm, which equals the usable width of an A4 portrait page with the default
// 10 mm margins.
struct Coluna {
    const char* campo;
    const char* titulo;
    double largura; // mm
};
const Coluna colunas[] = {{"codigo_empresa", "Empresa", 14}, {"data", "Data", 20},   {"chave", "Chave", 30},
                          {"especie", "Espécie", 16},        {"documento", "Documento", 25}, {"descricao", "Descrição", 85}};

// Dates and timestamps are printed as dates only through DateToStr; any other value uses its plain
// string form.
QString texto(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return DateToStr(v.toDateTime().date());
    if (v.typeId() == QMetaType::QDate)
        return DateToStr(v.toDate());
    return v.toString();
}
}

// Builds the report from the current contents of Q_Inconsistencia and reopens the query first if
// it is closed. Every record becomes one detail band, followed by a total band with the record
// count. The result is not paginated; callers must call paginar() before printing.
Rel::Documento TF_ProcessarContabilizacaoInconsistencia::Relatorio()
{
    Documento d;
    d.titulo = windowTitle();
    // Headings, rules and full-width texts span the usable width, so they follow the page size and
    // margins.
    const double w = d.larguraUtil();
    d.cabecalho = Banda(QStringLiteral("Titulo"));
    d.cabecalho.texto(QRectF(0, 0, w, 8 * Mm), QStringLiteral("Inconsistências Contábeis"), fonte(14, true),
                      Qt::AlignCenter);
    // RelatorioBeforePrint: the company and period labels.
    d.cabecalho.texto(QRectF(0, 9 * Mm, w, 5 * Mm), sEmpresaContabil, fonte(9, true)); // pplbEmpresa
    d.cabecalho.texto(QRectF(0, 14 * Mm, w, 5 * Mm), sPeriodoContabil, fonte(9));      // pplbPeriodo

    Banda titulos(QStringLiteral("Colunas"));
    double x = 0;
    for (const Coluna& c : colunas) {
        // Headings and cells share the same running x, so each heading sits above its column.
        titulos.texto(QRectF(x, 1 * Mm, c.largura * Mm, 5 * Mm), QString::fromUtf8(c.titulo), fonte(8, true));
        x += c.largura * Mm;
    }
    titulos.linha(QLineF(0, 6.5 * Mm, w, 6.5 * Mm));
    d.cabecalhoPagina = titulos;

    Query& q = Q_Inconsistencia;
    if (!q.isActive())
        reabre();
    for (int r = 0; r < q.recordCount(); ++r) {
        Banda linha(QStringLiteral("Detalhe"), 5 * Mm);
        double xc = 0;
        for (const Coluna& c : colunas) {
            const QString t = texto(q.cell(r, q.fieldIndex(QString::fromLatin1(c.campo))));
            // Only the description is a memo, so a long description makes its row taller; the
            // other cells are 1 mm narrower than their column to leave a gap.
            if (QLatin1String(c.campo) == QLatin1String("descricao"))
                linha.memo(QRectF(xc, 0.5 * Mm, c.largura * Mm, 4.5 * Mm), t);
            else
                linha.texto(QRectF(xc, 0.5 * Mm, c.largura * Mm - 1 * Mm, 4.5 * Mm), t);
            xc += c.largura * Mm;
        }
        d.corpo << linha;
    }
    Banda total(QStringLiteral("Sumario"), 7 * Mm);
    total.linha(QLineF(0, 0.5 * Mm, w, 0.5 * Mm));
    total.texto(QRectF(0, 1 * Mm, w, 5 * Mm),
                QStringLiteral("Total: ") + FormatFloat(QStringLiteral("#,0"), q.recordCount()), fonte(8, true));
    d.corpo << total;
    // The width is captured by value because the footer is called during paginar, after this
    // function has returned.
    d.rodapePagina = [w](int pagina, int totalPaginas) {
        Banda b(QStringLiteral("Rodape"), 6 * Mm);
        b.linha(QLineF(0, 0, w, 0));
        b.texto(QRectF(0, 1 * Mm, w, 5 * Mm), QStringLiteral("Página %1 de %2").arg(pagina).arg(totalPaginas), fonte(7),
                Qt::AlignRight | Qt::AlignVCenter);
        return b;
    };
    return d;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // Straight to the default printer, no dialog.
    Documento d = Relatorio();
    // Pagination has to come before imprime, which prints only the pages already laid out.
    d.paginar();
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setFullPage(true);
    d.imprime(impressora);
}
