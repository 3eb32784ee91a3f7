#pragma once
// Rules of pallet feeding that need neither screen nor database: the labels of a loaded set,
// the proportional split of a Tendal pallet's weight and the choice of the labels that cover
// a weight in a set grouped by lot. Weights are integer grams so that sums are exact.
#include <QString>
#include <QVector>

namespace PalletRegras {

// One label of a loaded set (cdsPalletTendal / cdsPalletAgrupadoPorLote). The fields the
// station does not fill here stay at their defaults.
struct EtiquetaPallet {
    qint64 idRegistroAbate = 0;
    qint64 idEtiqueta = 0; // the label's stock entry
    qint64 idEspecie = 0;
    qint64 idTipificacao = 0;
    qint64 idQualidade = 0;
    QString codbarEtiqueta; // the box number
    int banda = 0;
    int tipoPeca = 0;
    qint64 idCarcacaPesagem = 0;
    qint64 idEnderecoAlmoxarifado = 0;
    QString codigoProduto;
    qint64 tipoMovimentoEntrada = 0;
    qint64 tipoMovimentoSaida = 0;
    QString numeroRastreabilidade;
    double pesoLoteEntrada = 0; // this label
    double pesoTotal = 0;       // the whole set
    qint64 idPallet = 0;        // for "RP" sets: the reception
    double pesoTotalPallet = 0; // the label's pallet within the set (grouped sets only)
};

// Shares of total over the labels in proportion to their weights (pesos / pesoTotal), each
// rounded to the gram (ties to even); the last label takes what is left, so the shares always
// add up to total. A set without weight leaves everything to the last label.
QVector<qint64> dividirProporcional(const QVector<qint64>& pesos, qint64 pesoTotal, qint64 total);

struct EscolhaEtiquetas {
    int exata = -1;                    // a label of exactly the weight, consumed whole
    QVector<qint64> ids;               // the entries walked, in order
    QVector<qint64> palletsCompletos;  // pallets the walk covered whole
    qint64 soma = 0;                   // grams walked
    bool alcancou = false;             // the walk reached the weight
};

// A label of exactly the weight wins; otherwise the list is walked in order until the labels
// add up to the weight, noting each pallet whose labels in the set were all walked.
EscolhaEtiquetas escolherEtiquetas(const QVector<EtiquetaPallet>& lista, qint64 pesoGramas);

// "OP"/"RP" + 9-digit key + 8-digit product code.
struct EtiquetaAgrupada {
    QString tipo;
    qint64 chave = 0;
    qint64 codigoProduto = 0;
};
EtiquetaAgrupada cortarEtiquetaAgrupada(const QString& codigoBarras);

// "P" + pallet id; 0 when the rest is not a number.
qint64 idPalletDaEtiqueta(const QString& codigoBarras);

// The slaughter record a box number carries in positions 2-14; 0 when not a number.
qint64 registroAbateDaCaixa(const QString& numeroCaixa);

// An id list as a PostgreSQL array value ("{1,2,3}"), bound as one parameter.
QString arrayDeIds(const QVector<qint64>& ids);

} // namespace PalletRegras
