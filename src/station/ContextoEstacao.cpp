// What the station reads from the production-entry list, gathered in one value.
#include "station/ContextoEstacao.h"
#include "db/Query.h"
#include "forms/CampoData.h"
#include "production_list/TF_PesagemDesossa.h"

#include <QDateEdit>

namespace {
// A row counts as current only when the query is open, not empty and positioned at a non-negative
// record; otherwise every read below is null.
bool temLinha(Query& q) { return q.isActive() && !q.isEmpty() && q.recNo() >= 0; }

// A missing row or a column the query lacks yields a null QVariant instead of failing. The helpers
// below then turn it into an empty string or 0, so absent fields keep harmless defaults.
QVariant v(Query& q, const char* nome)
{
    if (!temLinha(q) || q.fieldIndex(QString::fromLatin1(nome)) < 0)
        return {};
    return q.field(QString::fromLatin1(nome)).value();
}
QString s(Query& q, const char* nome) { return v(q, nome).toString(); }
qint64 n(Query& q, const char* nome) { return v(q, nome).toLongLong(); }
int i(Query& q, const char* nome) { return v(q, nome).toInt(); }
}

// Each query is read at its current row. The order fields therefore follow whichever row
// Q_PesagemDesossa sits on, and PosicionaOrdemNaLista must run first to read a given order.
ContextoEstacao ContextoDaLista(TF_PesagemDesossa& lista)
{
    ContextoEstacao c;
    Query& l = lista.Q_Linha;
    c.idLinhaProducao = n(l, "ID_LINHA_PRODUCAO");
    c.codigoEmpresa = n(l, "CODIGO_EMPRESA");
    c.codigoAlmoxarifadoProducao = n(l, "CODIGO_ALMOXARIFADO_PRODUCAO");
    // Kept as QVariant so that a null address, family, label layout or lot parameter stays
    // distinguishable from 0.
    c.idEnderecoAlmoxarifado = v(l, "ID_ENDERECO_ALMOXARIFADO");
    c.formaEntradaPadrao = s(l, "FORMA_ENTRADA_PADRAO");
    c.utilizaRetornoMateriaPrima = i(l, "UTILIZA_RETORNO_MATERIA_PRIMA");
    c.possuiEtapasProducao = i(l, "POSSUI_ETAPAS_PRODUCAO");
    c.localizaOpSaidProdCodbarra = i(l, "LOCALIZA_OP_SAID_PROD_CODBARRA");
    c.idLayoutEtqEntradaDesossa = v(l, "ID_LAYOUT_ETQ_ENTRADA_DESOSSA");
    c.permitirSubstMpEntProd = i(l, "PERMITIR_SUBST_MP_ENT_PROD");
    c.tipoProcesso = s(l, "TIPO_PROCESSO");

    Query& o = lista.Q_PesagemDesossa;
    c.idOrdemProducao = n(o, "ID_ORDEM_PRODUCAO");
    c.idTabelaPcp = n(o, "ID_TABELA_PCP");
    c.data = v(o, "DATA").toDate();
    // A null value converts to an invalid QDate, which is how an order without slaughter date
    // shows up.
    c.dataAbate = v(o, "DATA_ABATE").toDate();
    c.origem = s(o, "ORIGEM");
    c.operacao = s(o, "OPERACAO");
    c.situacao = s(o, "SITUACAO");
    c.situacaoTabelaPcp = s(o, "SITUACAO_TABELA_PCP");
    c.situacaoHistorico = s(o, "SITUACAO_HISTORICO");
    c.formaMovimentacao = s(o, "FORMA_MOVIMENTACAO");
    c.idFamilia = v(o, "ID_FAMILIA");
    c.descFamilia = s(o, "DESC_FAMILIA");
    c.numeroLote = v(o, "NUMERO_LOTE").toDouble();
    c.descricaoLote = s(o, "DESCRICAO_LOTE");
    c.idParametroLote = v(o, "ID_PARAMETRO_LOTE");
    c.codigoProduto = s(o, "CODIGO_PRODUTO");

    Query& p = lista.Q_Parametros;
    c.controlaProducaoTerminal = i(p, "CONTROLA_PRODUCAO_TERMINAL");
    c.reclasProdutosEntrDesossa = i(p, "RECLAS_PRODUTOS_ENTR_DESOSSA");
    c.utilizaControleParadas = i(p, "UTILIZA_CONTROLE_PARADAS");
    c.localizaMateriaPrimaDesossa = i(p, "LOCALIZA_MATERIA_PRIMA_DESOSSA");

    c.idProcesso = n(lista.Q_Processo, "ID_PROCESSO");
    // Without a date widget the production date is a null QDate.
    c.dataProducao = lista.edtData ? lista.edtData->date() : QDate();
    c.nomeTerminal = lista.NomeTerminal;
    c.aliasTerminal = lista.AliasTerminal;
    c.localProducao = lista.LocalProducao;
    c.usandoLocalProducao = lista.UsandoLocalProducao;
    c.numeroDecimais = int(lista.numero_decimais);
    c.parametroBalanca = lista.parametro_balanca;

    Query& b = lista.Q_Parametro_Balanca;
    c.balancaFixa.inicioString = i(b, "INICIO_STRING");
    c.balancaFixa.fimString = i(b, "FIM_STRING");
    c.balancaFixa.posicoesEstab = i(b, "POSICOES_ESTAB");
    c.balancaFixa.posicoesPeso = i(b, "POSICOES_PESO");
    c.balancaFixa.tamanhoString = i(b, "TAMANHO_STRING");
    c.balancaFixa.balanca = s(b, "BALANCA");
    c.balancaFixa.caracterEstab = s(b, "CARACTER_ESTAB");
    return c;
}

// Scans every row in order and makes the first whose ID_ORDEM_PRODUCAO matches current. A closed
// query, or no match, leaves the position where it was and returns false.
bool PosicionaOrdemNaLista(TF_PesagemDesossa& lista, qint64 idOrdemProducao)
{
    Query& o = lista.Q_PesagemDesossa;
    if (!o.isActive())
        return false;
    const int col = o.fieldIndex(QStringLiteral("ID_ORDEM_PRODUCAO"));
    for (int r = 0; r < o.recordCount(); ++r)
        if (o.cell(r, col).toLongLong() == idOrdemProducao) {
            o.moveTo(r);
            return true;
        }
    return false;
}
