#pragma once
#include "forms/FormBase5.h"
#include "forms/RelatorioImpressao.h"

class QComboBox;
class QLabel;
class QMenu;
class QSpinBox;
class VisorRelatorio;

// The report viewer: page buttons, a page edit, the zoom list and printing. The report is
// produced when the page edit first takes the focus in a showing.
class TF_Preview : public FormBase5 {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* SpeedButton3 = nullptr; // first page
    QToolButton* SpeedButton4 = nullptr; // previous
    QToolButton* SpeedButton5 = nullptr; // next
    QToolButton* SpeedButton6 = nullptr; // last
    QLabel* lblPaginacao = nullptr;
    QSpinBox* NumEdit1 = nullptr;
    QLabel* lblZoom = nullptr;
    QComboBox* cmbZoom = nullptr;
    VisorRelatorio* ppViewer1 = nullptr;
    QLabel* L_Status = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* Sair1 = nullptr;

    bool Executed = false;

    // Shows the report modally.
    int Execute(const GeradorRelatorio& report);

    // The report shown (produced on first need).
    const Rel::Documento& documento();

protected:
    bool FormKeyPress(QKeyEvent* e) override;
    void retranslateUi() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void produz();
    void cmbZoomChange(int index);
    void vaiParaPaginaDigitada();
    bool teclaNaPagina(QKeyEvent* e);

    GeradorRelatorio m_gerador;
    std::unique_ptr<Rel::Documento> m_doc;
};
