/*
 * Implements the data module that owns the module's Database and hooks its connect and reset
 * events, so each session the module sets up gets the role, NLS settings, company and session
 * limits. LeParametrosSessao() turns the host's staged "*BDE*" rows into parameter lines and
 * deletes them. PreparaSessaoDoHost() records the host session's company and date style, which
 * Database1AfterReset() replays on a new backend. The two free functions parse parameter text with
 * fixed fallbacks.
 */
#include "entry/TDataModule_Library.h"
#include "db/Database.h"
#include "db/DbRoutines.h"
#include "db/Query.h"
#include "db/LanguageHook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

double empresaPadrao(const QString& parametro)
{
    bool ok = false;
    // Example: " 12 " gives 12, "abc" gives 1.0.
    const double v = parametro.trimmed().toDouble(&ok);
    return ok ? v : 1.0;
}

int idiomaDoParametro(const QString& parametro)
{
    bool ok = false;
    // No range check here; setActiveLanguage() maps anything outside 1..3 to 1.
    const int v = parametro.trimmed().toInt(&ok);
    return ok ? v : 1;
}

TDataModule_Library::TDataModule_Library(QObject* parent)
    : QObject(parent), m_database(std::make_unique<Database>())
{
    setObjectName(QStringLiteral("DataModule_Library"));
    // Gives company 1 to a session of its own until other parameters are set.
    m_database->setParams({QStringLiteral("DEFAULT COMPANY=1")});
    m_database->afterConnect = [this](Database& db) { Database1AfterConnect(db); };
    m_database->afterReset = [this](Database& db) { Database1AfterReset(db); };
    // Called last, once the hooks are in place.
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // Removed from the application before m_qtTranslator frees the translator.
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
}

QString TDataModule_Library::translationFilePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini");
}

void TDataModule_Library::DataModuleCreate()
{
    // The grid texts are Qt's own here: its Portuguese catalogue stands in for the file's
    // second language, and only when the installation ships the file.
    if (!QFileInfo::exists(translationFilePath()))
        return;
    auto tr = std::make_unique<QTranslator>();
    // Installed and kept only when Qt's pt_BR catalogue loads; otherwise it is freed at the end of
    // the scope.
    if (tr->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(tr.get());
        m_qtTranslator = std::move(tr);
    }
}

QString TDataModule_Library::LeParametrosSessao()
{
    Query q(m_database.get());
    // In LIKE, '*' is literal and '%' matches the rest; a row '*BDE*LANGUAGE' with c_value '2'
    // yields the line "LANGUAGE=2".
    q.setSql(QStringLiteral("select * from korva.korva_session where name like '*BDE*%' order by n_value"));
    q.open();
    QString out;
    for (q.first(); !q.eof(); q.next()) {
        QString name = q.field(QStringLiteral("name")).asString();
        name.remove(QStringLiteral("*BDE*"));
        out += name + u'=' + q.field(QStringLiteral("c_value")).asString() + QStringLiteral("\r\n");
    }
    // The rows are deleted once read, so a second call finds none of them.
    q.setSql(QStringLiteral("delete from korva.korva_session where name like '*BDE*%'"));
    q.execSql();
    return out;
}

void TDataModule_Library::Database1AfterConnect(Database& db)
{
    // PostgreSQL role membership replaces the role password. The login stays session_user,
    // which is what the module calls the user.
    Query q(&db);
    // Role first, then NLS settings, then the company, then the limits; all run on every new
    // connection.
    q.setSql(QStringLiteral("SET ROLE korva_user"));
    q.execSql();
    q.setSql(QStringLiteral("select korva.set_nls_parameters()"));
    q.execSql();
    q.setSql(QStringLiteral("select korva.pkg_korva_set_empresa(:empresa)"));
    q.setParam(QStringLiteral("empresa"), empresaPadrao(db.param(QStringLiteral("DEFAULT COMPANY"))));
    q.execSql();
    AplicaLimitesSessao(db);
}

void TDataModule_Library::PreparaSessaoDoHost()
{
    Query q(m_database.get());
    q.setSql(QStringLiteral("select korva.pkg_korva_get_empresa() empresa, current_setting('datestyle') datestyle"));
    q.open();
    // A company of 0 or below counts as not known and is not replayed on reset.
    m_empresaSessao = q.field(QStringLiteral("empresa")).asFloat();
    m_datestyleSessao = q.field(QStringLiteral("datestyle")).asString();
    AplicaLimitesSessao(*m_database);
}

void TDataModule_Library::Database1AfterReset(Database& db)
{
    // The reset session is a new backend: what the host had set is gone with the old one.
    Query q(&db);
    // Each setting is replayed only when PreparaSessaoDoHost() or SetEmpresa() recorded it.
    if (!m_datestyleSessao.isEmpty()) {
        q.setSql(QStringLiteral("select set_config('datestyle', :estilo, false)"));
        q.setParam(QStringLiteral("estilo"), m_datestyleSessao);
        q.execSql();
    }
    if (m_empresaSessao > 0) {
        q.setSql(QStringLiteral("select korva.pkg_korva_set_empresa(:empresa)"));
        q.setParam(QStringLiteral("empresa"), m_empresaSessao);
        q.execSql();
    }
    AplicaLimitesSessao(db);
}

void TDataModule_Library::SetEmpresa(double empresa)
{
    // Stored first so a reset session gets this company back.
    m_empresaSessao = empresa;
    Query q(m_database.get());
    q.setSql(QStringLiteral("select korva.pkg_korva_set_empresa(:empresa)"));
    q.setParam(QStringLiteral("empresa"), empresa);
    q.execSql();
}

void TDataModule_Library::setActiveLanguage(int language)
{
    // Example: 4 or 0 become 1, 2 stays 2.
    m_language = (language >= 1 && language <= 3) ? language : 1;
    LanguageHook::activate(m_language);
    emit languageChanged(m_language);
}
