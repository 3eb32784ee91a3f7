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

namespace {
void ligaParametros(Query& q, const QString& sqlLayout, const ParametrosLayout& parametros)
{
    const QStringList existentes = parseNamedParams(sqlLayout).names; // upper case
    q.clearParams();
    for (const auto& [nome, valor] : parametros) {
        if (!existentes.contains(nome.toUpper()))
            throw ModuleError(QStringLiteral("Parameter '%1' not found").arg(nome));
        q.setParam(nome, valor);
    }
}

QString textoSqlLayout(Database& db, qint64 idLayout)
{
    Query q(&db);
    q.setSql(QString::fromUtf8(LayoutSql::SqlLayout));
    q.setParam(QStringLiteral("id_layout_exp"), QString::number(idLayout));
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// TempSQL for the layout: one piece per field, typed by the layout statement's columns.
QString montaSelect(Database& db, qint64 idLayout, const Query& tipos)
{
    QStringList nomes;
    for (int i = 0; i < tipos.fieldCount(); ++i)
        nomes << tipos.fieldName(i);

    Query campos(&db);
    campos.setSql(QString::fromUtf8(LayoutSql::Campos));
    campos.setParam(QStringLiteral("id_layout_exp"), idLayout);
    campos.open();
    QString tempSql;
    for (; !campos.eof(); campos.next()) {
        CampoLayout c;
        c.ordemRegistro = int(campos.field(QStringLiteral("ordem_registro")).asInteger());
        c.tipo = campos.field(QStringLiteral("tipo")).asString();
        c.formato = campos.field(QStringLiteral("formato")).asString();
        c.tamanho = campos.value(QStringLiteral("tamanho"));
        c.conteudo = campos.field(QStringLiteral("conteudo")).asString();
        c.fixo = int(campos.field(QStringLiteral("fixo")).asInteger());
        if (c.tipo != QLatin1String("V")) {
            MontarCampoLayout(tempSql, c);
            continue;
        }
        const int col = ColunaDoConteudo(nomes, c.conteudo);
        if (col < 0)
            throw DbError(QStringLiteral("Field '%1' not found").arg(c.conteudo));
        MontarCampoLayout(tempSql, c, nomes[col], TipoColuna(tipos.fieldType(col)));
    }
    return tempSql;
}

ResultadoEtiqueta naoImpressa(const QString& aviso) { return {false, aviso}; }

ResultadoEtiqueta imprime(Database& db, qint64 idLayout, const ParametrosLayout& p, const QString& porta)
{
    ExportaLayoutPorta(db, idLayout, p, porta);
    return {true, {}};
}

bool inativo(const QVariant& ativo) { return !ativo.isValid() || ativo.toDouble() == 0; }
}

void ExportaLayout(Database& db, qint64 idLayout, const ParametrosLayout& parametros, SaidaImpressora& saida)
{
    const QString sqlLayout = textoSqlLayout(db, idLayout);

    Query q(&db);
    q.setSql(SelectTiposLayout(sqlLayout));
    ligaParametros(q, sqlLayout, parametros);
    q.open();
    const QString tempSql = montaSelect(db, idLayout, q);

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
        for (const QString& linha : LinhasDaLinhaResultado(nomes, valores))
            saida.escreveLinha(linha);
    }
}

void ExportaLayoutPorta(Database& db, qint64 idLayout, const ParametrosLayout& parametros, const QString& porta)
{
    std::unique_ptr<SaidaImpressora> saida = AbreSaidaImpressora(porta);
    try {
        FechaSaida fecha(*saida);
        ExportaLayout(db, idLayout, parametros, *saida);
        saida->fecha(true);
    } catch (const ModuleError&) {
        throw;
    } catch (...) {
        throw ModuleError(Guard::describe(std::current_exception()));
    }
}

ResultadoEtiqueta ImprimirEtiquetaDestinoAbate(Database& db, const DadosEtiquetaDestino& d, const QString& porta)
{
    if (!d.layout.isValid() || d.layout.isNull())
        return naoImpressa(QStringLiteral("É necessário configurar o Layout de Etiqueta no cadastro Destino do Abate!!!"));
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
    if (!resultado.impressa && !resultado.aviso.isEmpty())
        Msg::big(resultado.aviso, 15);
}
