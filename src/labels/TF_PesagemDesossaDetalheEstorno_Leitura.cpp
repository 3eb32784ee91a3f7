// The reversal dialog's reading: its reader port, the barcodes it receives or the operator
// types, and the label, box and hook-rack lookups.
#include "db/DbRoutines.h"
#include "db/Formatting.h"
#include "db/Query.h"
#include "db/TextRoutines.h"
#include "devices/PacketSplitter.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "forms/SomErro.h"
#include "labels/EstornoRegras.h"
#include "labels/EstornoSql.h"
#include "labels/TF_PesagemDesossaDetalheEstorno.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>

using namespace Estorno;

namespace {
// Reads the barcode layout parameters for one code length. Each row becomes a trimmed name and two
// integers. An empty result means no layout exists for that length.
QVector<ItemCodigoBarras> itensCodigoBarras(int comprimento)
{
    Query q;
    q.setSql(QString::fromUtf8(EstornoSql::ParametoCodigoBarras));
    q.setParam(QStringLiteral("campo_chave"), comprimento);
    q.setParam(QStringLiteral("coluna_relacionada"), QString());
    q.open();
    QVector<ItemCodigoBarras> itens;
    for (q.first(); !q.eof(); q.next())
        itens.append({q.field(0).asString().trimmed(), int(q.field(1).asInteger()), int(q.field(2).asInteger())});
    return itens;
}

bool imprimeEmpresa()
{
    Query q;
    q.setSql(QString::fromUtf8(EstornoSql::ImprimeEmpresa));
    q.setParam(QStringLiteral("codigo_empresa"), EmpresaAtual());
    q.open();
    // Returns true only when a row exists and its first field is 1. The result is passed to
    // cortaNumeroCaixa.
    return !q.isEmpty() && q.field(0).asInteger() == 1;
}

// Every weight detail (gross, tare and net) is formatted with the same three-decimal pattern.
QString peso(double v) { return FormatFloat(QStringLiteral("0.000"), v); }
}

// Dialog start: this terminal's reader; a serial one gets the dialog's own port.
void TF_PesagemDesossaDetalheEstorno::FormFirstShow()
{
    // The parameters come from the current company and this terminal's name. TipoLeitor "S" means
    // a serial reader.
    parametroPeriferico = CarregaParametrosBalanca(int(EmpresaAtual().toLongLong()), NomeTerminal(), 0);
    if (parametroPeriferico.TipoLeitor == QLatin1String("S")) {
        btnConfigurar->setVisible(true);
        abrePorta();
    } else {
        chkLeitor->setEnabled(false);
        // Checking Manual unchecks Leitor, and the toggled signal then makes the field editable.
        // The disabled Leitor button keeps the operator from switching back.
        chkManual->setChecked(true);
        edtEtiqueta->setFocus();
    }
    limpaDetalhes();
    // Each first show starts with empty details and OK disabled, whatever the constructor left.
    SpeedButton2->setEnabled(false);
}

void TF_PesagemDesossaDetalheEstorno::abrePorta()
{
    // Any open port is closed first, so reopening with new parameters starts from a closed link.
    if (ComPort1->isOpen())
        FechaPorta(*ComPort1);
    // The copy gets the "\r\n" terminator so that parametroPeriferico itself keeps the stored
    // value.
    TParametrizacaoPeriferico p = parametroPeriferico;
    p.StringFimLeitor = QStringLiteral("\r\n");
    try {
        if (PortaSerialExiste(p.PortaComunicacaoLeitor) && AbrePortaLeitor(*ComPort1, *ComDataPacket1, p))
            ComPort1->clearBuffers();
    } catch (...) {
        // a reader that cannot be opened leaves manual entry; the lamp shows it
    }
    atualizaLampada();
}

void TF_PesagemDesossaDetalheEstorno::ComDataPacket1Packet(const QString& str)
{
    QString texto = str;
    // The scope guard runs on every exit from this method, including an exception out of processa.
    // It empties the port buffers and DadosEntrada.
    texto.remove(QChar(0)); // nulls from the line are discarded
    DadosEntrada = texto.trimmed();
    auto fim = qScopeGuard([this] {
        if (ComPort1->isOpen())
            ComPort1->clearBuffers();
        DadosEntrada.clear();
    });
    const QVector<ItemCodigoBarras> itens = itensCodigoBarras(int(DadosEntrada.size()));
    // A code with no layout for its length that does not start with G is ignored without any
    // message. For example, a 10-character code with no layout row for length 10 leaves the field
    // and the details unchanged.
    if (!itens.isEmpty() || DadosEntrada.startsWith(QLatin1Char('G')))
        processa(DadosEntrada);
}

void TF_PesagemDesossaDetalheEstorno::processa(const QString& codigo)
{
    edtEtiqueta->setText(codigo);
    // Clearing the modified flag keeps the focus-out filter from sending the same text a second
    // time.
    edtEtiqueta->setModified(false);
    switch (tipoLeitura(codigo)) {
    case TipoLeitura::Gancheira:
        if (!carregaGancheira(idGancheiraDaEtiqueta(codigo)))
            naoEncontrada();
        return;
    case TipoLeitura::Rastreabilidade:
        if (!carregaEtiqueta(QStringLiteral("R"), codigo))
            naoEncontrada();
        return;
    case TipoLeitura::Caixa: break;
    }
    // Only box codes reach this point. Invalido shows an error, while Curto returns silently and
    // leaves the previous details in place.
    const CorteCaixa corte = cortaNumeroCaixa(codigo, itensCodigoBarras(int(codigo.size())), imprimeEmpresa());
    if (corte.situacao == CorteCaixa::Invalido) {
        Msg::big(tr("Código de barra inválido !"), 27);
        return;
    }
    if (corte.situacao == CorteCaixa::Curto)
        return;
    Query rack;
    rack.setSql(QString::fromUtf8(EstornoSql::GancheiraDaCaixa));
    rack.setParam(QStringLiteral("numero_caixa"), corte.numero);
    rack.open();
    // A box that belongs to a hook rack is refused, and its rack number is shown. Such a box can
    // only be reversed through the rack's own label.
    if (!rack.isEmpty()) {
        Msg::big(tr("A Etiqueta lida pertence à Gancheira ") + rack.field(0).asString() + QStringLiteral(".") + u'\r'
                     + tr("Para estornar informe a etiqueta da Gancheira!"),
                 27);
        return;
    }
    if (!carregaEtiqueta(QStringLiteral("C"), corte.numero))
        naoEncontrada();
}

// Looks up a label of the given type within this production order. On a hit it overwrites the
// station's record, shows the details and enables OK.
bool TF_PesagemDesossaDetalheEstorno::carregaEtiqueta(const QString& tipo, const QString& etiqueta)
{
    Query q;
    q.setSql(QString::fromUtf8(EstornoSql::Etiqueta));
    q.setParam(QStringLiteral("tipo_etiqueta"), tipo);
    q.setParam(QStringLiteral("etiqueta"), etiqueta);
    q.setParam(QStringLiteral("id_ordem_producao"), m_idOrdemProducao);
    q.open();
    if (q.isEmpty())
        return false;
    PreencheEtiqueta(m_etiqueta, q);
    const TEtiqueta& e = m_etiqueta;
    m_detalhes[Produto]->setText(e.codigoProduto + QStringLiteral(" - ") + e.descricaoProduto);
    m_detalhes[DataProducao]->setText(e.dataProducao.isValid() ? e.dataProducao.toString(QStringLiteral("dd/MM/yyyy"))
                                                               : QString());
    m_detalhes[Quantidade]->setText(FormatFloat(QStringLiteral("0000"), e.quantidade));
    m_detalhes[NumeroSerie]->setText(e.numeroCaixa);
    m_detalhes[PesoBruto]->setText(peso(e.pesoBruto));
    m_detalhes[Tara]->setText(peso(e.taraTotal));
    m_detalhes[PesoLiquido]->setText(peso(e.peso));
    m_detalhes[Lote]->setText(e.numeroLote);
    // The user shown is the current database user. A hook rack instead shows the rack's creating
    // user.
    m_detalhes[Usuario]->setText(UsuarioBanco());
    m_detalhes[EtiquetaLida]->setText(e.CodigoBarras);
    // Zero tells SpeedButton2Click that this is a single label, which the station reverses after
    // the dialog closes.
    etiqueta_gancheira = 0;
    SpeedButton2->setEnabled(true);
    return true;
}

bool TF_PesagemDesossaDetalheEstorno::carregaGancheira(const QString& id)
{
    bool numero = false;
    const qint64 idGancheira = id.toLongLong(&numero);
    // An id that is not a number counts as not found, so processa shows the not-found message.
    if (!numero)
        return false;
    Query q;
    q.setSql(QString::fromUtf8(EstornoSql::EtiquetaGancheira));
    q.setParam(QStringLiteral("etiqueta_gancheira"), idGancheira);
    q.open();
    if (q.isEmpty())
        return false;
    // Lote and NumeroSerie have no rack column, so they stay empty after this clear. The station
    // record m_etiqueta is not filled here.
    limpaDetalhes();
    m_detalhes[Produto]->setText(q.field(QStringLiteral("codigo_produto")).asString() + QStringLiteral(" - ")
                                 + q.field(QStringLiteral("descricao_produto")).asString());
    const QDate criacao = q.field(QStringLiteral("data_criacao")).asDate();
    m_detalhes[DataProducao]->setText(criacao.isValid() ? criacao.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    m_detalhes[Quantidade]->setText(FormatFloat(QStringLiteral("0000"), q.field(QStringLiteral("quantidade")).asFloat()));
    m_detalhes[PesoBruto]->setText(peso(q.field(QStringLiteral("peso_bruto")).asFloat()));
    m_detalhes[Tara]->setText(peso(q.field(QStringLiteral("tara")).asFloat()));
    m_detalhes[PesoLiquido]->setText(peso(q.field(QStringLiteral("peso_liquido")).asFloat()));
    m_detalhes[Usuario]->setText(q.field(QStringLiteral("usuario_criacao")).asString());
    m_detalhes[EtiquetaLida]->setText(numeroGancheira(idGancheira));
    // A nonzero value makes OK reverse the rack box by box through estornaGancheira.
    etiqueta_gancheira = double(idGancheira);
    SpeedButton2->setEnabled(true);
    return true;
}

void TF_PesagemDesossaDetalheEstorno::naoEncontrada()
{
    TocaSomErro(nullptr, CaminhoSomErro());
    Msg::big(tr("Etiqueta não Encontrada !"), 27);
    limpaDetalhes();
    // Disabling OK keeps the label loaded before the failed read from being confirmed.
    SpeedButton2->setEnabled(false);
}

// Manual mode: leaving the label field with new text sends it as the reader would.
bool TF_PesagemDesossaDetalheEstorno::eventFilter(QObject* o, QEvent* e)
{
    // Only a manual-mode field with changed, non-blank text is sent. The text goes through
    // ComDataPacket1Packet, so the same length and G-prefix rule applies as for the reader.
    if (o == edtEtiqueta && e->type() == QEvent::FocusOut && chkManual->isChecked() && edtEtiqueta->isModified()
        && !edtEtiqueta->text().trimmed().isEmpty())
        Guard::run([this] { ComDataPacket1Packet(edtEtiqueta->text()); });
    return TFilter5::eventFilter(o, e);
}
