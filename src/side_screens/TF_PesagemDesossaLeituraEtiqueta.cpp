// The hook rack's label list.
#include "side_screens/TF_PesagemDesossaLeituraEtiqueta.h"
#include "db/Formatting.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

TF_PesagemDesossaLeituraEtiqueta::TF_PesagemDesossaLeituraEtiqueta(QWidget* parent) : FormBase5(parent)
{
    setObjectName(QStringLiteral("F_PesagemDesossaLeituraEtiqueta"));
    // CustomizeWindowHint lets the removal of the close-button hint take effect, so leaving
    // depends on the form's own buttons.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    // The model has one column per name in colunas(), in the same order, and adicionaEtiqueta
    // fills it by those names.
    qEtq = new QStandardItemModel(0, colunas().size(), this);
    qEtq->setHorizontalHeaderLabels(colunas());
    auto* g = new QGridLayout(body());
    grdEtiquetas = new QTableView(body());
    grdEtiquetas->setObjectName(QStringLiteral("grdEtiquetas"));
    grdEtiquetas->setModel(qEtq);
    grdEtiquetas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only ID_ETIQUETA and CODBAR_ETIQUETA are visible. The other columns stay in the model for
    // whoever reads qEtq.
    for (int c = 0; c < colunas().size(); ++c)
        grdEtiquetas->setColumnHidden(c, colunas()[c] != QLatin1String("ID_ETIQUETA")
                                             && colunas()[c] != QLatin1String("CODBAR_ETIQUETA"));
    grdEtiquetas->horizontalHeader()->setStretchLastSection(true);
    g->addWidget(grdEtiquetas, 0, 0, 1, 6);
    // The labels built here hold the values at the odd columns 1, 3 and 5 of row 1. The captions
    // added below sit at columns 0, 2 and 4.
    auto rotulo = [&](const char* nome, int col) {
        auto* l = new QLabel(body());
        l->setObjectName(QString::fromLatin1(nome));
        g->addWidget(l, 1, col);
        return l;
    };
    lblGancheira = rotulo("lblGancheira", 1);
    lblLidas = rotulo("lblLidas", 3);
    lblRestantes = rotulo("lblRestantes", 5);
    g->addWidget(new QLabel(tr("Gancheira"), body()), 1, 0);
    g->addWidget(new QLabel(tr("Lidas"), body()), 1, 2);
    g->addWidget(new QLabel(tr("Restantes"), body()), 1, 4);
    chkManual = new QCheckBox(body());
    chkManual->setObjectName(QStringLiteral("chkManual"));
    edtEtiquetaManual = new QLineEdit(body());
    edtEtiquetaManual->setObjectName(QStringLiteral("edtEtiquetaManual"));
    edtEtiquetaManual->setMaxLength(40);
    edtEtiquetaManual->setEnabled(false);
    g->addWidget(chkManual, 2, 0, 1, 2);
    g->addWidget(edtEtiquetaManual, 2, 2, 1, 4);
    btnOk = new QPushButton(body());
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancela = new QPushButton(body());
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    g->addWidget(btnOk, 3, 4);
    g->addWidget(btnCancela, 3, 5);
    guardedConnect(btnOk, &QPushButton::clicked, this, [this](bool) { btnOkClick(); });
    guardedConnect(btnCancela, &QPushButton::clicked, this, [this](bool) { btnCancelaClick(); });
    guardedConnect(chkManual, &QCheckBox::clicked, this, [this](bool) { chkManualClick(); });
    guardedConnect(edtEtiquetaManual, &QLineEdit::editingFinished, this, [this] { edtEtiquetaManualExit(); });
    // Typed text is forced to upper case. The comparison skips setText when the text is already
    // upper case, which would otherwise reset the text and move the cursor.
    guardedConnect(edtEtiquetaManual, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper())
            edtEtiquetaManual->setText(t.toUpper());
    });
    resize(560, 380);
    TF_PesagemDesossaLeituraEtiqueta::retranslateUi();
    // The labels exist only at this point, so the first summary is drawn here; with qtd_registros
    // 0, every label shows "000".
    atualizaResumo();
}

// The list is built once and shared. Its order defines the model's columns and the header indexes
// looked up in retranslateUi.
const QStringList& TF_PesagemDesossaLeituraEtiqueta::colunas()
{
    static const QStringList c = {
        QStringLiteral("ID_REGISTRO_ABATE"),   QStringLiteral("ID_ETIQUETA"),       QStringLiteral("ID_ESPECIE"),
        QStringLiteral("ID_TIPIFICACAO"),      QStringLiteral("ID_QUALIDADE"),      QStringLiteral("CODBAR_ETIQUETA"),
        QStringLiteral("BANDA"),               QStringLiteral("TIPO_PECA"),         QStringLiteral("ID_CARCACA_PESAGEM"),
        QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), QStringLiteral("SEQUENCIAL_PRODUTO"), QStringLiteral("ID_ORDEM_PRODUCAO")};
    return c;
}

void TF_PesagemDesossaLeituraEtiqueta::retranslateUi()
{
    FormBase5::retranslateUi();
    setWindowTitle(tr("Etiquetas Lidas"));
    qEtq->setHeaderData(colunas().indexOf(QStringLiteral("ID_ETIQUETA")), Qt::Horizontal, tr("Ordem"));
    qEtq->setHeaderData(colunas().indexOf(QStringLiteral("CODBAR_ETIQUETA")), Qt::Horizontal, tr("Código de Barras"));
    // The "F12 - Manual " caption is set with QStringLiteral, not tr(), so it is never translated.
    chkManual->setText(QStringLiteral("F12 - Manual "));
    edtEtiquetaManual->setPlaceholderText(tr("Etiqueta Manual"));
    btnOk->setText(tr("OK"));
    btnCancela->setText(tr("Cancela"));
}

// The count of read labels is the model's row count. This form only ever adds rows.
int TF_PesagemDesossaLeituraEtiqueta::lidas() const { return qEtq->rowCount(); }

void TF_PesagemDesossaLeituraEtiqueta::adicionaEtiqueta(const QVariantMap& valores)
{
    QList<QStandardItem*> linha;
    for (const QString& c : colunas()) {
        // A name missing from valores gives an empty cell with an invalid value. The raw value is
        // kept in UserRole next to the text.
        auto* i = new QStandardItem(valores.value(c).toString());
        i->setData(valores.value(c), Qt::UserRole);
        linha << i;
    }
    qEtq->appendRow(linha);
    atualizaResumo();
}

void TF_PesagemDesossaLeituraEtiqueta::atualizaResumo()
{
    // Values go through the "000" mask. For example, 12 declared with 5 read shows 012, 005 and
    // 007. Reading more than declared makes the remaining value negative.
    auto f = [](double v) { return FormatFloat(QStringLiteral("000"), v, u'.', u','); };
    lblGancheira->setText(f(qtd_registros));
    lblLidas->setText(f(lidas()));
    lblRestantes->setText(f(qtd_registros - lidas()));
}

void TF_PesagemDesossaLeituraEtiqueta::showEvent(QShowEvent* e)
{
    FormBase5::showEvent(e);
    m_saindo = false;
    Guard::run([this] {
        // With a USB reader, manual entry is forced on and locked, and focus goes to the field so
        // the next scan lands there. Otherwise the checkbox is only re-enabled and keeps its
        // earlier state.
        if (leitorUsb) {
            chkManual->setChecked(true);
            chkManual->setEnabled(false);
            edtEtiquetaManual->setEnabled(true);
            edtEtiquetaManual->setFocus();
        } else {
            chkManual->setEnabled(true);
        }
        atualizaResumo();
    });
}

void TF_PesagemDesossaLeituraEtiqueta::chkManualClick()
{
    edtEtiquetaManual->setEnabled(chkManual->isChecked());
    if (chkManual->isChecked())
        edtEtiquetaManual->setFocus();
    else
        edtEtiquetaManual->clear();
}

// This runs when editing finishes, on Enter or on losing focus. Blank text or a missing
// lerEtiqueta does nothing.
void TF_PesagemDesossaLeituraEtiqueta::edtEtiquetaManualExit()
{
    const QString etiqueta = edtEtiquetaManual->text().trimmed();
    if (etiqueta.isEmpty() || !lerEtiqueta)
        return;
    const int antes = lidas();
    lerEtiqueta(etiqueta);
    // The field is cleared only when a row was added. A rejected label stays in the field for
    // correction.
    if (lidas() > antes) {
        edtEtiquetaManual->clear();
        // Focus goes back only for a USB reader, so the next scan lands in the field.
        if (leitorUsb)
            edtEtiquetaManual->setFocus();
    }
}

void TF_PesagemDesossaLeituraEtiqueta::btnOkClick()
{
    // Fewer rows than declared keeps the form open. For example, 5 read of 12 declared shows the
    // message with 5 and 12. Equal or more rows are accepted.
    if (lidas() < qtd_registros) {
        MessageService::instance().showStandard(
            tr("Foram lidas %1 etiquetas. Porém foi informado %2 peças na gancheira!").arg(lidas()).arg(qtd_registros)
                + u'\r' + tr("Cancele a operação ou complete a leitura!"),
            20, false);
        return;
    }
    m_saindo = true;
    setModalResult(QDialog::Accepted);
}

void TF_PesagemDesossaLeituraEtiqueta::btnCancelaClick()
{
    m_saindo = true;
    setModalResult(QDialog::Rejected);
}

bool TF_PesagemDesossaLeituraEtiqueta::FormKeyPress(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F12) {
        // F12 does nothing while the checkbox is locked by the USB mode. toggle() does not emit
        // clicked, so chkManualClick is called directly to sync the field.
        if (chkManual->isEnabled()) {
            chkManual->toggle();
            chkManualClick();
        }
        return true;
    }
    if (e->key() == Qt::Key_Escape)
        return true; // only the buttons leave
    return FormBase5::FormKeyPress(e);
}

// A close is refused, with a message, unless OK or Cancela set m_saindo first.
bool TF_PesagemDesossaLeituraEtiqueta::FormCloseQuery()
{
    if (m_saindo)
        return true;
    MessageService::instance().showStandard(
        tr("Você deve confirmar no botão \"OK\" ou cancelar o processo no botão \"Cancela\" para sair desse tela!"), 20,
        false);
    return false;
}
