#pragma once
// Rules of the return weighing, free of the screen so tests call them directly.
#include <QDate>
#include <QString>
#include <optional>

namespace RetornoRegras {

// A typed label shorter than 16 characters is padded to 16 when manual entry is ticked and
// the barcode layout for its length (qtdDigitos, none: nullopt) does not say it is complete:
// "R" + zeros + text, or its own leading R/A + zeros + the rest. "PA" is never padded.
QString completaEtiqueta(const QString& texto, bool entradaManual, std::optional<int> qtdDigitos);

// What the confirmation checks before writing, in the order the operator is told.
struct EntradaConfirmacao {
    double tara = 0;
    QString etiqueta;
    QString codigoProduto;
    double liquido = 0;
    double retornado = 0;   // returned so far from the box read
    double pesoDesossa = 0; // the box's deboning weight
};
// The first refusal's text (shown with font 24), or empty when the weighing may be written.
QString recusaConfirmacao(const EntradaConfirmacao& e);
// The weight refusal: what the box weighed against what would have been returned.
QString mensagemPesoRetorno(double pesoDesossa, double totalRetorno);
bool excedePeso(double retornado, double liquido, double pesoDesossa);

// The line under the weight after a return was written.
QString mensagemGravada(const QString& etiqueta, double liquido);
// The production table of the label is not active in production control.
QString mensagemOrdemInativa(qint64 idTabelaPcp, const QString& linha, const QDate& dataProgramacao);

// One stable or unstable scale reading: re-arms a new weighing once the scale is back at zero
// (or at most pesoMinimoNovaPesagem) and says whether Confirm may be used.
struct PassoLeitura {
    bool luz = false;        // the Confirm light
    bool confirma = false;   // Confirm enabled
    bool automatica = false; // confirm at once ("Pesagem Automática")
    bool alteraConfirma = true; // false: Confirm stays as it was (a stable zero)
};
PassoLeitura avaliaLeitura(double bruto, bool estavel, double pesoMinimoNovaPesagem, bool prix, bool automatica,
                           bool& novaPesagem);

// "###0.000" with the decimal point the weighing screens use.
QString textoPeso(double peso);
QString textoTara(double tara); // "-" + "0.000"
}
