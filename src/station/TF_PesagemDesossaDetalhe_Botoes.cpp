// The station's search buttons, production stop and return of raw material.
#include "db/Query.h"
#include "forms/MessageService.h"
#include "devices/PacketSplitter.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "forms/Guard.h"
#include "forms/TF_PesquisaGlobal5.h"
#include "labels/TF_PesagemQuarteioImpressora.h"
#include "side_screens/TF_PesagemDesossaRetorno.h"
#include "station/EstacaoSql.h"
#include "station/OrdemLayoutsSql.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QComboBox>
#include <QLabel>
#include <QDoubleSpinBox>

#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

namespace {
// Only the values the chosen statement names: the search dialog binds what it is given.
QVariantMap somenteUsados(const QString& sql, const QVariantMap& valores)
{
    QVariantMap usados;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (sql.contains(QRegularExpression(QStringLiteral(":%1\\b").arg(it.key()))))
            usados.insert(it.key(), it.value());
    return usados;
}

// The chosen product read again, within the order's family when one is given.
QString descricaoProdutoPesquisado(const QString& codigo, const QVariant& familia)
{
    Query q;
    q.setSql(QString::fromUtf8(OrdemLayoutsSql::DescricaoProduto));
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigo);
    q.setParam(QStringLiteral("ID_FAMILIA"), familia.isValid() && !familia.isNull() ? familia : QVariant());
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}
}

// Fills Edit3 from the product search, shows the product's description in Label13 and then runs
// the same exit handling as typing the code.
void TF_PesagemDesossaDetalhe::SpeedButton1Click()
{
    // An empty statement from sqlBuscaProduto means there is no search to run, so the button does
    // nothing.
    const QString sql = sqlBuscaProduto(true);
    if (sql.isEmpty())
        return;
    const ContextoEstacao c = contexto();
    // SEQUENCIAL_PRODUTO is only filled while Q_OrdemProducao is open; otherwise it goes as an
    // empty QVariant.
    const QVariantMap valores{{QStringLiteral("ID_TABELA_PCP"), c.idTabelaPcp},
                              {QStringLiteral("SEQUENCIAL_PRODUTO"), Q_OrdemProducao.isActive()
                                   ? Q_OrdemProducao.field(QStringLiteral("SEQUENCIAL_PRODUTO")).value() : QVariant()},
                              {QStringLiteral("ID_FAMILIA"), c.idFamilia}};
    TF_PesquisaGlobal5 pesquisa(this);
    // The values are filtered first, so a statement that names only :ID_FAMILIA receives only that
    // one entry.
    const QVariant codigo = pesquisa.Open(sql, somenteUsados(sql, valores), 1, 2, 1, pgStyle::pgWordSearch);
    // An invalid result leaves Edit3 and Label13 untouched.
    if (!codigo.isValid())
        return;
    const QString texto = codigo.toString().trimmed();
    Edit3->setText(texto);
    // The edited flag is cleared because Edit3Exit is called directly below rather than by the
    // user leaving the field.
    Edit3->setModified(false);
    // An empty code or "0" is still written to Edit3, but no description lookup or validation
    // follows.
    if (texto.isEmpty() || texto == QLatin1String("0"))
        return;
    // The lookup is limited to the order's family only when utiliza_rendimento is 1.
    Label13->setText(descricaoProdutoPesquisado(texto, utiliza_rendimento == 1 ? c.idFamilia : QVariant()));
    // A product rejected by validarProdutoFamilia keeps its text and description but never reaches
    // Edit3Exit.
    if (!validarProdutoFamilia(texto))
        return;
    Edit3Exit();
}

void TF_PesagemDesossaDetalhe::SpeedButton12Click()
{
    // Focus goes to the lot field before the dialog opens, whatever the dialog returns.
    Edit4->setFocus();
    const ContextoEstacao c = contexto();
    // The family filter applies only when yield is in use and the context has a real, non-null
    // family.
    const bool porFamilia = utiliza_rendimento == 1 && c.idFamilia.isValid() && !c.idFamilia.isNull();
    // With nothing selected in the species combo, ID_ESPECIE is sent as an empty QVariant.
    const QVariant especie = DBLookupComboBox1->currentIndex() >= 0 ? DBLookupComboBox1->currentData() : QVariant();
    const QVariantMap valores{{QStringLiteral("CODIGO_EMPRESA"), c.codigoEmpresa},
                              {QStringLiteral("USUARIO"), Usuario_conectado},
                              {QStringLiteral("ID_ESPECIE"), especie},
                              {QStringLiteral("ID_FAMILIA"), porFamilia ? c.idFamilia : QVariant()}};
    TF_PesquisaGlobal5 pesquisa(this);
    // Unlike the product search, every value is passed unfiltered to this fixed lot statement.
    const QVariant numero = pesquisa.Open(QString::fromUtf8(EstacaoSql::PesquisaLote), valores, 1, 2, 1,
                                          pgStyle::pgWordSearch);
    if (numero.isValid()) {
        Edit4->setText(numero.toString());
        Edit4->setModified(false);
        // Edit4Exit then processes the chosen lot number as if it had been typed.
        Edit4Exit();
    }
}

void TF_PesagemDesossaDetalhe::b_pararClick()
{
    // A hidden stop panel makes this a no-op, so a shortcut cannot stop production while the panel
    // is hidden.
    if (pnlParar->isHidden())
        return;
    // An open weighing is closed first through the same handler as the F1 button, before the stop
    // callback runs.
    if (SpeedButton10->text() == tr("F1-E&ncerrar"))
        SpeedButton10Click();
    // The callback is optional and receives the PCP table id converted to double.
    if (aoParar)
        aoParar(static_cast<double>(contexto().idTabelaPcp));
}

// The return weighing uses the same scale and reader: the station lets them go while it is
// open and takes them back afterwards, also when it fails.
void TF_PesagemDesossaDetalhe::btnRetornarMateriaPrimaClick()
{
    if (!btnRetornarMateriaPrima->isEnabled())
        return;
    // The reader port is closed, and later reopened, only for a serial reader ("S").
    const bool leitorSerial = parametroPeriferico.TipoLeitor == QLatin1String("S");
    if (leitorSerial)
        FechaPorta(*ComPortLeitor);
    // The scale packet handler is detached before the ports close, so no packet arrives at this
    // form during the return.
    ComDataPacketBalanca->detach();
    fecharPortas();
    struct Retoma {
        TF_PesagemDesossaDetalhe* t;
        bool leitor;
        // Runs when retoma leaves scope, after the modal return screen closes or when an exception
        // unwinds this method.
        ~Retoma()
        {
            Guard::run([this] {
                if (leitor)
                    AbrePortaLeitor(*t->ComPortLeitor, *t->ComDataPacketLeitor, t->parametroPeriferico);
                // The scale is reconnected unless the terminal is set to have no serial port
                // (TerminalSemPortaSerial 1).
                if (t->parametroPeriferico.TerminalSemPortaSerial != 1)
                    t->conectarBalanca(t->parametroPeriferico);
            });
        }
    } retoma{this, leitorSerial};
    // Each call builds a new ContextoRetorno from the current context rather than from values
    // copied once here.
    auto fonte = [this] {
        const ContextoEstacao c = contexto();
        ContextoRetorno r;
        r.idLinhaProducao = c.idLinhaProducao;
        r.codigoEmpresa = c.codigoEmpresa;
        r.idOrdemProducao = c.idOrdemProducao;
        r.idTabelaPcp = c.idTabelaPcp;
        r.codigoProduto = c.codigoProduto;
        r.nomeTerminal = c.nomeTerminal;
        return r;
    };
    TF_PesagemDesossaRetorno retorno(fonte, m_posiciona, parametroPeriferico, NumEdit1->value(),
                                     F_PesagemQuarteioImpressora->Porta(), this);
    // The form's own terminal name wins; the context's name is used only when it is empty.
    retorno.nomeTerminal = nomeTerminal.isEmpty() ? contexto().nomeTerminal : nomeTerminal;
    ModalRunner::exec(&retorno);
}
