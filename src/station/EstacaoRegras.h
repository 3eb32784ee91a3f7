#pragma once
#include "station/ContextoEstacao.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <limits>
#include <optional>

struct TParametrizacaoPeriferico;

// Rules of the weighing station, free of the screen so tests call them directly.

// ---- entry modes
enum ModoEntrada { ModoBalanca = 0, ModoManual = 1, ModoLeitor = 2, ModoLeitorBalanca = 3 };
QString valorModoEntrada(int modo);           // B, M, L, A
QString textoFormaEntrada(const QVariant& v); // the grid's "Entrada" column
// The mode the station opens in, from the line's default and the order's slaughter date;
// padraoDoForm when the default is unknown.
int modoInicial(const QString& formaEntradaPadrao, const QDate& dataAbate, int padraoDoForm = ModoBalanca);
bool manualPermitido(const QVariant& permiteManual, const QVariant& pesagemManual);
// The configuration check of a mode change: the error text, or empty when the mode can be used.
QString erroConfiguracaoModo(int modo, const TParametrizacaoPeriferico& p, const QString& nomeTerminal);
// The mode a product's order item asks for (definirFormaEntradaProduto).
int modoDoProduto(const QVariant& ignoraLeituraEtiqueta, const QVariant& ignoraPesagemConferencia,
                  const QString& formaMovimentacao);
// The scale combo: shown in modes 0 and 3; enabled unless the terminal has a single scale.
bool exibeSeletorBalanca(int modo);
bool seletorBalancaHabilitado(int linhasBalanca);

// ---- scale ports
// The text that identifies a scale item's port: the serial port's name, or IP:port.
QString chavePortaBalanca(const QString& comunicacao, const QString& porta, const QString& ip, int ipPorta);
// INDICE of each key: its 0-based position among the distinct keys in ascending order.
QList<int> indicesDasPortas(const QList<QString>& chaves);

// ---- fixed-format parser
struct CorteLeitura {
    bool analisa = false; // the packet's start and stop characters are in order
    QString status;
    QString textoPeso;
};
// Status character and weight text of a packet of a TOLEDO, LIDER or DIGITRON scale.
CorteLeitura cortaLeituraFixa(const ParametroBalancaFixa& p, const QString& pacote);
// The content of the last complete start...stop pair, or empty.
QString extrairEntreDelimitadores(const QString& inicio, const QString& fim, QString texto);
std::optional<double> TestaReal(const QString& texto);

enum class CorPeso { Verde, Amarelo, Vermelho };
QColor corDoPeso(CorPeso c);

// The stability comparison slots and the arming of a new weighing.
struct EstadoCaptura {
    bool novaPesagem = false;
    int contador = 0;
    double nPeso1 = 0, nPeso2 = 0, nPeso3 = 0;
    double pesoGravar = 0;
    void reiniciaSlots()
    {
        // Empty slots hold NaN, which equals nothing: any number could be a real reading
        // (with 1 and 2 here, a first stable 2.000 kg was taken as a pair).
        contador = 0;
        nPeso1 = nPeso2 = nPeso3 = std::numeric_limits<double>::quiet_NaN();
    }
};

// What one packet does to the display and to the weighing.
struct PassoLeitura {
    bool exibe = false; // gross and net change
    double bruto = 0;
    double liquido = 0;
    CorPeso cor = CorPeso::Vermelho;
    bool estavel = false;
    bool aceito = false; // a weight is taken
};

// One packet of the fixed parser while the weighing is open. tara is the total tare shown.
PassoLeitura avaliaLeituraFixa(const CorteLeitura& corte, const QString& caracterEstab, int numeroDecimais,
                               double tara, double pesoMinimoBalanca, EstadoCaptura& e);
// One reading of the generic reader. taraSemRecipiente is what the closed weighing subtracts.
PassoLeitura avaliaLeituraGenerica(double bruto, bool estavel, bool pesando, double tara, double taraSemRecipiente,
                                   double pesoMinimoBalanca, EstadoCaptura& e);

// ---- tares
double taraTotal(double carretilha, double gancheira, double recipienteTotal, double balancim);
double taraRecipiente(double pesoRecipiente, int varas, double taraVara);
QString textoTara(double tara);         // "-3.300"
QString textoPesoAoVivo(double peso);   // "###0.000"
QString textoPesoGrade(double peso);    // "##,###,##0.000"
// The rack's piece count may not go below the labels already read.
QString mensagemGancheiraMinima(int lidas);
// Minimum weight of a product: the company's percentage of its gross weight.
double pesoMinimoProduto(double limitePesoMinimo, double pesoBruto);

// ---- product list
struct EscolhaProdutos {
    int versaoControleEstoque = 1;
    int utilizaRendimento = 0;
    bool ordemTemFamilia = false;
    int exigeMateriaPrimaOP = 0;
    int reclasProdutosEntrDesossa = 0;
    int permitirSubstMpEntProd = 0;
};
// The product-list statement (empty when no list applies); its values are bound by name:
// :ID_TABELA_PCP, :SEQUENCIAL_PRODUTO, :ID_FAMILIA.
QString sqlBuscaProduto(const EscolhaProdutos& e, bool filtroPesquisa);

// ---- totals
struct PaineisTotais {
    bool op = true;
    bool dia = true;
    bool quantidadeProduto = true;
    QString unidadeProduto = QStringLiteral("KG");
};
PaineisTotais paineisTotais(const QString& origem, const QString& unidadeRegistradaProduto);
