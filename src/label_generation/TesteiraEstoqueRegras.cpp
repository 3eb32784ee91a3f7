// Rules of the label job's checks.
#include "label_generation/TesteiraEstoqueRegras.h"
#include "db/Formatting.h"
#include "label_generation/TEtiqueta.h"

#include <QObject>
#include <cmath>

namespace TesteiraEstoqueRegras {

namespace {
QString tr(const char* s) { return QObject::tr(s); }
}

// Every rejection made here plays the error sound.
ResultadoEtapa recusa(const QString& mensagem, int tamanhoFonte) { return ResultadoEtapa{false, mensagem, tamanhoFonte, true}; }

// Whole values print without decimals: 12.0 prints as "12", and 12.5 prints as "12.5".
QString textoQuantidade(double v)
{
    return v == std::floor(v) ? QString::number(qint64(v)) : QString::number(v);
}

// Excludes origin "T" and the reprocessing operations "RE" and "RP". ValidarTesteira handles
// origin "T" on its own path.
bool checaOrdem(const TEtiqueta& e)
{
    return e.origemProcessoLinha != QLatin1String("T") && e.operacaoProcessoTela != QLatin1String("RE")
        && e.operacaoProcessoTela != QLatin1String("RP");
}

std::optional<ResultadoEtapa> checaCodigoFabrica(const TEtiqueta& e)
{
    // This is checked only when the factory code is to be printed on the barcode.
    if (e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.isEmpty())
        return recusa(tr("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código => ")
                          + textoQuantidade(e.idLinhaProducao),
                      20);
    return std::nullopt;
}

// The checks run in this order and the first failure is reported. The product, piece and weight
// checks run before the minimum and maximum, and each optional check runs only when its flag is
// set.
std::optional<ResultadoEtapa> checaValores(const TEtiqueta& e)
{
    if (e.codigoProduto.trimmed().isEmpty())
        return recusa(tr("Informe o Produto!"), 35);
    if (e.qtdPC == 0)
        return recusa(tr("Informe a Quantidade de Peças!"), 35);
    if (e.validaTara && e.tara < 0)
        return recusa(tr("Tara inválida, não pode ser negativa!"), 30);
    if (e.validaPeso && e.pesoLiquido == 0)
        return recusa(tr("Peso inválido!\rPeso 0(zerado)!"), 30);
    if (e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
        return recusa(tr("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: ")
                          + QString::number(e.qtdPcMinima) + QStringLiteral(" )"),
                      20);
    if (e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
        return recusa(tr("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: ")
                          + QString::number(e.qtdPcMaxima) + QStringLiteral(" )"),
                      20);
    return std::nullopt;
}

// Pause and completion are checked before the production. Any manual production above zero blocks
// the box.
std::optional<ResultadoEtapa> checaItem(const TEtiqueta& e, const QString& situacao, double quantidadeProduzida)
{
    if (situacao == QLatin1String("P"))
        return recusa(tr("Item em Pausa!"), 35);
    if (situacao == QLatin1String("C"))
        return recusa(tr("Item já concluído!"), 35);
    if (quantidadeProduzida > 0)
        return recusa(tr("Operação não permitida! Já existe lançamento de produção manual para este produto ")
                          + e.codigoProduto + tr(" e OP ") + e.idTabelaPcp.toString() + QStringLiteral(" !"),
                      18);
    return std::nullopt;
}

// The comparison is strict. For example, 100 to produce with 5% tolerance gives 105, so 105 keeps
// the item open and 105.5 closes it.
bool concluiItemGenerico(double quantidadeProduzir, double toleranciaPercentual, double produzido)
{
    return quantidadeProduzir + quantidadeProduzir * toleranciaPercentual / 100.0 < produzido;
}

std::optional<ResultadoEtapa> checaFaixaPeso(const TEtiqueta& e)
{
    if (!e.validaPesoMinimoMaximo)
        return std::nullopt;
    // Weights are kept to the gram: 20.000 is inside a 20 kg limit, 20.001 is not.
    const qint64 g = qRound64(e.pesoLiquido * 1000), min = qRound64(e.pesoMinimo * 1000), max = qRound64(e.pesoMaximo * 1000);
    // Both limits are inclusive. For example, with limits 19.5 and 20 kg, 20.0004 kg rounds to
    // 20000 g and is accepted.
    if (g >= min && g <= max)
        return std::nullopt;
    const QString mascara = QStringLiteral("0.000 Kg");
    return recusa(tr("Peso inválido!\rDeve estar entre ") + FormatFloat(mascara, e.pesoMinimo, u'.', u',') + tr(" e ")
                      + FormatFloat(mascara, e.pesoMaximo, u'.', u','),
                  23);
}

std::optional<ResultadoEtapa> checaValidade(const TEtiqueta& e, const QDateTime& agoraServidor)
{
    // A record without a valid expiry date passes. A date earlier than the server's current time
    // is rejected.
    if (e.dataValidade.isValid() && e.dataValidade < agoraServidor)
        return recusa(tr("Data de Validade(") + DateToStr(e.dataValidade.date()) + tr(") inválida!!"), 20);
    return std::nullopt;
}
}
