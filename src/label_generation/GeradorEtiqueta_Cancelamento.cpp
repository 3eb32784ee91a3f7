// The label generator's job: undoing a label, second copies and classification marks.
#include "label_generation/GeradorEtiqueta.h"
#include "db/Database.h"
#include "db/Query.h"
#include "label_generation/GeraEtiquetaSql.h"

// Undoes in this order: shelf slot, then lot, then the lot being reprocessed, each only when its
// switch is set. When any statement ran, it commits, so the undo survives the Abortado rollback
// that may follow. Example: with only geraLoteEntrada set, one call and a commit. A failing
// statement throws to the caller.
void GeradorEtiqueta::CancelarEtiqueta(const QString& motivo)
{
    bool executou = false;
    auto executa = [&](const char* sql, const QList<QPair<QString, QVariant>>& parametros) {
        Query q(&m_db);
        q.setSql(QString::fromUtf8(sql));
        for (const auto& [nome, valor] : parametros)
            q.setParam(nome, valor);
        q.execSql();
        executou = true;
    };
    const QString id = QStringLiteral("id_lote_entrada");
    // The shelf slot is freed before the lot is cancelled. Both use the id of the lot this label
    // generated.
    if (e.atualizaPrateleira)
        executa(GeraEtiquetaSql::LiberaPrateleira, {{id, e.idLoteEntradaGerado}});
    if (e.geraLoteEntrada)
        executa(GeraEtiquetaSql::CancelaLoteEntrada, {{id, e.idLoteEntradaGerado}, {QStringLiteral("motivo"), motivo}});
    // Reprocessing restores the previous lot and deletes its latest ledger row of today.
    if (e.reprocessamento == 1) {
        executa(GeraEtiquetaSql::RestauraLoteAnterior, {{id, e.idLoteAnteriorRep}});
        executa(GeraEtiquetaSql::ApagaContaCorrenteHoje, {{id, e.idLoteAnteriorRep}});
    }
    // When no statement ran, nothing is committed and the transaction stays open for the caller.
    if (executou && m_db.inTransaction())
        m_db.commit();
}

// With valor 1 it also inserts a history row; with 0 it only clears the flag on every row with
// this box number.
void GeradorEtiqueta::MarcarSegundaVia(int valor)
{
    Query q(&m_db);
    q.setSql(QString::fromUtf8(GeraEtiquetaSql::MarcaSegundaVia));
    q.setParam(QStringLiteral("segunda_via"), valor);
    q.setParam(QStringLiteral("numero_caixa"), e.numeroCaixa);
    q.execSql();
    if (valor != 1)
        return;
    q.setSql(QString::fromUtf8(GeraEtiquetaSql::InsereSegundaVia));
    // The parameters are cleared because the insert names a different set from the update.
    q.clearParams();
    q.setParam(QStringLiteral("id_lote_entrada"), e.idLoteEntrada);
    q.setParam(QStringLiteral("id_motivo_segunda_via"), e.idMotivoSegundaVia);
    q.setParam(QStringLiteral("estacao"), e.nomeTerminal);
    q.execSql();
}

// The second-copy path runs first. When no already-printed row matched, it falls back to marking
// the rows as printed.
void GeradorEtiqueta::MarcarImpressaoClassificacao()
{
    Query q(&m_db);
    auto liga = [&] {
        q.clearParams();
        q.setParam(QStringLiteral("cracha"), e.cracha);
        q.setParam(QStringLiteral("data_abate"), e.dataAbate);
        q.setParam(QStringLiteral("codigo_empresa"), e.codigoEmpresa);
    };
    if (e.seta2ViaImpressa) {
        q.setSql(QString::fromUtf8(GeraEtiquetaSql::ClassificacaoSegundaVia));
        liga();
        q.execSql();
        // rowsAffected greater than 0 means at least one already-printed row became a second copy,
        // so the printed mark is not needed.
        if (q.rowsAffected() > 0)
            return;
    }
    q.setSql(QString::fromUtf8(GeraEtiquetaSql::ClassificacaoImprimiu));
    liga();
    q.execSql();
}
