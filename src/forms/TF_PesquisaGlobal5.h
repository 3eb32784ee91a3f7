#pragma once
#include "db/Query.h"
#include "forms/FormBase5.h"
#include "forms/SqlMarkers.h"

#include <QVariant>

class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QueryGrid;

enum class pgStyle { pgSingle, pgWordSearch };

// The shared search dialog: lists a caller's query, filters it by a typed word on a chosen
// column (the word is always a bound parameter), sorts by a clicked title and returns one
// column of the chosen row. One module-wide instance is reused by every caller.
class TF_PesquisaGlobal5 : public FormBase5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // Null (an invalid QVariant) when the operator cancelled.
    QVariant Open(const QString& sql, int resultField, int defaultField, int defaultOperator, pgStyle style,
                  const QString& orderField = {});
    // The same over a query with the caller's own bound values (kept across word searches).
    QVariant Open(const QString& sql, const QVariantMap& params, int resultField, int defaultField,
                  int defaultOperator, pgStyle style, const QString& orderField = {});

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
    QFrame* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QueryGrid* DBGrid1 = nullptr;
    ::Query QueryPesquisa;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

    int ResultField = 1;
    bool WordSearch = false;
    QString TableForm;

    void B_LocalizaClick();
    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1TitleClick(int column);

protected:
    TF_PesquisaGlobal5(QWidget* parent, bool moduleInstance);
    bool FormKeyPress(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void retranslateUi() override;
    void QueryAfterOpen();
    // Runs when the dialog has ended, before the query closes.
    virtual void QueryBeforeClose(int result) { Q_UNUSED(result); }
    void reabre();

private:
    void build();
    bool m_moduleInstance = false;
    QVariantMap m_params;
    void aplicaParams();
};

// The older search dialogs and the multi-select one: created and freed with the module, opened
// by none of its screens.
class TF_PesquisaGlobal : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;
};

class TF_PesquisaGlobal2 : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal2() override;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    QToolButton* B_Todos = nullptr;
    QToolButton* B_Limpa = nullptr;
    QToolButton* B_Inverte = nullptr;

    // The values of column resultField of every selected row; empty when cancelled.
    QVariantList OpenMulti(const QString& sql, int resultField, int defaultField, int defaultOperator,
                           const QString& orderField = {});

protected:
    void retranslateUi() override;
    void QueryBeforeClose(int result) override;

private:
    QVariantList m_selected;
};

// Module-wide references, set while each dialog exists.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
