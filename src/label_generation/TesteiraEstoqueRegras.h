#pragma once
// Rules of the label job's checks, free of the database so tests call them directly.
#include "label_generation/TesteiraEstoque.h"

#include <QDate>
#include <optional>

struct TEtiqueta;

namespace TesteiraEstoqueRegras {

// A refusal with its font size and the error sound.
ResultadoEtapa recusa(const QString& mensagem, int tamanhoFonte);

// The checks of the box's own values, in the operator's order after the order and lot were
// found: product, pieces, tare, zero weight, minimum and maximum pieces.
std::optional<ResultadoEtapa> checaValores(const TEtiqueta& e);
// The net weight range of the product, limits included.
std::optional<ResultadoEtapa> checaFaixaPeso(const TEtiqueta& e);
// The order item's state: 'P' paused, 'C' concluded, or a manual production already recorded.
std::optional<ResultadoEtapa> checaItem(const TEtiqueta& e, const QString& situacao, double quantidadeProduzida);
// A generic order's item is concluded once what was produced passes its quantity plus tolerance.
bool concluiItemGenerico(double quantidadeProduzir, double toleranciaPercentual, double produzido);
// The plant code a "T" line needs in the box number.
std::optional<ResultadoEtapa> checaCodigoFabrica(const TEtiqueta& e);
// The expiry date may not be in the past.
std::optional<ResultadoEtapa> checaValidade(const TEtiqueta& e, const QDateTime& agoraServidor);
// The checks of the order, lot, values, item, language and weight apply unless the screen
// reprints or reprocesses ("RE", "RP"), and never on a "T" line.
bool checaOrdem(const TEtiqueta& e);

QString textoQuantidade(double v); // as the operator sees a count or limit: no decimals when whole
}
