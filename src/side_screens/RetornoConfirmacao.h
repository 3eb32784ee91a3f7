#pragma once
// The return weighing's writes without widgets: values and a connection in, the new box (or
// the reason nothing was written) out. Each call is one transaction of its own, unless the
// caller already opened one.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

class Database;

// The label read (Q_DadosEtiqueta's row) and what was weighed.
struct DadosRetorno {
    qint64 idOrdemProducao = 0;
    qint64 idLinhaProducao = 0;
    QString nomeTerminal;
    qint64 idLoteEntradaLido = 0;
    double pesoDesossa = 0;
    qint64 idTabelaPcp = 0; // the label's production table
    qint64 sequencialProduto = 0;
    QDateTime dataProducao;
    QDateTime dataValidade;
    QDateTime dataImpressa;
    QVariant tipoEmbalagem;
    QVariant codigoSif;
    QVariant origem;
    QVariant idItemRecepcaoProduto;
    double liquido = 0;
    double quantidade = 0;
    double tara = 0;
};

struct ResultadoRetorno {
    bool gravado = false;
    double retornado = 0; // returned from the box before this one
    qint64 idEntradaDesossaRetorno = 0;
    qint64 idLoteEntrada = 0;
    QString numeroCaixa;
};

// Writes the new box and the return row. Not written (gravado false) when the box, locked,
// turns out to have had too much returned meanwhile; database errors throw and roll back.
ResultadoRetorno ConfirmaRetorno(Database& db, const DadosRetorno& d);

enum class ResultadoEstorno { Ok, Inexistente, Expedido, Cancelado };
// Deletes the return and its new box under the line's company, in one transaction.
ResultadoEstorno EstornaRetorno(Database& db, qint64 idEntradaDesossaRetorno, qint64 codigoEmpresa);

// The box-number length of the barcode layout for labels of this length (LocalizaParametros
// with NUMERO_CAIXA); nullopt when no layout has that length.
std::optional<int> QtdDigitosCaixa(int tamanho);
// A typed label padded as the return weighing reads it (RetornoRegras::completaEtiqueta).
QString CompletaEtiquetaRetorno(const QString& texto, bool entradaManual);
