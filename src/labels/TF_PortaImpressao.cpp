// The graphics port dialog ("Porta Impressão").
#include "labels/TF_PortaImpressao.h"
#include "forms/Ergonomia.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "labels/ArquivosImpressora.h"
#include "labels/VisualizaUltimaEtiqueta.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

// The operator is not limited to these choices. The box is editable, and B_OKClick saves whatever
// text it holds.
const QStringList TF_PortaImpressao::Portas{
    QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
    QStringLiteral("LPT4"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")};

TF_PortaImpressao::TF_PortaImpressao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PortaImpressao"));
    Ergonomia::aoMontar(this);
    setWindowTitle(tr("Porta Impressão"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->addItems(Portas);
    // Nothing is selected at start, so the box stays empty unless showEvent finds a saved port.
    // Pressing OK on an empty box shows the error rather than saving the first entry.
    ComboBox1->setCurrentIndex(-1);
    B_OK = new QPushButton(tr("&OK"), this);
    B_OK->setToolTip(tr("Confirma a Porta de Impressão"));
    B_Visualizar = new QPushButton(tr("Visualizar etiqueta"), this);
    B_Visualizar->setObjectName(QStringLiteral("B_Visualizar"));
    B_Visualizar->setAutoDefault(false);
    auto* l = new QHBoxLayout(this);
    l->addWidget(ComboBox1, 1);
    l->addWidget(B_OK);
    l->addWidget(B_Visualizar);
    guardedConnect(B_OK, &QPushButton::clicked, this, [this](bool) { B_OKClick(); });
    guardedConnect(B_Visualizar, &QPushButton::clicked, this, [this](bool) { VisualizaUltimaEtiqueta(this); });
}

void TF_PortaImpressao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The saved graphics port is read again on every show, so the box reflects the file as it is
    // now. When LePortaGrf gives no value, the box keeps its current text.
    Guard::run([this] {
        if (const auto porta = LePortaGrf(ArquivoPortIni()))
            ComboBox1->setEditText(*porta);
    });
}

void TF_PortaImpressao::B_OKClick()
{
    // The text is trimmed, so a port typed with spaces is saved without them, and a box of blanks
    // counts as empty.
    const QString porta = ComboBox1->currentText().trimmed();
    if (porta.isEmpty()) {
        Msg::error(tr("A porta de impressão não foi selecionada!"));
        return;
    }
    // The port is written to the file ArquivoPortIni names before accept() closes the dialog. When
    // the port is empty, neither step happens.
    GravaPortaGrf(ArquivoPortIni(), porta);
    accept();
}
