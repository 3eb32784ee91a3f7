// Weight capture: scale packets (fixed brand formats and the generic reader), the Prix
// request, opening and closing the weighing, the on/off switch and manual entry.
#include "db/Formatting.h"
#include "db/ModuleSettings.h"
#include "devices/LinkInterface.h"
#include "forms/Guard.h"
#include "forms/HabilitaControles.h"
#include "forms/MessageService.h"
#include "station/EstacaoDados.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <cmath>

using namespace EstacaoDados;

namespace {
// These captions are compared with SpeedButton10's text to decide whether the weighing is open
// ("Encerrar") or closed ("Abrir").
const QString Abrir() { return QObject::tr("F1-&Abrir"); }
const QString Encerrar() { return QObject::tr("F1-E&ncerrar"); }

void corDoTexto(QWidget* w, const QColor& c)
{
    // Skips setPalette when both text roles already have the colour, because this runs for every
    // scale reading.
    if (w->palette().color(QPalette::WindowText) == c && w->palette().color(QPalette::ButtonText) == c)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// Text that is not a number gives 0, which the weight checks below treat as no weight.
double numeroDe(const QString& s) { return s.trimmed().toDouble(); }

// The global separators are forced to '.' and ',' before each packet from the serial packet
// handler is parsed.
void fixarSeparadoresDecimais()
{
    ModuleSettings& s = ModuleSettings::instance();
    s.decimalSeparator = u'.';
    s.thousandSeparator = u',';
}
}

// Copies the capture fields into one struct so the reading rules can update them and guardaEstado
// can write them back.
EstadoCaptura TF_PesagemDesossaDetalhe::estadoCaptura() const
{
    EstadoCaptura e;
    e.novaPesagem = Nova_Pesagem;
    e.contador = contador;
    e.nPeso1 = nPeso1;
    e.nPeso2 = nPeso2;
    e.nPeso3 = nPeso3;
    e.pesoGravar = Peso_Gravar;
    return e;
}

// Must follow every evaluation call, since avaliaLeituraFixa and avaliaLeituraGenerica change the
// struct they are given.
void TF_PesagemDesossaDetalhe::guardaEstado(const EstadoCaptura& e)
{
    Nova_Pesagem = e.novaPesagem;
    contador = e.contador;
    nPeso1 = e.nPeso1;
    nPeso2 = e.nPeso2;
    nPeso3 = e.nPeso3;
    Peso_Gravar = e.pesoGravar;
}

void TF_PesagemDesossaDetalhe::ComDataPacketBalancaPacket(const QString& pacote)
{
    fixarSeparadoresDecimais();
    // While a Prix request is pending, the next packet is taken as its answer and not as a live
    // reading.
    const bool respostaPrix = m_protocoloPrix && m_aguardandoPrix;
    if (respostaPrix) {
        lerRespostaPrix(pacote);
        return;
    }
    // Routine "G" uses the generic reader object; any other value uses the fixed brand formats.
    if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
        LeituraGenerica(pacote);
    else
        LeituraFixa(pacote);
}

void TF_PesagemDesossaDetalhe::ssClientBalancaRead(const QByteArray& dados)
{
    // Socket data is read as Latin-1 text and then follows the same dispatch as serial packets.
    const QString pacote = QString::fromLatin1(dados);
    if (m_protocoloPrix && m_aguardandoPrix) {
        lerRespostaPrix(pacote);
        return;
    }
    if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
        LeituraGenerica(pacote);
    else
        LeituraFixa(pacote);
}

void TF_PesagemDesossaDetalhe::exibePeso(const PassoLeitura& r)
{
    // Label8 shows the gross weight and Label22 the net weight, whose colour comes from the
    // evaluation result.
    Label8->setText(textoPesoAoVivo(r.bruto));
    Label22->setText(textoPesoAoVivo(r.liquido));
    corDoTexto(Label22, corDoPeso(r.cor));
    // a repaint request, not a synchronous paint: a flooding scale must not starve the screen
    Panel9->update();
}

void TF_PesagemDesossaDetalhe::confirmaHabilitado()
{
    // Confirm stays enabled in manual entry and with Prix; in scale modes it is enabled only here
    // or once a weight is accepted.
    B_Confirma->setEnabled(ChkPesagemManual->isChecked() || m_protocoloPrix || formaEntrada() == ModoManual);
}

void TF_PesagemDesossaDetalhe::LeituraFixa(const QString& pacote)
{
    // Packets are ignored unless the weighing is open, that is, after SpeedButton10 set Pesando.
    if (!Pesando)
        return;
    // Linha holds the raw packet only while this packet is being evaluated and is cleared at the
    // end.
    Linha = pacote;
    const ContextoEstacao c = contexto();
    const CorteLeitura corte = cortaLeituraFixa(c.balancaFixa, pacote);
    EstadoCaptura e = estadoCaptura();
    // The tare is the absolute value of the text in Label19, so a tare shown with a minus sign is
    // still subtracted.
    const PassoLeitura r = avaliaLeituraFixa(corte, c.balancaFixa.caracterEstab, c.numeroDecimais,
                                             std::abs(numeroDe(Label19->text())), PesoMinimoBalanca, e);
    guardaEstado(e);
    // A reading the rules choose not to show changes neither the display nor the confirm button.
    if (r.exibe) {
        exibePeso(r);
        if (r.aceito)
            aceitaPeso();
        else
            confirmaHabilitado();
    }
    Linha.clear();
}

void TF_PesagemDesossaDetalhe::LeituraGenerica(const QString& pacote)
{
    // The reader works on the whole packet at once; no wait on the screen's thread.
    try {
        // Unlike the fixed path, this one runs when the weighing is closed too; Pesando is passed
        // to the rules to decide acceptance.
        objBalanca.processarString(pacote);
        const double tara = std::abs(numeroDe(Label19->text()));
        // The container-free tare adds the pulley (NumEdit1), hanger and balance-beam tares.
        const double semRecipiente = NumEdit1->value() + edtTaraGancheira->value() + edtTaraBalancim->value();
        EstadoCaptura e = estadoCaptura();
        const PassoLeitura r = avaliaLeituraGenerica(objBalanca.Peso(), objBalanca.PesoEstavel(), Pesando, tara,
                                                     semRecipiente, PesoMinimoBalanca, e);
        guardaEstado(e);
        if (r.exibe)
            exibePeso(r);
        if (r.aceito)
            aceitaPeso();
        else if (Pesando)
            confirmaHabilitado();
    } catch (const std::exception& ex) {
        // After a reader exception the next reading is not treated as a new weighing.
        Nova_Pesagem = false;
        Msg::error(tr("Erro na Rotina de Pesagem Genérica. Erro:") + QString::fromUtf8(ex.what()));
    }
}

void TF_PesagemDesossaDetalhe::aceitaPeso()
{
    // Peso_Gravar is shown with three decimals, using '.' for decimals and ',' for thousands.
    Edit2->setText(FormatFloat(QStringLiteral("0.000"), Peso_Gravar, u'.', u','));
    B_Confirma->setEnabled(true);
    // With CheckBox1 checked, an accepted weight is confirmed at once without pressing the button.
    if (CheckBox1->isChecked()) {
        confirmarPesagem();
    } else {
        const int modo = formaEntrada();
        if (CheckBox2->isChecked() && (modo == ModoLeitor || modo == ModoLeitorBalanca)
            && parametroPeriferico.TipoLeitor == QLatin1String("L"))
            leitor_usb = true;
    }
    // CheckBox2 mirrors leitor_usb, which stays true if it was already set before this weight.
    CheckBox2->setChecked(leitor_usb);
}

// A Prix scale answers the operator's request with one reading: that reading, when stable,
// is the weight of this weighing.
void TF_PesagemDesossaDetalhe::lerRespostaPrix(const QString& pacote)
{
    // The wait ends before parsing, so a malformed answer still makes the following packets be
    // read as live readings.
    m_aguardandoPrix = false;
    const double tara = std::abs(numeroDe(Label19->text()));
    PassoLeitura r;
    if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G")) {
        objBalanca.processarString(pacote);
        r.bruto = objBalanca.Peso();
        // The generic reader's reading counts as stable only if it also reports the string as
        // fully processed.
        r.estavel = objBalanca.PesoEstavel() && objBalanca.StringProcessada();
    } else {
        const ContextoEstacao c = contexto();
        const CorteLeitura corte = cortaLeituraFixa(c.balancaFixa, pacote);
        const std::optional<double> n = corte.analisa ? TestaReal(corte.textoPeso) : std::nullopt;
        if (n) {
            // The raw integer is scaled by the decimals; for example "12345" with 3 decimals gives
            // 12.345.
            r.bruto = *n / std::pow(10.0, c.numeroDecimais);
            r.estavel = corte.status == c.balancaFixa.caracterEstab;
        }
    }
    r.liquido = r.bruto - tara;
    r.cor = r.estavel && r.liquido > 0 ? CorPeso::Verde : CorPeso::Vermelho;
    exibePeso(r);
    // An unstable or non-positive net weight records nothing: a tone plays and the operator can
    // send a new request.
    if (!r.estavel || r.liquido <= 0) {
        TocarSom(1);
        B_Confirma->setEnabled(true);
        lblAguardandoPesagem->setVisible(true);
        return;
    }
    Peso_Gravar = r.liquido;
    Edit2->setText(FormatFloat(QStringLiteral("0.000"), Peso_Gravar, u'.', u','));
    B_Confirma->setEnabled(true); // the request held it only until the scale answered
    confirmarPesagem();
}

void TF_PesagemDesossaDetalhe::SpeedButton10Click()
{
    // Also guards shortcut calls, since aposPesagem disables the button in reader-plus-scale mode.
    if (!SpeedButton10->isEnabled())
        return;
    const ContextoEstacao c = contexto();
    // A lot in situation "A" blocks opening when entry mode is checked and production control is
    // off: every control but exit is disabled.
    if (verifica_forma_entrada && utiliza_controle_producao.toInt() != 1 && c.situacao == QLatin1String("A")) {
        Msg::warning(tr("Não é possível abrir Pesagem! Lote de Matéria-Prima já encerrado! "));
        HabilitaControles(this, false);
        B_Sair->setEnabled(true);
        return;
    }
    const int modo = formaEntrada();
    // The weighing opens only from the "Abrir" state in a mode that uses the scale; every other
    // case goes to the closing branch.
    if (SpeedButton10->text() == Abrir() && (modo == ModoBalanca || modo == ModoLeitorBalanca)) {
        setLigado(true);
        SpeedButton10->setText(Encerrar());
        corDoTexto(SpeedButton10, Qt::red);
        Pesando = true;
        return;
    }
    setLigado(false);
    SpeedButton10->setText(Abrir());
    corDoTexto(SpeedButton10, QColor(0, 128, 0));
    Pesando = false;
    // The hanger option is offered in scale modes, or in manual mode when the employee may weigh
    // manually.
    const bool rack = modo == ModoBalanca || modo == ModoLeitorBalanca
        || (modo == ModoManual && funcionario("PERMITE_PESAGEM_DESOSSA_MANUAL") == 1);
    cbGancheira->setEnabled(rack);
    SpinGancheira->setEnabled(rack && cbGancheira->isChecked());
    // Manual entry turns Edit2 into the input and disables the open/close button, so the scale
    // cannot be reopened from it.
    if (modo == ModoManual || ChkPesagemManual->isChecked()) {
        Edit2->setReadOnly(false);
        B_Confirma->setEnabled(true);
        SpeedButton10->setEnabled(false);
        Edit2->setFocus();
        cbGancheira->setChecked(false);
    }
}

void TF_PesagemDesossaDetalhe::setLigado(bool on)
{
    b_Liga->setChecked(on);
    // Runs the matching handler itself, so the checked state and the display always change
    // together.
    on ? b_LigaOn() : b_LigaOff();
}

void TF_PesagemDesossaDetalhe::b_LigaOn()
{
    // The reading slots are reset only when a scale file is configured.
    if (!arquivo_balanca.isEmpty()) {
        EstadoCaptura e = estadoCaptura();
        e.reiniciaSlots();
        guardaEstado(e);
    }
    if (Edit2->isVisible() && Edit2->isEnabled())
        Edit2->setFocus();
    confirmaHabilitado();
}

void TF_PesagemDesossaDetalhe::b_LigaOff()
{
    // With the scale off, Edit2 and the net display both show the current total tare, in red, and
    // the gross display shows zero.
    const QString t = textoTara(taraTotalAtual());
    Edit2->setText(t);
    Label8->setText(QStringLiteral("0.000"));
    Label22->setText(t);
    corDoTexto(Label22, corDoPeso(CorPeso::Vermelho));
    confirmaHabilitado();
    Nova_Pesagem = false;
}

// The two branches are opposites: manual hides the live panel and stops capture, automatic shows
// it and resumes capture.
void TF_PesagemDesossaDetalhe::ChkPesagemManualClick()
{
    if (ChkPesagemManual->isChecked()) {
        Edit2->setReadOnly(false);
        B_Confirma->setEnabled(true);
        setLigado(false);
        Panel9->setVisible(false);
        Pesando = false;
    } else {
        Edit2->setReadOnly(true);
        setLigado(true);
        B_Confirma->setEnabled(false);
        Panel9->setVisible(true);
        Pesando = true;
    }
}

void TF_PesagemDesossaDetalhe::Edit2Exit()
{
    // Only a manually typed weight in an editable Edit2 is confirmed when focus leaves it.
    if (!ChkPesagemManual->isChecked() || Edit2->isReadOnly())
        return;
    const double peso = numeroDe(Edit2->text());
    if (peso > 0) {
        Peso_Gravar = peso;
        confirmarPesagem();
        // When the confirmation did not allow recording, Edit2 goes back to the tare text and,
        // with a USB reader, focus moves to the label field.
        if (!PermiteGravar) {
            Edit2->setText(FormatFloat(QStringLiteral("0.000"), numeroDe(Label19->text()), u'.', u','));
            if (leitor_usb) {
                Edit6->setEnabled(true);
                Edit6->setFocus();
            }
        }
    }
    if (funcionario("PESAGEM_DESOSSA_LEITOR") == 1 && ChkPesagemManual->isChecked())
        ChkPesagemManualClick();
}

void TF_PesagemDesossaDetalhe::nEdtQtdManualExit()
{
    if (formaEntrada() != ModoManual)
        return;
    const double peso = numeroDe(Edit2->text());
    // Manual mode requires both a positive weight and a positive quantity before confirming.
    if (peso > 0 && nEdtQtdManual->value() > 0) {
        Peso_Gravar = peso;
        confirmarPesagem();
    }
}

void TF_PesagemDesossaDetalhe::B_ConfirmaClick()
{
    notificaAtividade();
    if (m_protocoloPrix) {
        // With Prix, a closed weighing cannot send a request; the operator is told to open it.
        if (SpeedButton10->text() == Abrir()) {
            TocarSom(1);
            Msg::big(tr("É Necessário abrir a pesagem! "), 27);
            return;
        }
        Nova_Pesagem = true;
        Pesando = false;
        // The confirm button stays disabled until lerRespostaPrix handles the answer.
        m_aguardandoPrix = true;
        B_Confirma->setEnabled(false);
        // The command byte goes to the scale port chosen by INDICE in qryBalanca, only when that
        // port is open.
        if (LinkInterface* porta = portaDaBalanca(inteiro(qryBalanca, "INDICE")); porta && porta->isOpen())
            porta->write(QByteArray(1, char(parametroPeriferico.ComandoLeituraPrix)));
        return;
    }
    const int modo = formaEntrada();
    // Only manual entry takes the weight from Edit2; scale modes confirm the Peso_Gravar set by
    // the last accepted reading.
    if (modo == ModoManual || ChkPesagemManual->isChecked())
        Peso_Gravar = numeroDe(Edit2->text());
    confirmarPesagem();
}

void TF_PesagemDesossaDetalhe::Timer1Timer()
{
    // Hides the "recorded" label that confirmarPesagem shows when it starts Timer1; stopping the
    // timer makes it fire once.
    Label28->setVisible(false);
    Timer1->stop();
}
