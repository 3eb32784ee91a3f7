#pragma once
// What the station's label-reading files share: the two message forms and the selected order.
#include "db/Query.h"
#include "forms/MessageService.h"
#include "station/EstacaoRegras.h"

#include <QString>

class QWidget;
#include <QVariant>

namespace LeituraInterna {
// The big message's line panel at a font size (the error sound comes from the caller).
inline void mensagem(const QString& texto, int tamanho) { MessageService::instance().showLines(texto, tamanho); }
// The big message's top panel at a font size, error sound first.
inline void painel(const QString& texto, int tamanho) { MessageService::instance().showStandard(texto, tamanho, true); }
inline bool modoLeitor(int modo) { return modo == ModoLeitor || modo == ModoLeitorBalanca; }
// The product description beside the product field (Label13), when the screen has one.
void mostraDescricaoProduto(QWidget* tela, const QString& descricao);
inline QString numeroTexto(double v) { return QString::number(v, 'f', 0); }

// The order chosen at the station (the order combo), as label reading compares against it.
struct OrdemSelecionada {
    bool existe = false;
    double idOrdemProducao = 0;
    double idTabelaPcp = 0;
    double sequencialProduto = 0;
    QString codigoProduto;
    int ignoraLeituraEtiqueta = 0;
    double idRecepcaoItemRastreado = 0;
    double idRecepcaoProduto = 0;
    QString sif;
};
OrdemSelecionada lerOrdemSelecionada(const QVariant& idOrdemProducao);

// The automatic-quartering query for the selected order's product: 1 and that product, or 0.
struct QuarteioAutomatico {
    int valor = 0;
    double sequencialProduto = 0;
    QString codigoProduto;
};
QuarteioAutomatico lerQuarteioAutomatico(const QVariant& idOrdemProducao);

// The production line's switches label reading reads.
struct LinhaLeitura {
    int bloqueiaMateriaPrimaVencida = 0;
    int ativarValidacaoProcedencia = 0;
};
LinhaLeitura lerLinha(qint64 idLinhaProducao);
}
