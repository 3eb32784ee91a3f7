// Rules of the label reversal, kept apart from the dialog.
#include "labels/EstornoRegras.h"

namespace Estorno {

// The first character picks the reading: G and R are tested in that order, and anything else, an
// empty code included, is a box.
TipoLeitura tipoLeitura(const QString& codigo)
{
    if (codigo.startsWith(QLatin1Char('G')))
        return TipoLeitura::Gancheira;
    if (codigo.startsWith(QLatin1Char('R')))
        return TipoLeitura::Rastreabilidade;
    return TipoLeitura::Caixa;
}

CorteCaixa cortaNumeroCaixa(const QString& codigo, const QVector<ItemCodigoBarras>& itens, bool imprimeEmpresa)
{
    auto item = [&itens](const char* coluna) -> const ItemCodigoBarras* {
        for (const ItemCodigoBarras& i : itens)
            if (i.coluna.compare(QLatin1String(coluna), Qt::CaseInsensitive) == 0)
                return &i;
        return nullptr;
    };
    CorteCaixa r;
    const ItemCodigoBarras* caixa = item("NUMERO_CAIXA");
    // Positions are 1-based. With no NUMERO_CAIXA item or invalid values, the default result is
    // returned.
    if (!caixa || caixa->posicao < 1 || caixa->qtdDigitos < 1)
        return r;
    int n = caixa->qtdDigitos;
    if (imprimeEmpresa)
        if (const ItemCodigoBarras* fabrica = item("CODIGO_FABRICA"))
            n += fabrica->qtdDigitos;
    // Example: position 5 with 6 digits, plus a 3-digit factory code when the company is printed,
    // gives characters 5 to 13. A shorter code yields fewer characters and Curto.
    r.numero = codigo.trimmed().mid(caixa->posicao - 1, n);
    r.situacao = r.numero.size() == n ? CorteCaixa::Ok : CorteCaixa::Curto;
    return r;
}

// Drops the first character and takes up to the next 15.
QString idGancheiraDaEtiqueta(const QString& codigo) { return codigo.mid(1, 15).trimmed(); }

QString numeroGancheira(qint64 idGancheira)
{
    const QString s = QString::number(idGancheira);
    auto parte = [&s](int de, int ate, int largura) {
        return QStringLiteral("%1").arg(s.mid(de - 1, ate - de + 1).toLongLong(), largura, 10, QLatin1Char('0'));
    };
    return parte(1, 2, 2) + u'.' + parte(3, 5, 3) + u'.' + parte(6, 8, 3) + u'-' + parte(10, 11, 3);
}

} // namespace Estorno
