/*
 * Covers the output paths for reports other than the preview. ImprimeRelatorio shows the print
 * dialog limited to the document's page count and prints through Documento::imprime, so the
 * document must already be paginated. tipoCelula maps a database type number to a spreadsheet cell
 * kind, and GravaPlanilha uses it to write each query cell into an xlsx sheet through
 * libxlsxwriter. Any libxlsxwriter error becomes a std::runtime_error carrying the library's
 * message.
 */
#include "forms/RelatorioImpressao.h"
#include "db/Query.h"
#include "forms/MessageService.h"

#include <QPrintDialog>
#include <QPrinter>
#include <stdexcept>
#include <xlsxwriter.h>

bool ImprimeRelatorio(QWidget* parent, const Rel::Documento& doc)
{
    QPrinter impressora(QPrinter::HighResolution);
    // Full-page mode puts the device origin at the paper corner, which is what
    // Documento::imprime's translation and the report's own margins expect.
    impressora.setFullPage(true);
    impressora.setDocName(doc.titulo);
    QPrintDialog dialogo(&impressora, parent);
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialogo.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The range is at least 1, so a document with no pages still gets a valid dialog.
    dialogo.setMinMax(1, qMax(1, doc.totalPaginas()));
    if (ModalRunner::exec(&dialogo) != QDialog::Accepted)
        return false;
    doc.imprime(impressora);
    return true;
}

// Any type not listed, including unknown ones, is written as text.
TipoCelula tipoCelula(unsigned int typeOid)
{
    switch (typeOid) {
    case 700: // float4
    case 701: // float8
    case 1700: // numeric
        return TipoCelula::Numero;
    case 20: // int8
    case 21: // int2
    case 23: // int4
        return TipoCelula::Inteiro;
    case 1082: // date
        return TipoCelula::Data;
    case 1114: // timestamp
    case 1184: // timestamptz
        return TipoCelula::DataHora;
    default:
        return TipoCelula::Texto;
    }
}

namespace {
void confere(lxw_error e)
{
    if (e != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(e));
}

lxw_datetime dataPlanilha(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Milliseconds are carried as the fractional part of the seconds, so 12.250 s stays 12.25.
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

// Closes the workbook on every early exit or exception, so the file handle is released even when
// writing fails.
struct Pasta {
    lxw_workbook* wb;
    ~Pasta()
    {
        if (wb)
            workbook_close(wb);
    }
};
}

void GravaPlanilha(Query& q, const QString& caminho, const QHash<QString, QString>& titulos)
{
    const QByteArray nome = caminho.toLocal8Bit();
    Pasta pasta{workbook_new(nome.constData())};
    if (!pasta.wb)
        throw std::runtime_error("workbook_new");
    lxw_worksheet* ws = workbook_add_worksheet(pasta.wb, QStringLiteral("Relatório").toUtf8().constData());
    if (!ws)
        throw std::runtime_error("workbook_add_worksheet");
    lxw_format* inteiro = workbook_add_format(pasta.wb);
    format_set_num_format(inteiro, "0");
    lxw_format* data = workbook_add_format(pasta.wb);
    format_set_num_format(data, "dd/mm/yyyy");
    lxw_format* dataHora = workbook_add_format(pasta.wb);
    format_set_num_format(dataHora, "dd/mm/yyyy hh:mm:ss");

    const int colunas = q.fieldCount();
    for (int c = 0; c < colunas; ++c) {
        const QString campo = q.fieldName(c);
        // The lookup ignores case; if several keys match, the last one found in the hash wins.
        QString titulo = campo;
        for (auto it = titulos.begin(); it != titulos.end(); ++it)
            if (it.key().compare(campo, Qt::CaseInsensitive) == 0)
                titulo = it.value();
        confere(worksheet_write_string(ws, 0, lxw_col_t(c), titulo.toUtf8().constData(), nullptr));
    }
    for (int r = 0; r < q.recordCount(); ++r) {
        // Data rows start at spreadsheet row 1 because row 0 holds the titles.
        const lxw_row_t linha = lxw_row_t(r + 1);
        for (int c = 0; c < colunas; ++c) {
            const QVariant v = q.cell(r, c);
            // Null and invalid values leave the cell empty instead of writing zero or an empty
            // string.
            if (!v.isValid() || v.isNull())
                continue;
            const lxw_col_t col = lxw_col_t(c);
            switch (tipoCelula(q.fieldType(c))) {
            case TipoCelula::Numero:
                confere(worksheet_write_number(ws, linha, col, v.toDouble(), nullptr));
                break;
            case TipoCelula::Inteiro:
                // Integers go out as doubles with the "0" format, so values beyond 2^53 lose
                // precision.
                confere(worksheet_write_number(ws, linha, col, double(v.toLongLong()), inteiro));
                break;
            case TipoCelula::Data: {
                lxw_datetime d = dataPlanilha(QDateTime(v.toDate(), QTime(0, 0)));
                confere(worksheet_write_datetime(ws, linha, col, &d, data));
                break;
            }
            case TipoCelula::DataHora: {
                lxw_datetime d = dataPlanilha(v.toDateTime());
                confere(worksheet_write_datetime(ws, linha, col, &d, dataHora));
                break;
            }
            case TipoCelula::Texto:
                confere(worksheet_write_string(ws, linha, col, v.toString().toUtf8().constData(), nullptr));
                break;
            }
        }
    }
    // The workbook is released from the guard before closing, so the close, where libxlsxwriter
    // writes the file, has its error checked and is not repeated by the destructor.
    lxw_workbook* wb = pasta.wb;
    pasta.wb = nullptr;
    confere(workbook_close(wb));
}
