#pragma once
// The destination-market check without widgets: the station's values and a connection in,
// acceptance or the refusal to show (text, size, sound) out. The screen shows the message.
#include "station/ExigenciasDestinoRegras.h"

#include <QString>

class Database;

struct DadosExigenciasDestino {
    qint64 codigoEmpresa = 1;
    qint64 idOrdemProducao = 0;
    QString operacaoOrdem; // OPERACAO of the order's table
    QString vFormaMovimentacao;
    bool habilitadoUE = false;
    qint64 idLoteEntrada = 0; // the box the label loaded; 0 when none
    qint64 idRegistroAbate = 0;
    qint64 idCarcacaPesagem = 0;
    QString banda; // as the caller has it: "1", "2", "A", "B", ...
    double minimoMesesCronologia = 0;
    double maximoMesesCronologia = 0;
};

struct ResultadoExigenciasDestino {
    // The big message, or the message window's line panel.
    enum class Forma { Grande, Linhas };

    bool aceito = true;
    Forma forma = Forma::Grande;
    QString texto;
    int fonte = 0;
    bool somErro = false;
    // The carcass found through the box's quartering when the label carried none.
    qint64 idRegistroAbate = 0;
    qint64 idCarcacaPesagem = 0;
    QString mensagensMotivos; // the disqualification reasons, joined
};

class ExigenciasDestino {
public:
    explicit ExigenciasDestino(Database& db);

    // validarExigenciasDestino: every demand of the order's destinations against the carcass.
    ResultadoExigenciasDestino validar(const DadosExigenciasDestino& d);

    // Q_VerificaDestino combined.
    ExigenciasDestinoRegras::ExigenciasOrdem exigencias(qint64 idOrdemProducao);

    // verificarExigenciaDataAbate, given the company's DATA_ABATE_MERCADO_DESTINO.
    bool exigeDataAbate(int dataAbateMercadoDestino, qint64 idOrdemProducao);

    // verificarDesclassificacaoLote: the market the slaughter lot is disqualified for, or empty.
    QString desclassificacaoLote(qint64 idLoteAbate, qint64 idOrdemProducao);

private:
    struct Registro;
    struct Passo;
    bool semCarcacaParaVerificar(const DadosExigenciasDestino& d, Passo& p);
    bool localizarCarcaca(Passo& p, ResultadoExigenciasDestino& r);
    void abrirRegistro(Passo& p);
    bool verificarProcedencia(const DadosExigenciasDestino& d, const Passo& p, ResultadoExigenciasDestino& r);
    bool verificarDataAbate(const Passo& p, ResultadoExigenciasDestino& r);
    bool verificarPh(const DadosExigenciasDestino& d, const Passo& p, ResultadoExigenciasDestino& r);
    bool verificarDesclassificacao(const DadosExigenciasDestino& d, const Passo& p, ResultadoExigenciasDestino& r);

    Database& m_db;
};
