/*
 * Opens a modal "Detalhes Entrada Produção" screen over the production list. It shows the order
 * held in the list's current query record: order and table description on one line, product code
 * and description on the next. The call blocks until the operator closes the screen.
 */
#include "production_list/EstacaoProvisoria.h"
#include "forms/MessageService.h"
#include "forms/TF_Single_Form5.h"
#include "production_list/TF_PesagemDesossa.h"

#include <QLabel>
#include <QVBoxLayout>

void AbreEstacaoProvisoria(TF_PesagemDesossa* lista)
{
    TF_Single_Form5 estacao(lista);
    estacao.setObjectName(QStringLiteral("F_PesagemDesossaDetalhe"));
    estacao.setWindowTitle(QObject::tr("Detalhes Entrada Produção"));
    auto* l = new QVBoxLayout(estacao.body());
    // Fields are read from whatever record Q_PesagemDesossa is on, so the caller must position the
    // query on the chosen order first.
    Query& q = lista->Q_PesagemDesossa;
    auto* info = new QLabel(estacao.body());
    info->setText(QStringLiteral("O. P. %1 - %2\n%3 %4")
                      .arg(q.field(QStringLiteral("ID_TABELA_PCP")).asString(),
                           q.field(QStringLiteral("DESCRICAO_TABELA_PCP")).asString(),
                           q.field(QStringLiteral("CODIGO_PRODUTO")).asString(),
                           q.field(QStringLiteral("DESCRICAO_PRODUTO")).asString()));
    l->addWidget(info);
    estacao.resize(520, 200);
    ModalRunner::exec(&estacao);
}
