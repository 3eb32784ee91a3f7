// The printer graphics dialog ("Impressão Etiquetas GRF"): sends GRF packages to the printer.
#include "labels/TF_ImpressaoEtiquetaInternaGRF.h"
#include "forms/Ergonomia.h"
#include "db/DbRoutines.h"
#include "db/Query.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "labels/ArquivosImpressora.h"
#include "labels/GrfRegras.h"
#include "labels/GrfSql.h"
#include "labels/TF_PortaImpressao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Builds a read-only table that selects whole rows, has no row header and stretches its last
// column. It starts with no rows, so the caller fills them.
QTableWidget* grade(QWidget* parent, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, int(titulos.size()), parent);
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

QTableWidgetItem* celula(const QString& texto)
{
    return new QTableWidgetItem(texto);
}
}

// The three selection buttons all go through MarcaTodos: 1 marks every row, 0 clears every row and
// -1 flips every row. Every button handler is wired with guardedConnect.
TF_ImpressaoEtiquetaInternaGRF::TF_ImpressaoEtiquetaInternaGRF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaGRF"));
    Ergonomia::aoMontar(this);
    setWindowTitle(tr("Impressão Etiquetas GRF"));
    PageControl1 = new QTabWidget(this);

    auto* abaPacotes = new QWidget(PageControl1);
    // The first column has an empty title because it holds only the checkbox that Carrega creates
    // for each row.
    GridPacotes = grade(abaPacotes, {QString(), tr("Código Pacote"), tr("Descrição Pacote")});
    B_SelecionarTodos = new QPushButton(tr("Selecionar Todos"), abaPacotes);
    B_DesmarcarTodos = new QPushButton(tr("Desmarcar Todos"), abaPacotes);
    B_InverterSelecao = new QPushButton(tr("Inverter Seleção"), abaPacotes);
    auto* lp = new QVBoxLayout(abaPacotes);
    lp->addWidget(GridPacotes, 1);
    auto* bp = new QHBoxLayout;
    bp->addWidget(B_SelecionarTodos);
    bp->addWidget(B_DesmarcarTodos);
    bp->addWidget(B_InverterSelecao);
    bp->addStretch(1);
    lp->addLayout(bp);
    PageControl1->addTab(abaPacotes, tr("Pacotes"));

    auto* abaLayouts = new QWidget(PageControl1);
    GridLayouts = grade(abaLayouts, {tr("Código"), tr("Descrição")});
    (new QVBoxLayout(abaLayouts))->addWidget(GridLayouts);
    PageControl1->addTab(abaLayouts, tr("Layouts Utilizados"));

    B_Enviar = new QPushButton(tr("&Enviar"), this);
    B_Porta = new QPushButton(tr("&Porta"), this);
    B_Sair = new QPushButton(tr("&Sair"), this);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(B_Enviar);
    botoes->addWidget(B_Porta);
    botoes->addWidget(B_Sair);
    auto* l = new QVBoxLayout(this);
    l->addWidget(PageControl1, 1);
    l->addLayout(botoes);
    resize(560, 420);

    guardedConnect(B_SelecionarTodos, &QPushButton::clicked, this, [this](bool) { MarcaTodos(1); });
    guardedConnect(B_DesmarcarTodos, &QPushButton::clicked, this, [this](bool) { MarcaTodos(0); });
    guardedConnect(B_InverterSelecao, &QPushButton::clicked, this, [this](bool) { MarcaTodos(-1); });
    guardedConnect(B_Enviar, &QPushButton::clicked, this, [this](bool) { B_EnviarClick(); });
    guardedConnect(B_Porta, &QPushButton::clicked, this, [this](bool) { B_PortaClick(); });
    guardedConnect(B_Sair, &QPushButton::clicked, this, [this](bool) { B_SairClick(); });
}

// Carrega runs on every show, not only the first one, so the rows and marks are rebuilt each time
// the dialog appears.
void TF_ImpressaoEtiquetaInternaGRF::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Guard::run([this] { Carrega(); });
}

void TF_ImpressaoEtiquetaInternaGRF::Carrega()
{
    // ids collects the package ids in the same order as the grid rows, so flag r from
    // PreSelecaoPacotes applies to grid row r.
    Query pacotes;
    pacotes.setSql(QString::fromUtf8(GrfSql::Pacotes));
    pacotes.open();
    QList<qint64> ids;
    // Clearing the rows first keeps a second showing from appending to the rows of the first.
    GridPacotes->setRowCount(0);
    for (; !pacotes.eof(); pacotes.next()) {
        const int r = GridPacotes->rowCount();
        GridPacotes->insertRow(r);
        auto* marca = new QTableWidgetItem;
        // The item is checkable but not editable or selectable, so the operator can only toggle
        // the mark.
        marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        marca->setCheckState(Qt::Unchecked);
        GridPacotes->setItem(r, 0, marca);
        GridPacotes->setItem(r, 1, celula(pacotes.field(QStringLiteral("id_pacote_grf")).asString()));
        GridPacotes->setItem(r, 2, celula(pacotes.field(QStringLiteral("descricao")).asString()));
        ids << pacotes.field(QStringLiteral("id_pacote_grf")).asInteger();
    }

    Query layouts;
    layouts.setSql(QString::fromUtf8(GrfSql::LayoutsUtilizados));
    layouts.open();
    GridLayouts->setRowCount(0);
    for (; !layouts.eof(); layouts.next()) {
        const int r = GridLayouts->rowCount();
        GridLayouts->insertRow(r);
        GridLayouts->setItem(r, 0, celula(layouts.field(QStringLiteral("id_layout_exp")).asString()));
        GridLayouts->setItem(r, 1, celula(layouts.field(QStringLiteral("descricao")).asString()));
    }
    // Sending is possible only when at least one package was loaded. The layouts grid does not
    // affect this.
    B_Enviar->setEnabled(!ids.isEmpty());

    Query vinculados;
    vinculados.setSql(QString::fromUtf8(GrfSql::PacotesDosLayouts));
    vinculados.open();
    QList<qint64> idsVinculados;
    // Only the first column of each linked row is read. These ids decide which packages start
    // checked.
    for (; !vinculados.eof(); vinculados.next())
        idsVinculados << vinculados.field(0).asInteger();
    const QVector<int> marcas = PreSelecaoPacotes(ids, idsVinculados);
    for (int r = 0; r < marcas.size(); ++r)
        GridPacotes->item(r, 0)->setCheckState(marcas[r] ? Qt::Checked : Qt::Unchecked);
    PageControl1->setCurrentIndex(0);
}

void TF_ImpressaoEtiquetaInternaGRF::MarcaTodos(int marca)
{
    for (int r = 0; r < GridPacotes->rowCount(); ++r) {
        QTableWidgetItem* it = GridPacotes->item(r, 0);
        // With -1 each row takes the opposite of its current state. For example, rows checked,
        // unchecked and unchecked become unchecked, checked and checked. With any other value, 1
        // checks every row and anything else unchecks every row.
        const bool marcado = marca < 0 ? it->checkState() != Qt::Checked : marca == 1;
        it->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
}

QList<qint64> TF_ImpressaoEtiquetaInternaGRF::Marcados() const
{
    QList<qint64> ids;
    for (int r = 0; r < GridPacotes->rowCount(); ++r) {
        if (GridPacotes->item(r, 0)->checkState() == Qt::Checked)
            ids << GridPacotes->item(r, 1)->text().toLongLong();
    }
    return ids;
}

void TF_ImpressaoEtiquetaInternaGRF::B_EnviarClick()
{
    // If the operator declines, nothing runs, including the LimpaClausulaIn call below.
    if (!Msg::confirm(tr("Deseja enviar os arquivos selecionados para a impressora ?")))
        return;
    LimpaClausulaIn(1);
    // A PORT.INI the printer dialog wrote holds no graphics port: the same as none.
    const std::optional<QString> porta = LePortaGrf(ArquivoPortIni());
    // An empty port string gets the same error as a missing one, and the dialog stays open so the
    // operator can use Porta.
    if (!porta || porta->isEmpty()) {
        Msg::error(tr("A porta de impressão não foi selecionada!"));
        return;
    }
    // A return of 0 counts as nothing selected. The warning appears and the dialog stays open. The
    // success message and accept only follow a nonzero count.
    if (EnviaPacotesGrf(Marcados(), *porta) == 0) {
        Msg::warning(tr("É Necessário selecionar ao menos um arquivo!"));
        return;
    }
    Msg::information(tr("Registros Enviados com Sucesso!"));
    accept();
}

void TF_ImpressaoEtiquetaInternaGRF::B_PortaClick()
{
    // The port chosen in this modal dialog is not returned here. B_EnviarClick reads it from the
    // PORT.INI file on the next send.
    TF_PortaImpressao dlg(this);
    ModalRunner::exec(&dlg);
}

void TF_ImpressaoEtiquetaInternaGRF::B_SairClick()
{
    // Leaving calls LimpaClausulaIn with 99, while sending calls it with 1. Either way the dialog
    // then closes.
    LimpaClausulaIn(99);
    reject();
}
