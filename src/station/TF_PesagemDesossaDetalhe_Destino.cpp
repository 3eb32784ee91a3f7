// The station's side of the destination-market requirements: its values handed to the check,
// the refusal shown, and the check hooked into the weighing confirmation.
#include "db/Database.h"
#include "forms/MessageService.h"
#include "station/ExigenciasDestino.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>

// Gathers the station's context and reading state into the destination check, runs it and copies
// the carcass ids it settled on back into the station's fields; on refusal it sounds, shows the
// check's text, sets v_erro and returns false for the confirmation to stop.
bool TF_PesagemDesossaDetalhe::validarExigenciasDestino(const QString& banda)
{
    const ContextoEstacao c = contexto();
    DadosExigenciasDestino d;
    // A company code of zero or below is sent as company 1.
    d.codigoEmpresa = c.codigoEmpresa > 0 ? c.codigoEmpresa : 1;
    d.idOrdemProducao = c.idOrdemProducao;
    d.operacaoOrdem = c.operacao;
    d.vFormaMovimentacao = vFormaMovimentacao;
    d.habilitadoUE = habilitadoUE;
    d.idLoteEntrada = qint64(id_lote_entrada);
    d.idRegistroAbate = qint64(id_registro_abate);
    d.idCarcacaPesagem = qint64(id_carcaca_pesagem);
    d.banda = banda;
    d.minimoMesesCronologia = minimoMesesCronologia;
    d.maximoMesesCronologia = maximoMesesCronologia;

    ExigenciasDestino exigencias(Database::main());
    const ResultadoExigenciasDestino r = exigencias.validar(d);
    // Written back on refusal too, so the station always holds the ids from the last check;
    // ligarExigenciasDestino reads them right after.
    id_registro_abate = double(r.idRegistroAbate);
    id_carcaca_pesagem = double(r.idCarcacaPesagem);
    // An empty reason list leaves the earlier v_mensagens_motivos in place.
    if (!r.mensagensMotivos.isEmpty())
        v_mensagens_motivos = r.mensagensMotivos;
    if (r.aceito)
        return true;

    const int modo = formaEntrada();
    // Only with the manual box checked, a reader mode and reader type "L";
    // localizarOrdemPorLoteAbate skips its missing-lot message while erroUSB is set.
    if (CheckBox2->isChecked() && (modo == ModoLeitor || modo == ModoLeitorBalanca)
        && parametroPeriferico.TipoLeitor == QLatin1String("L"))
        erroUSB = true;
    if (r.somErro)
        TocarSom(1);
    // Forma::Linhas goes to the line-by-line message; any other form goes to the large message
    // box.
    if (r.forma == ResultadoExigenciasDestino::Forma::Linhas)
        MessageService::instance().showLines(r.texto, r.fonte);
    else
        Msg::big(r.texto, r.fonte);
    v_erro = true;
    return false;
}

bool TF_PesagemDesossaDetalhe::verificarExigenciaDataAbate()
{
    ExigenciasDestino exigencias(Database::main());
    return exigencias.exigeDataAbate(int(parametro("DATA_ABATE_MERCADO_DESTINO")), contexto().idOrdemProducao);
}

void TF_PesagemDesossaDetalhe::verificarDesclassificacaoLote(qint64 id_lote_abate, qint64 id_ordem_producao, QString& texto)
{
    ExigenciasDestino exigencias(Database::main());
    texto = exigencias.desclassificacaoLote(id_lote_abate, id_ordem_producao);
}

// The confirmation runs the check in the reader modes; the carcass it finds for a label goes
// into the weighing record.
void TF_PesagemDesossaDetalhe::ligarExigenciasDestino(Confirmacao& c)
{
    // The confirmation's integer band is handed over as text, and the ids the check may have
    // replaced go back into the confirmation data whatever the outcome.
    c.verificacoes.validarExigenciasDestino = [this](DadosConfirmacao& d) {
        const bool aceito = validarExigenciasDestino(QString::number(d.banda));
        d.idRegistroAbate = qint64(id_registro_abate);
        d.idCarcacaPesagem = qint64(id_carcaca_pesagem);
        return aceito;
    };
}
