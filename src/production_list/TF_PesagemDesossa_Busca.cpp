// Line set-up, filters and the search of the production entry list.
#include "production_list/TF_PesagemDesossa.h"
#include "forms/Ergonomia.h"
#include "db/DbRoutines.h"
#include "db/TextRoutines.h"
#include "forms/CampoData.h"
#include "forms/MessageService.h"
#include "production_list/GradeOrdens.h"
#include "production_list/ListaRegras.h"
#include "production_list/ListaSql.h"
#include "side_screens/TF_ControleParadaProducao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {
QString campo(Query& q, const char* nome)
{
    return q.isActive() && !q.isEmpty() ? q.field(QString::fromLatin1(nome)).asString() : QString();
}

QVariant valor(Query& q, const char* nome)
{
    return q.isActive() && !q.isEmpty() ? q.field(QString::fromLatin1(nome)).value() : QVariant();
}
}

// The current line is Q_Linha's current record. selecionaLinha and DBLookupComboBox2CloseUp keep
// it aligned with the combo's index.
QVariant TF_PesagemDesossa::idLinhaAtual() { return valor(Q_Linha, "ID_LINHA_PRODUCAO"); }

QVariant TF_PesagemDesossa::empresaLinhaAtual() { return valor(Q_Linha, "CODIGO_EMPRESA"); }

void TF_PesagemDesossa::FormShow()
{
    // Uppercased once here; the same text goes to the TERMINAL and ESTACAO parameters of the
    // searches.
    NomeTerminal = ::NomeTerminal().toUpper();

    Q_Linha.setSql(QString::fromUtf8(ListaSql::Linha));
    Q_Linha.setParam(QStringLiteral("VERSAO_CONTROLE_ESTOQUE"), ValorConfig(QStringLiteral("VERSAO_CONTROLE_ESTOQUE")).toInt());
    Q_Linha.open();
    DBLookupComboBox2->clear();
    // Items are added in query order, so combo index i is record i of Q_Linha, which the moves by
    // index rely on.
    for (Q_Linha.first(); !Q_Linha.eof(); Q_Linha.next())
        DBLookupComboBox2->addItem(campo(Q_Linha, "DESCRICAO"), valor(Q_Linha, "ID_LINHA_PRODUCAO"));

    Q_LinhaPadrao.setSql(QString::fromUtf8(ListaSql::LinhaPadrao));
    Q_LinhaPadrao.setParam(QStringLiteral("codigo_empresa"), EmpresaAtual());
    Q_LinhaPadrao.open();
    // Empty when the company has no default line; selecionaLinha then falls back to the first
    // line.
    const QVariant linhaPadrao = valor(Q_LinhaPadrao, "ID_LINHA_PRODUCAO");
    selecionaLinha(linhaPadrao);

    configurarLinha();

    // Decided before the date step below, because the search it triggers sends LocalProducao and
    // stops with a message when it is -1.
    UsandoLocalProducao = producaoPorLocal();
    LocalProducao = UsandoLocalProducao ? buscarLocalProducaoUsuario() : 0;

    const QDate hoje = QDate::currentDate();
    // Setting the same date may raise no change, so when the field already holds today the change
    // handler is called directly; either way the search runs.
    if (edtData->date() == hoje)
        edtDataPropertiesChange();
    else
        edtData->setDate(hoje); // the change runs the search

    // This switch drives the close button, the legend texts, the column visibility and the row
    // colours below.
    v_utiliza_rendimento = ValorConfig(QStringLiteral("utiliza_rendimento"));
    const bool rendimento = ehUm(v_utiliza_rendimento);
    B_Encerra->setVisible(!rendimento);
    aplicaVisibilidadeColunas();
    // The search above loaded the grid before this switch was read, so a reload applies the
    // colours for the value read here.
    if (Q_PesagemDesossa.isActive())
        recarregaGrade(); // the row colours follow the switch
    lblLegendaProgramada->setText(rendimento ? tr("Programado") : tr("Pendente"));
    lblLegendaIniciada->setVisible(rendimento);

    // Q_Parametros was opened by the search triggered above, which is why this step comes after
    // the date.
    pnlParar->setVisible(ehUm(valor(Q_Parametros, "UTILIZA_CONTROLE_PARADAS")));
    dispoeBarra();
    if (!pnlParar->isHidden())
        m_parada->gerenciarParada(TPrograma::EntradaProducao, linhaPadrao.toDouble());
}

void TF_PesagemDesossa::selecionaLinha(const QVariant& idLinha)
{
    // Example: a default line found at combo index 2 gives 2; one not found gives 0; an empty
    // combo gives -1, and Q_Linha is not moved.
    int i = idLinha.isValid() ? DBLookupComboBox2->findData(idLinha) : -1;
    if (i < 0 && DBLookupComboBox2->count() > 0)
        i = 0; // the default line is not among the operator's: the first one stays current
    DBLookupComboBox2->setCurrentIndex(i);
    if (i >= 0)
        Q_Linha.moveTo(i);
    // Runs even with index -1, so the panel and columns are set up for the empty case too.
    Q_LinhaAfterScroll();
}

bool TF_PesagemDesossa::producaoPorLocal()
{
    // Any failure of the query counts as not using production places.
    try {
        Query q;
        q.setSql(QString::fromUtf8(ListaSql::ProducaoPorLocal));
        q.setParam(QStringLiteral("codigo_empresa"), empresaLinhaAtual());
        q.open();
        return !q.isEmpty() && q.field(0).asInteger() == 1;
    } catch (...) {
        return false; // no answer means no production places
    }
}

int TF_PesagemDesossa::buscarLocalProducaoUsuario()
{
    try {
        Query q;
        q.setSql(QString::fromUtf8(ListaSql::LocalProducaoUsuario));
        q.setParam(QStringLiteral("codigo_empresa"), empresaLinhaAtual());
        q.open();
        // No row gives -1, the value localiza and b_detalheClick treat as a user without a
        // production place.
        return q.isEmpty() ? -1 : int(q.field(0).asInteger());
    } catch (...) {
        return -1;
    }
}

void TF_PesagemDesossa::configurarLinha()
{
    // A line with process steps shows the process combo and gets the taller panel (78 against 52),
    // with the date moved down to make room.
    const bool etapas = ehUm(valor(Q_Linha, "POSSUI_ETAPAS_PRODUCAO"));
    lblProcesso->setVisible(etapas);
    cmbProcessos->setVisible(etapas);
    // Positions at the terminal's screen scale, as the panel was built.
    using Ergonomia::px;
    if (!etapas) {
        Panel2->setFixedHeight(px(52));
        lblData->move(lblData->x(), px(32));
        edtData->move(edtData->x(), px(28));
    } else {
        lblProcesso->move(lblProcesso->x(), px(32));
        cmbProcessos->move(cmbProcessos->x(), px(28));
        Panel2->setFixedHeight(px(78));
        lblData->move(lblData->x(), px(57));
        edtData->move(edtData->x(), px(53));
        Q_Processo.setSql(QString::fromUtf8(ListaSql::Processo));
        Q_Processo.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), idLinhaAtual());
        Q_Processo.open();
        cmbProcessos->clear();
        for (Q_Processo.first(); !Q_Processo.eof(); Q_Processo.next())
            cmbProcessos->addItem(campo(Q_Processo, "DESCRICAO_PROCESSO"), valor(Q_Processo, "ID_PROCESSO"));
        // Going back to the first record keeps Q_Processo in step with combo index 0.
        Q_Processo.first();
        cmbProcessos->setCurrentIndex(cmbProcessos->count() > 0 ? 0 : -1);
    }
    aplicaVisibilidadeColunas();
    // The situation filter is offered only on lines whose TIPO_PROCESSO is "I".
    pnlFiltraSituacao->setVisible(campo(Q_Linha, "TIPO_PROCESSO") == QLatin1String("I"));
}

void TF_PesagemDesossa::Q_LinhaAfterScroll()
{
    configurarLinha();
    // The stop control hears of the new line only when its panel is shown.
    if (!pnlParar->isHidden())
        m_parada->atualizaLinhaProducao(idLinhaAtual().toDouble());
}

void TF_PesagemDesossa::DBLookupComboBox2CloseUp()
{
    const int i = DBLookupComboBox2->currentIndex();
    // When the combo already matches the current record, the line set-up is skipped, but the
    // search below always runs.
    if (i >= 0 && i != Q_Linha.recNo()) {
        Q_Linha.moveTo(i);
        Q_LinhaAfterScroll();
    }
    B_LocalizaClick();
}

void TF_PesagemDesossa::cmbProcessosCloseUp()
{
    // The combo was filled from Q_Processo in record order, so the index is the record number.
    if (cmbProcessos->currentIndex() >= 0)
        Q_Processo.moveTo(cmbProcessos->currentIndex());
    B_LocalizaClick();
}

void TF_PesagemDesossa::chkProgramadaClick() { B_LocalizaClick(); }

// The date searches as soon as it holds a whole date; the operator stays in the field.
void TF_PesagemDesossa::edtDataPropertiesChange() { localiza(); }

// Leaving the field only checks the date; the search itself runs from the change handler.
void TF_PesagemDesossa::edtDataExit() { dataValida(); }

bool TF_PesagemDesossa::dataValida()
{
    // True unless dataPosteriorAoServidor rejects the date against the server's clock; on false
    // the message is shown and the focus returns to the field.
    if (!dataPosteriorAoServidor(edtData->date(), DataHoraServidor()))
        return true;
    Msg::error(tr("Data ordem não pode ser maior que a atual !"));
    edtData->setFocus();
    return false;
}

void TF_PesagemDesossa::B_LocalizaClick()
{
    // The base class's search runs first, then the list's own.
    TF_Consult_Form5::B_LocalizaClick();
    localiza();
}

void TF_PesagemDesossa::localiza()
{
    // A rejected date stops before the list is closed, so the previous list stays on screen.
    if (!dataValida())
        return;
    // The operator's order stays current when it is still listed.
    const QVariant ordemAtual = valor(Q_PesagemDesossa, "ID_ORDEM_PRODUCAO");
    // The list is cleared and "Iniciar" disabled before the place check, so a stop for a missing
    // place leaves an empty list.
    Q_PesagemDesossa.close();
    cxGrid1->limpa();
    btnIniciar->setEnabled(false);
    DBMemo1->clear();
    if (UsandoLocalProducao && LocalProducao == -1) {
        Msg::error(mensagemSemLocalProducao(UsuarioBanco()));
        return;
    }

    Q_Parametros.setSql(QString::fromUtf8(ListaSql::Parametros));
    Q_Parametros.setParam(QStringLiteral("codigo_empresa"), empresaLinhaAtual());
    Q_Parametros.open();
    const QVariant controla = valor(Q_Parametros, "CONTROLA_PRODUCAO_TERMINAL");
    // A missing parameter converts to 0 and hides the terminal label; any nonzero value shows it.
    const bool porTerminal = controla.toInt() != 0;
    lblTerminal->setVisible(porTerminal);
    txtTerminal->setVisible(porTerminal);

    Q_PesagemDesossa.setSql(QString::fromUtf8(ListaSql::PesagemDesossa));
    Q_PesagemDesossa.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), idLinhaAtual());
    Q_PesagemDesossa.setParam(QStringLiteral("Data_Desossa"), edtData->date());
    Q_PesagemDesossa.setParam(QStringLiteral("ID_LOCAL_PRODUCAO"), LocalProducao);
    Q_PesagemDesossa.setParam(QStringLiteral("TERMINAL"), NomeTerminal);
    Q_PesagemDesossa.setParam(QStringLiteral("CONTROLA_PRODUCAO_TERMINAL"), controla);
    // Sends process 0 when the line has no steps or no process is chosen.
    Q_PesagemDesossa.setParam(QStringLiteral("ID_PROCESSO"),
                              !cmbProcessos->isHidden() && cmbProcessos->currentIndex() >= 0
                                  ? cmbProcessos->currentData() : QVariant(0));
    const FiltroSituacao f = filtroSituacao(!pnlFiltraSituacao->isHidden(), chkProgramada->isChecked(),
                                            chkIniciado->isChecked(), chkEncerrada->isChecked());
    Q_PesagemDesossa.setParam(QStringLiteral("FILTRA_SITUACAO"), f.filtra);
    Q_PesagemDesossa.setParam(QStringLiteral("PROGRAMADA"), f.programada);
    Q_PesagemDesossa.setParam(QStringLiteral("ATIVA"), f.ativa);
    Q_PesagemDesossa.setParam(QStringLiteral("DESATIVADA"), f.desativada);
    Q_PesagemDesossa.open();
    // The previous order becomes current again when it is still listed; otherwise the query stays
    // where the open left it.
    if (ordemAtual.isValid())
        posicionaNaOrdem(ordemAtual);
    // Runs after the repositioning, so the memo and the print button reflect the restored row.
    Q_PesagemDesossaAfterOpen();
    btnIniciar->setEnabled(!Q_PesagemDesossa.isEmpty());

    Q_Parametro_Balanca.setSql(QString::fromUtf8(ListaSql::ParametroBalanca));
    Q_Parametro_Balanca.setParam(QStringLiteral("CODIGO_EMPRESA"), empresaLinhaAtual());
    Q_Parametro_Balanca.setParam(QStringLiteral("ESTACAO"), NomeTerminal);
    Q_Parametro_Balanca.open();
    parametro_balanca = !Q_Parametro_Balanca.isEmpty();
    const QVariant decimais = valor(Q_Parametro_Balanca, "NUMERO_DECIMAIS");
    // Example: a terminal with no balance row, or no NUMERO_DECIMAIS value, gets 2 decimals.
    numero_decimais = decimais.isValid() ? decimais.toDouble() : 2;
    Q_Parametro_BalancaAfterOpen();

    aplicaVisibilidadeColunas();
}

void TF_PesagemDesossa::posicionaNaOrdem(const QVariant& idOrdem)
{
    const int campo = Q_PesagemDesossa.fieldIndex(QStringLiteral("ID_ORDEM_PRODUCAO"));
    // A missing column gives index -1, and the loop is skipped.
    for (int r = 0; campo >= 0 && r < Q_PesagemDesossa.recordCount(); ++r) {
        if (Q_PesagemDesossa.cell(r, campo) == idOrdem) {
            Q_PesagemDesossa.moveTo(r);
            return;
        }
    }
}

void TF_PesagemDesossa::Q_Parametro_BalancaAfterOpen()
{
    AliasTerminal = campo(Q_Parametro_Balanca, "NOME_ALIAS");
    // AliasTerminal is always stored for the station; the label text changes only when the
    // terminal label is shown.
    if (!txtTerminal->isHidden())
        txtTerminal->setText(AliasTerminal);
}

void TF_PesagemDesossa::aplicaVisibilidadeColunas()
{
    ContextoColunas c;
    c.tipoProcesso = campo(Q_Linha, "TIPO_PROCESSO");
    c.utilizaRendimento = v_utiliza_rendimento;
    c.exibirQtdProgramada = valor(Q_Linha, "EXIBIR_QNTD_PROG_ENT_PROD");
    c.geraMateriaPrima = valor(Q_Linha, "GERA_MATERIA_PRIMA_PRODUTO");
    // Each of these eight columns is shown or hidden as colunaVisivel decides for the line and the
    // yield switch.
    for (const char* f : {"ID_TABELA_PCP", "DESCRICAO_TABELA_PCP", "QUANTIDADE", "CODIGO_UNIDADE_MEDIDA", "DATA_ABATE",
                          "PLACA", "SITUACAO_TABELA_PCP", "SITUACAO_OP"})
        cxGrid1->setColunaVisivel(QString::fromLatin1(f), colunaVisivel(QString::fromLatin1(f), c));
}

void TF_PesagemDesossa::Q_PesagemDesossaAfterOpen()
{
    const bool tipoI = campo(Q_Linha, "TIPO_PROCESSO") == QLatin1String("I");
    // Deactivation is offered only on lines of TIPO_PROCESSO "I".
    B_EncerrarOP->setVisible(tipoI);
    aplicaVisibilidadeColunas();
    recarregaGrade();
    Q_PesagemDesossaAfterScroll();
}

void TF_PesagemDesossa::recarregaGrade()
{
    const bool tipoI = campo(Q_Linha, "TIPO_PROCESSO") == QLatin1String("I");
    const QVariant rendimento = v_utiliza_rendimento;
    m_carregando = true;
    // Lines of TIPO_PROCESSO "I" are grouped by DESC_QUEBRA. Each row's colour comes from its two
    // situations and the yield switch; no colour gives an empty QVariant.
    cxGrid1->carrega(Q_PesagemDesossa, tipoI ? QStringLiteral("DESC_QUEBRA") : QString(), [rendimento](Query& q) {
        const auto cor = corDaLinha(q.field(QStringLiteral("SITUACAO")).asString(),
                                    q.field(QStringLiteral("SITUACAO_TABELA_PCP")).asString(), rendimento);
        return cor ? QVariant(*cor) : QVariant();
    });
    m_carregando = false;
    // When loading left no grid row selected, the query's current record is selected so the grid
    // and the query agree.
    if (!Q_PesagemDesossa.isEmpty() && cxGrid1->linhaAtual() < 0)
        cxGrid1->selecionaRegistro(Q_PesagemDesossa.recNo());
}

void TF_PesagemDesossa::Q_PesagemDesossaAfterScroll()
{
    // Printing is enabled only for SITUACAO "A", the same value B_EncerraClick treats as already
    // closed.
    b_imprime->setEnabled(campo(Q_PesagemDesossa, "SITUACAO") == QLatin1String("A"));
    DBMemo1->setPlainText(campo(Q_PesagemDesossa, "OBSERVACAO_ORDEM_PRODUCAO"));
}
