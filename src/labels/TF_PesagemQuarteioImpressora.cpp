// The station's printer dialog ("Impressora"): the label printer's port.
#include "labels/TF_PesagemQuarteioImpressora.h"
#include "forms/Ergonomia.h"
#include "forms/Guard.h"
#include "labels/ArquivosImpressora.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
// The dialog keeps its own port under its section of PORT.INI. The station's port is read from a
// different file and section.
const QString SecaoDialogo = QStringLiteral("F_PesagemQuarteioImpressora");
const QString SecaoEstacao = QStringLiteral("F_PesagemDesossaDetalhe");
}

// These are preset choices only. The combo is editable, so any typed port name is also accepted.
const QStringList TF_PesagemQuarteioImpressora::Portas{
    QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
    QStringLiteral("LPT3"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")};

TF_PesagemQuarteioImpressora::TF_PesagemQuarteioImpressora(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesagemQuarteioImpressora"));
    Ergonomia::aoMontar(this);
    setWindowTitle(tr("Impressora"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->addItems(Portas);
    B_OK = new QPushButton(tr("&OK"), this);
    auto* l = new QHBoxLayout(this);
    l->addWidget(ComboBox1, 1);
    l->addWidget(B_OK);
    guardedConnect(B_OK, &QPushButton::clicked, this, [this](bool) { accept(); });

    ComboBox1->setCurrentIndex(0);
    // When PORT is absent, the fallback is the text of the first entry, PRN.
    ComboBox1->setEditText(LeValorIni(ArquivoPortIni(), SecaoDialogo, QStringLiteral("PORT"), ComboBox1->currentText()));
}

// Returns the edit text, which may be typed rather than chosen from the list.
QString TF_PesagemQuarteioImpressora::Porta() const { return ComboBox1->currentText(); }

void TF_PesagemQuarteioImpressora::CarregaPortaEstacao()
{
    ComboBox1->setCurrentIndex(0);
    // Loads the station's own printer port into the combo, falling back to the first entry. The
    // value saved on close still goes to the dialog's section.
    ComboBox1->setEditText(
        LeValorIni(ArquivoPortImpressoraIni(), SecaoEstacao, QStringLiteral("PORTIMPRESSORA"), ComboBox1->currentText()));
}

void TF_PesagemQuarteioImpressora::done(int r)
{
    // Saving runs on every close, whether by OK, Escape or reject, so whatever the combo shows is
    // written to PORT.INI.
    Guard::run([this] { GravaValorIni(ArquivoPortIni(), SecaoDialogo, QStringLiteral("PORT"), ComboBox1->currentText()); });
    QDialog::done(r);
}
