// ZPL label templates: the pure rules (placeholder filling, template choice, texts).
#include "label_generation/EtiquetaZplRegras.h"
#include "db/Formatting.h"
#include "db/TextRoutines.h"
#include "label_generation/LayoutRegras.h"

#include <cmath>

namespace {
// The presence check is case-sensitive, but the replacement is not. So "<<lote>>" in a program is
// replaced only when "<<LOTE>>" also appears written exactly, and then both are replaced.
QString substitui(const QString& texto, const QString& marcador, const QString& valor)
{
    if (!texto.contains(marcador, Qt::CaseSensitive))
        return texto;
    QString out = texto;
    return out.replace(marcador, valor, Qt::CaseInsensitive);
}
}

QString PreencheModeloZpl(const QString& modelo, const QStringList& nomesColunas, const QVector<QString>& valores)
{
    QString texto = modelo;
    for (int i = 0; i < nomesColunas.size(); ++i) {
        const QString nome = NomeColunaOriginal(nomesColunas[i]);
        // value(i) gives an empty text when there are fewer values than names, so the placeholder
        // is cleared.
        const QString valor = valores.value(i);
        texto = substitui(texto, QStringLiteral("<<") + nome + QStringLiteral(">>"), valor);
        const QString unicode = QStringLiteral("<<UNICODE ") + nome + QStringLiteral(">>");
        if (texto.contains(unicode, Qt::CaseSensitive))
            texto = substitui(texto, unicode, HexParaTexto(valor.toLatin1()));
    }
    return texto;
}

QString TextoValorZpl(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Double: {
        const double d = valor.toDouble();
        // Whole numbers below 1e15 print without decimals: 12.0 gives "12". Other doubles use up
        // to 15 significant digits, so 12.5 gives "12.5".
        if (d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return DateToStr(valor.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        // A date-time at exactly midnight prints as a date only.
        if (dt.time() == QTime(0, 0))
            return DateToStr(dt.date());
        return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), dt);
    }
    default:
        return valor.toString();
    }
}

QString TextoIdLayout(double id) { return QString::number(id, 'g', QLocale::FloatingPointShortest); }

int IndiceModeloResolucao(const QString& resolucao)
{
    if (resolucao == QLatin1String("1"))
        return 0;
    if (resolucao == QLatin1String("2"))
        return 1;
    if (resolucao == QLatin1String("3"))
        return 2;
    return -1;
}
