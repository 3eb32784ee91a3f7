#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

class TF_PesagemDesossa;

// The fixed-format scale settings of the terminal (the list's scale parameter row).
struct ParametroBalancaFixa {
    int inicioString = 0;   // start character code
    int fimString = 0;      // stop character code
    int posicoesEstab = 0;  // 1-based
    int posicoesPeso = 0;   // 1-based
    int tamanhoString = 0;
    QString balanca;        // brand: TOLEDO, LIDER, DIGITRON
    QString caracterEstab;
};

// Everything the station reads from the production-entry list: the current line, order,
// company parameters, process, terminal and scale row. The station asks for a fresh one at
// each use; rule tests build one by hand.
struct ContextoEstacao {
    // line
    qint64 idLinhaProducao = 0;
    qint64 codigoEmpresa = 0;
    qint64 codigoAlmoxarifadoProducao = 0;
    QVariant idEnderecoAlmoxarifado;
    QString formaEntradaPadrao;
    int utilizaRetornoMateriaPrima = 0;
    int possuiEtapasProducao = 0;
    int localizaOpSaidProdCodbarra = 0;
    QVariant idLayoutEtqEntradaDesossa;
    int permitirSubstMpEntProd = 0;
    QString tipoProcesso;
    // order
    qint64 idOrdemProducao = 0;
    qint64 idTabelaPcp = 0;
    QDate data;
    QDate dataAbate; // null when the order has no slaughter date
    QString origem;
    QString operacao;
    QString situacao;
    QString situacaoTabelaPcp;
    QString situacaoHistorico;
    QString formaMovimentacao;
    QVariant idFamilia;
    QString descFamilia;
    double numeroLote = 0;
    QString descricaoLote;
    QVariant idParametroLote;
    QString codigoProduto; // the order's product code
    // company parameters
    int controlaProducaoTerminal = 0;
    int reclasProdutosEntrDesossa = 0;
    int utilizaControleParadas = 0;
    int localizaMateriaPrimaDesossa = 0;
    // process, terminal and list fields
    qint64 idProcesso = 0;
    QDate dataProducao;
    QString nomeTerminal;
    QString aliasTerminal;
    int localProducao = 0;
    bool usandoLocalProducao = false;
    int numeroDecimais = 2;
    bool parametroBalanca = false;
    ParametroBalancaFixa balancaFixa;

    bool temOrdem() const { return idOrdemProducao != 0; }
};

// The list's current values.
ContextoEstacao ContextoDaLista(TF_PesagemDesossa& lista);
// Moves the list's order row to the given order; false when the list does not hold it.
bool PosicionaOrdemNaLista(TF_PesagemDesossa& lista, qint64 idOrdemProducao);
