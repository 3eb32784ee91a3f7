/*
 * Builds and tears down the module's shared objects and runs its two entry paths. create() does
 * nothing once g_created is set; otherwise it makes sure a QApplication exists and fills the
 * Objects singleton. release() frees those objects in the order create() built them and resets the
 * flag, so a later create() builds them again. dbSync() reads the host's session parameters
 * through the host's connection handle and then keeps working on it; exPesagemDesossa() builds the
 * main form under the hidden owner and, when modal, compares the server and local clocks before
 * running it.
 */
#include "entry/ModuleLifecycle.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DbRoutines.h"
#include "db/ModuleSettings.h"
#include "entry/ModuleForms.h"
#include "entry/TDataModule_Library.h"
#include "forms/Ergonomia.h"
#include "forms/Guard.h"
#include "label_generation/TGeraEtiquetaTesteira.h"
#include "forms/MessageService.h"
#include "production_list/TF_PesagemDesossa.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEntry, "pesagem.entry")

namespace Module {
// Clock sources read by exPesagemDesossa(); the server one calls DataHoraServidor(), the local one
// the system clock.
std::function<QDateTime()> relogioServidor = [] { return DataHoraServidor(); };
std::function<QDateTime()> relogioLocal = [] { return QDateTime::currentDateTime(); };

namespace {
bool g_created = false;
QWidget* g_hiddenOwner = nullptr;

// The guarded pointer is cleared before the delete, so code that reads it while the object is
// being destroyed already sees null.
template <typename T>
void freeClearing(QPointer<T>& ref)
{
    T* obj = ref.data();
    ref.clear();
    delete obj;
}
}

Objects& objects()
{
    // Function-local static: one Objects per process, built on the first call.
    static Objects o;
    return o;
}

bool created() { return g_created; }

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Static because QApplication keeps referring to argc and argv for its whole life; release()
    // does not delete this application object.
    static int argc = 1;
    static char name[] = "pesagem_desossa";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void create()
{
    // Every entry point calls create(), so only the first call builds anything.
    if (g_created)
        return;
    ensureApplication();
    initModuleResources();
    // Before the first screen (the error dialog included) is built.
    ModuleSettings::instance().fatorEscalaTela = Ergonomia::fatorDoTerminal();
    Objects& o = objects();
    o.F_PesquisaGlobal = createPesquisaGlobal();
    o.F_PesquisaGlobal2 = createPesquisaGlobal2();
    o.F_PesquisaGlobal5 = createPesquisaGlobal5();
    o.F_PesquisaGlobal5Report = createPesquisaGlobal5Report();
    o.F_Erro = createErro();
    // Parented to the application object, yet release() deletes it itself after nulling the field.
    o.DataModule_Library = new TDataModule_Library(QCoreApplication::instance());
    // Owner of the module's windows, so dialogs have a parent and nothing outlives LibExit.
    g_hiddenOwner = new QWidget;
    g_hiddenOwner->setObjectName(QStringLiteral("ModuleOwner"));
    ModuleSettings::instance().shortDateFormat = QStringLiteral("dd/MM/yyyy");
    TF_PesagemDesossa::setAbreEstacao(AbreEstacao);
    g_created = true;
}

void release()
{
    TGeraEtiquetaTesteira::AguardarTodos();
    Objects& o = objects();
    // Only cleared: the form is a child of g_hiddenOwner and is deleted with it further down.
    o.F_PesagemDesossa.clear();
    freeClearing(o.F_PesquisaGlobal);
    freeClearing(o.F_PesquisaGlobal2);
    freeClearing(o.F_PesquisaGlobal5);
    freeClearing(o.F_PesquisaGlobal5Report);
    // The handler is dropped before F_Erro is freed, so no exception is handed to a deleted
    // dialog.
    Guard::setHandler({});
    freeClearing(o.F_Erro);
    TDataModule_Library* dm = o.DataModule_Library;
    o.DataModule_Library = nullptr;
    delete dm;
    // Non-modal list forms hang on the owner: no widget of the module may outlive its code.
    delete g_hiddenOwner;
    g_hiddenOwner = nullptr;
    g_created = false;
}

void dbSync(void* handle)
{
    // Without the host's session the module would quietly open one of its own.
    if (!handle)
        throw ModuleError(QStringLiteral("DBSync: o handle da sessão do banco de dados é nulo."));
    create();
    installErrorHandler();
    Database& db = objects().DataModule_Library->Database1();
    // Order matters: the host handle is attached to read its staged parameters, detached while
    // setParams() takes them, then attached again for the module's own use.
    db.close();
    db.attachHandle(static_cast<PGconn*>(handle));
    const QString lines = objects().DataModule_Library->LeParametrosSessao();
    db.detachHandle();
    db.setParams(lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    db.attachHandle(static_cast<PGconn*>(handle));
    objects().DataModule_Library->PreparaSessaoDoHost(); // no wait of the module's statements is unbounded
    // LANGUAGE comes from the parameters just set; a missing or non-numeric value gives language
    // 1.
    objects().DataModule_Library->setActiveLanguage(idiomaDoParametro(db.param(QStringLiteral("LANGUAGE"))));
}

bool relogiosCompativeis(const QDateTime& servidor, const QDateTime& local)
{
    // A time that could not be read proves nothing: it must not pass as a zero difference.
    if (!servidor.isValid() || !local.isValid())
        return false;
    // 10,800,000 ms: server 10:00 with local 13:00 passes, local 13:00:00.001 does not.
    constexpr qint64 tresHorasMs = 3 * 3600 * 1000;
    return qAbs(servidor.msecsTo(local)) <= tresHorasMs;
}

void exPesagemDesossa(bool modal)
{
    create();
    Objects& o = objects();
    auto* form = new TF_PesagemDesossa(g_hiddenOwner);
    o.F_PesagemDesossa = form;
    const QDateTime servidor = relogioServidor();
    const QDateTime local = relogioLocal();
    if (!modal) {
        // Non-modal: the form survives its close and is freed with g_hiddenOwner at release().
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        return;
    }
    if (!relogiosCompativeis(servidor, local))
        Msg::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    else
        ModalRunner::exec(form);
    // Cleared only while the field still points at this form, so a form stored there meanwhile is
    // kept.
    if (o.F_PesagemDesossa == form)
        o.F_PesagemDesossa.clear();
    // The modal form is deleted here whether it ran or the clock check stopped it.
    delete form;
}
}
