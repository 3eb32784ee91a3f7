// Bar codes of a label encoded by libzint (vector output, read back in module units).
#include "label_preview/ZplCodigoBarras.h"

#include <memory>
#include <zint.h>

namespace {
struct Apaga {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

int simbologia(TipoCodigoZpl t)
{
    switch (t) {
    case TipoCodigoZpl::Code128: return BARCODE_CODE128;
    case TipoCodigoZpl::Ean13: return BARCODE_EANX;
    case TipoCodigoZpl::Code39: return BARCODE_CODE39;
    case TipoCodigoZpl::QrCode: return BARCODE_QRCODE;
    case TipoCodigoZpl::DataMatrix: return BARCODE_DATAMATRIX;
    }
    return BARCODE_CODE128;
}

int nivelQr(QChar c)
{
    switch (c.toLatin1()) {
    case 'L': return 1;
    case 'M': return 2;
    case 'H': return 4;
    default: return 3;
    }
}
}

SimboloCodigo CodificaSimbolo(const CodigoBarrasZpl& codigo, const QString& dados)
{
    SimboloCodigo out;
    std::unique_ptr<zint_symbol, Apaga> s(ZBarcode_Create());
    if (!s) {
        out.erro = QStringLiteral("libzint sem memória");
        return out;
    }
    s->symbology = simbologia(codigo.tipo);
    s->input_mode = UNICODE_MODE;
    s->show_hrt = 0;
    s->scale = 1;
    s->height = 50;
    s->output_options = BARCODE_NO_QUIET_ZONES;
    if (codigo.tipo == TipoCodigoZpl::QrCode)
        s->option_1 = nivelQr(codigo.correcaoQr);
    if (codigo.tipo == TipoCodigoZpl::DataMatrix)
        s->option_3 = DM_SQUARE;
    if (codigo.tipo == TipoCodigoZpl::Code39 && codigo.digitoVerificador)
        s->option_2 = 1;
    // ^BE takes 12 digits and prints the check digit itself; 13 digits carry their own.
    QString texto = dados;
    if (codigo.tipo == TipoCodigoZpl::Code128 && codigo.modoCode128 == QLatin1Char('N')) {
        // Without a start code in the data the printer uses subset B throughout; ">;" (C) and
        // ">9" (A) leave the choice to libzint, which takes C for digit runs.
        if (texto.startsWith(QLatin1String(">;")) || texto.startsWith(QLatin1String(">9"))) {
            texto.remove(0, 2);
        } else {
            if (texto.startsWith(QLatin1String(">:")))
                texto.remove(0, 2);
            s->symbology = BARCODE_CODE128B;
        }
    }
    if (codigo.tipo == TipoCodigoZpl::Ean13 && texto.size() > 12)
        texto.truncate(12);
    const QByteArray bytes = texto.toUtf8();
    const int r = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                    int(bytes.size()), 0);
    if (r >= ZINT_ERROR || !s->vector) {
        out.erro = QString::fromLatin1(s->errtxt);
        return out;
    }
    out.linear = s->rows <= 1 && codigo.tipo != TipoCodigoZpl::QrCode && codigo.tipo != TipoCodigoZpl::DataMatrix;
    out.largura = s->width;
    // Vector units per module: the symbol's full width over its modules.
    double unidade = s->width > 0 ? double(s->vector->width) / s->width : 2.0;
    if (unidade <= 0)
        unidade = 2.0;
    const double alturaBarras = double(s->height) * unidade;
    out.altura = out.linear ? 1.0 : double(s->vector->height) / unidade;
    for (const zint_vector_rect* q = s->vector->rectangles; q; q = q->next) {
        if (q->colour != -1 && q->colour != 7)
            continue; // only dark modules
        if (out.linear)
            out.barras.emplace_back(q->x / unidade, q->y / alturaBarras, q->width / unidade, q->height / alturaBarras);
        else
            out.barras.emplace_back(q->x / unidade, q->y / unidade, q->width / unidade, q->height / unidade);
    }
    switch (codigo.tipo) {
    case TipoCodigoZpl::Ean13:
    case TipoCodigoZpl::Code39: out.texto = QString::fromUtf8(reinterpret_cast<const char*>(s->text)); break;
    default: out.texto = texto; break;
    }
    return out;
}
