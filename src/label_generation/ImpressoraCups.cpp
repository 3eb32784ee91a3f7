// Raw jobs on the CUPS spooler (the default printer of "TSPRN" and "PRN").
#include "label_generation/ImpressoraCups.h"
#include "db/DbError.h"

#include <cups/cups.h>

namespace {
// Every failure here leaves as a ModuleError that names the printer, so callers report spooler
// errors like any other module error.
[[noreturn]] void falha(const QString& impressora, const QString& motivo)
{
    throw ModuleError(QStringLiteral("Impressora \"%1\": %2").arg(impressora, motivo));
}

// cupsLastErrorString gives the status of the last CUPS request made on this thread, so it must be
// read right after the call that failed.
QString ultimoErro() { return QString::fromUtf8(cupsLastErrorString()); }
}

QString ImpressoraPadraoCups()
{
    const char* nome = cupsGetDefault2(CUPS_HTTP_DEFAULT);
    return nome ? QString::fromUtf8(nome) : QString();
}

int EnviaTrabalhoCups(const QString& impressora, const QString& titulo, const QByteArray& dados)
{
    // An empty name falls back to the default destination. When there is none, the error names
    // "TSPRN", the port an operator would have chosen.
    const QString nome = impressora.isEmpty() ? ImpressoraPadraoCups() : impressora;
    if (nome.isEmpty())
        falha(QStringLiteral("TSPRN"), QStringLiteral("nenhuma impressora padrão configurada."));
    const QByteArray dest = nome.toUtf8();
    const QByteArray tit = (titulo.isEmpty() ? QStringLiteral("Etiqueta") : titulo).toUtf8();

    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest.constData(), tit.constData(), 0, nullptr);
    if (job == 0)
        falha(nome, ultimoErro());
    // The final argument 1 marks this as the job's only document, so finishing it completes the
    // job.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest.constData(), job, tit.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        // The reason is read before cancelling, because the cancel request records its own status.
        const QString motivo = ultimoErro();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, dest.constData(), job, 0);
        falha(nome, motivo);
    }
    // Empty data sends no bytes but still finishes the document, which gives an empty job.
    if (!dados.isEmpty()
        && cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), size_t(dados.size())) != HTTP_STATUS_CONTINUE) {
        const QString motivo = ultimoErro();
        cupsFinishDocument(CUPS_HTTP_DEFAULT, dest.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, dest.constData(), job, 0);
        falha(nome, motivo);
    }
    // A status above the successful range means the spooler refused the document.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, dest.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        falha(nome, ultimoErro());
    return job;
}

bool FilaCupsExiste(const QString& impressora, QString* motivo)
{
    // cupsGetNamedDest allocates the destination, hence the cupsFreeDests call with a count of 1.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, impressora.toUtf8().constData(), nullptr);
    if (dest) {
        cupsFreeDests(1, dest);
        return true;
    }
    if (motivo)
        *motivo = ultimoErro();
    return false;
}
