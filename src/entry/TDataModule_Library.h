#pragma once
#include <QObject>
#include <QString>
#include <memory>

class Database;
class QTranslator;

// Owns the module's single connection "Data_Base", the active language and Qt's own
// translations of its standard texts.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    Database& Database1() { return *m_database; }

    // Reads and deletes the host's "*BDE*" rows; one "NAME=value" line per row, CR LF ended.
    QString LeParametrosSessao();
    void SetEmpresa(double empresa);
    // Notes what the host's session carries (company, date style) at hand-over, so a reset
    // after a lost session can restore it, and bounds the session's waits.
    void PreparaSessaoDoHost();

    int activeLanguage() const { return m_language; }
    void setActiveLanguage(int language);

    // Folder searched for the grid translation file; the host executable's folder by default.
    static QString translationFilePath();

signals:
    void languageChanged(int language);

private:
    void Database1AfterConnect(Database& db);
    void Database1AfterReset(Database& db);
    void DataModuleCreate();

    double m_empresaSessao = 0; // 0: not known
    QString m_datestyleSessao;

    std::unique_ptr<Database> m_database;
    std::unique_ptr<QTranslator> m_qtTranslator;
    int m_language = 1;
};

// The company a session of its own starts with: "DEFAULT COMPANY" as a number, else 1.
double empresaPadrao(const QString& parametro);
// "LANGUAGE" as an integer, 1 when missing or not a number.
int idiomaDoParametro(const QString& parametro);
