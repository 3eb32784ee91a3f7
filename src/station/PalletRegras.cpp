// Pallet feeding's pure rules.
#include "station/PalletRegras.h"

#include <QHash>
#include <QStringList>

namespace PalletRegras {

namespace {
// a * b / c rounded to the nearest integer, ties to even, without leaving integers.
qint64 proporcao(qint64 a, qint64 b, qint64 c)
{
    // The __int128 product keeps a*b from overflowing. E.g. proporcao(3, 10, 4): n=30, q=7, r=2;
    // 2r equals c and q is odd, so the result is 8.
    const __int128 n = __int128(a) * b;
    __int128 q = n / c;
    __int128 r = n % c;
    if (r < 0) { // floor division for negative numerators
        r += c;
        --q;
    }
    const __int128 dobro = 2 * r;
    if (dobro > c || (dobro == c && (q % 2 != 0)))
        ++q;
    return qint64(q);
}

// Kilograms become whole grams so that weights compare and add as integers; e.g. 12.3456 kg gives
// 12346.
qint64 gramas(double kg)
{
    return qRound64(kg * 1000.0);
}

qint64 numero(const QString& s)
{
    bool ok = false;
    const qint64 v = s.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}
}

// Only the first n-1 shares are rounded, and the last takes the remainder. E.g. pesos {1,1,1} with
// pesoTotal 3 and total 100 gives 33, 33 and 34.
QVector<qint64> dividirProporcional(const QVector<qint64>& pesos, qint64 pesoTotal, qint64 total)
{
    QVector<qint64> partes;
    if (pesos.isEmpty())
        return partes;
    qint64 soma = 0;
    for (int i = 0; i + 1 < pesos.size(); ++i) {
        const qint64 parte = pesoTotal > 0 ? proporcao(pesos[i], total, pesoTotal) : 0;
        partes << parte;
        soma += parte;
    }
    partes << total - soma;
    return partes;
}

EscolhaEtiquetas escolherEtiquetas(const QVector<EtiquetaPallet>& lista, qint64 pesoGramas)
{
    EscolhaEtiquetas e;
    for (int i = 0; i < lista.size(); ++i)
        if (gramas(lista[i].pesoLoteEntrada) == pesoGramas) {
            e.exata = i;
            return e;
        }
    QHash<qint64, qint64> acumulado; // grams of each pallet walked so far
    for (const EtiquetaPallet& et : lista) {
        const qint64 peso = gramas(et.pesoLoteEntrada);
        e.soma += peso;
        e.ids << et.idEtiqueta;
        // Labels without a pallet count only toward soma. A pallet's counter resets when it
        // reaches that pallet's total.
        if (et.idPallet > 0) {
            qint64& corrente = acumulado[et.idPallet];
            if (corrente + peso >= gramas(et.pesoTotalPallet)) {
                e.palletsCompletos << et.idPallet;
                corrente = 0;
            } else {
                corrente += peso;
            }
        }
        // The label that crosses the weight stays in ids, so soma may exceed pesoGramas.
        if (e.soma >= pesoGramas) {
            e.alcancou = true;
            break;
        }
    }
    return e;
}

EtiquetaAgrupada cortarEtiquetaAgrupada(const QString& codigoBarras)
{
    const QString c = codigoBarras.trimmed();
    EtiquetaAgrupada e;
    // E.g. OP00000012300004567 gives tipo OP, chave 123 and codigoProduto 4567. A short code
    // leaves some pieces empty, and numero turns those into 0.
    e.tipo = c.left(2);
    e.chave = numero(c.mid(2, 9));
    e.codigoProduto = numero(c.mid(11, 8));
    return e;
}

qint64 idPalletDaEtiqueta(const QString& codigoBarras)
{
    return numero(codigoBarras.trimmed().mid(1));
}

qint64 registroAbateDaCaixa(const QString& numeroCaixa)
{
    return numero(numeroCaixa.mid(1, 13));
}

QString arrayDeIds(const QVector<qint64>& ids)
{
    QStringList partes;
    for (qint64 id : ids)
        partes << QString::number(id);
    return u'{' + partes.join(u',') + u'}';
}

} // namespace PalletRegras
