// Destination-market demands: combination of several destinations and carcass comparisons.
#include "station/ExigenciasDestinoRegras.h"

#include "db/Formatting.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace ExigenciasDestinoRegras {

namespace {
// Invalid and null variants both count as missing, so a column the query left null never takes
// part in a max or min.
bool nulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Running max/min that ignore nulls, as the database's aggregates do.
template <typename T> void maior(std::optional<T>& acc, const QVariant& v)
{
    if (nulo(v))
        return;
    const T x = v.value<T>();
    // The first non-null value seeds the accumulator and later ones keep the larger: ph values 0,
    // null and 1 across three destinations give 1.
    acc = acc ? std::max(*acc, x) : x;
}
template <typename T> void menor(std::optional<T>& acc, const QVariant& v)
{
    if (nulo(v))
        return;
    const T x = v.value<T>();
    // Same seeding as maior, but keeps the smaller; the loop uses it for upper bounds.
    acc = acc ? std::min(*acc, x) : x;
}

int modeloNumero(const QString& m)
{
    const QString t = m.trimmed();
    // Ranks S above B above N so that taking the maximum keeps the strictest model; blank or
    // unknown text gives 0, which the loop skips.
    return t == u"S" ? 3 : t == u"B" ? 2 : t == u"N" ? 1 : 0;
}

// A demand switch counts as on only when it is non-null and exactly 1.
bool liga(const QVariant& v) { return !nulo(v) && v.toInt() == 1; }
}

ExigenciasOrdem combinarExigencias(const QVector<ExigenciaDestino>& destinos)
{
    std::optional<int> dataAbate, ph, maturacao, classificado, imprime, cronologia, ativo, modelo;
    std::optional<int> mesMinimo, mesMaximo;
    std::optional<double> qtdeMaturacao, minPhM, maxPhM, minPh, maxPh;
    std::optional<QDateTime> dataOp;
    QVariant layout;

    for (const ExigenciaDestino& d : destinos) {
        maior(dataAbate, d.dataAbate);
        maior(ph, d.ph);
        maior(maturacao, d.tempoMaturacao);
        maior(classificado, d.classificadoAbate);
        maior(imprime, d.imprimeEtiqueta);
        maior(cronologia, d.exigenciaCronologia);
        maior(ativo, d.ativo);
        maior(qtdeMaturacao, d.qtdeTempoMaturacao);
        if (const int m = modeloNumero(d.modeloRastreabilidade); m > 0)
            modelo = modelo ? std::max(*modelo, m) : m;
        // Keeps the layout with the largest numeric value, comparing as long long but storing the
        // variant as read.
        if (!nulo(d.layout) && (nulo(layout) || d.layout.toLongLong() > layout.toLongLong()))
            layout = d.layout;
        // The latest valid order slaughter date wins; invalid dates are skipped.
        if (d.dataAbateOrdem.isValid())
            dataOp = dataOp ? std::max(*dataOp, d.dataAbateOrdem) : d.dataAbateOrdem;
        // ranges only from the destinations that demand the check
        if (liga(d.exigenciaCronologia)) {
            // Bounds narrow to the intersection: destinations asking 6 to 30 and 12 to 24 months
            // give 12 to 24, and ranges that do not overlap leave the minimum above the maximum.
            maior(mesMinimo, d.mesMinimoCronologia);
            menor(mesMaximo, d.mesMaximoCronologia);
        }
        // pH bounds narrow the same way, only from destinations whose ph switch is on, for the
        // matured and the unmatured range alike.
        if (liga(d.ph)) {
            maior(minPhM, d.minimoPhMaturado);
            menor(maxPhM, d.maximoPhMaturado);
            maior(minPh, d.minimoPh);
            menor(maxPh, d.maximoPh);
        }
    }

    ExigenciasOrdem e;
    e.dataAbate = dataAbate.value_or(0);
    e.ph = ph.value_or(0);
    e.tempoMaturacao = maturacao.value_or(0);
    e.classificadoAbate = classificado.value_or(0);
    e.imprimeEtiqueta = imprime.value_or(0);
    e.exigenciaCronologia = cronologia.value_or(0);
    e.ativo = ativo.value_or(0);
    e.qtdeTempoMaturacao = qtdeMaturacao.value_or(0);
    e.modeloRastreabilidade = modelo.value_or(0);
    e.layout = layout;
    // With no valid date the 01/01/1900 placeholder is stored, which dataAbateInformada reads as
    // no date.
    e.dataAbateOp = dataOp.value_or(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    e.mesMinimoCronologia = mesMinimo.value_or(0);
    // Defaults 0 and 99 leave a range open when no destination demanding the check gave a bound.
    e.mesMaximoCronologia = mesMaximo.value_or(99);
    e.minimoPhMaturado = minPhM.value_or(0);
    e.maximoPhMaturado = maxPhM.value_or(99);
    e.minimoPh = minPh.value_or(0);
    e.maximoPh = maxPh.value_or(99);
    // Counts every destination row, including rows that added nothing; an empty list gives 0 and
    // all defaults.
    e.ordemExportacao = int(destinos.size());
    return e;
}

QString letraBanda(const QString& banda)
{
    if (banda == u"1")
        return QStringLiteral("A");
    if (banda == u"2")
        return QStringLiteral("B");
    return banda;
}

bool dataAbateInformada(const QDateTime& data)
{
    return data.isValid() && data.date() != QDate(1900, 1, 1);
}

FaixaPh faixaPh(const ExigenciasOrdem& e, int maturacao)
{
    if (maturacao == 1)
        return {e.minimoPhMaturado, e.maximoPhMaturado};
    return {e.minimoPh, e.maximoPh};
}

bool dentroDaFaixa(double valor, const FaixaPh& faixa)
{
    return valor >= faixa.minimo && valor <= faixa.maximo;
}

bool cronologiaValida(int mesMinimoDestino, int mesMaximoDestino, double minimoCarcaca, double maximoCarcaca)
{
    return mesMinimoDestino <= minimoCarcaca && mesMaximoDestino >= maximoCarcaca;
}

bool classificacaoChilePermitida(const QString& classificacao, const QString& permitidas)
{
    const QString c = classificacao.trimmed();
    if (c.isEmpty())
        return false;
    const QStringList lista = permitidas.split(u';');
    // Entries are trimmed and compared exactly, so "AA; B" accepts "B" but not "b".
    return std::any_of(lista.begin(), lista.end(), [&c](const QString& p) { return p.trimmed() == c; });
}

QString classificacaoChileDaBanda(const QString& letra, const QString& chileA, const QString& chileB)
{
    return letra == u"B" ? chileB : chileA;
}

bool resultadoPhAceito(int modeloRastreabilidade, const QString& resultado)
{
    const QString r = resultado.trimmed();
    if (modeloRastreabilidade == 2 || modeloRastreabilidade == 3)
        return r == u"EX";
    if (modeloRastreabilidade == 1)
        return r != u"NE";
    return true;
}

QString numeroTexto(double v)
{
    return QString::number(v, 'g', 15);
}

QString dataHoraTexto(const QDateTime& v)
{
    if (!v.isValid())
        return {};
    if (v.time() == QTime(0, 0))
        return DateToStr(v.date());
    return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), v);
}
}
