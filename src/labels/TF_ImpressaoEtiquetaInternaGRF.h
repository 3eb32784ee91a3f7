#pragma once
// The printer graphics dialog ("Impressão Etiquetas GRF"): sends GRF packages to the printer.
#include <QDialog>

class QPushButton;
class QTableWidget;
class QTabWidget;

class TF_ImpressaoEtiquetaInternaGRF : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetaInternaGRF(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QTableWidget* GridPacotes = nullptr; // SELECIONADO (check), Código Pacote, Descrição Pacote
    QTableWidget* GridLayouts = nullptr; // Código, Descrição
    QPushButton* B_SelecionarTodos = nullptr;
    QPushButton* B_DesmarcarTodos = nullptr;
    QPushButton* B_InverterSelecao = nullptr;
    QPushButton* B_Enviar = nullptr;
    QPushButton* B_Porta = nullptr;
    QPushButton* B_Sair = nullptr;

    void Carrega(); // what showing does: packages, layouts of key 99, pre-selection
    void MarcaTodos(int marca); // 1 / 0; -1 flips every row
    QList<qint64> Marcados() const;
    void B_EnviarClick();
    void B_PortaClick();
    void B_SairClick();

protected:
    void showEvent(QShowEvent* e) override;
};
