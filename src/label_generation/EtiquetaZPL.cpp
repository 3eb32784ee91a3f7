// ZPL label templates: parameter list, template filling and the port writer.
#include "label_generation/EtiquetaZPL.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NamedParams.h"
#include "db/Query.h"
#include "db/TextRoutines.h"
#include "label_generation/EtiquetaZplRegras.h"
#include "label_generation/EtiquetaZplSql.h"
#include "label_generation/ImpressoraCups.h"
#include "label_generation/SaidaImpressora.h"
#include "label_generation/UltimaEtiqueta.h"

#include <QFile>

// The record is wrapped in a unique_ptr, so the list deletes it. The returned index is its
// position, which Get and Items read back.
int TParametrosEtiquetaList::Add(TParametrosEtiqueta* p)
{
    m_itens.emplace_back(p);
    return int(m_itens.size()) - 1;
}

int TParametrosEtiquetaList::Add(const QString& nome, const QVariant& valor, TipoDado tipo)
{
    return Add(new TParametrosEtiqueta{nome, valor, tipo});
}

// The search is linear and ignores letter case. When two records share a name, the first one added
// wins.
TParametrosEtiqueta* TParametrosEtiquetaList::GetParam(const QString& nome) const
{
    for (const auto& p : m_itens) {
        if (p->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

namespace {

// Declared noreturn, so callers can call it after a failed check without a return of their own.
[[noreturn]] void falhaAtribuir(const QString& porta)
{
    throw ModuleError(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta
                      + QStringLiteral(" da impressora !"));
}

}

// An invalid or Null value gives a Null result and true, so the statement's parameter is bound as
// Null rather than rejected.
bool ValorDoParametro(const TParametrosEtiqueta& p, QVariant& out)
{
    if (!p.valor.isValid() || p.valor.isNull()) {
        out = QVariant();
        return true;
    }
    bool ok = true;
    switch (p.tipoDados) {
    case TipoDado::String:
        out = p.valor.toString();
        break;
    case TipoDado::Integer:
        // Integer and Float report through ok when the value does not convert; for example, a text
        // such as "abc" gives false.
        out = p.valor.toLongLong(&ok);
        break;
    case TipoDado::Float:
        out = p.valor.toDouble(&ok);
        break;
    case TipoDado::Date:
    case TipoDado::DateTime: {
        // A text value that toDateTime cannot read gets one more try as day/month/year. A Date
        // record keeps only the date part.
        QDateTime dt = p.valor.toDateTime();
        if (!dt.isValid() && p.valor.typeId() == QMetaType::QString)
            dt = QDateTime::fromString(p.valor.toString(), QStringLiteral("dd/MM/yyyy"));
        ok = dt.isValid();
        out = p.tipoDados == TipoDado::Date ? QVariant(dt.date()) : QVariant(dt);
        break;
    }
    // An unknown type never converts, so ligaParametros throws for any statement parameter of this
    // type.
    case TipoDado::Desconhecido:
        ok = false;
        break;
    }
    return ok;
}

namespace {
// Holds the layout's statement and its three label programs, in the column order of the Layout
// select. IndiceModeloResolucao gives the index into this array.
struct ModeloLayout {
    QString sql;
    QString modelos[3];
};

// Only the first row counts, ordered by id_parametro_balanca. A station with no row gets code "1",
// which selects the first program.
QString leResolucao(Database& db)
{
    Query q(&db);
    q.setSql(QString::fromUtf8(EtiquetaZplSql::Resolucao));
    q.setParam(QStringLiteral("estacao"), NomeTerminal());
    q.open();
    return q.isEmpty() ? QStringLiteral("1") : q.field(0).asString();
}

// Text holding only whitespace counts as empty.
void verificaVazio(const QString& texto, const QString& campo, const QString& id)
{
    if (texto.trimmed().isEmpty())
        throw ModuleError(QStringLiteral("O campo ") + campo + QStringLiteral(" do Layout Etiqueta (") + id
                          + QStringLiteral(") está vazio. Por favor verifique."));
}

// Only the program for the chosen resolution is required. A code outside "1" to "3" skips that
// check, and later gives an empty program.
ModeloLayout leLayout(Database& db, double idLayout, const QString& resolucao)
{
    const QString id = TextoIdLayout(idLayout);
    Query q(&db);
    q.setSql(QString::fromUtf8(EtiquetaZplSql::Layout));
    q.setParam(QStringLiteral("id_layout_exp"), idLayout);
    q.open();
    if (q.isEmpty())
        throw ModuleError(QStringLiteral("Layout Etiqueta (") + id + QStringLiteral(") não localizado. Por favor verifique."));
    ModeloLayout m;
    m.sql = q.field(0).asString();
    for (int i = 0; i < 3; ++i)
        m.modelos[i] = q.field(i + 1).asString();
    verificaVazio(m.sql, QStringLiteral("Comando SQL"), id);
    // These are the labels used only in the empty-field message, at the same index as modelos.
    static const char* const dpi[3] = {"203", "300", "600"};
    const int r = IndiceModeloResolucao(resolucao);
    if (r >= 0)
        verificaVazio(m.modelos[r], QStringLiteral("Código ZPL %1 dpi").arg(QLatin1String(dpi[r])), id);
    return m;
}

// Every name is checked before any is bound, so a statement with an unknown parameter fails with
// nothing bound. The second pass can then dereference the lookup without a null check.
void ligaParametros(Query& q, const QString& sql, const TParametrosEtiquetaList& parametros, const QString& id)
{
    const QStringList nomes = parseNamedParams(sql).names;
    for (const QString& nome : nomes) {
        if (!parametros.GetParam(nome))
            throw ModuleError(QStringLiteral("Parâmetro (") + nome + QStringLiteral(") informado no SQL do Layout de Etiqueta (")
                              + id + QStringLiteral(") não previsto na Rotina de Impressão"));
    }
    for (const QString& nome : nomes) {
        const TParametrosEtiqueta* p = parametros.GetParam(nome);
        QVariant valor;
        // A failed conversion reports the type by its number; for example, Float shows as 6.
        if (!ValorDoParametro(*p, valor))
            throw ModuleError(QStringLiteral("Atenção Problemas no parâmetro ") + nome + QStringLiteral(" com valor ")
                              + p->valor.toString() + QStringLiteral(" e tipo de dados ")
                              + QString::number(int(p->tipoDados)));
        q.setParam(nome, valor);
    }
}

// Called once for each printed row, so a statement returning three rows marks the layout three
// times.
void registraUso(Database& db, double idLayout)
{
    Query q(&db);
    q.setSql(QStringLiteral("select korva_ven.pkg_layout_exp_setar_data_utilizacao(:id_layout_exp)"));
    q.setParam(QStringLiteral("id_layout_exp"), idLayout);
    q.execSql();
}
}

// The layout is read first, then the data statement runs. Each row fills the program for the
// resolution, goes to the port, and is recorded as used. The result is true whenever nothing
// throws.
bool ImprimirEtiquetaZPL(Database& db, const TParametrosEtiquetaList& parametros, const QString& porta,
                         const QString& sqlFixa, const QString& resolucaoArg, double idLayout)
{
    const QString resolucao = resolucaoArg.isEmpty() ? leResolucao(db) : resolucaoArg;
    const ModeloLayout layout = leLayout(db, idLayout, resolucao);
    const int r = IndiceModeloResolucao(resolucao);
    // With an unknown resolution code the program is empty. Every filled text is then blank,
    // EnviarImpressora writes nothing, and registraUso still runs for each row.
    const QString modelo = r >= 0 ? layout.modelos[r] : QString();
    // When sqlFixa is used, the parameter check and binding are done against sqlFixa, not against
    // the layout's statement.
    const QString sql = sqlFixa.trimmed().isEmpty() ? layout.sql : sqlFixa;

    Query q(&db);
    q.setSql(sql);
    ligaParametros(q, sql, parametros, TextoIdLayout(idLayout));
    q.open();
    // The column names are read once; PreencheModeloZpl matches them to placeholders for every
    // row.
    QStringList nomes;
    for (int i = 0; i < q.fieldCount(); ++i)
        nomes << q.fieldName(i);
    const UltimaEtiqueta::EscopoResolucao escopo(resolucao);
    // Each label is sent before the next row is read. A throw partway through leaves the earlier
    // labels printed and their uses recorded.
    for (; !q.eof(); q.next()) {
        QVector<QString> valores(q.fieldCount());
        for (int i = 0; i < q.fieldCount(); ++i)
            valores[i] = TextoValorZpl(q.field(i).value());
        EnviarImpressora(PreencheModeloZpl(modelo, nomes, valores), porta);
        registraUso(db, idLayout);
    }
    return true;
}

void EscrevePortaImpressora(const QByteArray& dados, const QString& porta, bool prnPadrao)
{
    // The name is compared trimmed and in upper case, so " prn" counts as "PRN".
    PortNameMap::Settings mapa = PortNameMap::load(PortNameMap::settingsFile());
    const QString nome = porta.trimmed().toUpper();
    // Unless prnPadrao is set, "PRN" is mapped to itself, so ResolvePortaImpressao treats it as a
    // device. An override already in the map is kept.
    if (!prnPadrao && nome == QLatin1String("PRN") && !mapa.overrides.contains(nome))
        mapa.overrides.insert(nome, porta.trimmed()); // a device name like any other
    if (nome.isEmpty())
        falhaAtribuir(porta);
    const DestinoImpressao destino = ResolvePortaImpressao(porta, mapa);

    if (destino.tipo == DestinoImpressao::Tipo::Cups) {
        // A CUPS destination with no printer named falls back to the default CUPS printer. With no
        // default either, the port cannot be assigned.
        const QString impressora = destino.impressora.isEmpty() ? ImpressoraPadraoCups() : destino.impressora;
        if (impressora.isEmpty())
            falhaAtribuir(porta);
        try {
            EnviaTrabalhoCups(impressora, QStringLiteral("Etiqueta"), dados);
        } catch (const std::exception&) {
            throw ModuleError(QStringLiteral("Problemas ao fechar a conexão com a impressora !"));
        }
        // The bytes are recorded for the last-label copy only after the job was accepted. On the
        // file path below, this happens only after a full write and flush.
        UltimaEtiqueta::registra(dados, porta);
        return;
    }
    if (destino.caminho.isEmpty())
        falhaAtribuir(porta);
    QFile arquivo(destino.caminho);
    // The file is truncated, so a plain file path holds only the latest write.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw ModuleError(QStringLiteral("Problemas ao abrir a porta ") + porta + QStringLiteral(" da impressora !"));
    // A short write counts as a failure. The file is closed before the throw.
    if (arquivo.write(dados) != dados.size()) {
        arquivo.close();
        throw ModuleError(QStringLiteral("Problemas ao enviar dados para a impressora !"));
    }
    if (!arquivo.flush() || arquivo.error() != QFileDevice::NoError)
        throw ModuleError(QStringLiteral("Problemas ao fechar a conexão com a impressora !"));
    arquivo.close();
    UltimaEtiqueta::registra(dados, porta);
}

void EnviarImpressora(const QString& texto, const QString& porta)
{
    if (texto.trimmed().isEmpty())
        return;
    // CR LF is appended after the UTF-8 bytes. Passing false makes "PRN" a device rather than the
    // default printer.
    EscrevePortaImpressora(texto.toUtf8() + "\r\n", porta, false);
}
