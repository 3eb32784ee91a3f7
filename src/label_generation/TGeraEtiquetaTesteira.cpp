// The box label generator's thread: its own session, the job, and the calls to the UI thread.
#include "label_generation/TGeraEtiquetaTesteira.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DbRoutines.h"
#include "db/Query.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "label_generation/GeraEtiquetaSql.h"
#include "label_generation/GeradorEtiqueta.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <libpq-fe.h>

// What the job's own session needs from the module's: where and as whom to connect, and the
// role, company and date style the module's session runs with. Read on the UI thread.
struct ConexaoTrabalho {
    // These are the module session's conninfo options, replayed to open the job's own connection.
    ConnectionOptions opcoes;
    QString papel;
    QString estilo;
    QVariant empresa;
};

namespace {
// This counter gives each job session a distinct name. It is atomic because run executes on each
// job's own thread.
std::atomic<int> g_sequenciaConexao{0};
// Jobs started and not yet deleted; touched on the UI thread only.
QList<QPointer<TGeraEtiquetaTesteira>>& trabalhosVivos()
{
    // An entry turns null when its job deletes itself after finishing, and CriarEtq prunes those
    // entries.
    static QList<QPointer<TGeraEtiquetaTesteira>> vivos;
    return vivos;
}

ConexaoTrabalho leConexao(const QString& nome)
{
    // An unknown name falls back to the main database.
    Database* principal = Database::byName(nome);
    if (!principal)
        principal = &Database::main();
    ConexaoTrabalho c;
    PGconn* conn = principal->handle();
    if (PQconninfoOption* opts = PQconninfo(conn)) {
        for (PQconninfoOption* o = opts; o->keyword; ++o) {
            // Only options with a value are copied. application_name is left out so the job's
            // session can set its own below.
            if (o->val && *o->val && qstrcmp(o->keyword, "application_name") != 0)
                c.opcoes.emplace_back(o->keyword, QByteArray(o->val));
        }
        PQconninfoFree(opts);
    }
    // Host and port come from the live connection and are appended after the options read above.
    if (const char* h = PQhost(conn); h && *h)
        c.opcoes.emplace_back("host", h);
    if (const char* p = PQport(conn); p && *p)
        c.opcoes.emplace_back("port", p);
    c.opcoes.emplace_back("dbname", PQdb(conn));
    c.opcoes.emplace_back("user", PQuser(conn));
    c.opcoes.emplace_back("application_name", "pesagem_etiquetas");
    // Role, date style and company are read from the module's session so that preparaSessao can
    // make the job's session run the same way.
    Query q(principal);
    q.setSql(QStringLiteral("select current_user papel, current_setting('datestyle') estilo, "
                            "korva.pkg_korva_get_empresa() empresa"));
    q.open();
    c.papel = q.field(0).asString();
    c.estilo = q.field(1).asString();
    c.empresa = q.field(2).value();
    return c;
}

void preparaSessao(Database& db, const ConexaoTrabalho& c)
{
    Query q(&db);
    q.setSql(QString::fromUtf8(GeraEtiquetaSql::PreparaSessao));
    q.setParam(QStringLiteral("papel"), c.papel);
    q.setParam(QStringLiteral("estilo"), c.estilo);
    q.setParam(QStringLiteral("empresa"), c.empresa);
    q.open();
    AplicaLimitesSessao(db);
}

std::unique_ptr<Database> abreSessao(const QString& nome, const ConexaoTrabalho& c)
{
    auto db = std::make_unique<Database>(nome);
    PGconn* conn = connectWithOptions(c.opcoes, false);
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message is copied before PQfinish, which frees the connection and its error text.
        const QString msg = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw DbError::forKind(DbError::Kind::ConnectionLost, QStringLiteral("08001"), msg);
    }
    PQsetClientEncoding(conn, "UTF8");
    db->adoptHandle(conn);
    // The lambda keeps its own copy because run resets m_conexao right after the session opens. A
    // reference would dangle on a later reconnect.
    const ConexaoTrabalho copia = c;
    db->afterConnect = [copia](Database& d) { preparaSessao(d, copia); };
    // The first preparation runs here, because the handle was adopted before afterConnect was set.
    preparaSessao(*db, c);
    return db;
}
}

std::mutex& SecaoImpressao()
{
    // One mutex is shared by the whole process and created on first use.
    static std::mutex secao;
    return secao;
}

void ExecutaNaTela(const std::function<void()>& f)
{
    QCoreApplication* app = QCoreApplication::instance();
    // On the UI thread, or with no application, f runs at once. A blocking queued call to the
    // thread's own loop would deadlock.
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    // The exception is carried back by hand because it cannot cross the event loop. The call
    // blocks until f has run, which keeps the by-reference captures valid.
    std::exception_ptr erro;
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                f();
            } catch (...) {
                erro = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (erro)
        std::rethrow_exception(erro);
}

QVariant LeNaTela(const std::function<QVariant()>& f)
{
    QVariant v;
    ExecutaNaTela([&] { v = f(); });
    return v;
}

void ReabreSaldoProducao(Query& q)
{
    // The current row's product is remembered only when the query is open, has the column and is
    // on a row.
    const int col = q.isActive() ? q.fieldIndex(QStringLiteral("CODIGO_PRODUTO")) : -1;
    const QVariant produto = col >= 0 && q.recNo() >= 0 ? q.currentValue(col) : QVariant();
    q.close();
    q.open();
    // An empty result is left closed.
    if (q.isEmpty()) {
        q.close();
        return;
    }
    const int c = q.fieldIndex(QStringLiteral("CODIGO_PRODUTO"));
    if (!produto.isValid() || c < 0)
        return;
    // This returns to the first row with the same product. If no row matches, the position is
    // wherever open left it.
    for (int i = 0; i < q.recordCount(); ++i) {
        if (q.cell(i, c) == produto) {
            q.moveTo(i);
            return;
        }
    }
}

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& etiqueta, bool etiquetaInterna)
    : m_etiqueta(etiqueta)
{
    // An internal label prints one label per run. With 5 requested, qtdEtiquetas becomes 1 and
    // m_quantidadeEtiquetasInternas keeps 5.
    if (etiquetaInterna) {
        m_etiqueta.etiquetaInterna = true;
        m_quantidadeEtiquetasInternas = m_etiqueta.qtdEtiquetas;
        m_etiqueta.qtdEtiquetas = 1;
    } else {
        // Other jobs drop the internal-label inputs, so a stale flag or parameter list from the
        // caller cannot affect them.
        m_etiqueta.Q_ParametrosAdicionais.clear();
        m_etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        m_etiqueta.etiquetaInterna = false;
    }
    m_dataBaseNameThread = m_etiqueta.dataBaseName.trimmed();
    if (m_dataBaseNameThread.isEmpty())
        m_dataBaseNameThread = QStringLiteral("data_base");
    // Until run finishes, resultado() returns the request as adjusted here.
    m_resultado = m_etiqueta;
}

// Destroying a QThread that is still running aborts the program, so wait blocks until run has
// returned.
TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() { wait(); }

TGeraEtiquetaTesteira* TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etiqueta, bool etiquetaInterna)
{
    auto* job = new TGeraEtiquetaTesteira(etiqueta, etiquetaInterna);
    try {
        // The settings are read on the calling thread because they come from the module's session.
        // On failure the job is deleted before it starts, and the error is rethrown.
        job->m_conexao = std::make_unique<ConexaoTrabalho>(leConexao(job->m_dataBaseNameThread));
    } catch (...) {
        delete job;
        throw;
    }
    // The job deletes itself once its thread finishes, so callers should hold it through a
    // QPointer, as Aguardar does.
    connect(job, &QThread::finished, job, &QObject::deleteLater);
    auto& vivos = trabalhosVivos();
    vivos.removeAll(nullptr);
    vivos.append(job);
    job->start();
    return job;
}

TEtiqueta TGeraEtiquetaTesteira::resultado() const
{
    const std::lock_guard<std::mutex> lock(m_resultadoMutex);
    return m_resultado;
}

void TGeraEtiquetaTesteira::run()
{
    m_processoTerminado.store(false);
    // A name of the job's own: the registry must never hand the job's session to the UI thread.
    const QString nome = m_dataBaseNameThread + QStringLiteral("_etiqueta_")
        + QString::number(g_sequenciaConexao.fetch_add(1) + 1);
    try {
        std::unique_ptr<Database> db = abreSessao(nome, *m_conexao);
        // The options are dropped as soon as the session is open.
        m_conexao.reset();
        GeradorEtiqueta job(*db, m_etiqueta, m_quantidadeEtiquetasInternas);
        job.Executar();
        db->close();
    } catch (...) {
        const QString texto = Guard::describe(std::current_exception());
        // Any failure is reported as a rejected job, and this thread waits while the UI thread
        // shows the message.
        m_etiqueta.retornoValidacaoTesteira = false;
        ExecutaNaTela([=] { Msg::erro(texto); });
    }
    // This also clears the options when opening the session failed.
    m_conexao.reset();
    {
        // The result is stored before the flag and the signal, so a caller that sees
        // processoTerminado true already reads the final record.
        const std::lock_guard<std::mutex> lock(m_resultadoMutex);
        m_resultado = m_etiqueta;
    }
    m_processoTerminado.store(true);
    emit processoConcluido(m_etiqueta);
}

TEtiqueta TGeraEtiquetaTesteira::Aguardar(TGeraEtiquetaTesteira* job)
{
    if (!job)
        return {};
    // guarda becomes null if the job is deleted while the loop runs.
    QPointer<TGeraEtiquetaTesteira> guarda(job);
    TEtiqueta fim;
    bool chegou = false;
    QEventLoop loop;
    // The connection is made before the flag is checked. Since the flag is set before the signal
    // is emitted, either the check sees the flag or the queued signal reaches this loop.
    connect(job, &TGeraEtiquetaTesteira::processoConcluido, &loop, [&](const TEtiqueta& e) {
        fim = e;
        chegou = true;
        loop.quit();
    });
    if (job->processoTerminado())
        return job->resultado();
    loop.exec();
    // Without the signal, the job's stored result is used while the job still exists; otherwise an
    // empty record is returned.
    return chegou ? fim : (guarda ? guarda->resultado() : TEtiqueta());
}

void TGeraEtiquetaTesteira::AguardarTodos()
{
    // The list is copied because waiting runs an event loop in which jobs may start or be deleted.
    const QList<QPointer<TGeraEtiquetaTesteira>> vivos = trabalhosVivos();
    for (const QPointer<TGeraEtiquetaTesteira>& job : vivos) {
        if (job && !job->processoTerminado())
            Aguardar(job);
        if (job)
            job->wait(); // the thread's last steps after the job's signal
    }
    trabalhosVivos().clear();
}
