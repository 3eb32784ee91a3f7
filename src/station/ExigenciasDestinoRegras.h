#pragma once
// Destination-market demands: how the demands of several destinations combine, and the
// plain comparisons the check makes on a carcass.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

namespace ExigenciasDestinoRegras {

// One destination of the order's sales orders, as stored (nullable columns stay QVariant).
struct ExigenciaDestino {
    QVariant dataAbate, ph, tempoMaturacao, classificadoAbate, imprimeEtiqueta, exigenciaCronologia, ativo;
    QVariant layout;
    QVariant qtdeTempoMaturacao;
    QString modeloRastreabilidade; // S, B, N
    QVariant mesMinimoCronologia, mesMaximoCronologia;
    QVariant minimoPhMaturado, maximoPhMaturado, minimoPh, maximoPh;
    QDateTime dataAbateOrdem; // the order's slaughter date (null when none)
};

// The order's demands: the strictest combination of its destinations.
struct ExigenciasOrdem {
    int dataAbate = 0;
    int ph = 0;
    int tempoMaturacao = 0;
    int classificadoAbate = 0;
    int imprimeEtiqueta = 0;
    QDateTime dataAbateOp; // 01/01/1900 when the order has none
    QVariant layout;
    double qtdeTempoMaturacao = 0;
    int modeloRastreabilidade = 0; // S = 3, B = 2, N = 1
    int exigenciaCronologia = 0;
    int mesMinimoCronologia = 0;
    int mesMaximoCronologia = 99;
    double minimoPhMaturado = 0, maximoPhMaturado = 99;
    double minimoPh = 0, maximoPh = 99;
    int ativo = 0;
    int ordemExportacao = 0; // destination rows; 0 when no sales order names one

    bool exigeDadosCarcaca() const { return dataAbate == 1 || ph == 1 || tempoMaturacao == 1 || exigenciaCronologia == 1; }
};

ExigenciasOrdem combinarExigencias(const QVector<ExigenciaDestino>& destinos);

// "1" reads as A, "2" as B, anything else as itself.
QString letraBanda(const QString& banda);

// The order's slaughter date is given (not null, not the 01/01/1900 placeholder).
bool dataAbateInformada(const QDateTime& data);

struct FaixaPh {
    double minimo = 0;
    double maximo = 99;
};
// The range for a carcass: the matured one when the chamber was matured (maturacao = 1).
FaixaPh faixaPh(const ExigenciasOrdem& e, int maturacao);
// Both ends included.
bool dentroDaFaixa(double valor, const FaixaPh& faixa);

// The carcass's age range must lie inside the destinations' range.
bool cronologiaValida(int mesMinimoDestino, int mesMaximoDestino, double minimoCarcaca, double maximoCarcaca);

// permitidas: classifications separated by ";".
bool classificacaoChilePermitida(const QString& classificacao, const QString& permitidas);

// The Chile classification of the band's side of the carcass (B, else A).
QString classificacaoChileDaBanda(const QString& letra, const QString& chileA, const QString& chileB);

// The pH result the floor typed must allow the export, by traceability model: models 2 and 3
// want "EX", model 1 refuses only "NE". Other models check nothing.
bool resultadoPhAceito(int modeloRastreabilidade, const QString& resultado);

// Numbers and dates as the messages show them.
QString numeroTexto(double v);
QString dataHoraTexto(const QDateTime& v); // date, plus the time when there is one
}
