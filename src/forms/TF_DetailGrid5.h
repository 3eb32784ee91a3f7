#pragma once
#include "forms/FormBase5.h"
#include "forms/MessageService.h"
#include "forms/UpdateSql.h"

#include <QPointer>
#include <QVector>
#include <functional>

class FieldLinks;
class QMenu;
class Query;
class QueryGrid;

// Base of the screens that edit one record of a caller's query. The caller hands the query to
// one of the record operations; the screen shows it modally, the operator types into linked
// editors (vincula), and Grava writes the record with the screen's Upd_Registro statements in
// a transaction. A derived screen declares its editors, its statements and, when it needs one,
// an OnCommit step that runs inside the transaction.
class TF_DetailGrid5 : public FormBase5 {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);
    ~TF_DetailGrid5() override;

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Grava = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Grava1 = nullptr;
    QAction* Sair1 = nullptr;
    // For grids of derived screens; the base attaches them nowhere.
    QMenu* PopupMenu2 = nullptr;
    QAction* Adiciona1 = nullptr;
    QAction* Modifica1 = nullptr;
    QAction* Exclui1 = nullptr;

    // What read-only mode changed, to be given back. Entry 0 holds the show handler.
    struct TSavedObject {
        QPointer<QObject> SavedObject;
        QString SavedClass;
        bool Enabled = false;
        bool ReadOnly = false;
        bool OnShow = false;
    };
    static constexpr int MaxSavedObjects = 513;
    QVector<TSavedObject> SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;

    Query* MainTable = nullptr;
    QPointer<QWidget> FirstTabField;
    std::function<void(bool deleting)> OnCommit;
    std::function<void()> OnCancel;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    UpdateSql Upd_Registro;

    int NovoRegistro(Query& MTable);
    int AlteraRegistro(Query& MTable);
    int ConsultaRegistro(Query& MTable);
    void ExcluiRegistro(Query& MTable, bool Pergunta,
                        MessageService::Answer Retorno = MessageService::Answer::Yes);

    virtual void Novo();
    virtual void Altera();
    virtual void Grava();
    virtual void Cancela();
    void ExecutaOnExit();

    void CliqueTitulo(QueryGrid* grid, int column);

    // The question texts, in the active language.
    static QString IDS_0();
    static QString IDS_1();

protected:
    // Shows a field of MainTable in the editor and writes the operator's changes back.
    void vincula(QWidget* editor, const QString& field);

    // The show handler: prepares the record each time the screen is shown and after B_Novo.
    virtual void FormShow();
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();

    bool FormKeyPress(QKeyEvent* e) override;
    bool FormCloseQuery() override;
    void retranslateUi() override;
    void showEvent(QShowEvent* e) override;

private:
    void LeRestricoes();
    void FormActivate();
    void DesfazSomenteLeitura();
    int mostra(Query& MTable);

    FieldLinks* m_links = nullptr;
    bool m_showHandler = true;
};
