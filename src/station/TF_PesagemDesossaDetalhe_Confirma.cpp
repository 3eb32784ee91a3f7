// The station's side of the weighing confirmation: its values handed to the core, the core's
// answer shown, the labels printed before the commit, the undo of the last weighing.
#include "db/Database.h"
#include "db/Formatting.h"
#include "db/Query.h"
#include "forms/Guard.h"
#include "label_generation/ExportaLayout.h"
#include "labels/TF_PesagemQuarteioImpressora.h"
#include "side_screens/TF_MensagensPesagemDesossa.h"
#include "station/ConfirmacaoRegras.h"
#include "station/EstacaoDados.h"
#include "station/EstacaoSql.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

using namespace EstacaoDados;

namespace {
const QString Abrir() { return QObject::tr("F1-&Abrir"); }
const QString Encerrar() { return QObject::tr("F1-E&ncerrar"); }
double numeroDe(const QString& s) { return s.trimmed().toDouble(); }

// Unlike the capture file's version, this one always sets the palette.
void corDoTexto(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

qint64 chave(const QComboBox* c)
{
    // A null combo or one with no selection gives key 0.
    return c && c->currentIndex() >= 0 ? c->currentData().toLongLong() : 0;
}

// The Prix scale needs a moment before it takes the next request.
void esperaPrix(TF_PesagemDesossaDetalhe* f, std::function<void()> depois)
{
    // The form is the timer's context, so the callback is not run if the form is destroyed within
    // the 3 seconds.
    QTimer::singleShot(3000, f, [depois = std::move(depois)] { Guard::run(depois); });
}
}

Confirmacao& TF_PesagemDesossaDetalhe::confirmacao()
{
    // Built once on first use, with callbacks into this form for family validation, reading
    // checks, label printing and destination requirements.
    if (!m_confirmacao) {
        m_confirmacao = std::make_unique<Confirmacao>(Database::main());
        m_confirmacao->verificacoes.validarProdutoFamilia = [this](const DadosConfirmacao& d) {
            return validarProdutoFamilia(d.codigoProduto.trimmed());
        };
        ligaVerificacoesLeitura(*m_confirmacao);
        // The list of recorded pieces is ignored; labels are printed from the confirmation data
        // alone.
        m_confirmacao->imprimirEtiquetas = [this](const DadosConfirmacao& d, const QVector<PecaGravada>&) {
            imprimirEtiquetas(d);
        };
        ligarExigenciasDestino(*m_confirmacao);
    }
    return *m_confirmacao;
}

// Takes a snapshot of every value the confirmation rules read, so the core does not read the
// widgets itself.
DadosConfirmacao TF_PesagemDesossaDetalhe::dadosConfirmacao()
{
    const ContextoEstacao c = contexto();
    DadosConfirmacao d;
    // A company code of 0 or less is sent as company 1.
    d.codigoEmpresa = c.codigoEmpresa > 0 ? c.codigoEmpresa : 1;
    d.idOrdemProducao = c.idOrdemProducao;
    d.idTabelaPcp = c.idTabelaPcp;
    d.idLinhaProducao = c.idLinhaProducao;
    d.idFamilia = c.idFamilia.toLongLong();
    d.origemOrdem = c.origem;
    d.operacaoOrdem = c.operacao;
    d.vFormaMovimentacao = vFormaMovimentacao;
    d.dataProducao = c.dataProducao;
    // The production location is sent only when the context uses one; otherwise it is 0.
    d.idLocalProducao = c.usandoLocalProducao ? c.localProducao : 0;
    d.nomeTerminal = nomeTerminal.isEmpty() ? c.nomeTerminal : nomeTerminal;
    d.usuarioConectado = Usuario_conectado;
    d.idTabelaPcpTendal = qint64(id_tabela_pcp_tendal);

    d.utilizaRendimento = utiliza_rendimento;
    d.versaoControleEstoque = versaoControleEstoque;
    d.exigeProdutoMateriaPrimaOp = exigeMateriaPrimaOP;
    d.limitePesoMinimo = parametro("LIMITE_PESO_MINIMO");
    d.limitePesoMaximo = parametro("LIMITE_PESO_MAXIMO");

    d.formaEntrada = formaEntrada();
    d.codigoProduto = Edit3->text();
    d.confirmaHabilitado = B_Confirma->isEnabled() && balancaComSinal(); // no frozen weight from a silent scale
    d.pesagemManual = ChkPesagemManual->isChecked();
    d.pesoGravar = Peso_Gravar;
    d.pesoDigitado = numeroDe(Edit2->text());
    d.quantidadeVisivel = pnlQtdManual->isVisible();
    d.quantidade = nEdtQtdManual->value();
    d.gancheiraLigada = cbGancheira->isChecked();
    d.pecasGancheira = SpinGancheira->value();
    d.novaPesagem = Nova_Pesagem;
    d.numeroCarcaca = numero_carcaca;

    d.etiqueta = Edit6->text();
    d.painelEtiquetaVisivel = Panel_Etiqueta->isVisible();
    d.etiquetaPodeFocar = Edit6->isEnabled() && Edit6->isVisible();
    d.leitorTeclado = parametroPeriferico.TipoLeitor == QLatin1String("L");
    d.leuEtiquetaRastreabilidade = LeuEtiquetaRastreabilidade;
    d.leuProdutoCompostoBalanca = LeuProdutoCompostoBalanca;
    d.idLoteEntrada = qint64(id_lote_entrada);
    d.idCarcacaPesagem = qint64(id_carcaca_pesagem);
    d.idRegistroAbate = qint64(id_registro_abate);
    d.idEnderecoEtiqueta = qint64(id_endereco_almoxarifado);
    d.banda = banda;
    d.tipoPeca = tipo_peca;

    d.lendoGancheira = lendo_gancheira;
    d.lendoPallet = lendo_pallet;
    d.vLendoPalletTendal = vLendoPalletTendal;
    d.vLendoPalletAgrupadoPorLote = vLendoPalletAgrupadoPorLote;

    d.painelEspecieVisivel = pnlDadosEspecie->isVisible();
    d.idEspecie = chave(DBLookupComboBox1);
    d.idTipificacao = chave(DBLookupComboBox2);
    d.idQualidade = chave(DBLookupComboBox3);
    d.idEnderecoCombo = chave(DBLookupComboBox4);
    d.lote = Edit4->text();
    d.idParametroLote = qint64(id_parametro_lote);
    d.painelRecipienteVisivel = pnlRecipienteIndustrial->isVisible();
    d.idRecipiente = chave(cmbRecipienteIndustrial);
    d.pesoRecipiente = numeroDe(lblPesoRecipiente->text());
    d.qtdeVara = edtVaras->value();
    d.taraTotalVara = vTaraTotalVara;

    d.taraGancheira = edtTaraGancheira->value();
    d.taraCarretilha = NumEdit1->value();
    d.taraGancheiraProduto = tara_gancheira_produto;
    d.taraCarretilhaProduto = tara_carretilha_produto;
    d.taraBalancim = edtTaraBalancim->value();
    d.taraTotal = taraTotalAtual();

    // Remaining quantities are read only from an open, non-empty totals query; otherwise the
    // fields keep their defaults.
    if (Q_Total.isActive() && !Q_Total.isEmpty()) {
        d.qtdeRestanteProduto = numero(Q_Total, "QTDE_RESTANTE_PRODUTO");
        d.restantes = numero(Q_Total, "RESTANTES");
    }
    return d;
}

void TF_PesagemDesossaDetalhe::confirmarPesagem()
{
    // The error flag and message are cleared so that each confirmation reports only its own
    // outcome.
    v_erro = false;
    Mensagem.clear();
    DadosConfirmacao d = dadosConfirmacao();
    const ResultadoConfirmacao r = confirmacao().confirmar(d);
    // The core may change the new-weighing flag and carcass number in d, so they are copied back
    // to the form.
    Nova_Pesagem = d.novaPesagem;
    numero_carcaca = d.numeroCarcaca;
    using D = ResultadoConfirmacao::Desfecho;

    switch (r.desfecho) {
    case D::Gravado:
        // Each recorded weighing raises the counter and shows Label28 until Timer1 hides it.
        ++m_confirmacoes;
        Label28->setVisible(true);
        Timer1->start();
        pnlMensagem->setVisible(false);
        break;
    case D::SemGravacao: break;
    // Both pallet outcomes use their own recording path and return without the clearing done
    // below.
    case D::PalletTendal:
        pesarPalletTendal(d.etiqueta, Peso_Gravar);
        passoFinal();
        return;
    case D::PalletAgrupado: {
        if (ChkPesagemManual->isChecked())
            Peso_Gravar = numeroDe(Edit2->text());
        confirmarPesagemPallet(d.etiqueta, Peso_Gravar);
        Edit6->clear();
        if (CheckBox2->isChecked() && formaEntrada() == ModoLeitorBalanca
            && parametroPeriferico.TipoLeitor == QLatin1String("L"))
            leitor_usb = true;
        if (Panel_Etiqueta->isVisible() && Edit6->isEnabled())
            Edit6->setFocus();
        passoFinal();
        return;
    }
    default:
        // Every other outcome is an error: recording is blocked and the core's message is shown.
        v_erro = true;
        PermiteGravar = false;
        mostraResultado(r);
        break;
    }
    // A refusal with nothing written leaves the form as it is; a refusal after earlier pieces were
    // written still clears below.
    if (r.desfecho == D::Recusado && !r.gravou()) {
        passoFinal();
        return;
    }

    // close: what was written (or the refusal of a later piece) leaves the form cleared
    Edit6->clear();
    CodBarra.clear();
    // The grid is read once: TestaNumeracaoPecas reopens it with the totals right after.
    LimpaDados(false);
    TestaNumeracaoPecas();
    // With Prix the confirm button returns 3 seconds later, ready for the next request.
    if (m_protocoloPrix)
        esperaPrix(this, [this] {
            B_Confirma->setEnabled(true);
            lblAguardandoPesagem->setVisible(true);
        });
    // Only a recorded weighing or one finished without recording prepares the next weighing;
    // errors skip this.
    if (r.desfecho == D::Gravado || r.desfecho == D::SemGravacao)
        aposPesagem();
    passoFinal();
}

void TF_PesagemDesossaDetalhe::mostraResultado(const ResultadoConfirmacao& r)
{
    using A = ResultadoConfirmacao::Apresentacao;
    // The core can ask for the weighing to be closed before its message is shown.
    if (r.fecharPesagem)
        fechaExibicaoPesagem();
    if (r.somErro)
        TocarSom(1);
    const int modo = formaEntrada();
    // These flags are set here and read in later steps, where passoFinal uses erroUSB.
    if (CheckBox2->isChecked() && (modo == ModoLeitor || modo == ModoLeitorBalanca)
        && parametroPeriferico.TipoLeitor == QLatin1String("L"))
        erroUSB = true;
    if (lendo_gancheira)
        erroEtqGancheira = true;
    switch (r.apresentacao) {
    case A::Grande: Msg::big(r.texto, r.fonte); break;
    case A::Padrao: Msg::big(r.texto, 20); break;
    case A::CaixaErro: Msg::erro(r.texto); break;
    case A::FormMensagens: {
        // Mensagem is set before the form opens, so it is in place when the form's registrar
        // callback calls GravaLog.
        Mensagem = r.mensagemLog;
        TF_MensagensPesagemDesossa form(this);
        form.setMensagem(r.texto, r.fonte, false);
        form.registrar = [this] { GravaLog(); };
        ModalRunner::exec(&form);
        Cancelou = form.Cancelou;
        // Cancelling the message form blocks recording; closing it without cancelling allows it.
        PermiteGravar = !Cancelou;
        break;
    }
    case A::Nenhuma: break;
    }
    if (r.focarLote && Edit4->isEnabled())
        Edit4->setFocus();
}

// The after-weighing step: the next weighing prepared by mode.
void TF_PesagemDesossaDetalhe::aposPesagem()
{
    // The tone and the reset weight apply to every mode.
    TocarSom(0);
    Peso_Gravar = 0;
    const int modo = formaEntrada();
    if (modo == ModoManual || modo == ModoLeitor) {
        if (Edit2->isEnabled())
            Edit2->setFocus();
        B_Confirma->setEnabled(true);
        Nova_Pesagem = true;
    } else if (modo == ModoLeitorBalanca) {
        // The caption is forced to "Encerrar" so SpeedButton10Click takes its closing branch; the
        // disabled button then keeps a shortcut from reopening it.
        SpeedButton10->setText(Encerrar());
        SpeedButton10Click();
        SpeedButton10->setEnabled(false);
    }
    if (CheckBox2->isChecked() && (modo == ModoLeitor || modo == ModoLeitorBalanca)
        && parametroPeriferico.TipoLeitor == QLatin1String("L"))
        leitor_usb = true;
    LeuEtiquetaRastreabilidade = false;
}

void TF_PesagemDesossaDetalhe::passoFinal()
{
    // The bar code is stored as the last confirmed one even when the confirmation failed.
    vUltimoCodigoBarraConfirmado = CodBarra;
    // After an error with Prix, the 3-second timer also restarts capture, not only the button.
    if (m_protocoloPrix && (v_erro || erroUSB))
        esperaPrix(this, [this] {
            B_Confirma->setEnabled(true);
            Pesando = true;
            lblAguardandoPesagem->setVisible(true);
        });
    const int modo = formaEntrada();
    // Every path in keyboard-reader modes ends with the label field enabled and focused, ready for
    // the next scan.
    if ((modo == ModoLeitor || modo == ModoLeitorBalanca) && parametroPeriferico.TipoLeitor == QLatin1String("L")) {
        erroUSB = true;
        Edit6->setEnabled(true);
        if (Edit6->isVisible())
            Edit6->setFocus();
    }
}

void TF_PesagemDesossaDetalhe::TestaNumeracaoPecas()
{
    // Reopens the grids and totals that the "RESTANTES" check below reads.
    AtualizaGrids();
    // The order is marked as in production once per form, on the first refresh that finds pieces
    // remaining.
    if (!AtualizouOrdem && Q_Total.isActive() && !Q_Total.isEmpty() && numero(Q_Total, "RESTANTES") != 0) {
        confirmacao().marcarOrdemEmProducao(contexto().idOrdemProducao);
        AtualizouOrdem = true;
    }
    for (QComboBox* cb : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3})
        cb->setEnabled(true);
}

// Runs inside the confirmation's transaction: a failed export undoes the weighing. A layout
// not configured or inactive only warns.
void TF_PesagemDesossaDetalhe::imprimirEtiquetas(const DadosConfirmacao& d)
{
    const ContextoEstacao c = contexto();
    Database& db = Database::main();
    const QString porta = F_PesagemQuarteioImpressora->Porta();
    // Only failures are reported: a warning, the error flag and, with a USB reader in reader
    // modes, erroUSB.
    auto aviso = [this](const ResultadoEtiqueta& r) {
        if (r.impressa)
            return;
        AvisaEtiqueta(r);
        v_erro = true;
        const int modo = formaEntrada();
        if (CheckBox2->isChecked() && (modo == ModoLeitor || modo == ModoLeitorBalanca)
            && parametroPeriferico.TipoLeitor == QLatin1String("L"))
            erroUSB = true;
    };

    Query destino(&db);
    destino.setSql(QString::fromUtf8(EstacaoSql::VerificaDestino));
    destino.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), d.idOrdemProducao);
    destino.open();
    // FpLayout is read from every destination row, even when that destination prints no label.
    FpLayout = destino.field(QStringLiteral("layout")).asFloat();
    if (destino.field(QStringLiteral("imprime_etiqueta")).asInteger() == 1) {
        DadosEtiquetaDestino e;
        e.layout = destino.field(QStringLiteral("layout")).value();
        e.ativo = destino.field(QStringLiteral("ativo")).value();
        e.dataProducao = c.dataProducao;
        e.dataAbate = c.dataAbate.isValid() ? QVariant(c.dataAbate) : QVariant();
        // The slaughter lot is looked up only for a known slaughter record; otherwise e.lote keeps
        // its default.
        if (d.idRegistroAbate > 0) {
            Query abate(&db);
            abate.setSql(QString::fromUtf8(EstacaoSql::LoteEtiquetaAbate));
            abate.setParam(QStringLiteral("ID_REGISTRO_ABATE"), d.idRegistroAbate);
            abate.open();
            e.lote = abate.field(QStringLiteral("lote_etiqueta")).asString();
        }
        aviso(ImprimirEtiquetaDestinoAbate(db, e, porta));
    }
    if (c.localizaOpSaidProdCodbarra == 1) {
        DadosEtiquetaLinha e;
        e.idLayout = c.idLayoutEtqEntradaDesossa;
        e.idOrdemProducao = d.idOrdemProducao;
        // The layout's active flag and description are read only when the line has a valid,
        // non-null layout id.
        if (!c.idLayoutEtqEntradaDesossa.isNull() && c.idLayoutEtqEntradaDesossa.isValid()) {
            Query layout(&db);
            layout.setSql(QString::fromUtf8(EstacaoSql::LayoutLinha));
            layout.setParam(QStringLiteral("ID_LAYOUT_EXP"), c.idLayoutEtqEntradaDesossa.toLongLong());
            layout.open();
            e.etiquetaAtiva = layout.field(QStringLiteral("ativo")).value();
            e.descricaoEtiqueta = layout.field(QStringLiteral("descricao")).asString();
        }
        aviso(ImprimirEtiquetaLinhaProducao(db, e, porta));
    }
}

void TF_PesagemDesossaDetalhe::fechaExibicaoPesagem()
{
    // Only the switch and caption change here; Pesando is left as it was.
    setLigado(false);
    SpeedButton10->setText(Abrir());
    corDoTexto(SpeedButton10, QColor(0, 128, 0));
}
