// The bands of the production entry report, analytic and synthetic.
#include "db/DbRoutines.h"
#include "db/Formatting.h"
#include "forms/RelatorioGrupos.h"
#include "production_list/TF_PesagemDesossaImpressao.h"

#include <QCheckBox>

using namespace Rel;

namespace {
// Analytic masks: weights and average tares get three decimals, piece counts and weight totals
// two.
const QString MascaraPesoAnalitico = QStringLiteral("#,##0.000");
const QString MascaraTotalAnalitico = QStringLiteral("#,##0.00");
// Synthetic masks carry a second section after the semicolon, used for negative values.
const QString MascaraPecasSintetico = QStringLiteral("#,0;-#,0");
const QString MascaraPesoSintetico = QStringLiteral("#,0.000;-#,0.000");

const int Direita = Qt::AlignRight | Qt::AlignVCenter;

// Takes coordinates in the units the band layouts are written in and multiplies each by Mm, so
// mm(85, 0.5, 20, 4.5) gives QRectF(85*Mm, 0.5*Mm, 20*Mm, 4.5*Mm).
QRectF mm(double x, double y, double w, double h) { return QRectF(x * Mm, y * Mm, w * Mm, h * Mm); }

// A total line: caption, pieces, weight and optionally the average tare, in fixed columns.
Banda linhaTotal(const QString& nome, double recuo, const QString& rotulo, const QString& pecas, const QString& peso,
                 const QString& tara = {}, bool negrito = true)
{
    // The caption runs from the indent up to column 80, so it narrows as the indent grows: recuo
    // 10 gives a 70-wide caption, still ending at 80 where the pieces column starts.
    Banda b(nome, 5.5 * Mm);
    const QFont f = fonte(8, negrito);
    b.texto(mm(recuo, 0.5, 80 - recuo, 4.5), rotulo, f);
    b.texto(mm(85, 0.5, 20, 4.5), pecas, f, Direita);
    b.texto(mm(106, 0.5, 11, 4.5), QStringLiteral("Peças"), f);
    b.texto(mm(118, 0.5, 27, 4.5), peso, f, Direita);
    b.texto(mm(146, 0.5, 6, 4.5), QStringLiteral("Kg"), f);
    // The default argument is a null QString, which leaves the tare columns out; an empty but
    // non-null string would still print the "Tara Média" and "Kg" captions.
    if (!tara.isNull()) {
        b.texto(mm(153, 0.5, 17, 4.5), QStringLiteral("Tara Média"), f);
        b.texto(mm(170, 0.5, 14, 4.5), tara, f, Direita);
        b.texto(mm(185, 0.5, 5, 4.5), QStringLiteral("Kg"), f);
    }
    return b;
}

// Sums one column over the inclusive row range linhas.de..linhas.ate, resolving the field index
// once. Rows 3..5 holding 1.5, 2 and 2.5 give 6. A range with de greater than ate gives 0.
double soma(Query& q, const char* campo, const Faixa& linhas)
{
    const int c = q.fieldIndex(QString::fromLatin1(campo));
    double s = 0;
    for (int r = linhas.de; r <= linhas.ate; ++r)
        s += q.cell(r, c).toDouble();
    return s;
}

QString texto(Query& q, const char* campo) { return q.field(QString::fromLatin1(campo)).asString(); }
}

Banda TF_PesagemDesossaImpressao::cabecalho(Query& q, const QString& titulo, double largura)
{
    // The logo is read once per screen; a missing or broken one leaves the header without it.
    if (!m_logoLido) {
        // Set before the read, so a logo that fails to load is not retried on the next header.
        m_logoLido = true;
        m_logo = LogotipoEmpresa();
    }
    Banda b(QStringLiteral("Cabecalho"), 26 * Mm);
    if (!m_logo.isNull())
        b.imagem(mm(0, 0, 30, 20), m_logo);
    // largura is in device units, so it is divided by Mm to get back to mm() units; the title
    // fills whatever width remains after column 35.
    b.texto(mm(35, 0, largura / Mm - 35, 7), titulo, fonte(12, true));
    const QFont rotulo = fonte(8, true);
    const QFont valor = fonte(8);
    struct Par {
        QString rotulo;
        QString valor;
    };
    // An invalid DATA leaves the date cell empty instead of printing a default date.
    const QVariant data = q.value(QStringLiteral("DATA"));
    const Par esquerda[] = {{QStringLiteral("Ordem de Produção:"), texto(q, "ID_ORDEM_PRODUCAO")},
                            {QStringLiteral("Data:"), data.isValid() ? DateToStr(data.toDate()) : QString()},
                            {QStringLiteral("Total Estimado:"), texto(q, "QUANTIDADE")}};
    const Par direita[] = {{QStringLiteral("Procedência:"), texto(q, "DESCRICAO_PROCEDENCIA")},
                           {QStringLiteral("Placa:"), texto(q, "PLACA")},
                           {QStringLiteral("N. Certificado:"), texto(q, "NUMERO_CERTIFICADO")}};
    // Three rows, 5 apart from y = 8: 8, 13 and 18. The last one ends at 22.5, above the separator
    // at 24.5 and within the 26-high band.
    for (int i = 0; i < 3; ++i) {
        const double y = 8 + i * 5;
        b.texto(mm(35, y, 34, 4.5), esquerda[i].rotulo, rotulo);
        b.texto(mm(69, y, 38, 4.5), esquerda[i].valor, valor);
        b.texto(mm(108, y, 25, 4.5), direita[i].rotulo, rotulo);
        // The right-hand value column stretches to the page width, so long origin names use the
        // space that is left.
        b.texto(mm(133, y, largura / Mm - 133, 4.5), direita[i].valor, valor);
    }
    b.linha(QLineF(0, 24.5 * Mm, largura, 24.5 * Mm));
    return b;
}

Banda TF_PesagemDesossaImpressao::rodapePagina(int pagina, int total, double largura) const
{
    Banda b(QStringLiteral("RodapePagina"), 6 * Mm);
    b.linha(QLineF(0, 0.5 * Mm, largura, 0.5 * Mm));
    const QFont f = fonte(7);
    b.texto(mm(0, 1, 70, 4.5), QStringLiteral("Korva - Sistemas Corporativos"), f);
    b.texto(mm(70, 1, 60, 4.5), m_impressoEm, f, Qt::AlignCenter);
    // This rectangle is built directly in device units because its width comes from largura, not
    // from an mm() value.
    b.texto(QRectF(130 * Mm, 1 * Mm, largura - 130 * Mm, 4.5 * Mm),
            QStringLiteral("Página %1 de %2").arg(pagina).arg(total), f, Direita);
    return b;
}

// Title, page header and footer shared by both reports, stamped with the print time.
Documento TF_PesagemDesossaImpressao::novoDocumento(Query& q, const QString& tituloRelatorio)
{
    // Stamped once, before any band exists, so every page footer shows the same print time.
    m_impressoEm = FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), QDateTime::currentDateTime());
    Documento d;
    d.titulo = windowTitle();
    const double w = d.larguraUtil();
    // The page header reads the first row of the query. It is built once and reused on every page,
    // so the order data must be the same in every row.
    q.first();
    d.cabecalhoPagina = cabecalho(q, tituloRelatorio, w);
    // The footer needs the page number and the total, so it is a callback. It captures this, so
    // the document must not outlive the screen.
    d.rodapePagina = [this, w](int p, int t) { return rodapePagina(p, t, w); };
    return d;
}

Documento TF_PesagemDesossaImpressao::ppReportAnalitico()
{
    Query& q = Q_Relatorio;
    Documento d = novoDocumento(q, QStringLiteral("Resumo de Pesagem para Desossa - Analítico"));
    const double w = d.larguraUtil();
    // Read once, so both the subtotal footer and the detail band use the same break choice for the
    // whole run.
    const bool quebra = quebraQualidade();
    const QVariant ordem = OrdemProducao;
    // Cleared before the body is built, so leftovers from an earlier print cannot reach the first
    // subtotal.
    SubTotalPeca = 0;
    SubTotalPeso = 0;

    Definicao def;
    Grupo especie;
    especie.campo = QStringLiteral("ID_ESPECIE_GADO");
    especie.cabecalho = [](Query& q, const Faixa&) {
        Banda b(QStringLiteral("CabecalhoEspecie"), 6.5 * Mm);
        b.texto(mm(0, 1, 18, 5), QStringLiteral("Espécie:"), fonte(9, true));
        b.texto(mm(18, 1, 120, 5), texto(q, "DESCRICAO_ESPECIE_GADO"), fonte(9, true));
        return b;
    };
    // Species totals come from a separate query over the whole order and species, not from the
    // rows shown. The query is closed and reopened on each footer with the current row's species.
    especie.rodape = [this, ordem](Query& q, const Faixa&) {
        Q_SomaEspecie.close();
        Q_SomaEspecie.setParam(QStringLiteral("ORDEM_PRODUCAO"), ordem);
        Q_SomaEspecie.setParam(QStringLiteral("ESPECIE"), q.value(QStringLiteral("ID_ESPECIE_GADO")));
        Q_SomaEspecie.open();
        return linhaTotal(QStringLiteral("RodapeEspecie"), 0, QStringLiteral("Total da Espécie: "),
                          FormatFloat(MascaraTotalAnalitico, Q_SomaEspecie.field(QStringLiteral("QUANTIDADE")).asFloat()),
                          FormatFloat(MascaraTotalAnalitico, Q_SomaEspecie.field(QStringLiteral("PESO")).asFloat()));
    };
    Grupo produto;
    produto.campo = QStringLiteral("CODIGO_PRODUTO");
    produto.cabecalho = [](Query& q, const Faixa&) {
        Banda b(QStringLiteral("CabecalhoProduto"), 5.5 * Mm);
        b.texto(mm(5, 0.5, 15, 4.5), QStringLiteral("Produto:"), fonte(8, true));
        b.texto(mm(20, 0.5, 20, 4.5), texto(q, "CODIGO_PRODUTO"), fonte(8, true));
        b.texto(mm(40, 0.5, 130, 4.5), texto(q, "DESCRICAO_PRODUTO"), fonte(8, true));
        return b;
    };
    // Product totals and the average tare are queried per species and product, with no quality
    // filter, so they cover every quality of the product.
    produto.rodape = [this, ordem](Query& q, const Faixa&) {
        Q_SomaProduto.close();
        Q_SomaProduto.setParam(QStringLiteral("ORDEM_PRODUCAO"), ordem);
        Q_SomaProduto.setParam(QStringLiteral("ESPECIE"), q.value(QStringLiteral("ID_ESPECIE_GADO")));
        Q_SomaProduto.setParam(QStringLiteral("SEQ_PRODUTO"), q.value(QStringLiteral("SEQUENCIAL_PRODUTO")));
        Q_SomaProduto.open();
        return linhaTotal(QStringLiteral("RodapeProduto"), 5, QStringLiteral("Total do Produto: "),
                          FormatFloat(MascaraTotalAnalitico, Q_SomaProduto.field(QStringLiteral("QUANTIDADE")).asFloat()),
                          FormatFloat(MascaraTotalAnalitico, Q_SomaProduto.field(QStringLiteral("PESO")).asFloat()),
                          FormatFloat(MascaraPesoAnalitico, Q_SomaProduto.field(QStringLiteral("TARA_MEDIA")).asFloat()));
    };
    // This group has only a break field and no bands. It makes the groups below restart whenever
    // the quality changes.
    Grupo qualidade;
    qualidade.campo = QStringLiteral("ID_QUALIDADE_CARCACA");
    // The innermost group breaks with every quality: its footer is the quality's subtotal.
    Grupo subtotal;
    subtotal.campo = QStringLiteral("ID_ESPECIE_GADO");
    // Prints what the latest detail band left in SubTotalPeca and SubTotalPeso, and only when the
    // quality break is on. The counters are always cleared, so nothing carries over into the next
    // quality.
    subtotal.rodape = [this, quebra](Query& q, const Faixa&) {
        Banda b;
        if (quebra) {
            b = linhaTotal(QStringLiteral("RodapeQualidade"), 10,
                           QStringLiteral("Subtotal   Qualidade: ") + texto(q, "DESCRICAO_QUALIDADE_CARCACA"),
                           FormatFloat(MascaraTotalAnalitico, SubTotalPeca), FormatFloat(MascaraPesoAnalitico, SubTotalPeso),
                           {}, false);
        }
        SubTotalPeca = 0;
        SubTotalPeso = 0;
        return b;
    };
    def.grupos = {especie, produto, qualidade, subtotal};

    // Loads the weights of this row's order, quality, species and product. The piece count is the
    // number of weights and the weight is their sum. The subtotal footer then prints these values.
    def.detalhe = [this, ordem, w](Query& q, const Faixa&) {
        SubTotalPeca = 0;
        SubTotalPeso = 0;
        Q_Peso.close();
        Q_Peso.setParam(QStringLiteral("ORDEM_PRODUCAO"), ordem);
        // With the break off the row's quality is 0, which the weight statement takes as "any
        // quality".
        Q_Peso.setParam(QStringLiteral("QUALIDADE"), q.value(QStringLiteral("ID_QUALIDADE_CARCACA")));
        Q_Peso.setParam(QStringLiteral("ESPECIE"), q.value(QStringLiteral("ID_ESPECIE_GADO")));
        Q_Peso.setParam(QStringLiteral("SEQ_PRODUTO"), q.value(QStringLiteral("SEQUENCIAL_PRODUTO")));
        Q_Peso.open();
        SubTotalPeca = Q_Peso.recordCount();
        QString pesos;
        for (Q_Peso.first(); !Q_Peso.eof(); Q_Peso.next()) {
            const double peso = Q_Peso.field(0).asFloat();
            // Each weight adds one " value -" piece, so two weights give " w1 - w2 -" in the memo.
            pesos += QLatin1Char(' ') + FormatFloat(MascaraPesoAnalitico, peso) + QStringLiteral(" -");
            SubTotalPeso += peso;
        }
        Banda b(QStringLiteral("Detalhe"));
        b.memo(QRectF(10 * Mm, 0.5 * Mm, w - 10 * Mm, 4 * Mm), pesos);
        return b;
    };
    // The grand total is queried for the whole order. The rule at its top edge separates it from
    // the last group.
    def.sumario = [this, ordem, w](Query&, const Faixa&) {
        Q_SomaTotal.close();
        Q_SomaTotal.setParam(QStringLiteral("ORDEM_PRODUCAO"), ordem);
        Q_SomaTotal.open();
        Banda b = linhaTotal(QStringLiteral("Sumario"), 0, QStringLiteral("Total Geral"),
                             FormatFloat(MascaraTotalAnalitico, Q_SomaTotal.field(QStringLiteral("QUANTIDADE")).asFloat()),
                             FormatFloat(MascaraPesoAnalitico, Q_SomaTotal.field(QStringLiteral("PESO")).asFloat()));
        // Draws a horizontal line across the full usable width at the top of the summary band.
        b.linha(QLineF(0, 0, w, 0));
        return b;
    };
    MontaCorpo(d, q, def);
    return d;
}

Documento TF_PesagemDesossaImpressao::ppReportSintetico()
{
    Query& q = Q_RelatorioSintetico;
    Documento d = novoDocumento(q, QStringLiteral("Resumo de Pesagem para Desossa - Sintético"));
    const double w = d.larguraUtil();
    const bool quebra = quebraQualidade();
    // The synthetic totals come from the report's own rows: TOTAL_PECAS and TOTAL_PESO are summed
    // over the row range each band receives.
    auto pecas = [](Query& q, const Faixa& l) { return FormatFloat(MascaraPecasSintetico, soma(q, "TOTAL_PECAS", l)); };
    auto peso = [](Query& q, const Faixa& l) { return FormatFloat(MascaraPesoSintetico, soma(q, "TOTAL_PESO", l)); };

    Definicao def;
    Grupo especie;
    especie.campo = QStringLiteral("ID_ESPECIE_GADO");
    especie.manterJunto = true;
    especie.cabecalho = [](Query& q, const Faixa&) {
        Banda b(QStringLiteral("CabecalhoEspecie"), 6.5 * Mm);
        b.texto(mm(0, 1, 18, 5), QStringLiteral("Espécie:"), fonte(9, true));
        b.texto(mm(18, 1, 120, 5), texto(q, "DESCRICAO_ESPECIE_GADO"), fonte(9, true));
        return b;
    };
    especie.rodape = [pecas, peso](Query& q, const Faixa& l) {
        return linhaTotal(QStringLiteral("RodapeEspecie"), 0, QStringLiteral("Total Espécie:"), pecas(q, l), peso(q, l));
    };
    Grupo produto;
    produto.campo = QStringLiteral("CODIGO_PRODUTO");
    produto.manterJunto = true;
    produto.cabecalho = [](Query& q, const Faixa&) {
        Banda b(QStringLiteral("CabecalhoProduto"), 5.5 * Mm);
        b.texto(mm(5, 0.5, 15, 4.5), QStringLiteral("Produto:"), fonte(8, true));
        b.texto(mm(20, 0.5, 20, 4.5), texto(q, "CODIGO_PRODUTO"), fonte(8, true));
        b.texto(mm(40, 0.5, 130, 4.5), texto(q, "DESCRICAO_PRODUTO"), fonte(8, true));
        return b;
    };
    produto.rodape = [pecas, peso](Query& q, const Faixa& l) {
        return linhaTotal(QStringLiteral("RodapeProduto"), 5, QStringLiteral("Total Produto:"), pecas(q, l), peso(q, l));
    };
    def.grupos = {especie, produto};
    // With the break off there is no quality line; the rows only feed the product, species and
    // grand totals.
    def.detalhe = [quebra, pecas, peso](Query& q, const Faixa& l) {
        if (!quebra)
            return Banda();
        return linhaTotal(QStringLiteral("Detalhe"), 10,
                          QStringLiteral("Qualidade: ") + texto(q, "DESCRICAO_QUALIDADE_CARCACA"), pecas(q, l),
                          peso(q, l), {}, false);
    };
    def.sumario = [pecas, peso, w](Query& q, const Faixa& l) {
        Banda b = linhaTotal(QStringLiteral("Sumario"), 0, QStringLiteral("Total Geral:"), pecas(q, l), peso(q, l));
        b.linha(QLineF(0, 0, w, 0));
        return b;
    };
    MontaCorpo(d, q, def);
    return d;
}
