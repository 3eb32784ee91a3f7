/*
 * The report screen for one production order's weighings, which shows or prints it. The
 * constructor gives the six queries their SQL text and builds an analytic/synthetic choice and a
 * quality-break box. It routes both the preview and the print button to B_VisualizaClick. That
 * handler opens the chosen query through abreRelatorio with the order's company, id, date and
 * quality flag, builds the matching document, and closes both report queries when it leaves.
 * ImprimePesagemDesossa sets the three order fields before the form runs modally, so they are in
 * place before any click.
 */
#include "production_list/TF_PesagemDesossaImpressao.h"
#include "db/DbRoutines.h"
#include "db/Formatting.h"
#include "forms/MessageService.h"
#include "production_list/PesagemDesossaImpressaoSql.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TF_PesagemDesossaImpressao::TF_PesagemDesossaImpressao(QWidget* parent) : TF_Print_Form5(parent)
{
    setObjectName(QStringLiteral("F_PesagemDesossaImpressao"));
    // Only the SQL text is set here. Q_Relatorio and Q_RelatorioSintetico are opened later, by
    // abreRelatorio.
    Q_Relatorio.setSql(QString::fromUtf8(PesagemDesossaImpressaoSql::Relatorio));
    Q_RelatorioSintetico.setSql(QString::fromUtf8(PesagemDesossaImpressaoSql::RelatorioSintetico));
    Q_Peso.setSql(QString::fromUtf8(PesagemDesossaImpressaoSql::Peso));
    Q_SomaProduto.setSql(QString::fromUtf8(PesagemDesossaImpressaoSql::SomaProduto));
    Q_SomaEspecie.setSql(QString::fromUtf8(PesagemDesossaImpressaoSql::SomaEspecie));
    Q_SomaTotal.setSql(QString::fromUtf8(PesagemDesossaImpressaoSql::SomaTotal));

    RadioGroup1 = new QGroupBox(body());
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rbAnalitico = new QRadioButton(RadioGroup1);
    rbSintetico = new QRadioButton(RadioGroup1);
    // Analytic is the default, so an unchanged screen reads Q_Relatorio.
    rbAnalitico->setChecked(true);
    auto* colunas = new QHBoxLayout(RadioGroup1);
    colunas->addWidget(rbAnalitico);
    colunas->addWidget(rbSintetico);
    ckBoxQuebra = new QCheckBox(body());
    ckBoxQuebra->setObjectName(QStringLiteral("ckBoxQuebra"));
    // Ticked by default, so an unchanged screen sends QUEBRA_QUALIDADE as 1.
    ckBoxQuebra->setChecked(true);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(RadioGroup1);
    layout->addWidget(ckBoxQuebra);

    // Preview and print share one handler; it tells them apart by comparing the sender with
    // B_Imprime.
    EventoVisualizaFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = EventoVisualizaFilho;
    TF_PesagemDesossaImpressao::retranslateUi();
}

TF_PesagemDesossaImpressao::~TF_PesagemDesossaImpressao() = default;

bool TF_PesagemDesossaImpressao::quebraQualidade() const { return ckBoxQuebra->isChecked(); }

bool TF_PesagemDesossaImpressao::abreRelatorio()
{
    // Both report queries take the same four parameters, so one reference serves either choice;
    // the close comes first so the open below runs with this call's values.
    Query& q = rbAnalitico->isChecked() ? Q_Relatorio : Q_RelatorioSintetico;
    q.close();
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa);
    q.setParam(QStringLiteral("ORDEM_PRODUCAO"), OrdemProducao);
    q.setParam(QStringLiteral("DATA_DESOSSA"), DataDesossa);
    // The box becomes an integer parameter: ticked gives 1, unticked gives 0.
    q.setParam(QStringLiteral("QUEBRA_QUALIDADE"), quebraQualidade() ? 1 : 0);
    q.open();
    // An empty result stops here after the message, and B_VisualizaClick then builds nothing.
    if (q.isEmpty()) {
        Msg::information(tr("Não há nada a ser impresso!!!"));
        return false;
    }
    return true;
}

void TF_PesagemDesossaImpressao::B_VisualizaClick(QObject* sender)
{
    // Read before the query is opened, so the builder below makes the same kind of document as the
    // query abreRelatorio chose.
    const bool analitico = rbAnalitico->isChecked();
    if (!abreRelatorio())
        return;
    auto gera = [this, analitico] { return analitico ? ppReportAnalitico() : ppReportSintetico(); };
    // The destructor of this local closes both report queries on every way out of the handler, so
    // each click starts from closed queries.
    struct Fecha {
        TF_PesagemDesossaImpressao* f;
        ~Fecha()
        {
            f->Q_Relatorio.close();
            f->Q_RelatorioSintetico.close();
        }
    } fecha{this};
    // Printing paginates the built document first. Preview receives the builder itself and calls
    // it when it needs the document.
    if (sender == B_Imprime) {
        Rel::Documento doc = gera();
        doc.paginar();
        ImprimeRelatorio(this, doc);
    } else {
        Preview(gera);
    }
}

void TF_PesagemDesossaImpressao::retranslateUi()
{
    TF_Print_Form5::retranslateUi();
    setWindowTitle(tr("Impressão Pesagens Desossa"));
    RadioGroup1->setTitle(tr("Tipo de Impressão do Relatório"));
    rbAnalitico->setText(tr("&Analítico"));
    rbSintetico->setText(tr("&Sintético (Resumo)"));
    ckBoxQuebra->setText(tr("Fazer Quebra Pela Qualidade da Carcaça"));
}

void ImprimePesagemDesossa(QWidget* parent, const QVariant& codigoEmpresa, const QVariant& idOrdemProducao,
                           const QDate& data)
{
    // The unique_ptr owns the form, so it is destroyed when this function returns after the modal
    // run.
    auto f = std::make_unique<TF_PesagemDesossaImpressao>(parent);
    f->CodigoEmpresa = codigoEmpresa;
    f->OrdemProducao = idOrdemProducao;
    f->DataDesossa = data;
    ModalRunner::exec(f.get());
}
