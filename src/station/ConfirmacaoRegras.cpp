// Rules of the weighing confirmation: limits, pieces, tares and texts.
#include "station/ConfirmacaoRegras.h"

#include "db/Formatting.h"

#include <QLocale>
#include <cmath>

namespace ConfirmacaoRegras {

namespace {
QString numeroCurto(double v)
{
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

QString formatoPeso(double v)
{
    return FormatFloat(QStringLiteral("##,##0.00"), v, u'.', u',');
}
}

// Both limits are percentages of the gross weight. Gross 10 kg with limiteMinimo 90 and
// limiteMaximo 20 gives 9 kg to 12 kg. A gross weight of 0 gives 0 to 0.
LimitesPeso limitesPeso(double pesoBruto, double limiteMinimo, double limiteMaximo)
{
    return {limiteMinimo * pesoBruto / 100.0, pesoBruto + limiteMaximo * pesoBruto / 100.0};
}

// Outside modes 1 and 2, the check is skipped only when the rack is on with a count other than 1
// (0 included), whatever the mode.
bool dispensaLimite(int formaEntrada, bool gancheiraLigada, int pecasGancheira)
{
    if (formaEntrada == Manual || formaEntrada == Leitor)
        return true;
    return gancheiraLigada && pecasGancheira != 1;
}

// Both bounds are inclusive, and weight and limits go through the same rounding: 8.9996 kg typed
// against a 9 kg minimum becomes 9000 g against 9000 g and passes.
QString verificarLimite(double peso, const LimitesPeso& limites)
{
    // Compared in grams: 12.00 typed against a maximum of 12.000000000000002 is inside.
    const qint64 g = paraGramas(peso);
    if (g < paraGramas(limites.minimo))
        return QStringLiteral("Peso Inválido !!! ") + formatoPeso(peso) + QStringLiteral(" abaixo do peso mínimo ")
            + formatoPeso(limites.minimo);
    if (g > paraGramas(limites.maximo))
        return QStringLiteral("Peso Inválido !!! ") + formatoPeso(peso) + QStringLiteral(" acima do peso máximo ")
            + formatoPeso(limites.maximo);
    return {};
}

// The rack count is returned as is. In mode 1 with the quantity panel shown, 3.7 gives 3, while
// 0.4 (truncated to 0) or any negative quantity gives 1.
int numeroPecas(bool gancheiraLigada, int pecasGancheira, int formaEntrada, bool quantidadeVisivel, double quantidade)
{
    if (gancheiraLigada)
        return pecasGancheira;
    if (formaEntrada == Manual && quantidadeVisivel) {
        const int n = int(std::trunc(quantidade));
        return n > 0 ? n : 1;
    }
    return 1;
}

// Mode 2 always records the typed weight. Modes 0 and 3 record the captured one unless manual
// weighing is checked.
double pesoRegistrar(int formaEntrada, bool pesagemManual, double pesoGravar, double pesoDigitado)
{
    if (formaEntrada == Manual || formaEntrada == Leitor || pesagemManual)
        return pesoDigitado;
    return pesoGravar;
}

// llround rounds halves away from zero, so 12.3456 kg is 12345.6 g and becomes 12346 g.
qint64 paraGramas(double kg)
{
    return std::llround(kg * 1000.0);
}

double paraQuilos(qint64 gramas)
{
    return double(gramas) / 1000.0;
}

// w is total / n rounded half to even. 11 g over 3 leaves remainder 2, and 4 > 3, so w = 4 and the
// pieces are 4, 4, 3. 10002 g over 4 is a tie with w = 2500 even, giving 2500, 2500, 2500, 2502.
// An n of 0 or below returns the whole total as one piece.
QVector<qint64> dividirPecas(qint64 total, int n)
{
    if (n <= 1)
        return {total};
    qint64 w = total / n;
    const qint64 resto = total % n;
    if (2 * resto > n || (2 * resto == n && (w % 2) != 0))
        ++w;
    QVector<qint64> pecas(n, w);
    pecas.last() = total - w * (n - 1);
    return pecas;
}

// A count of 0 or 1 keeps the whole tare. A rack of labels shares it, 3.0 over 4 pieces giving
// 0.75 each. The null QVariant carries no tare.
QVariant taraGancheiraPeca(double taraGancheira, int pecas, bool gancheiraEtiquetas)
{
    if (pecas <= 1)
        return taraGancheira;
    if (gancheiraEtiquetas)
        return taraGancheira / pecas;
    return {};
}

qint64 enderecoRegistro(int formaEntrada, qint64 enderecoEtiqueta, qint64 enderecoCombo)
{
    if ((formaEntrada == Leitor || formaEntrada == LeitorBalanca) && enderecoEtiqueta != 0)
        return enderecoEtiqueta;
    return enderecoCombo;
}

// Id 57, number 3 and weight 12.5 give " ID_PESAGEM: 57 NÚMERO: 3 PESO: 12.5 ", with leading and
// trailing space. The invalid-weight prefix takes the place of that leading space.
QString mensagemLog(qint64 idReservado, double numero, double peso, bool pesoInvalido)
{
    const QString partes = QString::number(idReservado) + QStringLiteral(" NÚMERO: ") + numeroCurto(numero)
        + QStringLiteral(" PESO: ") + numeroCurto(peso) + u' ';
    const QString texto = (pesoInvalido ? QStringLiteral("PESO INVÁLIDO - ID_PESAGEM: ") : QStringLiteral(" ID_PESAGEM: "))
        + partes;
    return texto.left(250);
}

QString textoRecusaPeca(const QString& codigo, const QString& detalhe, const QString& codigoProduto,
                        const QString& descricaoProduto)
{
    if (codigo == u"TARA_PRODUTO_NEGATIVA")
        return QStringLiteral("Valor da tara do produto não pode ser menor que zero! Verifique no cadastro do produto "
                              "as embalagens cadastradas, embalagem individual e coletiva!");
    if (codigo == u"TARA_GANCHEIRA_NEGATIVA")
        return QStringLiteral("Valor da tara gancheira não pode ser menor que zero!");
    if (codigo == u"TARA_CARRETILHA_NEGATIVA")
        return QStringLiteral("Valor da tara carretilha não pode ser menor que zero!");
    if (codigo == u"EXPEDIDA")
        return QStringLiteral("Esta etiqueta ja foi expedida no sistema!!");
    // another terminal weighed the label after this one had read it
    if (codigo == u"CAIXA_LIDA")
        return QStringLiteral("Etiqueta já lida na Desossa!");
    if (codigo == u"ETIQUETA_LIDA")
        return QStringLiteral("Etiqueta já Lida!");
    if (codigo == u"FAMILIA")
        return QStringLiteral("Produto não permitido porque não pertence à Família ") + detalhe + u'!';
    if (codigo == u"LOTE_ESPECIE")
        return QStringLiteral("Lote Informado não permitido para o usuário ou Espécie de Gado código ") + detalhe
            + QStringLiteral(". Checar Cadastro de permissões do Lote e Espécies de Gado!!!");
    if (codigo == u"FAMILIA_PECA") {
        QString parte;
        if (detalhe == u"1")
            parte = QStringLiteral(" não pertence a família do Traseiro!. Verifique nos Parâmetros de Rendimento!!");
        else if (detalhe == u"2")
            parte = QStringLiteral(" não pertence a família da PA!. Verifique nos Parâmetros de Rendimento!!");
        else if (detalhe == u"3")
            parte = QStringLiteral(" não pertence a família do Dianteiro!. Verifique nos Parâmetros de Rendimento!!");
        return QStringLiteral("O produto ") + codigoProduto + QStringLiteral(" - ") + descricaoProduto + parte;
    }
    // Any code not listed above is returned unchanged as the text shown.
    return codigo;
}

} // namespace ConfirmacaoRegras
