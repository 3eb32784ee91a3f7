/*
 * Turns a query's sorted rows into the ordered list of report bands described by a Definicao. Each
 * row is compared with the previous one on the group key fields; the outermost level that changed
 * is the break level. Footers are emitted from the innermost level down to that level using the
 * previous row, then headers from the break level inward and the detail for the current row. Each
 * band is tagged with the keep-together ids of the groups open at its level, which
 * Documento::paginar uses later to avoid splitting those groups.
 */
#include "forms/RelatorioGrupos.h"
#include "db/Query.h"

namespace Rel {

namespace {
bool vazia(const Banda& b) { return b.altura <= 0 && b.itens.isEmpty(); }
}

void MontaCorpo(Documento& doc, Query& q, const Definicao& def)
{
    // Group key columns are looked up once by field name, in the same outer-to-inner order as
    // def.grupos.
    const int niveis = def.grupos.size();
    QVector<int> colunas;
    for (const Grupo& g : def.grupos)
        colunas << q.fieldIndex(g.campo);
    QVector<int> inicio(niveis, 0);       // first row of each open group
    QVector<int> bloco(niveis, 0);        // keep-together id of each open group, 0 for none
    int proximoBloco = 1;

    auto blocosAbertos = [&](int ate) {
        // Passing -1, as the summary does, gives no ids, so the summary belongs to no
        // keep-together group.
        QVector<int> ids;
        for (int k = 0; k <= ate && k < niveis; ++k)
            if (bloco[k])
                ids << bloco[k];
        return ids;
    };
    auto acrescenta = [&](Banda b, int nivel, bool cabecalho) {
        if (vazia(b))
            return;
        b.blocos = blocosAbertos(nivel);
        // Every group header is kept with the band that follows it.
        if (cabecalho)
            b.manterComSeguinte = true;
        doc.corpo << b;
    };
    // The footers are tagged before bloco[k] is cleared, so a footer still counts as part of its
    // group's keep-together run.
    auto fecha = [&](int desde, int ultima) {
        q.moveTo(ultima);
        for (int k = niveis - 1; k >= desde; --k) {
            if (def.grupos[k].rodape)
                acrescenta(def.grupos[k].rodape(q, {inicio[k], ultima}), k, false);
            bloco[k] = 0;
        }
    };
    // The rows a group covers are known before its header prints.
    auto fimDoGrupo = [&](int nivel, int desde) {
        // The scan stops at the first following row where any key from the outer level through
        // nivel differs; the result is the last row of the group that starts at desde.
        int r = desde;
        for (; r + 1 < q.recordCount(); ++r) {
            bool muda = false;
            for (int k = 0; k <= nivel && !muda; ++k)
                muda = q.cell(r + 1, colunas[k]) != q.cell(desde, colunas[k]);
            if (muda)
                break;
        }
        return r;
    };

    for (int r = 0; r < q.recordCount(); ++r) {
        int quebra = 0;
        if (r > 0) {
            // With no key changed, quebra stays at niveis, so no footer or header runs and only
            // the detail is added. Example with groups A, B and rows (1,x), (1,y): at row 1, A is
            // equal and B differs, so quebra is 1, B's footer closes row 0 and B's header opens at
            // row 1.
            quebra = niveis;
            for (int k = 0; k < niveis; ++k) {
                if (q.cell(r, colunas[k]) != q.cell(r - 1, colunas[k])) {
                    quebra = k;
                    break;
                }
            }
            fecha(quebra, r - 1);
        }
        // fecha left the query on the previous row, so it is moved back before the headers and the
        // detail run.
        q.moveTo(r);
        for (int k = quebra; k < niveis; ++k) {
            inicio[k] = r;
            bloco[k] = def.grupos[k].manterJunto ? proximoBloco++ : 0;
            if (def.grupos[k].cabecalho)
                acrescenta(def.grupos[k].cabecalho(q, {r, fimDoGrupo(k, r)}), k, true);
        }
        if (def.detalhe)
            acrescenta(def.detalhe(q, {r, r}), niveis - 1, false);
    }
    // An empty query gets no footers; the summary then receives the range {0, -1}.
    if (q.recordCount() > 0)
        fecha(0, q.recordCount() - 1);
    if (def.sumario)
        acrescenta(def.sumario(q, {0, q.recordCount() - 1}), -1, false);
}

}
