#pragma once
// Rules of the weighing confirmation that need neither screen nor database.
#include <QString>
#include <QVariant>
#include <QVector>

namespace ConfirmacaoRegras {

// Entry modes: 0 "Balança", 1 "Manual", 2 "Leitor", 3 "Leitor e Balança"; -1 none chosen.
enum FormaEntrada { Nenhuma = -1, Balanca = 0, Manual = 1, Leitor = 2, LeitorBalanca = 3 };

struct LimitesPeso {
    double minimo = 0;
    double maximo = 0;
};

// Minimum = limiteMinimo % of the gross weight; maximum = gross weight + limiteMaximo % of it.
LimitesPeso limitesPeso(double pesoBruto, double limiteMinimo, double limiteMaximo);

// Modes 1 and 2, and a hook rack of several pieces in modes 0 and 3, are never limit-checked.
bool dispensaLimite(int formaEntrada, bool gancheiraLigada, int pecasGancheira);

// Empty when w is inside the limits, else the refusal text ("Peso Inválido !!! ...").
QString verificarLimite(double peso, const LimitesPeso& limites);

// Pieces of the weighing: the rack count when the rack is on; in mode 1 the truncated quantity
// when its panel is visible (1 when not above 0); else 1.
int numeroPecas(bool gancheiraLigada, int pecasGancheira, int formaEntrada, bool quantidadeVisivel,
                double quantidade);

// Weight to record: the captured one, or the typed one in modes 1 and 2 and with manual weighing.
double pesoRegistrar(int formaEntrada, bool pesagemManual, double pesoGravar, double pesoDigitado);

// Integer grams, so that the split adds up exactly.
qint64 paraGramas(double kg);
double paraQuilos(qint64 gramas);

// Splits total into n pieces of total / n rounded to the gram (ties to even); the last piece
// takes what is left, so the pieces always add up to total.
QVector<qint64> dividirPecas(qint64 total, int n);

// Hook-rack tare recorded with a piece: the whole tare for one piece, an even share for a rack
// of labels, none (null) for any other weighing of several pieces.
QVariant taraGancheiraPeca(double taraGancheira, int pecas, bool gancheiraEtiquetas);

// Storage address of the record (0 = none): the label's in modes 2 and 3 when set, else the
// address combo's.
qint64 enderecoRegistro(int formaEntrada, qint64 enderecoEtiqueta, qint64 enderecoCombo);

// Text kept for the weighing log (250 characters at most).
QString mensagemLog(qint64 idReservado, double numero, double peso, bool pesoInvalido);

// Refusal texts of a piece, by the code the server function returns.
QString textoRecusaPeca(const QString& codigo, const QString& detalhe, const QString& codigoProduto,
                        const QString& descricaoProduto);

} // namespace ConfirmacaoRegras
