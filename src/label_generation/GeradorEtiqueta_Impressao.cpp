// The label generator's job: printing a label by ZPL template or field layout, work files,
// port and spooler output.
#include "label_generation/GeradorEtiqueta.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NamedParams.h"
#include "db/Query.h"
#include "db/TextRoutines.h"
#include "forms/Guard.h"
#include "label_generation/EtiquetaZPL.h"
#include "label_generation/EtiquetaZplRegras.h"
#include "label_generation/GeraEtiquetaRegras.h"
#include "label_generation/GeraEtiquetaSql.h"
#include "label_generation/ImpressoraCups.h"
#include "label_generation/SaidaImpressora.h"
#include "label_generation/UltimaEtiqueta.h"

#include <QDir>
#include <QFile>
#include <cups/cups.h>

namespace {
// A print's statements may fail inside the label's transaction; going back to this point
// keeps the transaction usable for undoing the label.
class PontoSalvo {
public:
    // A savepoint is set only inside a transaction. Outside one, volta does nothing.
    explicit PontoSalvo(Database& db) : m_db(db), m_ativo(db.inTransaction())
    {
        if (m_ativo)
            m_db.execDirect("SAVEPOINT impressao_etiqueta");
    }
    void volta()
    {
        if (m_ativo)
            m_db.execDirect("ROLLBACK TO SAVEPOINT impressao_etiqueta");
    }

private:
    Database& m_db;
    bool m_ativo;
};

// Scalar subqueries always return exactly one row, so the fields are read with no empty check. A
// field is null when its subquery found nothing.
ValoresBanco leValores(Database& db, const TEtiqueta& e)
{
    Query q(&db);
    q.setSql(QString::fromUtf8(GeraEtiquetaSql::ValoresParametros));
    q.setParam(QStringLiteral("estacao"), NomeTerminal());
    q.setParam(QStringLiteral("id_linha_producao"), e.idLinhaProducao);
    q.open();
    ValoresBanco v;
    v.maquina = q.field(0).value();
    v.empresaLinha = q.field(1).value();
    v.empresaConectada = q.field(2).value();
    return v;
}

// The records of the table that the statements name, in the table's order.
void filtra(const TParametrosEtiquetaList& todos, const QStringList& nomes, TParametrosEtiquetaList& lista)
{
    for (int i = 0; i < todos.Count(); ++i) {
        const TParametrosEtiqueta* p = todos.Get(i);
        if (nomes.contains(p->nome.toUpper()))
            lista.Add(new TParametrosEtiqueta(*p));
    }
}

QString pastaTrabalho()
{
    // The folder is created on every call, so a temporary directory that was emptied still works.
    const QString pasta = DiretorioTemporario() + QStringLiteral("KORVA/");
    QDir().mkpath(pasta);
    return pasta;
}
}

bool GeradorEtiqueta::ImprimirEtiquetaLayout(bool secundaria)
{
    // A missing secondary layout (id below 1) counts as printed. The primary layout is always
    // looked up.
    if (secundaria && e.idLayoutImpressaoSecundaria < 1)
        return true;
    const double L = secundaria ? e.idLayoutImpressaoSecundaria : e.idLayoutImpressao;

    Query q(&m_db);
    q.setSql(QString::fromUtf8(GeraEtiquetaSql::CabecalhoLayout));
    q.setParam(QStringLiteral("id_layout_exp"), L);
    q.open();
    // An unknown layout ends the whole job through Abortar, not just this label.
    if (q.isEmpty())
        Abortar(QStringLiteral("Verifique a existência do Layout Informado(") + TextoIdLayout(L) + QStringLiteral(")!"), 20);
    const QString sqlLayout = q.field(QStringLiteral("sql")).asString();
    const bool zpl = q.field(QStringLiteral("novo_layout")).asInteger() == 1;
    const QString descricao = q.field(QStringLiteral("descricao")).asString();
    // A null ativo counts as active; 0 makes ImprimirCampos refuse the layout.
    const int ativo = q.field(QStringLiteral("ativo")).isNull() ? 1 : int(q.field(QStringLiteral("ativo")).asInteger());

    const bool resultado = zpl ? ImprimirZpl(L, sqlLayout) : ImprimirCampos(L, descricao, ativo, sqlLayout);
    // etiquetaImpressa is the result that ProcessarEtiqueta later reads.
    etiquetaImpressa = resultado;
    return resultado;
}

bool GeradorEtiqueta::ImprimirZpl(double L, const QString& sqlLayout)
{
    PontoSalvo ponto(m_db);
    try {
        TParametrosEtiquetaList todos;
        ParametrosZpl(e, leValores(m_db, e), quantidadeEtiquetasInternas, todos);
        // Only the parameters named by the layout's statement or by the fixed statement are bound.
        // The additional parameters are always added, all as strings.
        QStringList nomes = parseNamedParams(sqlLayout).names;
        if (!e.sqlFixaImpressao.trimmed().isEmpty())
            nomes += parseNamedParams(e.sqlFixaImpressao).names;
        TParametrosEtiquetaList lista;
        filtra(todos, nomes, lista);
        for (const auto& [nome, valor] : e.Q_ParametrosAdicionais)
            lista.Add(nome, valor, TipoDado::String);
        return ImprimirEtiquetaZPL(m_db, lista, e.portaImpressora, e.sqlFixaImpressao, QString(), L);
    } catch (const Abortado&) {
        throw;
    } catch (...) {
        // Any other failure goes back to the savepoint, shows the error, and undoes the box with
        // "03-".
        const QString texto = Guard::describe(std::current_exception());
        ponto.volta();
        Mensagem(texto, 20);
        // The box was written for this label: undo it rather than leave stock without a label.
        CancelarEtiqueta(QStringLiteral("03-") + texto);
        return false;
    }
}

bool GeradorEtiqueta::ImprimirCampos(double L, const QString& descricao, int ativo, const QString& sqlLayout)
{
    const QString pasta = pastaTrabalho();
    // Both the clock and the existence test are passed in, so tests can fix the time and the taken
    // names.
    const QString arquivo = NomeArquivoTrabalho(
        pasta, e.numeroCaixa, [] { return QDateTime::currentDateTime(); },
        [](const QString& nome) { return QFile::exists(nome); });
    // With no free work file, the job ends; the message shows the base name that was tried.
    if (arquivo.isEmpty())
        Abortar(QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r") + TextoIdLayout(L)
                    + QStringLiteral(" - ") + descricao + QStringLiteral("!\r\rArquivo de trabalho indisponível: ")
                    + pasta + QStringLiteral("etiqueta_") + e.numeroCaixa,
                9);

    bool resultado = false;
    bool gravou = false;
    PontoSalvo ponto(m_db);
    try {
        // An inactive layout shows its own message and then throws. The catch below shows a
        // second, general message and undoes with "03-".
        if (ativo == 0) {
            const QString inativo = QStringLiteral("O Layout Informado(") + TextoIdLayout(L)
                + QStringLiteral(") encontra-se inativo! Por favor, verifique!");
            Mensagem(inativo, 20);
            throw ModuleError(inativo);
        }
        // A fixed statement that is not blank replaces the layout's own statement for both
        // queries.
        const QString sqlDados = e.sqlFixaImpressao.trimmed().isEmpty() ? sqlLayout : e.sqlFixaImpressao;
        TParametrosEtiquetaList todos, lista;
        ParametrosCampos(e, leValores(m_db, e), todos);
        filtra(todos, parseNamedParams(sqlDados).names, lista);
        QList<QPair<QString, QVariant>> ligados;
        // Each value is worked out once and bound to both the type query and the export query.
        for (int i = 0; i < lista.Count(); ++i) {
            QVariant valor;
            ValorDoParametro(*lista.Get(i), valor);
            ligados << qMakePair(lista.Get(i)->nome, valor);
        }
        auto liga = [&](Query& alvo) {
            alvo.clearParams();
            for (const auto& [nome, valor] : ligados)
                alvo.setParam(nome, valor);
        };

        // This query is opened only to learn the column names and types that the V and U fields
        // are matched against.
        Query dados(&m_db);
        dados.setSql(SelectTiposLayout(sqlDados));
        liga(dados);
        dados.open();
        QStringList colunas;
        for (int i = 0; i < dados.fieldCount(); ++i)
            colunas << dados.fieldName(i);

        Query campos(&m_db);
        campos.setSql(QString::fromUtf8(GeraEtiquetaSql::CamposLayout));
        campos.setParam(QStringLiteral("id_layout_exp"), L);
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
            const bool elimina = campos.field(QStringLiteral("elimina_espaco_vazio")).asInteger() == 1;
            // Fields that are neither V nor U are built without a column. A V or U field must
            // match a column, or the print fails with "03-".
            if (c.tipo != QLatin1String("V") && c.tipo != QLatin1String("U")) {
                MontarCampoGerador(tempSql, c, elimina);
                continue;
            }
            // A single U field switches the whole label to the Unicode output path.
            if (c.tipo == QLatin1String("U"))
                Impressaodll = true;
            const int col = ColunaDoConteudo(colunas, c.conteudo);
            if (col < 0)
                throw DbError(QStringLiteral("Field '%1' not found").arg(c.conteudo));
            MontarCampoGerador(tempSql, c, elimina, colunas[col], TipoColuna(dados.fieldType(col)));
        }

        Query exporta(&m_db);
        // The built select list is joined with the data statement into the one that produces the
        // label's rows.
        exporta.setSql(FechaSelectLayout(tempSql, sqlDados));
        liga(exporta);
        exporta.open();
        // No rows means nothing to print: it undoes with "02-" and returns before use is recorded.
        // No file has been written yet.
        if (exporta.isEmpty()) {
            const QString texto = MensagemEtiquetaNaoImpressa(L, ligados);
            Mensagem(texto, 20);
            CancelarEtiqueta(QStringLiteral("02-") + texto);
            Impressaodll = false;
            etiquetaImpressa = false;
            return false;
        }
        QStringList nomes;
        for (int i = 0; i < exporta.fieldCount(); ++i)
            nomes << exporta.fieldName(i);
        // The Unicode path sends all rows as one text straight to the port, with no work file and
        // no spooler.
        if (Impressaodll) {
            QString texto;
            for (; !exporta.eof(); exporta.next()) {
                QVector<QString> valores(exporta.fieldCount());
                for (int i = 0; i < exporta.fieldCount(); ++i)
                    valores[i] = exporta.field(i).asString();
                texto += TextoUnicodeDaLinha(nomes, valores);
            }
            EnviarImpressora(texto, e.portaImpressora);
        } else {
            // Each result row may give several lines. Each line is ANSI-encoded and ends in CR LF,
            // and a short write counts as an error.
            QFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw ModuleError(f.errorString() + QStringLiteral(": ") + arquivo);
            gravou = true;
            for (; !exporta.eof(); exporta.next()) {
                QVector<QString> valores(exporta.fieldCount());
                for (int i = 0; i < exporta.fieldCount(); ++i)
                    valores[i] = exporta.field(i).asString();
                for (const QString& linha : LinhasDaLinhaResultado(nomes, valores)) {
                    const QByteArray bytes = TextoAnsi(linha) + "\r\n";
                    if (f.write(bytes) != bytes.size())
                        throw ModuleError(f.errorString() + QStringLiteral(": ") + arquivo);
                }
            }
            f.close();
        }
        resultado = true;
    } catch (const Abortado&) {
        throw;
    } catch (...) {
        const QString erro = Guard::describe(std::current_exception());
        // The savepoint is restored before CancelarEtiqueta, so its statements run in a
        // transaction that can still be used.
        ponto.volta();
        const QString texto = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r")
            + TextoIdLayout(L) + QStringLiteral(" - ") + descricao + QStringLiteral("!\r\r") + erro;
        Mensagem(texto, 9);
        CancelarEtiqueta(QStringLiteral("03-") + texto);
        resultado = false;
    }

    // Use and classification are recorded only for a label that went out.
    if (resultado) {
        if (L != 0) {
            Query uso(&m_db);
            uso.setSql(QString::fromUtf8(GeraEtiquetaSql::RegistraUsoLayout));
            uso.setParam(QStringLiteral("id_layout_exp"), L);
            uso.execSql();
        }
        if (e.setaImpressaoClassificacaoFinalRastreabilidade && !e.cracha.trimmed().isEmpty())
            MarcarImpressaoClassificacao();
        if (!Impressaodll) {
            // Only file output goes out here. A spool result of 0 means sent. A failure undoes
            // with "04-" after use and classification were already recorded.
            const bool enviado = e.usaSpoolImpressora ? ImprimirArquivoSpool(arquivo, QString()) == 0
                                                      : ImprimirArquivoPorta(arquivo, e.portaImpressora);
            if (!enviado) {
                resultado = false;
                CancelarEtiqueta(QStringLiteral("04-Falha na impressão"));
            }
        }
    }
    // The work file is removed whenever it was written, whether or not printing succeeded.
    if (gravou)
        QFile::remove(arquivo);
    // Impressaodll is reset so the next layout starts on the file path.
    Impressaodll = false;
    etiquetaImpressa = resultado;
    return resultado;
}

// A missing file returns false with no message. The lines are joined with their line endings
// stripped, and one CR LF is appended: "A\r\nB\r\n" is sent as "AB\r\n".
bool GeradorEtiqueta::ImprimirArquivoPorta(const QString& arquivo, const QString& porta)
{
    QFile f(arquivo);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly)) {
        Mensagem(QStringLiteral("Problemas ao acessar o arquivo de impressão \"") + arquivo + QStringLiteral("\"!"), 20);
        return false;
    }
    QByteArray texto;
    while (!f.atEnd()) {
        QByteArray linha = f.readLine();
        if (linha.isEmpty() && f.error() != QFileDevice::NoError) {
            Mensagem(QStringLiteral("Problemas ao ler o arquivo de impressão \"") + arquivo + QStringLiteral("\"!"), 20);
            return false;
        }
        while (linha.endsWith('\n') || linha.endsWith('\r'))
            linha.chop(1);
        texto += linha;
    }
    // An empty file counts as printed and sends nothing to the port.
    if (texto.isEmpty())
        return true;
    try {
        EscrevePortaImpressora(texto + "\r\n", porta, true);
    } catch (const ModuleError& erro) {
        Mensagem(erro.message(), 20);
        return false;
    }
    return true;
}

// Returns 0 when the job is queued. Otherwise it returns CUPS's last error, or 1 when CUPS reports
// none. An empty printer name means the CUPS default printer.
int GeradorEtiqueta::ImprimirArquivoSpool(const QString& arquivo, const QString& impressora)
{
    auto codigo = [] {
        const int c = int(cupsLastError());
        return c != 0 ? c : 1;
    };
    const QString nome = impressora.isEmpty() ? ImpressoraPadraoCups() : impressora;
    const QByteArray destino = nome.toUtf8();
    cups_dest_t* dest = nome.isEmpty() ? nullptr : cupsGetNamedDest(CUPS_HTTP_DEFAULT, destino.constData(), nullptr);
    if (!dest) {
        Mensagem(QStringLiteral("Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou use "
                                "impressão diretamente para porta da Impressora selecionando por exemplo a porta \"LPT1\"!"),
                 9);
        return codigo();
    }
    // The destination is looked up only to check that it exists, then freed; the job is addressed
    // by name.
    cupsFreeDests(1, dest);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, destino.constData(), "Etiqueta", 0, nullptr);
    if (job == 0) {
        const int c = codigo();
        Mensagem(QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!\r\rCódigo Técnico do Erro => ")
                     + QString::number(c),
                 9);
        return c;
    }
    QFile f(arquivo);
    const bool leu = f.open(QIODevice::ReadOnly);
    const QByteArray dados = leu ? f.readAll() : QByteArray();
    // An unreadable file goes down the same cancel path as a failed transfer. Empty data skips the
    // write call but still opens a raw document.
    if (!leu || cupsStartDocument(CUPS_HTTP_DEFAULT, destino.constData(), job, "Etiqueta", CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE
        || (!dados.isEmpty()
            && cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), size_t(dados.size())) != HTTP_STATUS_CONTINUE)) {
        const int c = codigo();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, destino.constData(), job, 0);
        Mensagem(QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!\r\rCódigo Técnico do Erro => ")
                     + QString::number(c),
                 9);
        return c;
    }
    // Any status above the last successful IPP code counts as a failure, even though the job was
    // created.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, destino.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        const int c = codigo();
        Mensagem(QStringLiteral("Problemas ao escalonar impressão na fila de Impressão!\r\rCódigo Técnico do Erro => ")
                     + QString::number(c),
                 9);
        return c;
    }
    // Only a queued job is recorded, with its bytes and the printer name that was actually used.
    UltimaEtiqueta::registra(dados, nome);
    return 0;
}
