// The second-copy dialog ("Impressão Segunda Via "): a label's details and the reason.
#include "labels/TF_Impressao2Via.h"
#include "forms/Ergonomia.h"
#include "db/DbRoutines.h"
#include "db/Formatting.h"
#include "db/Query.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "forms/TF_PesquisaGlobal5.h"
#include "labels/Impressao2ViaSql.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TF_Impressao2Via::TF_Impressao2Via(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Impressao2Via"));
    Ergonomia::aoMontar(this);
    setWindowTitle(tr("Impressão Segunda Via "));

    auto* caixa = new QGroupBox(tr("Detalhes da Etiqueta"), this);
    auto* form = new QFormLayout(caixa);
    // The titles must follow the order of the index names Produto to NumeroSerie that
    // CarregaEtiqueta uses for m_detalhes, and their count must equal NDetalhes.
    const QString titulos[NDetalhes] = {tr("Produto"), tr("Lote"), tr("Quantidade"), tr("Peso Bruto"), tr("Tara"),
                                        tr("Peso Líquido"), tr("Usuário"), tr("Data de Produção"), tr("Número de Série")};
    for (int i = 0; i < NDetalhes; ++i) {
        m_detalhes[i] = new QLineEdit(caixa);
        m_detalhes[i]->setReadOnly(true);
        form->addRow(titulos[i], m_detalhes[i]);
    }
    // This row has no title. It shows the query's second-copy text, or stays empty when the entry
    // is not a second copy.
    lblSegundaVia = new QLabel(caixa);
    form->addRow(QString(), lblSegundaVia);

    edtMotivo = new QLineEdit(this);
    edtMotivo->setObjectName(QStringLiteral("edtMotivo"));
    btnMotivo = new QToolButton(this);
    btnMotivo->setText(QStringLiteral("..."));
    // Read-only and never focused: only edtMotivoExit writes the reason's description here.
    txtMotivo = new QLineEdit(this);
    txtMotivo->setReadOnly(true);
    txtMotivo->setFocusPolicy(Qt::NoFocus);
    auto* motivo = new QHBoxLayout;
    motivo->addWidget(new QLabel(tr("Motivo"), this));
    motivo->addWidget(edtMotivo);
    motivo->addWidget(btnMotivo);
    motivo->addWidget(txtMotivo, 1);

    B_OK = new QPushButton(tr("&OK"), this);
    B_Cancelar = new QPushButton(tr("&Cancelar"), this);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(B_OK);
    botoes->addWidget(B_Cancelar);

    auto* l = new QVBoxLayout(this);
    l->addWidget(caixa);
    l->addLayout(motivo);
    l->addLayout(botoes);
    // The filter handles F3 to search, Enter to check and leaving the field to check.
    edtMotivo->installEventFilter(this);

    guardedConnect(btnMotivo, &QToolButton::clicked, this, [this](bool) { btnMotivoClick(); });
    guardedConnect(B_OK, &QPushButton::clicked, this, [this](bool) { B_OKClick(); });
    guardedConnect(B_Cancelar, &QPushButton::clicked, this, [this](bool) { reject(); });
}

// The label is loaded each time the dialog is shown, so idLoteEntrada must be set before it is
// shown.
void TF_Impressao2Via::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Guard::run([this] {
        if (!CarregaEtiqueta())
            QTimer::singleShot(0, this, [this] { reject(); }); // once the modal loop runs
        else
            edtMotivo->setFocus();
    });
}

// The query gives no row for an unknown, shipped or order-bound entry, and the operator is told.
// Null fields show blank. Weights use three decimals and the quantity uses none.
bool TF_Impressao2Via::CarregaEtiqueta()
{
    Query q;
    q.setSql(QString::fromUtf8(Impressao2ViaSql::Etiqueta));
    q.setParam(QStringLiteral("id_lote_entrada"), idLoteEntrada);
    q.open();
    if (q.isEmpty()) {
        MessageService::instance().show(
            MessageService::Kind::Information, {},
            tr("Número de Etiqueta inexistente ou já expedida!\nCaso a etiqueta for expedida, utilize a reimpressão."),
            MessageService::Buttons::Ok);
        return false;
    }
    auto peso = [&](const char* campo) {
        const Field f = q.field(QString::fromLatin1(campo));
        return f.isNull() ? QString() : FormatFloat(QStringLiteral("##,###,##0.000"), f.asFloat());
    };
    const Field qtd = q.field(QStringLiteral("quantidade"));
    m_detalhes[Produto]->setText(q.field(QStringLiteral("descricao_produto")).asString());
    m_detalhes[Lote]->setText(q.field(QStringLiteral("numero_lote")).asString());
    m_detalhes[Quantidade]->setText(qtd.isNull() ? QString() : FormatFloat(QStringLiteral("##,###,##0"), qtd.asFloat()));
    m_detalhes[PesoBruto]->setText(peso("peso_bruto"));
    m_detalhes[Tara]->setText(peso("tara_total"));
    m_detalhes[PesoLiquido]->setText(peso("peso_liquido"));
    m_detalhes[Usuario]->setText(q.field(QStringLiteral("usuario_criacao")).asString());
    const Field data = q.field(QStringLiteral("data_producao"));
    m_detalhes[DataProducao]->setText(data.isNull() ? QString() : DateToStr(data.asDate()));
    m_detalhes[NumeroSerie]->setText(q.field(QStringLiteral("numero_caixa")).asString());
    lblSegundaVia->setText(q.field(QStringLiteral("segunda_via")).asString());
    QApplication::beep(); // the success sound: the dialog has no player of its own
    return true;
}

// A search that returns no value leaves the typed code and description as they were. A chosen code
// is checked at once, which fills the description.
void TF_Impressao2Via::btnMotivoClick()
{
    TF_PesquisaGlobal5 pesquisa(this);
    const QVariant codigo = pesquisa.Open(QString::fromUtf8(Impressao2ViaSql::PesquisaMotivo), 1, 2, 1, pgStyle::pgWordSearch);
    if (codigo.isValid()) {
        edtMotivo->setText(codigo.toString());
        edtMotivoExit();
    }
}

// Returns whether the typed code may stand. Empty clears both fields and passes. "0" passes
// without a lookup. Text that is not a number fails without querying. A number is looked up by id,
// so "7" searches reason 7, and a missing one shows a message, clears the description, returns
// focus and fails.
bool TF_Impressao2Via::edtMotivoExit()
{
    const QString codigo = edtMotivo->text().trimmed();
    if (codigo.isEmpty()) {
        edtMotivo->clear();
        txtMotivo->clear();
        return true;
    }
    // "0" passes here but is refused by B_OKClick.
    if (codigo == QLatin1String("0"))
        return true;
    bool numero = false;
    codigo.toLongLong(&numero);
    const QVariant descricao = numero ? BuscaValor(QStringLiteral("KORVA_PCP.MOTIVO_SEGUNDA_VIA"), QStringLiteral("DESCRICAO"),
                                                   QStringLiteral("ID_MOTIVO_SEGUNDA_VIA"), codigo)
                                      : QVariant();
    if (!descricao.isValid()) {
        MessageService::instance().show(MessageService::Kind::Information, {}, tr("Motivo Impressão 2ª Via não Localizado!"),
                                        MessageService::Buttons::Ok);
        txtMotivo->clear();
        edtMotivo->setFocus();
        return false;
    }
    txtMotivo->setText(descricao.toString());
    return true;
}

// Checks the code again, because a focus move to OK skips the check on leaving the field. It then
// requires a real reason: neither empty nor "0".
void TF_Impressao2Via::B_OKClick()
{
    if (!edtMotivoExit())
        return;
    const QString codigo = edtMotivo->text().trimmed();
    if (codigo.isEmpty() || codigo == QLatin1String("0")) {
        MessageService::instance().show(MessageService::Kind::Information, {},
                                        tr("É obrigatório informar o motivo da 2ª Via da Etiqueta!"),
                                        MessageService::Buttons::Ok);
        edtMotivo->setFocus();
        return;
    }
    accept();
}

// F3 and Enter are consumed so the line edit does not act on them. The check on leaving the field
// is skipped for popups, while the dialog is hidden, and when focus goes to OK or Cancel. All
// other events go on to the base filter.
bool TF_Impressao2Via::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtMotivo && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_F3) {
            Guard::run([this] { btnMotivoClick(); });
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Guard::run([this] { edtMotivoExit(); });
            return true;
        }
    }
    if (o == edtMotivo && e->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason && isVisible()
        && QApplication::focusWidget() != B_OK && QApplication::focusWidget() != B_Cancelar) // OK checks again
        Guard::run([this] { edtMotivoExit(); });
    return QDialog::eventFilter(o, e);
}
