/*
 * Dialog that asks for a file and a format and exports when Salvar is clicked. The caller fills
 * Q_Registro, ppRelatorio and NumeroTotalColunas before running it. B_LocalizaClick then passes
 * the typed path to the PDF or spreadsheet helper of a TF_Print_Form5 that this dialog owns.
 */
#include "forms/TF_RelatorioExportar.h"
#include "forms/FormTexts.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "forms/TF_Print_Form5.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    // The inherited detail and print buttons are hidden; only Salvar and the path fields act here.
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    caminho = new QLineEdit(body());
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setMinimumWidth(360);
    b_arquivo = new QToolButton(body());
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setText(QStringLiteral("..."));
    cxComboFormaExportar = new QComboBox(body());
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // B_LocalizaClick compares the current text with the literal "PDF", so these item texts must
    // stay as they are.
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});

    auto* linhaCaminho = new QHBoxLayout;
    linhaCaminho->addWidget(caminho, 1);
    linhaCaminho->addWidget(b_arquivo);
    auto* form = new QFormLayout(body());
    lblCaminho = new QLabel(body());
    lblFormato = new QLabel(body());
    form->addRow(lblCaminho, linhaCaminho);
    form->addRow(lblFormato, cxComboFormaExportar);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    // The default suffix is added only when the chosen name has none.
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);

    m_impressao = std::make_unique<TF_Print_Form5>(this);
    guardedConnect(b_arquivo, &QToolButton::clicked, this, [this](bool) { b_arquivoClick(); });
    TF_RelatorioExportar::retranslateUi();
}

TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::showEvent(QShowEvent* e)
{
    TF_Consult_Form5::showEvent(e);
    // Every showing starts with Excel selected, whatever was picked the last time.
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick()
{
    // A cancelled dialog or an empty selection leaves the typed path as it was.
    if (ModalRunner::exec(SaveDialog1) == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        caminho->setText(SaveDialog1->selectedFiles().constFirst());
}

void TF_RelatorioExportar::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    const QString arquivo = caminho->text();
    // An empty path stops the export and puts the cursor back in the path field.
    if (arquivo.isEmpty()) {
        Msg::information(ft(FT_NOOP("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!")));
        caminho->setFocus();
        return;
    }
    // For PDF, ".pdf" is appended to the typed text, so "relatorio" is written as "relatorio.pdf";
    // for Excel the text is used as given, and without a query nothing happens.
    if (cxComboFormaExportar->currentText() == QLatin1String("PDF"))
        m_impressao->exportar_pdf(ppRelatorio, arquivo + QStringLiteral(".pdf"));
    else if (Q_Registro)
        m_impressao->exportar_excel2(*Q_Registro, arquivo);
}

void TF_RelatorioExportar::retranslateUi()
{
    TF_Consult_Form5::retranslateUi();
    setWindowTitle(ft(FT_NOOP("Exportar")));
    B_Localiza->setText(ft(FT_NOOP("&Salvar")));
    B_Localiza->setToolTip(ft(FT_NOOP("Salvar")));
    lblCaminho->setText(ft(FT_NOOP("Arquivo")));
    lblFormato->setText(ft(FT_NOOP("Formato")));
}
