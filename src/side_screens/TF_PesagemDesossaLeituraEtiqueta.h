#pragma once
#include "forms/FormBase5.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "Etiquetas Lidas": the labels of the pieces hanging on a hook rack, read before the rack
// is weighed and counted against the pieces declared. The rows stay in memory only.
class TF_PesagemDesossaLeituraEtiqueta : public FormBase5 {
    Q_OBJECT
public:
    explicit TF_PesagemDesossaLeituraEtiqueta(QWidget* parent = nullptr);

    // The columns of qEtq, in order.
    static const QStringList& colunas();

    qint32 qtd_registros = 0;  // pieces declared for the rack
    QStandardItemModel* qEtq = nullptr;
    // The station's label-reading routine: true when it accepted the label and added a row.
    std::function<bool(const QString&)> lerEtiqueta;
    // Labels come from a keyboard (USB) reader: manual entry stays ticked and locked.
    bool leitorUsb = false;

    QTableView* grdEtiquetas = nullptr;
    QLabel *lblGancheira = nullptr, *lblLidas = nullptr, *lblRestantes = nullptr;
    QCheckBox* chkManual = nullptr;
    QLineEdit* edtEtiquetaManual = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancela = nullptr;

    int lidas() const;
    // Appends one row (the station's reading routine calls it); values by column name.
    void adicionaEtiqueta(const QVariantMap& valores);
    void atualizaResumo();

    void btnOkClick();
    void btnCancelaClick();
    void chkManualClick();
    void edtEtiquetaManualExit();

protected:
    bool FormKeyPress(QKeyEvent* e) override;
    bool FormCloseQuery() override;
    void showEvent(QShowEvent* e) override;
    void retranslateUi() override;

private:
    bool m_saindo = false;
};
