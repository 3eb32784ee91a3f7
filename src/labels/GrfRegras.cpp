// Printer graphics: the pre-selection walk and the sending of the packages' files.
#include "labels/GrfRegras.h"
#include "db/Database.h"
#include "db/DbRoutines.h"
#include "db/Query.h"
#include "db/TextRoutines.h"
#include "label_generation/SaidaImpressora.h"
#include "labels/GrfSql.h"

// The walk uses two indexes. Example: pacotes [1,2,3] and vinculados [2,2,3]. 1≠2 moves i on. 2==2
// marks index 1 twice while j moves on. 2≠3 moves i on. 3==3 marks index 2. The result is [0,1,1].
// A package linked by several layouts is marked once.
QVector<int> PreSelecaoPacotes(const QList<qint64>& pacotes, const QList<qint64>& vinculados)
{
    QVector<int> marcas(pacotes.size(), 0);
    qsizetype i = 0, j = 0;
    while (i < pacotes.size() && j < vinculados.size()) {
        if (pacotes[i] == vinculados[j]) {
            marcas[i] = 1;
            ++j;
        } else {
            ++i;
        }
    }
    return marcas;
}

// Key 99 is cleared first, so only this call's layouts remain. Invalid or null values are skipped,
// so an absent station or line layout adds nothing.
void PreparaLayoutsGrf(const QVariant& layoutEstacao, const QVariant& idOrdemProducao, const QVariant& layoutLinha)
{
    auto insere = [](const QVariant& v) {
        if (v.isValid() && !v.isNull())
            InsereClausulaIn(99, v.toDouble());
    };
    LimpaClausulaIn(99);
    insere(layoutEstacao);
    Query q;
    q.setSql(QString::fromUtf8(GrfSql::EtiquetasMaterial));
    q.setParam(QStringLiteral("id_ordem_producao"), idOrdemProducao);
    q.open();
    // Takes each row's first column, the layout id. EtiquetasMaterial already drops null layouts.
    for (; !q.eof(); q.next())
        insere(q.field(0).value());
    insere(layoutLinha);
}

// GrfItem reads the package ids from IN-clause key 1, so they must be inserted before the query is
// opened.
int EnviaPacotesGrf(const QList<qint64>& pacotes, const QString& porta)
{
    for (const qint64 id : pacotes)
        InsereClausulaIn(1, double(id));
    Query itens;
    itens.setSql(QString::fromUtf8(GrfSql::GrfItem));
    itens.open();
    Query audita;
    audita.setSql(QString::fromUtf8(GrfSql::InsereImpressao));
    const QString terminal = NomeTerminal();
    int enviados = 0;
    for (; !itens.eof(); itens.next()) {
        {
            // Sent unchanged as one line; the audit row only after the file was written.
            std::unique_ptr<SaidaImpressora> saida = AbreSaidaImpressora(porta, itens.field(QStringLiteral("nome_arquivo")).asString());
            FechaSaida fecha(*saida);
            saida->escreveLinha(itens.field(QStringLiteral("arquivo")).asString());
            saida->fecha(true);
        }
        audita.setParam(QStringLiteral("id_arquivos_grf"), itens.value(QStringLiteral("id_arquivos_grf")));
        audita.setParam(QStringLiteral("descricao_pacote"), itens.value(QStringLiteral("descricao_pacote")));
        audita.setParam(QStringLiteral("nome_arquivo"), itens.value(QStringLiteral("nome_arquivo")));
        audita.setParam(QStringLiteral("estacao_trabalho"), terminal);
        audita.setParam(QStringLiteral("porta_impressao"), porta);
        audita.execSql();
        // Commits each audit row when a transaction is open. Rows for files already sent are then
        // kept even if a later file fails.
        if (audita.database().inTransaction())
            audita.database().commit();
        ++enviados;
    }
    // Counts the files written, not the packages.
    return enviados;
}
