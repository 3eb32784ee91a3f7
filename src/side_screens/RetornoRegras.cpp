// Rules of the return weighing: label padding, the confirmation's checks and the re-arming.
#include "side_screens/RetornoRegras.h"
#include "db/Formatting.h"

#include <QObject>

namespace RetornoRegras {

namespace {
// The length of a complete label, and the target length of padding.
constexpr int TamanhoEtiqueta = 16;
QString tr(const char* s) { return QObject::tr(s); }
}

// For "R123" with no layout (nullopt), n is 12 and the result is "R" + 12 zeros + "123", 16
// characters. For "123", it is "R" + 12 zeros + "123". When qtdDigitos equals the text's own
// length, the text is taken as complete.
QString completaEtiqueta(const QString& texto, bool entradaManual, std::optional<int> qtdDigitos)
{
    const int tamanho = int(texto.size());
    if (texto == QLatin1String("PA") || !entradaManual || tamanho >= TamanhoEtiqueta || tamanho == 0)
        return texto;
    if (qtdDigitos && *qtdDigitos == tamanho)
        return texto;
    const int n = TamanhoEtiqueta - tamanho;
    const QChar primeira = texto.at(0);
    if (primeira == u'R' || primeira == u'A')
        return primeira + QString(n, u'0') + texto.mid(1);
    return QStringLiteral("R") + QString(n - 1, u'0') + texto;
}

// Equal grams are allowed: 7.0004 + 3.000 rounds to 10000 grams, which is not above 10000.
bool excedePeso(double retornado, double liquido, double pesoDesossa)
{
    // Weights are kept to the gram: compare grams, so 7.000 + 3.000 is not above 10.000.
    return qRound64((retornado + liquido) * 1000.0) > qRound64(pesoDesossa * 1000.0);
}

QString mensagemPesoRetorno(double pesoDesossa, double totalRetorno)
{
    return tr("Atenção! O Peso da Etiqueta Lida: ") + FormatFloat(QStringLiteral("#0.000"), pesoDesossa, u'.', u',')
        + tr(" é Menor que o Peso de Retorno: ") + FormatFloat(QStringLiteral("#0.000"), totalRetorno, u'.', u',')
        + QStringLiteral(" ! ");
}

// The checks run in order and only the first failure is reported. The tare comes first, then the
// two texts, then a weight of zero or less, and last the total returned against the box.
QString recusaConfirmacao(const EntradaConfirmacao& e)
{
    if (e.tara < 0)
        return tr("Valor Tara (") + FormatFloat(QStringLiteral("###,###,##0.00"), e.tara, u'.', u',')
            + tr(") não pode ser menor que zero!");
    if (e.etiqueta.trimmed().isEmpty())
        return tr("É necessário informar o Código de Barras!");
    if (e.codigoProduto.trimmed().isEmpty())
        return tr("É necessário informar o Código do Produto!");
    if (e.liquido <= 0)
        return tr("Peso Zerado(0)!\rPeso Inválido!!");
    if (excedePeso(e.retornado, e.liquido, e.pesoDesossa))
        return mensagemPesoRetorno(e.pesoDesossa, e.retornado + e.liquido);
    return {};
}

QString mensagemGravada(const QString& etiqueta, double liquido)
{
    return tr("Etiqueta : ") + etiqueta + tr(". Peso Liquido: ") + FormatFloat(QStringLiteral("0.00"), liquido, u'.', u',')
        + tr(", Gravada com Sucesso");
}

QString mensagemOrdemInativa(qint64 idTabelaPcp, const QString& linha, const QDate& dataProgramacao)
{
    return tr("Atenção! \rA Ordem de Produção ") + QString::number(idTabelaPcp) + tr(" Linha: ") + linha + tr(" Data: ")
        + DateToStr(dataProgramacao) + QStringLiteral("\r") + tr(" , não esta ativa no Controle de Produção!");
}

// novaPesagem is both input and output, and this function only ever sets it to true. With a
// minimum of 0.5, a stable 0.3 arms it but only allows prix's Confirm. A stable 0.5 both arms it
// and lights Confirm. A stable zero or less leaves Confirm unchanged. An unstable reading re-arms
// only when strictly below the minimum.
PassoLeitura avaliaLeitura(double bruto, bool estavel, double pesoMinimoNovaPesagem, bool prix, bool automatica,
                           bool& novaPesagem)
{
    PassoLeitura r;
    if (estavel) {
        if (!novaPesagem && (bruto == 0 || bruto <= pesoMinimoNovaPesagem))
            novaPesagem = true;
        if (bruto <= 0) {
            r.alteraConfirma = false;
            return r;
        }
        if (!novaPesagem || bruto < pesoMinimoNovaPesagem) {
            r.confirma = prix;
            return r;
        }
        r.luz = true;
        r.confirma = true;
        r.automatica = automatica;
        return r;
    }
    if (!novaPesagem && bruto < pesoMinimoNovaPesagem)
        novaPesagem = true;
    r.confirma = prix;
    return r;
}

QString textoPeso(double peso) { return FormatFloat(QStringLiteral("###0.000"), peso, u'.', u','); }
// The tare is shown as a deduction with a leading minus, so 1.2 shows as -1.200 (with the decimal
// separator FormatFloat applies).
QString textoTara(double tara) { return QStringLiteral("-") + FormatFloat(QStringLiteral("0.000"), tara, u'.', u','); }
}
