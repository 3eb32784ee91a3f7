// The label generator's job: the label loop, numbering and the caller's screen.
#include "label_generation/GeradorEtiqueta.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "forms/TF_Mensagem.h"
#include "label_generation/GeraEtiquetaRegras.h"
#include "label_generation/GeraEtiquetaSql.h"
#include "label_generation/TGeraEtiquetaTesteira.h"
#include "label_generation/TesteiraEstoque.h"

#include <QThread>

// Keeps references to the connection and the job record, so both must outlive the generator.
GeradorEtiqueta::GeradorEtiqueta(Database& db, TEtiqueta& etiqueta, qint32 internas)
    : quantidadeEtiquetasInternas(internas), m_db(db), e(etiqueta)
{
}

// Stores the message in the shared fields and shows it. The error sound is always switched on
// here.
void GeradorEtiqueta::Mensagem(const QString& texto, int fonte)
{
    mensagemSincronizada = texto;
    tamanhoFonteMsg = fonte;
    disparaSomErro = true;
    ExibirMensagemSincronizada();
}

// Copies the shared fields into locals before queuing the screen call. A later Mensagem can then
// overwrite the members without changing a message that has not been shown yet.
void GeradorEtiqueta::ExibirMensagemSincronizada()
{
    const QString texto = mensagemSincronizada;
    const int fonte = tamanhoFonteMsg;
    const bool som = disparaSomErro;
    ExecutaNaTela([=] { ExibirMensagemPadrao(texto, fonte, som); });
}

// Executar catches Abortado and rolls back the label's transaction. The message is shown first so
// the operator learns why.
void GeradorEtiqueta::Abortar(const QString& texto, int fonte)
{
    Mensagem(texto, fonte);
    throw Abortado{};
}

// Resets the label counter. The status text uses the count from before it is raised to at least 1,
// so a count of 0 reads "1 de 0" while one label is still made.
void GeradorEtiqueta::PrepararExecucao()
{
    e.iteracaoEtiquetas = 0;
    // QPointer lets the screen-side lambda skip the call when the widget has been deleted before
    // the lambda runs.
    const QPointer<QStatusBar> status = e.BarraStatus;
    const qint32 total = e.qtdEtiquetas;
    ExecutaNaTela([=] {
        if (status) {
            status->clearMessage();
            status->showMessage(QStringLiteral("Etiquetas : 1 de ") + QString::number(total));
        }
    });
    if (e.qtdEtiquetas <= 0)
        e.qtdEtiquetas = 1;
    const QPointer<QProgressBar> barra = e.BarraProgressao;
    const qint32 maximo = e.qtdEtiquetas;
    ExecutaNaTela([=] {
        if (barra) {
            barra->setMaximum(maximo);
            barra->setValue(0);
        }
    });
}

void GeradorEtiqueta::desfaz()
{
    try {
        if (m_db.isOpen() && m_db.inTransaction())
            m_db.rollback();
    } catch (...) {
        // a lost session took the transaction with it
    }
}

void GeradorEtiqueta::Executar()
{
    // The lock is deferred so a spooling job never takes it. Only jobs that write to a port share
    // SecaoImpressao, and those run one at a time.
    std::unique_lock<std::mutex> secao(SecaoImpressao(), std::defer_lock);
    if (!e.usaSpoolImpressora)
        secao.lock();
    try {
        PrepararExecucao();
        // The interrupt flag is checked before each label, so a label already started always runs
        // to its end. Only the first iteration passes primeira as true.
        for (int i = 0; i < e.qtdEtiquetas && !m_interrompido.load(); ++i)
            ProcessarEtiqueta(i == 0);
    } catch (const Abortado&) {
        // Its message has been shown; what the label wrote and did not undo goes, and later
        // labels are not made.
        desfaz();
    } catch (...) {
        // The error text is taken before the rollback, so a failure inside the rollback cannot
        // replace the message the operator sees.
        const QString texto = Guard::describe(std::current_exception());
        desfaz();
        e.retornoValidacaoTesteira = false;
        ExecutaNaTela([=] { Msg::erro(texto); });
    }
}

// Returns an empty string on any std::exception, or when FormataNumeroCaixa rejects the plant
// code. Example: with no line row the plant code stays empty and the company is bound as null, so
// the mask is empty and the switch off, and sequence value 123 gives "00000123".
QString GeradorEtiqueta::GerarNumeroCaixa()
{
    try {
        QString codigoFabrica;
        QVariant empresa;
        {
            Query q(&m_db);
            q.setSql(QString::fromUtf8(GeraEtiquetaSql::LinhaProducao));
            q.setParam(QStringLiteral("id_linha_producao"), e.idLinhaProducao);
            q.open();
            if (!q.isEmpty()) {
                codigoFabrica = q.field(0).asString();
                empresa = q.field(1).value();
                // The plant code is kept on the job for the barcode, whatever happens to the box
                // number afterwards.
                e.codigoFabricaCodBar = codigoFabrica;
            }
        }
        Query q(&m_db);
        q.setSql(QString::fromUtf8(GeraEtiquetaSql::NumeroEtiqueta));
        q.setParam(QStringLiteral("codigo_empresa"), empresa);
        q.open();
        const QString formato = q.isEmpty() ? QString() : q.field(0).asString();
        const bool imprimeEmpresa = !q.isEmpty() && q.field(1).asInteger() == 1;
        // The same Query object is reused for the sequence once the mask and switch have been read
        // out of it.
        q.setSql(QString::fromUtf8(GeraEtiquetaSql::ProximoNumeroCaixa));
        q.open();
        bool ok = true;
        const QString numero = FormataNumeroCaixa(q.field(0).asFloat(), formato, imprimeEmpresa, codigoFabrica, ok);
        return ok ? numero : QString();
    } catch (const std::exception&) {
        return {};
    }
}

void GeradorEtiqueta::ProcessarEtiqueta(bool primeira)
{
    e.iteracaoEtiquetas += 1;
    // A box marked "ISENTO" is never renumbered. The first label keeps the caller's number unless
    // it is empty, and every later label gets a new one. When GerarNumeroCaixa fails, the number
    // becomes empty.
    if (e.numeroCaixa.toUpper() != QLatin1String("ISENTO") && (e.numeroCaixa.isEmpty() || !primeira))
        e.numeroCaixa = GerarNumeroCaixa();
    validouEtq = true;
    e.retornoValidacaoTesteira = true;

    // One transaction per label: what CancelarEtiqueta does not undo, an abort rolls back.
    m_db.startTransaction();
    // A failed validation does not abort the job. It only skips the later steps of this label, and
    // it shows a message only when the step gave one.
    if (e.validaTesteira) {
        const ResultadoEtapa r = ValidarTesteira(m_db, e);
        if (!r.ok) {
            validouEtq = false;
            if (!r.mensagem.isEmpty())
                Mensagem(r.mensagem, r.tamanhoFonte);
        }
    }
    // producao is set before the lot is generated, and GerarLoteEntrada reads it from the job. A
    // failure shows its message (font 12 when none is given), undoes with "05-" and ends the job,
    // which rolls back the rest.
    if (validouEtq && e.geraLoteEntrada) {
        e.producao = 1;
        const ResultadoEtapa r = GerarLoteEntrada(m_db, e);
        if (!r.ok) {
            Mensagem(r.mensagem, r.tamanhoFonte ? r.tamanhoFonte : 12);
            CancelarEtiqueta(QStringLiteral("05-") + r.mensagem);
            throw Abortado{};
        }
    }
    // Runs only when the switch is exactly 1. A failure is handled like the lot step but with the
    // prefix "06-".
    if (e.atualizaLoteAbate == 1 && validouEtq) {
        const ResultadoEtapa r = AtualizarLoteAbate(m_db, e);
        if (!r.ok) {
            Mensagem(r.mensagem, r.tamanhoFonte ? r.tamanhoFonte : 12);
            CancelarEtiqueta(QStringLiteral("06-") + r.mensagem);
            throw Abortado{};
        }
    }
    if (validouEtq && e.atualizaPrateleira) {
        const ResultadoEtapa r = AtualizarPrateleira(m_db, e);
        if (!r.ok) {
            // The box is undone with its slot: a label for it would name stock that is gone.
            // The step's error is the undo's reason, not an operator message.
            CancelarEtiqueta(QStringLiteral("01-") + r.mensagem);
            validouEtq = false;
        }
    }
    // Printing happens only for a label that is still valid, so a failed shelf step prints
    // nothing.
    if (validouEtq && e.imprimeTesteira)
        ImprimirTesteira();
    e.retornoValidacaoTesteira = validouEtq;
    // The check is needed because CancelarEtiqueta may already have committed, and then no
    // transaction is left open.
    if (m_db.inTransaction())
        m_db.commit();

    // The progress bar and status text advance for every label, including labels that were not
    // valid.
    const QPointer<QProgressBar> barra = e.BarraProgressao;
    const QPointer<QStatusBar> status = e.BarraStatus;
    const QString texto = QStringLiteral("Etiquetas Impressas: ") + QString::number(e.iteracaoEtiquetas)
        + QStringLiteral(" de ") + QString::number(e.qtdEtiquetas);
    ExecutaNaTela([=] {
        if (barra)
            barra->setValue(barra->value() + 1);
    });
    ExecutaNaTela([=] {
        if (status)
            status->showMessage(texto);
    });
    AtualizarTelas();

    // A valid label shows the confirmation panel when it printed, or when no printing was asked
    // for. A valid label that should have printed but did not reports false.
    if (validouEtq) {
        if (etiquetaImpressa || !e.imprimeTesteira)
            ConfirmarPesagem();
        else
            e.retornoValidacaoTesteira = false;
    } else {
        e.retornoValidacaoTesteira = etiquetaImpressa;
    }
}

void GeradorEtiqueta::ImprimirTesteira()
{
    // The second-copy mark and its history row are written before printing. When the print fails,
    // only the flag is reset to 0, and the history row stays.
    if (e.seta2ViaImpressa)
        MarcarSegundaVia(1);
    // Short-circuit evaluation means the secondary layout is tried only after the primary one
    // printed. A missing secondary layout counts as printed.
    const bool ok = ImprimirEtiquetaLayout(false) && ImprimirEtiquetaLayout(true);
    if (!ok && e.seta2ViaImpressa)
        MarcarSegundaVia(0);
}

void GeradorEtiqueta::AtualizarTelas()
{
    // Errors from the refresh callbacks are swallowed, and empty callbacks are skipped, so one
    // failing view cannot stop the others from refreshing.
    auto ignorando = [](const std::function<void()>& f) {
        if (!f)
            return;
        try {
            f();
        } catch (...) {
        }
    };
    const auto rastreabilidade = e.Q_Rastreabilidade, resumo = e.Q_Resumo, pallet = e.Q_BuscaPallet,
               saldo = e.Q_SaldoProducao;
    bool erroPallet = false;
    // Locals are captured by reference, and erroPallet is read right after this call. That relies
    // on ExecutaNaTela having run the lambda before it returns.
    ExecutaNaTela([&] {
        ignorando(rastreabilidade);
        ignorando(resumo);
        if (pallet) {
            try {
                pallet();
            } catch (...) {
                erroPallet = true;
            }
        }
        ignorando(saldo);
    });
    // Only a pallet failure reaches the operator, as a font-20 message.
    if (erroPallet)
        Mensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20);
}

void GeradorEtiqueta::ConfirmarPesagem()
{
    // A job without a panel skips the pause completely.
    const QPointer<QWidget> painel = e.pnlConfirmaPesagem;
    if (!painel)
        return;
    ExecutaNaTela([=] {
        if (painel)
            painel->show();
    });
    // The pause blocks the job's thread, not the screen, so the screen stays live while the panel
    // is shown.
    QThread::msleep(ulong(pausaConfirmacaoMs));
    ExecutaNaTela([=] {
        if (painel)
            painel->hide();
    });
}
