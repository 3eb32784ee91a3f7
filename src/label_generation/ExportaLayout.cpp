// Layout export engine: a layout and its statement become lines on a printer port.
#include "label_generation/ExportaLayout.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NamedParams.h"
#include "db/Query.h"
#include "forms/MessageService.h"
#include "forms/Guard.h"
#include "label_generation/LayoutRegras.h"
#include "label_generation/LayoutSql.h"
#include "label_generation/SaidaImpressora.h"
#include "label_generation/UltimaEtiqueta.h"

namespace {
void ligaParametros(Query& q, const QString& sqlLayout, const ParametrosLayout& parametros)
{
    // The parameter names come from the statement; each name passed in is upper-cased before it is
    // compared with them.
    const QStringList existentes = parseNamedParams(sqlLayout).names; // upper case
    // Earlier bindings are cleared because the same Query runs both selects. A statement parameter
    // that is not passed in stays unbound.
    q.clearParams();
    // A passed name missing from the statement throws before the query opens; for example, "lote"
    // passes when the statement has :LOTE.
    for (const auto& [nome, valor] : parametros) {
        if (!existentes.contains(nome.toUpper()))
            throw ModuleError(QStringLiteral("Parameter '%1' not found").arg(nome));
        q.setParam(nome, valor);
    }
}

// The layout's fields with its statement (Q_Campos and BuscaValor's lookup together).
struct DadosLayout {
    QString sql;
    QList<CampoLayout> campos;
};

DadosLayout leLayout(Database& db, qint64 idLayout)
{
    Query q(&db);
    q.setSql(QString::fromUtf8(LayoutSql::Campos));
    q.setParam(QStringLiteral("id_layout_exp"), idLayout);
    q.open();
    DadosLayout d;
    // An unknown layout gives an empty statement and no fields; nothing here rejects it.
    if (q.isEmpty())
        return d;
    d.sql = q.field(QStringLiteral("sql")).asString();
    for (; !q.eof(); q.next()) {
        // A row whose field id is Null supplies only the statement, not a field.
        if (q.field(QStringLiteral("id_layout_exp_campo")).isNull())
            continue;
        CampoLayout c;
        c.ordemRegistro = int(q.field(QStringLiteral("ordem_registro")).asInteger());
        c.tipo = q.field(QStringLiteral("tipo")).asString();
        c.formato = q.field(QStringLiteral("formato")).asString();
        c.tamanho = q.value(QStringLiteral("tamanho"));
        c.conteudo = q.field(QStringLiteral("conteudo")).asString();
        c.fixo = int(q.field(QStringLiteral("fixo")).asInteger());
        d.campos << c;
    }
    return d;
}

// TempSQL for the layout: one piece per field, typed by the layout statement's columns.
QString montaSelect(const QList<CampoLayout>& campos, const Query& tipos)
{
    QStringList nomes;
    for (int i = 0; i < tipos.fieldCount(); ++i)
        nomes << tipos.fieldName(i);
    QString tempSql;
    for (const CampoLayout& c : campos) {
        // Only fields of type "V" read a column. Every other type is built from the field's own
        // content.
        if (c.tipo != QLatin1String("V")) {
            MontarCampoLayout(tempSql, c);
            continue;
        }
        // The field's content names a column of the layout statement. When no column matches,
        // DbError stops the export before any output is written.
        const int col = ColunaDoConteudo(nomes, c.conteudo);
        if (col < 0)
            throw DbError(QStringLiteral("Field '%1' not found").arg(c.conteudo));
        MontarCampoLayout(tempSql, c, nomes[col], TipoColuna(tipos.fieldType(col)));
    }
    return tempSql;
}

ResultadoEtiqueta naoImpressa(const QString& aviso) { return {false, aviso}; }

// Only success reaches the return. Export failures throw out of ExportaLayoutPorta, so true is the
// only result here.
ResultadoEtiqueta imprime(Database& db, qint64 idLayout, const ParametrosLayout& p, const QString& porta)
{
    ExportaLayoutPorta(db, idLayout, p, porta);
    return {true, {}};
}

// Passes the output on and keeps a copy of it for the label preview.
class SaidaRegistrada : public SaidaImpressora {
public:
    explicit SaidaRegistrada(SaidaImpressora& s) : m_saida(s) {}
    // The data is forwarded first and copied after. A failed write throws before the copy, so
    // dados holds only what was passed on.
    void escreve(const QByteArray& d) override
    {
        m_saida.escreve(d);
        dados += d;
    }
    void fecha(bool concluida) override { m_saida.fecha(concluida); }
    QString descricao() const override { return m_saida.descricao(); }
    QByteArray dados;

private:
    SaidaImpressora& m_saida;
};

bool inativo(const QVariant& ativo) { return !ativo.isValid() || ativo.toDouble() == 0; }
}

void ExportaLayout(Database& db, qint64 idLayout, const ParametrosLayout& parametros, SaidaImpressora& saida)
{
    const DadosLayout layout = leLayout(db, idLayout);
    const QString& sqlLayout = layout.sql;

    // Three round trips: the layout, its statement's column types, the formatted rows.
    Query q(&db);
    q.setSql(SelectTiposLayout(sqlLayout));
    ligaParametros(q, sqlLayout, parametros);
    q.open();
    // The first select is used only for its column types, which choose how each "V" field is
    // formatted.
    const QString tempSql = montaSelect(layout.campos, q);

    // Parameters are bound again because ligaParametros clears them, and the new statement still
    // carries the layout statement's parameters.
    q.setSql(FechaSelectLayout(tempSql, sqlLayout));
    ligaParametros(q, sqlLayout, parametros);
    q.open();
    QStringList nomes;
    for (int i = 0; i < q.fieldCount(); ++i)
        nomes << q.fieldName(i);
    for (; !q.eof(); q.next()) {
        QVector<QString> valores(q.fieldCount());
        for (int i = 0; i < q.fieldCount(); ++i)
            valores[i] = q.field(i).asString();
        // One result row can give several lines, each written as its own line to the output.
        for (const QString& linha : LinhasDaLinhaResultado(nomes, valores))
            saida.escreveLinha(linha);
    }
}

void ExportaLayoutPorta(Database& db, qint64 idLayout, const ParametrosLayout& parametros, const QString& porta)
{
    // The port is opened outside the try block, so an exception from opening it is not wrapped.
    std::unique_ptr<SaidaImpressora> saida = AbreSaidaImpressora(porta);
    try {
        // The guard is built before any write, so it is in scope on every exit from the try block.
        FechaSaida fecha(*saida);
        SaidaRegistrada registrada(*saida);
        ExportaLayout(db, idLayout, parametros, registrada);
        saida->fecha(true);
        // The copy is recorded only after fecha(true) returns, so a failed close records nothing.
        UltimaEtiqueta::registra(registrada.dados, porta);
    } catch (const ModuleError&) {
        throw;
    } catch (...) {
        // Any exception other than ModuleError, DbError included, is rethrown as a ModuleError
        // carrying its described text.
        throw ModuleError(Guard::describe(std::current_exception()));
    }
}

ResultadoEtiqueta ImprimirEtiquetaDestinoAbate(Database& db, const DadosEtiquetaDestino& d, const QString& porta)
{
    if (!d.layout.isValid() || d.layout.isNull())
        return naoImpressa(QStringLiteral("É necessário configurar o Layout de Etiqueta no cadastro Destino do Abate!!!"));
    // The id is read before the activity check, so the inactive message can quote it.
    const qint64 id = d.layout.toLongLong();
    if (inativo(d.ativo))
        return naoImpressa(QStringLiteral("O Layout (") + QString::number(id)
                           + QStringLiteral(") encontra-se inativo! Por favor, verifique! "));
    return imprime(db, id,
                   {{QStringLiteral("LOTE"), d.lote},
                    {QStringLiteral("DATA_PRODUCAO"), d.dataProducao},
                    {QStringLiteral("DATA_ABATE"), d.dataAbate},
                    {QStringLiteral("DIA"), d.dia}},
                   porta);
}

ResultadoEtiqueta ImprimirEtiquetaLinhaProducao(Database& db, const DadosEtiquetaLinha& d, const QString& porta)
{
    if (!d.idLayout.isValid() || d.idLayout.isNull())
        return naoImpressa(
            QStringLiteral("É necessário configurar o Layout de Etiqueta no Cadastro de Linha de Produção!!!"));
    if (inativo(d.etiquetaAtiva))
        return naoImpressa(QStringLiteral("O Layout (") + d.descricaoEtiqueta
                           + QStringLiteral(") encontra-se inativo! Por favor, verifique! "));
    return imprime(db, d.idLayout.toLongLong(),
                   {{QStringLiteral("ID_ORDEM_PRODUCAO"), d.idOrdemProducao.toDouble()}}, porta);
}

void AvisaEtiqueta(const ResultadoEtiqueta& resultado)
{
    // Nothing is shown when the label printed or when there is no text.
    if (!resultado.impressa && !resultado.aviso.isEmpty())
        Msg::big(resultado.aviso, 15);
}
