// The pure parts of barcode reading: the kind by prefix, the box number cut by the barcode
// parameter table, the band letter, the ids of hook racks, pallets and traceability labels.
#include "FuzzInput.h"
#include "station/LeituraRegras.h"

#include <QStringList>

namespace {
// Only ASCII 0 to 9 count, and an empty text is not digits.
bool soDigitos(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

// Without its leading zeros ("0" for zeros only).
QString semZeros(const QString& s)
{
    qsizetype i = 0;
    // The i + 1 bound keeps the last character, so "000" becomes "0" and "0070" becomes "70".
    while (i + 1 < s.size() && s.at(i) == u'0')
        ++i;
    return s.sliced(i);
}

// An id is the number the label's digits spell, or nothing: never a number from other text,
// never nothing for digits that fit.
void confereId(const std::optional<qint64>& id, const QString& parte, const char* qual)
{
    const QString t = parte.trimmed();
    // A returned id must spell the same digits without leading zeros; a refusal is allowed only
    // for non-digits or more than 18 significant digits, since any 18-digit number fits in a
    // qint64.
    if (id)
        FUZZ_CHECK(soDigitos(t) && QString::number(*id) == semZeros(t), "%s %lld from '%s'", qual, qlonglong(*id),
                   hexOf(parte).constData());
    else
        FUZZ_CHECK(!soDigitos(t) || semZeros(t).size() > 18, "%s refused for '%s'", qual, hexOf(parte).constData());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    std::optional<ItemCodigoBarras> numero, fabrica;
    // The barcode parameter is absent for one byte value in eight, so a missing table entry is
    // covered.
    if (in.byte() % 8 != 0)
        numero = ItemCodigoBarras{in.small(-2, 40), in.small(-2, 20)};
    if (in.flag())
        fabrica = ItemCodigoBarras{in.small(-2, 40), in.small(-2, 8)};
    const bool imprimeEmpresa = in.flag();
    // The whole rest of the input is the barcode, as UTF-8.
    const QString cod = in.restUtf8();
    const QString t = cod.trimmed();

    const TipoEtiqueta tipo = tipoEtiqueta(cod);
    // The empty kind comes exactly when the trimmed text is empty, so padding alone is empty too.
    FUZZ_CHECK((tipo == TipoEtiqueta::Vazia) == t.isEmpty(), "kind of an empty text");
    if (tipo == TipoEtiqueta::Gancheira)
        FUZZ_CHECK(t.startsWith(u'G'), "hook rack without G");
    if (tipo == TipoEtiqueta::Pallet)
        FUZZ_CHECK(t.startsWith(u'P'), "pallet without P");
    if (tipo == TipoEtiqueta::AgrupadaPorLote)
        FUZZ_CHECK(t.startsWith(QLatin1String("OP")) || t.startsWith(QLatin1String("RP")), "grouped without OP/RP");
    if (tipo == TipoEtiqueta::Rastreabilidade)
        FUZZ_CHECK(t.startsWith(u'R') && !t.startsWith(QLatin1String("RP")), "traceability label of RP");

    const CorteCaixa c = cortaNumeroCaixa(cod, numero, fabrica, imprimeEmpresa);
    // A valid cut needs a parameter and has exactly its stated length, at least the asked digits,
    // taken from the trimmed text at the 1-based position.
    if (c.valido) {
        FUZZ_CHECK(numero && c.numero.size() == c.tamanho && c.tamanho >= numero->qtdDigitos,
                   "box number of %lld characters, %d asked", qlonglong(c.numero.size()), c.tamanho);
        FUZZ_CHECK(t.sliced(numero->posicao - 1).startsWith(c.numero), "box number not at its position");
    } else {
        // A refusal is allowed only without a parameter, with a non-positive position or digit
        // count, or when the text is too short, e.g. position 5 with a size of 4 needs at least 8
        // characters.
        FUZZ_CHECK(!numero || numero->posicao < 1 || numero->qtdDigitos < 1 || t.size() < numero->posicao - 1 + c.tamanho,
                   "box number refused in '%s'", hexOf(cod).constData());
    }

    // Only the fifteenth character may change, A to 1 and B to 2; the length and every other
    // character stay.
    const QString banda = normalizaBanda(cod);
    FUZZ_CHECK(banda.size() == cod.size(), "band changed the length");
    for (qsizetype i = 0; i < cod.size(); ++i)
        if (i != 14)
            FUZZ_CHECK(banda.at(i) == cod.at(i), "band changed position %lld", qlonglong(i + 1));
    if (cod.size() >= 15)
        FUZZ_CHECK(banda.at(14) == (cod.at(14) == u'A' ? u'1' : cod.at(14) == u'B' ? u'2' : cod.at(14)), "band letter");

    // The hook rack id comes from the 15 characters after the first, the pallet id from all after
    // it, the slaughter record from the next 13.
    confereId(idGancheira(cod), t.mid(1, 15), "hook rack");
    confereId(idPallet(cod), t.mid(1), "pallet");
    confereId(registroAbateDaEtiqueta(cod), t.mid(1, 13), "slaughter record");

    if (cod.size() >= 2) {
        // The first two characters give either nothing or one of six columns.
        const QString col = colunaQuarto(cod.at(0), cod.at(1));
        FUZZ_CHECK(col.isEmpty() || QStringList({"A1", "A2", "A3", "B1", "B2", "B3"}).contains(col), "column %s",
                   qPrintable(col));
    }
    return 0;
}
