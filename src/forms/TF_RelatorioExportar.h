#pragma once
#include "forms/RelatorioImpressao.h"
#include "forms/TF_Consult_Form5.h"

class QComboBox;
class QLabel;
class QFileDialog;
class QLineEdit;
class Query;
class TF_Print_Form5;

// Asks where and how to export a report: a spreadsheet of its query or a PDF of the report.
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    QLineEdit* caminho = nullptr;
    QToolButton* b_arquivo = nullptr;
    QComboBox* cxComboFormaExportar = nullptr;
    QLabel* lblCaminho = nullptr;
    QLabel* lblFormato = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

    Query* Q_Registro = nullptr;
    GeradorRelatorio ppRelatorio;
    int NumeroTotalColunas = 0;

protected:
    void B_LocalizaClick() override;
    void retranslateUi() override;
    void showEvent(QShowEvent* e) override;

private:
    void b_arquivoClick();
    std::unique_ptr<TF_Print_Form5> m_impressao;
};
