// Set-up of the weighing station: the opening sequence, entry modes, the terminal's scales,
// the order switch, the product checks and closing.
#include "db/DbRoutines.h"
#include "db/TextRoutines.h"
#include "devices/ConfiguraBalanca.h"
#include "devices/PacketSplitter.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "devices/TcpLink.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "station/EstacaoDados.h"
#include "station/EstacaoSql.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHideEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSoundEffect>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace EstacaoDados;

namespace {
// Clears the combo, then adds one item per query row, showing the descricao column and storing the
// chave column as item data. An inactive query leaves the combo empty. Afterwards the query is
// moved back to its first record, so reads of the current record that follow at once start from
// the first row, such as the scale id loaded just after cmbBalanca is filled.
void preenche(QComboBox* c, Query& q, const char* chave, const char* descricao)
{
    c->clear();
    if (!q.isActive())
        return;
    const int k = q.fieldIndex(QString::fromLatin1(chave));
    const int d = q.fieldIndex(QString::fromLatin1(descricao));
    for (int r = 0; r < q.recordCount(); ++r)
        c->addItem(q.cell(r, d).toString(), q.cell(r, k));
    // Selects the first item, or -1 for no selection when the query returned no rows.
    c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    if (!q.isEmpty())
        q.first();
}

// Toggles read-only and recolours the field's base: light grey (240,240,240) when read-only and
// white when editable, so a locked field looks different.
void somenteLeitura(QLineEdit* e, bool ro)
{
    e->setReadOnly(ro);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, ro ? QColor(240, 240, 240) : QColor(Qt::white));
    e->setPalette(p);
}

// Only these two entry modes weigh on a scale; ModoLeitor and ModoManual do not.
bool ehBalanca(int modo) { return modo == ModoBalanca || modo == ModoLeitorBalanca; }
}

// QButtonGroup::checkedId gives -1 when no button is checked; that case reads as ModoBalanca, so
// callers always get a valid mode.
int TF_PesagemDesossaDetalhe::formaEntrada() const
{
    const int id = grupoFormaEntrada->checkedId();
    return id < 0 ? ModoBalanca : id;
}

// Mode values double as indexes into itensFormaEntrada, so anything outside 0..size-1 is ignored.
void TF_PesagemDesossaDetalhe::setFormaEntrada(int modo)
{
    if (modo < 0 || modo >= itensFormaEntrada.size())
        return;
    // The previous mode has to be read before setChecked changes the group's checked id.
    indexFormaEntradaAntigo = formaEntrada();
    itensFormaEntrada[modo]->setChecked(true);
    // Checking the button alone does not reconfigure the station; cxRadioGroup1Click applies the
    // new mode's panels, ports and buttons.
    cxRadioGroup1Click();
}

// Reads from the current Q_Funcionario record, so it gives useful values only after abreConsultas
// has opened that query.
int TF_PesagemDesossaDetalhe::funcionario(const char* campo) { return inteiro(Q_Funcionario, campo); }
double TF_PesagemDesossaDetalhe::parametro(const char* campo) { return numero(Q_Parametros, campo); }
// Trimmed, so a field holding only spaces counts as an empty product code.
QString TF_PesagemDesossaDetalhe::codigoProdutoAtual() const { return Edit3->text().trimmed(); }

void TF_PesagemDesossaDetalhe::FormShow()
{
    // The base show runs first; the steps below then reset this station's own state.
    TCF_PesagemDesossaDetalhe::FormShow();
    // Windows created with WA_DontShowOnScreen are never displayed, so they are not maximised.
    if (!isMaximized() && !testAttribute(Qt::WA_DontShowOnScreen))
        setWindowState(windowState() | Qt::WindowMaximized);
    m_fechando = false;
    vTaraCarretilha = 0;
    btnOp->setVisible(false);
    ValidandoPallet = false;
    vLendoPallet = false;
    // One snapshot of the station context is taken here and used by every step below.
    const ContextoEstacao c = contexto();

    // 2. the started orders of the line and date
    Q_OrdemProducao.close();
    Q_OrdemProducao.setSql(QString::fromUtf8(EstacaoSql::OrdemProducao));
    Q_OrdemProducao.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), c.idLinhaProducao);
    Q_OrdemProducao.setParam(QStringLiteral("DATA_DESOSSA"), c.dataProducao);
    Q_OrdemProducao.setParam(QStringLiteral("TERMINAL"), c.nomeTerminal);
    Q_OrdemProducao.setParam(QStringLiteral("CONTROLA_PRODUCAO_TERMINAL"), c.controlaProducaoTerminal);
    // When the line has no production stages (possuiEtapasProducao other than 1), the process
    // filter is 0.
    Q_OrdemProducao.setParam(QStringLiteral("ID_PROCESSO"), c.possuiEtapasProducao == 1 ? c.idProcesso : 0);
    Q_OrdemProducao.open();
    preenche(cmbOrdemProducao, Q_OrdemProducao, "ID_ORDEM_PRODUCAO", "DESCRICAO_OP");
    // The terminal label and field appear only when production is controlled per terminal.
    lblTerminal->setVisible(c.controlaProducaoTerminal != 0);
    txtTerminal->setVisible(c.controlaProducaoTerminal != 0);
    txtTerminal->setText(c.aliasTerminal);

    // 3. displays and installation switches
    Label28->setVisible(false);
    Timer1->stop();
    Panel_Etiqueta->setVisible(false);
    codigoProdutoOld = 0;
    // Values 1 and 2 choose the product-field rules in ajustaCampoProduto and
    // cmbOrdemProducaoClick.
    versaoControleEstoque = ValorConfig(QStringLiteral("VERSAO_CONTROLE_ESTOQUE")).toInt();
    vTaraBalancim = 0;
    v_apuracao_quantidade_expedida = 0;
    v_tipo_classificacao = QStringLiteral("CSO");
    utiliza_rendimento = ValorConfig(QStringLiteral("UTILIZA_RENDIMENTO")).toInt();
    // BuscaValor takes the table, the column to read, the key column and the key value.
    exigeMateriaPrimaOP = BuscaValor(QStringLiteral("KORVA_PCP.PARAMETROS"), QStringLiteral("EXIGE_PRODUTO_MATERIA_PRIMA_OP"),
                                     QStringLiteral("CODIGO_EMPRESA"), c.codigoEmpresa).toInt();
    try {
        Query q;
        q.setSql(QString::fromUtf8(EstacaoSql::UtilizaControleProducao));
        q.setParam(QStringLiteral("CODIGO_EMPRESA"), c.codigoEmpresa);
        q.open();
        // An empty result, or any exception from the query, leaves production control at 0.
        utiliza_controle_producao = q.isEmpty() ? 0 : q.field(0).asInteger();
    } catch (...) {
        utiliza_controle_producao = 0; // blank or unreadable: no production control
    }

    // 4. the terminal's scales
    qryBalanca.close();
    qryBalanca.setSql(QString::fromUtf8(EstacaoSql::Balanca));
    qryBalanca.setParam(QStringLiteral("CODIGO_EMPRESA"), c.codigoEmpresa);
    qryBalanca.setParam(QStringLiteral("NOME_ESTACAO"), c.nomeTerminal);
    qryBalanca.open();
    // preenche leaves qryBalanca on its first row, so the parameters loaded next belong to the
    // first scale listed.
    preenche(cmbBalanca, qryBalanca, "ID_PARAMETRO_BALANCA_ITEM", "DESCRICAO_BALANCA");
    exibirSeletorBalanca();
    carregaParametroPeriferico(valor(qryBalanca, "ID_PARAMETRO_BALANCA_ITEM"));
    // The reader port opens here only when the terminal has a serial port and the reader type is
    // "S".
    if (parametroPeriferico.TerminalSemPortaSerial != 1 && parametroPeriferico.TipoLeitor == QLatin1String("S"))
        AbrePortaLeitor(*ComPortLeitor, *ComDataPacketLeitor, parametroPeriferico);
    // Builds the scale links only on the first show; later shows reuse the same list.
    criarListaBalancas();

    // 5. parameters, permissions
    abreConsultas(c);
    // -1 marks that no previous entry mode is recorded yet.
    indexFormaEntradaAntigo = -1;

    // 6-9. entry mode, printer, manual permission, automatic weighing
    aplicaModoInicial(c);

    // 10
    SpinGancheira->setMaximum(qMax(1, int(parametro("PECAS_MAXIMA_GANCHEIRA"))));
    // If the context's address is not in the list, findData returns -1 and the first entry chosen
    // by preenche stays selected.
    const int end = DBLookupComboBox4->findData(c.idEnderecoAlmoxarifado);
    if (end >= 0)
        DBLookupComboBox4->setCurrentIndex(end);
    Usuario_conectado = UsuarioBanco();
    AtualizouOrdem = false;
    SpeedButton10->setEnabled(false);

    // 11. tares
    if (!pnlRecipienteIndustrial->isVisible())
        NumEdit1->setValue(3.3);
    edtTaraGancheira->setValue(0);
    tara_carretilha_produto = NumEdit1->value();
    tara_gancheira_produto = edtTaraGancheira->value();
    carregarTarasParametros();
    Label8->setText(QStringLiteral("0.0"));
    // Both labels show the same total tare.
    Label19->setText(textoTara(taraTotalAtual()));
    Label22->setText(textoTara(taraTotalAtual()));

    // 12
    B_Confirma->setEnabled(false);
    arquivo_balanca = ValorConfig(QStringLiteral("ARQUIVO_BALANCA_DESOSSA")).toString();
    AtualizaNumeroCarcaca();
    // Also called again after the grids are refreshed.
    SpeedButton4Click(false);

    // 13. lookup lists
    Q_Especie.close();
    Q_Especie.setSql(QString::fromUtf8(EstacaoSql::Especie));
    Q_Especie.setParam(QStringLiteral("CODIGO_EMPRESA"), c.codigoEmpresa);
    Q_Especie.open();
    preenche(DBLookupComboBox1, Q_Especie, "ID_ESPECIE_GADO", "DESCRICAO_ESPECIE_GADO");
    Q_SiglaTipificacao.close();
    Q_SiglaTipificacao.setSql(QString::fromUtf8(EstacaoSql::SiglaTipificacao));
    Q_SiglaTipificacao.open();
    preenche(DBLookupComboBox2, Q_SiglaTipificacao, "ID_TIPIFICACAO_GADO", "DESCRICAO");
    Q_QualidadeCarcaca.close();
    Q_QualidadeCarcaca.setSql(QString::fromUtf8(EstacaoSql::QualidadeCarcaca));
    Q_QualidadeCarcaca.open();
    preenche(DBLookupComboBox3, Q_QualidadeCarcaca, "ID_QUALIDADE_CARCACA", "DESCRICAO_QUALIDADE_CARCACA");

    // 14. sounds: a player only for a file that exists
    PlayerOK->setSource(QUrl());
    PlayerErro->setSource(QUrl());
    // Type 0 asks caminhoSom for the OK sound and type 1 for the error sound.
    for (auto [player, tipo] : {std::pair{PlayerOK, 0}, std::pair{PlayerErro, 1}}) {
        const QString arquivo = caminhoSom(tipo);
        // The dynamic property "habilitado" records whether the file was found.
        player->setProperty("habilitado", QFile::exists(arquivo));
        if (QFile::exists(arquivo))
            player->setSource(arquivo.startsWith(u':') ? QUrl(QStringLiteral("qrc") + arquivo) : QUrl::fromLocalFile(arquivo));
    }

    // 15. grid
    abreGrade();
    for (QComboBox* cb : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3})
        cb->setEnabled(true);

    // 16. lot
    const bool lote = utiliza_rendimento == 1;
    for (QWidget* w : {static_cast<QWidget*>(Edit4), static_cast<QWidget*>(SpeedButton12),
                       static_cast<QWidget*>(SpeedButton13)})
        w->setEnabled(lote);
    (lote ? Edit4 : Edit3)->setFocus();
    // A non-zero lot in the context is filled in, formatted with no decimals; for example 1234.0
    // shows as "1234".
    if (c.numeroLote != 0) {
        Edit4->setText(QString::number(c.numeroLote, 'f', 0));
        Label16->setText(c.descricaoLote);
        id_parametro_lote = c.idParametroLote.toDouble();
    }

    // 17. the quarter printer chosen on this terminal
    QSettings ini(QDir(PastaTemp).filePath(QStringLiteral("PORTIMPRESSORA.INI")), QSettings::IniFormat);
    cmbImpressora->setCurrentText(
        ini.value(QStringLiteral("F_PesagemDesossaDetalhe/PORTIMPRESSORA"), cmbImpressora->currentText()).toString());

    // 18
    habilitadoUE = verifica_habilitado_ue();
    AtualizaGrids();
    SpeedButton4Click(false);
    // Applies the chosen entry mode's panels and ports, now that the grids and weighing state are
    // set.
    cxRadioGroup1Click();

    // 19-20
    ajustaCampoProduto(c);
    pnlMensagem->setVisible(false);
    // The header of column 8 is renamed only when the grid's model has more than 8 columns.
    // Operation "R" gets the reprocess label and anything else the traceability label.
    if (auto* m = DBGrid1->model(); m && m->columnCount() > 8)
        m->setHeaderData(8, Qt::Horizontal,
                         c.operacao == QLatin1String("R") ? tr("Etiqueta Reprocesso") : tr("Etiqueta Rastreabilidade"));

    // 21. the list's order
    if (localiza(Q_OrdemProducao, "ID_ORDEM_PRODUCAO", c.idOrdemProducao)) {
        txtOrdemProducao->setText(texto(Q_OrdemProducao, "ID_TABELA_PCP"));
        cmbOrdemProducao->setCurrentIndex(cmbOrdemProducao->findData(valor(Q_OrdemProducao, "ID_ORDEM_PRODUCAO")));
    }
    nomeTerminal = c.nomeTerminal;
    AtualizaGrids();

    // 22
    btnRetornarMateriaPrima->setVisible(c.utilizaRetornoMateriaPrima == 1);
    btnRetornarMateriaPrima->setEnabled(c.utilizaRetornoMateriaPrima == 1);
    pnlParar->setVisible(c.utilizaControleParadas == 1);
    // Species data is hidden only for origin "I".
    pnlDadosEspecie->setVisible(c.origem != QLatin1String("I"));

    // 23-25
    habilitaPaineisTara(codigoProdutoAtual());
    carregarRecipienteAnterior();
    setTaraRecipiente();
    carregarLayoutsOrdem();
    cbGancheiraClick();
}

// Opens the parameter, storage-address and employee queries that later steps read through
// parametro, the address combo and funcionario.
void TF_PesagemDesossaDetalhe::abreConsultas(const ContextoEstacao& c)
{
    Q_Parametros.close();
    Q_Parametros.setSql(QString::fromUtf8(EstacaoSql::Parametros));
    Q_Parametros.setParam(QStringLiteral("codigo_empresa"), c.codigoEmpresa);
    Q_Parametros.open();
    const QVariant etq = ValorConfig(QStringLiteral("IMPRIMIR_ETQ_QUARTEIO"));
    // A missing IMPRIMIR_ETQ_QUARTEIO setting (an invalid QVariant) counts as enabled; only a
    // stored 0 turns label printing off.
    ProcessoEtiqueta = !etq.isValid() || etq.toInt() != 0;
    Q_Enderecamento.close();
    Q_Enderecamento.setSql(QString::fromUtf8(EstacaoSql::Enderecamento));
    Q_Enderecamento.setParam(QStringLiteral("CODIGO_ALMOXARIFADO"), c.codigoAlmoxarifadoProducao);
    Q_Enderecamento.open();
    preenche(DBLookupComboBox4, Q_Enderecamento, "ID_ENDERECO_ALMOXARIFADO", "DESCRICAO");
    Q_Funcionario.close();
    Q_Funcionario.setSql(QString::fromUtf8(EstacaoSql::Funcionario));
    Q_Funcionario.open();
}

// modoInicial chooses the starting mode from the default entry mode, the slaughter date and the
// mode checked now. The employee's manual permission can then override it.
void TF_PesagemDesossaDetalhe::aplicaModoInicial(const ContextoEstacao& c)
{
    const int modo = modoInicial(c.formaEntradaPadrao, c.dataAbate, formaEntrada());
    itensFormaEntrada[modo]->setChecked(true);
    // The printer combo is reset here; FormShow later restores the choice saved for this terminal.
    cmbImpressora->setCurrentIndex(0);
    const bool manual = manualPermitido(valor(Q_Funcionario, "PERMITE_PESAGEM_DESOSSA_MANUAL"),
                                        valor(Q_Funcionario, "PESAGEM_DESOSSA_MANUAL"));
    // An employee without manual permission is moved off ModoManual onto ModoBalanca, and the
    // manual button is disabled.
    if (!manual && formaEntrada() == ModoManual)
        itensFormaEntrada[ModoBalanca]->setChecked(true);
    itensFormaEntrada[ModoManual]->setEnabled(manual);
    // Automatic weighing needs the employee flag set to 1 and a scale that does not use the Prix
    // protocol. The checkbox is then both shown and checked; otherwise it is hidden and unchecked.
    const bool automatica = funcionario("PERMITIR_PESAGEM_DESOSSA_AUT") == 1 && parametroPeriferico.protocoloBalancaPrix != 1;
    CheckBox1->setVisible(automatica);
    CheckBox1->setChecked(automatica);
}

// The product field is fixed unless the operation is "R", the movement form is "S", or
// reclassification at deboning entry is 1. Stock version 2 hides the entry-mode group and locks
// the lot field. Version 1 frees the product field only when reclassification is 1, and any other
// version leaves the fields untouched.
void TF_PesagemDesossaDetalhe::ajustaCampoProduto(const ContextoEstacao& c)
{
    const bool fixo = c.operacao != QLatin1String("R") && c.formaMovimentacao != QLatin1String("S")
        && c.reclasProdutosEntrDesossa != 1;
    // Makes the product field and its search button usable. If the automatic checkbox is shown, it
    // is enabled but unchecked, so a typed product is not weighed automatically.
    auto livre = [this] {
        somenteLeitura(Edit3, false);
        SpeedButton1->setEnabled(true);
        if (CheckBox1->isVisible()) {
            CheckBox1->setEnabled(true);
            CheckBox1->setChecked(false);
        }
    };
    if (versaoControleEstoque == 2) {
        cxRadioGroup1->setVisible(false);
        somenteLeitura(Edit4, true);
        SpeedButton12->setEnabled(false);
        if (fixo) {
            somenteLeitura(Edit3, true);
            SpeedButton1->setEnabled(false);
        } else {
            livre();
        }
    } else if (versaoControleEstoque == 1 && c.reclasProdutosEntrDesossa == 1) {
        livre();
    }
}

// Applies the checked entry mode. Scale modes connect a scale, the reader mode opens the reader
// port, and manual mode opens the weighing. Switching to another mode closes the weighing.
void TF_PesagemDesossaDetalhe::cxRadioGroup1Click()
{
    const int modo = formaEntrada();
    const ContextoEstacao c = contexto();
    // Its destructor runs on every way out of this method, including the early return after a
    // configuration error. It runs after the rest of the body, so the tare panels and container
    // reflect the final mode.
    struct Sempre { // 9. whatever happened before
        TF_PesagemDesossaDetalhe* f;
        ~Sempre()
        {
            Guard::run([this] {
                f->habilitaPaineisTara(f->codigoProdutoAtual());
                f->carregarRecipienteAnterior();
                f->setTaraRecipiente();
            });
        }
    } sempre{this};

    exibirSeletorBalanca();
    // The scale is reconnected only when the selector is shown.
    if (!cmbBalanca->isHidden())
        cmbBalancaClick();
    const bool permiteManual = funcionario("PERMITE_PESAGEM_DESOSSA_MANUAL") == 1;
    // In ModoLeitorBalanca, when the employee's reader flag is 1 but the stock version is not 1,
    // the manual-weighing checkbox is left as it was.
    if (permiteManual) {
        if (modo == ModoBalanca || modo == ModoLeitor) {
            ChkPesagemManual->setVisible(false);
            ChkPesagemManual->setChecked(false);
        } else if (modo == ModoLeitorBalanca) {
            if (funcionario("PESAGEM_DESOSSA_LEITOR") == 1 && versaoControleEstoque == 1) {
                ChkPesagemManual->setVisible(true);
            } else if (funcionario("PESAGEM_DESOSSA_LEITOR") == 0) {
                ChkPesagemManual->setVisible(false);
                ChkPesagemManual->setChecked(false);
            }
        }
    }
    // An empty string means the mode fits the terminal's peripherals. Otherwise the error is shown
    // and nothing else changes apart from the tare refresh.
    const QString erro = erroConfiguracaoModo(modo, parametroPeriferico, c.nomeTerminal);
    if (!erro.isEmpty()) {
        Msg::error(erro);
        return;
    }

    Panel_Etiqueta->setVisible(false);
    CheckBox2->setChecked(false);
    verifica_forma_entrada = modo != ModoManual;
    pnlQtdManual->setVisible(modo == ModoManual && permiteManual);
    Panel3->setVisible(ehBalanca(modo));
    cbGancheira->setEnabled(ehBalanca(modo));
    // The hook option is cleared whenever it is disabled, so it cannot stay on in a mode that does
    // not use the scale.
    if (!cbGancheira->isEnabled())
        cbGancheira->setChecked(false);

    if (modo != ModoLeitor) {
        // The reader port is kept open only in ModoLeitorBalanca.
        if (modo != ModoLeitorBalanca && ComPortLeitor->isOpen())
            FechaPorta(*ComPortLeitor);
        if (ehBalanca(modo)) {
            // With a scale file configured, only b_Liga is shown and no port is connected here.
            // Without one, the first scale row is reloaded and connected, whatever cmbBalanca
            // shows.
            if (!arquivo_balanca.isEmpty()) {
                b_Liga->setVisible(true);
            } else {
                b_Liga->setVisible(false);
                qryBalanca.first();
                if (ComDataPacketBalanca)
                    ComDataPacketBalanca->detach();
                carregaParametroPeriferico(valor(qryBalanca, "ID_PARAMETRO_BALANCA_ITEM"));
                if (parametroPeriferico.TerminalSemPortaSerial != 1) {
                    configurarRotinaGenerica(parametroPeriferico);
                    conectarBalanca(parametroPeriferico);
                }
            }
            Pesando = false;
        }
        if (modo == ModoLeitorBalanca)
            Panel_Etiqueta->setVisible(true);
        else
            btnOp->setVisible(false);
        // Movement form "L" fixes the product to the order's product and shows btnOp. CheckBox2
        // moves to x=281 to make room.
        if (texto(Q_OrdemProducao, "FORMA_MOVIMENTACAO") == QLatin1String("L")) {
            Edit3->setText(texto(Q_OrdemProducao, "CODIGO_PRODUTO"));
            produtoDefinido();
            btnOp->setVisible(true);
            CheckBox2->move(281, CheckBox2->y());
        }
        // Only ModoBalanca enables the button here; the manual branch below turns it on again with
        // the open caption.
        SpeedButton10->setEnabled(modo == ModoBalanca);
        if (modo == ModoManual) {
            Panel9->setVisible(false);
            SpeedButton10->setEnabled(true);
            SpeedButton10->setText(tr("F1-&Abrir"));
            SpeedButton10Click();
            cbGancheira->setChecked(false);
        } else {
            Panel9->setVisible(true);
            SpeedButton10->setText(tr("F1-E&ncerrar"));
            // In this branch the button is enabled only in ModoBalanca, so only that mode closes
            // the weighing here; ModoLeitorBalanca does not.
            if (SpeedButton10->isEnabled())
                SpeedButton10Click(); // closes the weighing
            Edit2->setReadOnly(true);
            confirmaHabilitado();
        }
        // The tare fields can be edited only in the scale modes and only when the tare is not
        // fixed.
        const bool tarasLivres = ehBalanca(modo) && !tara_fixa;
        Label25->setEnabled(tarasLivres);
        NumEdit1->setEnabled(tarasLivres);
        edtTaraGancheira->setEnabled(tarasLivres);
    } else {
        Panel_Etiqueta->setVisible(true);
        CheckBox1->setEnabled(false);
        SpeedButton10->setEnabled(false);
        Pesando = false;
        Edit2->setReadOnly(true);
        Panel9->setVisible(false);
        b_Liga->setEnabled(false);
        b_Liga->setChecked(false);
        if (parametroPeriferico.TipoLeitor == QLatin1String("S") && !ComPortLeitor->isOpen())
            AbrePortaLeitor(*ComPortLeitor, *ComDataPacketLeitor, parametroPeriferico);
    }
    // Reader type "L" in either reader mode forces CheckBox2 on and hides it, so the user cannot
    // clear it.
    if ((modo == ModoLeitor || modo == ModoLeitorBalanca) && parametroPeriferico.TipoLeitor == QLatin1String("L")) {
        CheckBox2->setChecked(true);
        CheckBox2->setVisible(false);
        Panel_Etiqueta->setVisible(true);
    }
    // Confirm is available only in manual mode, with manual weighing ticked, or with the Prix
    // protocol.
    B_Confirma->setEnabled(modo == ModoManual || ChkPesagemManual->isChecked() || m_protocoloPrix);
    Nova_Pesagem = true;
}

void TF_PesagemDesossaDetalhe::exibirSeletorBalanca()
{
    // Visibility depends only on the entry mode. The enabled state depends on the number of
    // scales, counted as 0 when the query is not open.
    const bool exibe = exibeSeletorBalanca(formaEntrada());
    cmbBalanca->setVisible(exibe);
    lblBalanca->setVisible(exibe);
    const bool habilitado = seletorBalancaHabilitado(qryBalanca.isActive() ? qryBalanca.recordCount() : 0);
    cmbBalanca->setEnabled(habilitado);
    QPalette p = cmbBalanca->palette();
    p.setColor(QPalette::Button, habilitado ? QColor(Qt::white) : QColor(240, 240, 240));
    p.setColor(QPalette::Base, habilitado ? QColor(Qt::white) : QColor(240, 240, 240));
    cmbBalanca->setPalette(p);
}

// Loads this terminal's parameters for the given scale item and sets the packet delimiters from
// them. The Prix flag is cached in m_protocoloPrix for the confirm and automatic-weighing checks.
void TF_PesagemDesossaDetalhe::carregaParametroPeriferico(const QVariant& item)
{
    const ContextoEstacao c = contexto();
    parametroPeriferico = CarregaParametrosBalanca(int(c.codigoEmpresa), c.nomeTerminal, item.toInt());
    m_protocoloPrix = parametroPeriferico.protocoloBalancaPrix == 1;
    // A character code above 0 becomes a one-character string (65 gives "A"); 0 or less gives an
    // empty delimiter.
    auto letra = [](int codigo) { return codigo > 0 ? QString(QChar(codigo)) : QString(); };
    ComDataPacketBalanca->setStartString(letra(parametroPeriferico.CaracterInicio));
    ComDataPacketBalanca->setStopString(letra(parametroPeriferico.CaracterFim));
}

void TF_PesagemDesossaDetalhe::cmbBalancaClick()
{
    // Detaching first keeps bytes from the previous port out of the packet splitter while the
    // scale changes.
    ComDataPacketBalanca->detach();
    // qryBalanca is moved to the chosen item, so conectarBalanca picks that item's INDICE.
    localiza(qryBalanca, "ID_PARAMETRO_BALANCA_ITEM", cmbBalanca->currentData());
    carregaParametroPeriferico(cmbBalanca->currentData());
    if (parametroPeriferico.TerminalSemPortaSerial != 1) {
        // The generic routine is configured only for routine type "G", but the port connects for
        // any type.
        if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
            configurarRotinaGenerica(parametroPeriferico);
        conectarBalanca(parametroPeriferico);
    }
    if (m_protocoloPrix) {
        lblAguardandoPesagem->setVisible(true);
        CheckBox1->setChecked(false);
        CheckBox1->setVisible(false);
    } else {
        // Without the employee's permission the automatic checkbox is not touched here, so it
        // keeps its earlier state.
        const bool automatica = funcionario("PERMITIR_PESAGEM_DESOSSA_AUT") == 1;
        if (automatica) {
            CheckBox1->setVisible(true);
            CheckBox1->setChecked(true);
        }
        lblAguardandoPesagem->setVisible(false);
    }
}

void TF_PesagemDesossaDetalhe::configurarRotinaGenerica(const TParametrizacaoPeriferico& p)
{
    // Applies the parameters to objBalanca through ConfiguraBalanca.
    ConfiguraBalanca(objBalanca, p);
}

void TF_PesagemDesossaDetalhe::criarListaBalancas()
{
    // The list is built once. If no scale was found, it stays empty, so the next show queries
    // again and warns again.
    if (!FListaDeBalanca.isEmpty())
        return;
    const ContextoEstacao c = contexto();
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::ListaBalancas));
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), c.codigoEmpresa);
    q.setParam(QStringLiteral("NOME_ESTACAO"), c.nomeTerminal);
    q.open();
    if (q.isEmpty()) {
        Msg::warning(tr("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
        return;
    }
    // One link is created per scale row, in query order. Lookups use qryBalanca's INDICE column as
    // a position in this list. Each loop pass also overwrites parametroPeriferico, which ends up
    // holding the last row's parameters.
    for (q.first(); !q.eof(); q.next()) {
        parametroPeriferico = CarregaParametrosBalanca(int(c.codigoEmpresa), c.nomeTerminal,
                                                       int(q.field(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).asInteger()));
        LinkInterface* porta = nullptr;
        // Communication "I" gets a TCP link and anything else a serial link.
        if (parametroPeriferico.balancaComunicacao == QLatin1String("I")) {
            auto* socket = new TcpLink(this);
            vigiarBalanca(socket); // before the readings' own connection: it knows of each byte first
            connect(socket, &LinkInterface::bytesReceived, this,
                    [this, socket](const QByteArray& b) {
                        // Bytes are handled only when this socket is the link for the currently
                        // selected scale. An inactive qryBalanca gives index -1, whose lookup is
                        // null, so nothing is read.
                        if (portaDaBalanca(int(qryBalanca.isActive() ? inteiro(qryBalanca, "INDICE") : -1)) == socket)
                            Guard::run([&] { ssClientBalancaRead(b); });
                    });
            porta = socket;
        } else {
            porta = new SerialLink(this);
            vigiarBalanca(porta);
        }
        // Each link takes the name in the row's PORTA column.
        porta->setObjectName(q.field(QStringLiteral("PORTA")).asString());
        connect(porta, &LinkInterface::communicationError, this, [this, porta](const QString&) { aoErroDaBalanca(porta); });
        FListaDeBalanca << porta;
    }
}

// QList::value returns nullptr for an index outside the list, so callers must check the result.
LinkInterface* TF_PesagemDesossaDetalhe::portaDaBalanca(int indice) const { return FListaDeBalanca.value(indice); }

void TF_PesagemDesossaDetalhe::conectarBalanca(const TParametrizacaoPeriferico& p)
{
    // Nothing is connected when the INDICE has no link or the link's type does not match the
    // communication setting.
    LinkInterface* porta = portaDaBalanca(inteiro(qryBalanca, "INDICE"));
    if (!porta)
        return;
    if (p.balancaComunicacao == QLatin1String("I")) {
        auto* socket = qobject_cast<TcpLink*>(porta);
        if (!socket || socket->isActive())
            return; // an active socket stays as it is
        // Only one kind of link stays open. Opening a TCP scale closes every serial link, and
        // opening a serial scale closes every TCP link.
        for (LinkInterface* l : std::as_const(FListaDeBalanca))
            if (qobject_cast<SerialLink*>(l))
                FechaPorta(*l);
        AbrePortaBalanca(*socket, p);
        SocketConectado(*socket);
        return;
    }
    auto* serial = qobject_cast<SerialLink*>(porta);
    if (!serial)
        return;
    for (LinkInterface* l : std::as_const(FListaDeBalanca))
        if (qobject_cast<TcpLink*>(l))
            FechaPorta(*l);
    // The packet splitter is attached before the port opens, so the first bytes are already split.
    ComDataPacketBalanca->attach(serial);
    AbrePortaBalanca(*serial, p);
    DetectaPortaBalanca(p, *serial);
}

// A port that fails (the scale unplugged, the device gone) is closed, so that selecting the
// scale again or reopening the station opens it afresh; readings simply stop meanwhile.
void TF_PesagemDesossaDetalhe::aoErroDaBalanca(LinkInterface* link)
{
    // Every error is counted. The close is deferred to the event loop, so it does not run inside
    // the link's own error signal.
    ++m_linkErros;
    // QPointer becomes null if the link is deleted before the deferred call runs. Only serial
    // links are closed; TCP links are left as they are.
    QPointer<LinkInterface> alvo(link);
    QTimer::singleShot(0, this, [alvo] {
        if (alvo && qobject_cast<SerialLink*>(alvo.data()))
            Guard::run([&] { alvo->close(); });
    });
}

void TF_PesagemDesossaDetalhe::fecharPortas()
{
    for (LinkInterface* l : std::as_const(FListaDeBalanca))
        Guard::run([l] {
            // Open links are closed, and TCP links are closed whether or not they report open.
            if (l->isOpen() || qobject_cast<TcpLink*>(l))
                l->close();
        });
}

void TF_PesagemDesossaDetalhe::cmbOrdemProducaoClick()
{
    const QVariant id = cmbOrdemProducao->currentData();
    localiza(Q_OrdemProducao, "ID_ORDEM_PRODUCAO", id);
    // The m_posiciona callback is optional; the grids are refreshed only when it exists and
    // returns true.
    if (m_posiciona && m_posiciona(id.toLongLong()))
        AtualizaGrids();
    AtualizaNumeroCarcaca();
    const ContextoEstacao c = contexto();
    txtOrdemProducao->setText(texto(Q_OrdemProducao, "ID_TABELA_PCP"));
    if (versaoControleEstoque == 2) {
        // Same fixed-product rule as ajustaCampoProduto. Here the product is also cleared and the
        // label panel shown, because the new order decides the product.
        if (c.operacao != QLatin1String("R") && c.formaMovimentacao != QLatin1String("S")
            && c.reclasProdutosEntrDesossa != 1) {
            Edit3->clear();
            somenteLeitura(Edit3, true);
            SpeedButton1->setEnabled(false);
            Panel_Etiqueta->setVisible(true);
        } else {
            somenteLeitura(Edit3, false);
            SpeedButton1->setEnabled(true);
            if (CheckBox1->isVisible())
                CheckBox1->setChecked(false);
        }
    } else {
        Edit3->clear();
    }
    // An empty movement form in the context keeps the previous vFormaMovimentacao.
    if (!c.formaMovimentacao.isEmpty())
        vFormaMovimentacao = c.formaMovimentacao;
}

void TF_PesagemDesossaDetalhe::AtualizaNumeroCarcaca()
{
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::NumeroCarcaca));
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), contexto().idOrdemProducao);
    q.open();
    // The first column is read as a number and shown with no decimals; for example 12.0 shows as
    // "12".
    numero_carcaca = q.field(0).asFloat();
    Edit1->setText(QString::number(numero_carcaca, 'f', 0));
}

double TF_PesagemDesossaDetalhe::lerParametroProducao(const QString& coluna)
{
    // Only these three columns can be read. The name is compared in upper case, so
    // "tara_carretilha" passes, but it is passed to BuscaValor as given. Any other name returns 0
    // without a query.
    static const QStringList permitidas = {QStringLiteral("TARA_FIXA_DESOSSA"), QStringLiteral("TARA_CARRETILHA"),
                                           QStringLiteral("TARA_GANCHEIRA")};
    if (!permitidas.contains(coluna.toUpper()))
        return 0;
    try {
        return BuscaValor(QStringLiteral("KORVA_PCP.PARAMETROS"), coluna, QStringLiteral("CODIGO_EMPRESA"),
                          contexto().codigoEmpresa).toDouble();
    } catch (...) {
        return 0; // no row or unreadable: no value
    }
}

bool TF_PesagemDesossaDetalhe::verifica_habilitado_ue()
{
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::HabilitadoUe));
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), contexto().codigoEmpresa);
    q.open();
    // True only when a row exists and its first column is exactly 1.
    return !q.isEmpty() && q.field(0).asInteger() == 1;
}

// Runs only when the context's raw-material lookup flag is 1. Exactly one order with an id
// switches the station to that order and product. More than one order is reported as an error and
// the current reading is reset.
void TF_PesagemDesossaDetalhe::localizarOrdemMateriaPrima(double sequencialProduto)
{
    const ContextoEstacao c = contexto();
    if (c.localizaMateriaPrimaDesossa != 1)
        return;
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::OrdemMateriaPrima));
    q.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), c.idLinhaProducao);
    q.setParam(QStringLiteral("DATA_DESOSSA"), c.dataProducao);
    q.setParam(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencialProduto);
    q.open();
    if (q.recordCount() <= 1) {
        // Zero rows, a null order id, or a pallet being validated leave the current order
        // unchanged.
        if (q.isEmpty() || q.field(QStringLiteral("ID_ORDEM_PRODUCAO")).isNull() || ValidandoPallet)
            return;
        const QVariant id = q.field(QStringLiteral("ID_ORDEM_PRODUCAO")).value();
        if (localiza(Q_OrdemProducao, "ID_ORDEM_PRODUCAO", id)) {
            cmbOrdemProducao->setCurrentIndex(cmbOrdemProducao->findData(id));
            txtOrdemProducao->setText(texto(Q_OrdemProducao, "ID_TABELA_PCP"));
            // Unless reclassification is 0, a product already typed is kept.
            if (c.reclasProdutosEntrDesossa == 0 || Edit3->text().isEmpty())
                Edit3->setText(texto(Q_OrdemProducao, "CODIGO_PRODUTO"));
            produtoDefinido();
        }
        return;
    }
    // When erroUSB is set, the multiple-order case is dropped without a message.
    if (erroUSB)
        return;
    QStringList ordens;
    for (q.first(); !q.eof(); q.next())
        ordens << q.field(QStringLiteral("DESCRICAO")).asString();
    Msg::big(tr("Operação não Permitida! Existem mais de uma OP Ativa para a Matéria-Prima ")
                 + ordens.join(QStringLiteral(",\n")),
             20);
    Edit6->clear();
    Edit6->setEnabled(true);
    CodBarra.clear();
    LimpaDados();
    if (Edit3->isReadOnly())
        Edit3->clear();
    // v_erro marks the reading as rejected for the code that called this method.
    v_erro = true;
}

QString TF_PesagemDesossaDetalhe::sqlBuscaProduto(bool filtroPesquisa)
{
    EscolhaProdutos e;
    const ContextoEstacao c = contexto();
    e.versaoControleEstoque = versaoControleEstoque;
    e.utilizaRendimento = utiliza_rendimento;
    // The order counts as having a family only when idFamilia is valid and not null.
    e.ordemTemFamilia = c.idFamilia.isValid() && !c.idFamilia.isNull();
    e.exigeMateriaPrimaOP = exigeMateriaPrimaOP;
    e.reclasProdutosEntrDesossa = c.reclasProdutosEntrDesossa;
    e.permitirSubstMpEntProd = c.permitirSubstMpEntProd;
    // The leading :: calls the free function of the same name, not this member.
    return ::sqlBuscaProduto(e, filtroPesquisa);
}

bool TF_PesagemDesossaDetalhe::produtoSobra()
{
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::ProdutoSobra));
    q.setParam(QStringLiteral("ID_TABELA_PCP"), contexto().idTabelaPcp);
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProdutoAtual());
    q.open();
    return q.field(0).asInteger() == 1;
}

bool TF_PesagemDesossaDetalhe::validarProdutoFamilia(const QString& codigoProduto)
{
    const ContextoEstacao c = contexto();
    const bool temFamilia = c.idFamilia.isValid() && !c.idFamilia.isNull();
    // The family check applies only to stock version 1, and then only when the order uses yield
    // with a family, or when the product is not a surplus product. produtoSobra is queried only if
    // the first part is false. For example, version 1 with utiliza_rendimento 0 and a surplus
    // product returns true at once.
    if (versaoControleEstoque != 1 || !((utiliza_rendimento == 1 && temFamilia) || !produtoSobra()))
        return true;
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::ProdutoDaFamilia));
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
    q.setParam(QStringLiteral("ID_FAMILIA"), c.idFamilia);
    q.open();
    // A count above 0 means the product belongs to the order's family.
    if (q.field(0).asInteger() > 0)
        return true;
    Msg::big(tr("O Produto ") + codigoProduto + tr(" não pertence à Família ") + c.descFamilia, 27);
    return false;
}

bool TF_PesagemDesossaDetalhe::existeOrdemAtivaProduto()
{
    const ContextoEstacao c = contexto();
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::ExisteOrdemAtivaProduto));
    q.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), c.idLinhaProducao);
    q.setParam(QStringLiteral("DATA"), c.data);
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProdutoAtual());
    q.setParam(QStringLiteral("UTILIZA_CONTROLE_PRODUCAO"), utiliza_controle_producao.toInt());
    q.open();
    return q.field(0).asInteger() > 0;
}

void TF_PesagemDesossaDetalhe::definirFormaEntradaProduto()
{
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::FormaEntradaProduto));
    q.setParam(QStringLiteral("ID_TABELA_PCP"), contexto().idTabelaPcp);
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProdutoAtual());
    q.open();
    // The product's two ignore flags and the movement form give the mode. setFormaEntrada then
    // reconfigures the station through cxRadioGroup1Click.
    const int modo = modoDoProduto(valor(q, "IGNORA_LEITURA_ETIQUETA"), valor(q, "IGNORA_PESAGEM_CONFERENCIA"),
                                   vFormaMovimentacao);
    // The reader-confirm button is hidden only in ModoBalanca.
    B_ConfLeitor->setVisible(modo != ModoBalanca);
    setFormaEntrada(modo);
    // In ModoLeitorBalanca the station waits for the weight and only re-enables the visible
    // automatic checkbox, without checking it.
    if (modo == ModoLeitorBalanca) {
        lblMensagem->setText(tr("Aguardando Pesagem"));
        if (CheckBox1->isVisible())
            CheckBox1->setEnabled(true);
        return;
    }
    lblMensagem->clear();
    // Under the Prix protocol the checkbox is not touched. Otherwise it is checked, and it stays
    // editable only in ModoBalanca.
    if (CheckBox1->isVisible() && !m_protocoloPrix) {
        CheckBox1->setChecked(true);
        CheckBox1->setEnabled(modo == ModoBalanca);
    }
}

bool TF_PesagemDesossaDetalhe::buscarOrdemTendalAtiva()
{
    const ContextoEstacao c = contexto();
    Query q;
    q.setSql(QString::fromUtf8(EstacaoSql::OrdemTendalAtiva));
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), c.codigoEmpresa);
    q.open();
    // A non-null id is cached in id_tabela_pcp_tendal. Otherwise the error sound plays, the
    // message names the company, and the id is reset to 0.
    if (!q.isEmpty() && !q.field(0).isNull()) {
        id_tabela_pcp_tendal = q.field(0).asFloat();
        return true;
    }
    TocarSom(1);
    Msg::big(tr("Não é possível iniciar/estornar a pesagem! ") + u'\n'
                 + tr("Não existe Ordem de Produção Tendal ativa  para a empresa ") + QString::number(c.codigoEmpresa)
                 + QStringLiteral(" !"),
             27);
    id_tabela_pcp_tendal = 0;
    return false;
}

void TF_PesagemDesossaDetalhe::B_SairClick() { close(); }

void TF_PesagemDesossaDetalhe::FormClose()
{
    // The reader port is closed only for serial readers, the type that opened it.
    if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
        FechaPorta(*ComPortLeitor);
    // Every scale port goes too: the next show connects again, and no port stays held.
    ComDataPacketBalanca->detach();
    // The splitter is detached before the scale links close, so nothing reads from a closing port.
    fecharPortas();
    pararEnlaces();
    Pesando = false;
}

// However the station goes (Sair, Esc, a modal result), its ports go with it.
void TF_PesagemDesossaDetalhe::hideEvent(QHideEvent* e)
{
    TCF_PesagemDesossaDetalhe::hideEvent(e);
    // Spontaneous hides come from the window system, for example minimising, and keep the ports
    // open. Only hides made by the application close them.
    if (!e->spontaneous())
        Guard::run([this] { FormClose(); });
}
