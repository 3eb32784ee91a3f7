#pragma once
// The station's record of a label to reverse, and the reversal of its weighing.
#include <QDate>
#include <QString>

class Database;
class Query;

namespace Estorno {

enum class TEstono { ETIQUETA, ULTIMA_PESAGEM };
struct TTipoEstorno {
    TEstono Estono = TEstono::ETIQUETA;
};

// What the reversal dialog (or the undo of the last weighing) found for one weighing.
struct TEtiqueta {
    TTipoEstorno tipoEstorno;
    QString CodigoBarras; // the weighing's traceability label, if any
    int flagProdutoComposto = 0;
    double idLoteEntrada = 0;
    QString especieMovimento, numeroCaixa, tipoMovimento;
    double peso = 0, idParametroLote = 0, quantidade = 0, idLinhaProducao = 0, codigoAlmoxarifado = 0,
           sequencialProduto = 0;
    int flagDesossa = 0;
    double idQuarteio = 0, idPesagemDesossa = 0;
    QString codigoProduto, descricaoProduto, numeroLote;
    QDate dataProducao;
    double pesoBruto = 0, taraTotal = 0;
    bool ConfimadoEstorno = false;
};

// Everything cleared except tipoEstorno and dataProducao.
void LimparEtiqueta(TEtiqueta& etiqueta);

// The record filled from the dialog's label query (its current row).
void PreencheEtiqueta(TEtiqueta& etiqueta, Query& q);
// The box columns alone (a box read without its weighing).
void PreencheCaixa(TEtiqueta& etiqueta, Query& q);

struct ResultadoEstorno {
    bool executado = false;       // false: the reversal was not confirmed, nothing done
    int pesagensRemovidas = 0;
    bool quarteioAutomatico = false; // the product is quartered automatically
};

// Undoes the label's weighing in one unit of work on db (its own transaction when none is
// open): composite stock put back, ledger rows and weighings removed, automatic quartering
// reversed, box restored. Only when ConfimadoEstorno is set. A failure leaves nothing done
// and propagates.
ResultadoEstorno EstornaEtiqueta(Database& db, const TEtiqueta& etiqueta, int versaoControleEstoque);

} // namespace Estorno
