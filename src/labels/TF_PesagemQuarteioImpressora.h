#pragma once
// The station's printer dialog ("Impressora"): the label printer's port.
#include <QDialog>

class QComboBox;
class QPushButton;

// Lives as long as the station; ComboBox1's text is the station's printer port at any time.
class TF_PesagemQuarteioImpressora : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesagemQuarteioImpressora(QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;
    QPushButton* B_OK = nullptr;

    QString Porta() const; // the current port, read by the label printing
    // Station start: the first item ("PRN"), or the override in PORTIMPRESSORA.INI.
    void CarregaPortaEstacao();

    void done(int r) override; // every close keeps the choice in PORT.INI

    static const QStringList Portas;
};
