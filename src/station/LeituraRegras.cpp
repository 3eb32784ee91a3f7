// Rules of label reading.
#include "station/LeituraRegras.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

TipoEtiqueta tipoEtiqueta(const QString& codBarra)
{
    const QString c = codBarra.trimmed();
    if (c.isEmpty())
        return TipoEtiqueta::Vazia;
    // Two-letter prefixes are checked before the first-letter switch, so "RP" labels are grouped
    // by lot rather than treated as traceability.
    if (c.startsWith(QLatin1String("OP")) || c.startsWith(QLatin1String("RP")))
        return TipoEtiqueta::AgrupadaPorLote;
    switch (c.at(0).unicode()) {
    case 'G': return TipoEtiqueta::Gancheira;
    case 'P': return TipoEtiqueta::Pallet;
    case 'R': return TipoEtiqueta::Rastreabilidade;
    default: return TipoEtiqueta::Caixa;
    }
}

CorteCaixa cortaNumeroCaixa(const QString& codBarra, const std::optional<ItemCodigoBarras>& numeroCaixa,
                            const std::optional<ItemCodigoBarras>& codigoFabrica, bool imprimeEmpresa)
{
    CorteCaixa r;
    // A missing item, or a position or length below 1, returns the default: empty number, size 0,
    // not valid.
    if (!numeroCaixa || numeroCaixa->posicao < 1 || numeroCaixa->qtdDigitos < 1)
        return r;
    r.tamanho = numeroCaixa->qtdDigitos;
    if (imprimeEmpresa && codigoFabrica && codigoFabrica->qtdDigitos > 0)
        r.tamanho += codigoFabrica->qtdDigitos;
    // Example: position 3 with 6 digits plus a 2-digit factory code cuts 8 characters from index
    // 2; a shorter barcode yields fewer and is marked invalid.
    r.numero = codBarra.trimmed().mid(numeroCaixa->posicao - 1, r.tamanho);
    r.valido = r.numero.size() == r.tamanho;
    return r;
}

QString normalizaBanda(const QString& codBarra)
{
    QString c = codBarra;
    // Index 14 is position 15; codes shorter than 15 characters come back unchanged.
    if (c.size() >= 15) {
        if (c.at(14) == u'A')
            c[14] = u'1';
        else if (c.at(14) == u'B')
            c[14] = u'2';
    }
    return c;
}

namespace {
std::optional<qint64> inteiro(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > 127)
            return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}
}

// Position 1 holds the prefix letter, so each cut starts at index 1.
std::optional<qint64> idGancheira(const QString& codBarra) { return inteiro(codBarra.trimmed().mid(1, 15)); }
std::optional<qint64> idPallet(const QString& codBarra) { return inteiro(codBarra.trimmed().mid(1)); }
std::optional<qint64> registroAbateDaEtiqueta(const QString& codBarra) { return inteiro(codBarra.trimmed().mid(1, 13)); }

QString colunaQuarto(QChar banda, QChar peca)
{
    QChar letra;
    if (banda == u'1' || banda == u'A')
        letra = u'A';
    else if (banda == u'2' || banda == u'B')
        letra = u'B';
    if (letra.isNull() || peca < u'1' || peca > u'3')
        return {};
    return QString(letra) + peca;
}

QString textoData(const QVariant& data)
{
    if (!data.isValid() || data.isNull())
        return {};
    // A date-time keeps only its date; a value that is not a valid date is shown as its raw text.
    const QDate d = data.typeId() == QMetaType::QDateTime ? data.toDateTime().date() : data.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : data.toString();
}
