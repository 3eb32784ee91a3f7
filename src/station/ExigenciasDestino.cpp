// The destination-market check: the order's demands against the carcass behind the label,
// in a fixed order; the first refusal ends it.
#include "station/ExigenciasDestino.h"

#include "db/Database.h"
#include "db/Formatting.h"
#include "db/Query.h"
#include "station/ExigenciasDestinoSql.h"

#include <QDateTime>
#include <QStringList>

using namespace ExigenciasDestinoRegras;
using Resultado = ResultadoExigenciasDestino;
using Forma = ResultadoExigenciasDestino::Forma;

namespace {
// Quote and line-break characters for building the refusal messages below.
const QChar Aspas = u'"';
const QChar Quebra = u'\n';

// Turns a zero id into a null QVariant, so the parameter binds as SQL NULL rather than 0. For
// example, a lot id of 0, left when no slaughter record was found, reaches the query as NULL.
QVariant idOuNulo(qint64 v) { return v != 0 ? QVariant(v) : QVariant(); }
// The statement texts are UTF-8 byte strings; this turns one into a QString for Query::setSql.
QString sql(const char* texto) { return QString::fromUtf8(texto); }

// Marks a result as refused and sets every display field together. The carcass ids and
// mensagensMotivos already in the result are left untouched, so whatever an earlier step stored
// still reaches the caller.
void recusa(Resultado& r, Forma forma, const QString& texto, int fonte, bool som)
{
    r.aceito = false;
    r.forma = forma;
    r.texto = texto;
    r.fonte = fonte;
    r.somErro = som;
}
}

// The slaughter record row read by abrirRegistro. While existe is false no row was found, and
// every other field keeps its default.
struct ExigenciasDestino::Registro {
    bool existe = false;
    qint64 idRegistroAbate = 0;
    qint64 idLoteAbate = 0;
    QDateTime dataAbate;
    int sequenciaAbate = 0;
    QString chileA, chileB;
    // Kept as a QVariant so that a null from the database binds as null again in
    // verificarProcedencia.
    QVariant idDestinoProcedencia;
};

// Working state for one call to validar. The order's combined demands and the band letter are set
// first. Then semCarcacaParaVerificar fills the box fields, localizarCarcaca may replace the ids,
// abrirRegistro fills reg, and the later checks only read it.
struct ExigenciasDestino::Passo {
    ExigenciasOrdem e;
    QString letra;
    // the box of the label
    bool temCaixa = false;
    qint64 idCaixa = 0;
    QString numeroCaixa;
    bool deItem = false; // from a production table item or a reception item
    // Set when the box row carries a quartering id. A quartered box is never skipped by
    // semCarcacaParaVerificar.
    bool temQuarteio = false;
    // the carcass
    qint64 idRegistro = 0;
    qint64 idCarcaca = 0;
    Registro reg;

    // The record whose histories are read: the label's own, else the one found for it.
    qint64 registroHistorico() const { return idRegistro != 0 ? idRegistro : reg.idRegistroAbate; }
};

// Only a reference is kept, so the Database must outlive this object.
ExigenciasDestino::ExigenciasDestino(Database& db) : m_db(db) {}

// Reads one row per destination of the order, copies each row's columns into an ExigenciaDestino,
// and hands the list to combinarExigencias. An order with no destinations passes it an empty list.
ExigenciasOrdem ExigenciasDestino::exigencias(qint64 idOrdemProducao)
{
    Query q(&m_db);
    q.setSql(sql(ExigenciasDestinoSql::VerificaDestino));
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao);
    q.open();
    QVector<ExigenciaDestino> destinos;
    for (q.first(); !q.eof(); q.next()) {
        ExigenciaDestino d;
        d.dataAbate = q.value(QStringLiteral("data_abate"));
        d.ph = q.value(QStringLiteral("ph"));
        d.tempoMaturacao = q.value(QStringLiteral("tempo_maturacao"));
        d.classificadoAbate = q.value(QStringLiteral("classificado_abate"));
        d.imprimeEtiqueta = q.value(QStringLiteral("imprime_etiqueta"));
        d.exigenciaCronologia = q.value(QStringLiteral("exigencia_cronologia"));
        d.ativo = q.value(QStringLiteral("ativo"));
        d.layout = q.value(QStringLiteral("layout"));
        d.qtdeTempoMaturacao = q.value(QStringLiteral("qtde_tempo_maturacao"));
        d.modeloRastreabilidade = q.field(QStringLiteral("modelo_rastreabilidade")).asString();
        d.mesMinimoCronologia = q.value(QStringLiteral("mes_minino_cronologia"));
        d.mesMaximoCronologia = q.value(QStringLiteral("mes_maximo_cronologia"));
        d.minimoPhMaturado = q.value(QStringLiteral("minimo_ph_maturado"));
        d.maximoPhMaturado = q.value(QStringLiteral("maximo_ph_maturado"));
        d.minimoPh = q.value(QStringLiteral("minimo_ph"));
        d.maximoPh = q.value(QStringLiteral("maximo_ph"));
        // The order's slaughter date is copied only when present, so a null leaves dataAbateOrdem
        // default-constructed.
        if (!q.field(QStringLiteral("data_abate_op")).isNull())
            d.dataAbateOrdem = q.field(QStringLiteral("data_abate_op")).asDateTime();
        destinos << d;
    }
    return combinarExigencias(destinos);
}

// If the company setting is anything but 1, returns true without querying. For an export order,
// returns whether the combined demand has dataAbate equal to 1. Otherwise the internal-destination
// query decides: zero destinos gives true, and otherwise its data_abate flag must equal 1.
bool ExigenciasDestino::exigeDataAbate(int dataAbateMercadoDestino, qint64 idOrdemProducao)
{
    if (dataAbateMercadoDestino != 1)
        return true;
    const ExigenciasOrdem e = exigencias(idOrdemProducao);
    if (e.ordemExportacao > 0)
        return e.dataAbate == 1;
    Query q(&m_db);
    q.setSql(sql(ExigenciasDestinoSql::DataAbateDestinoInterno));
    q.open();
    if (q.field(QStringLiteral("destinos")).asInteger() == 0)
        return true;
    return q.field(QStringLiteral("data_abate")).asInteger() == 1;
}

// The lot id is bound through idOuNulo, so a lot id of 0 becomes NULL. validar treats any
// non-empty return as a refusal.
QString ExigenciasDestino::desclassificacaoLote(qint64 idLoteAbate, qint64 idOrdemProducao)
{
    Query q(&m_db);
    q.setSql(sql(ExigenciasDestinoSql::DesclassificacaoLote));
    q.setParam(QStringLiteral("ID_LOTE_ABATE"), idOuNulo(idLoteAbate));
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao);
    q.open();
    return q.field(QStringLiteral("desclassifica_lote")).asString();
}

// The result starts accepted, carrying the caller's ids. The steps run in a fixed order: skip
// test, carcass lookup, record read, lot disqualification, procedence, slaughter date, pH and
// maturation, disqualification, chronology. Each failing step fills the refusal and returns at
// once, so later steps never run.
ResultadoExigenciasDestino ExigenciasDestino::validar(const DadosExigenciasDestino& d)
{
    Resultado r;
    r.idRegistroAbate = d.idRegistroAbate;
    r.idCarcacaPesagem = d.idCarcacaPesagem;
    Passo p;
    p.e = exigencias(d.idOrdemProducao);
    p.letra = letraBanda(d.banda);
    p.idRegistro = d.idRegistroAbate;
    p.idCarcaca = d.idCarcacaPesagem;

    // Returns the untouched, accepted result.
    if (semCarcacaParaVerificar(d, p))
        return r;
    // The carcass is looked up through the box only when the order needs carcass data and the
    // label brought no record id.
    if (p.e.exigeDadosCarcaca() && p.idRegistro == 0) {
        if (!localizarCarcaca(p, r))
            return r;
    }
    // Runs even when the order needs no carcass data. If no row matches, p.reg.existe stays false
    // and the later checks see defaults.
    abrirRegistro(p);

    // With no record, p.reg.idLoteAbate is 0, which desclassificacaoLote binds as NULL.
    const QString mercado = desclassificacaoLote(p.reg.idLoteAbate, d.idOrdemProducao);
    if (!mercado.isEmpty()) {
        recusa(r, Forma::Grande,
               QStringLiteral("Operação não permitida!") + Quebra
                   + QStringLiteral("Esta carcaça pertence a um lote desclassificado para o Mercado de Destino ") + mercado
                   + u'!',
               18, false);
        return r;
    }
    // The procedence check needs the record's procedence id, so it runs only when a record was
    // found.
    if (p.reg.existe && !verificarProcedencia(d, p, r))
        return r;
    if (p.e.dataAbate == 1 && !verificarDataAbate(p, r))
        return r;
    // One pH query serves both the pH demand and the maturation demand.
    if ((p.e.ph == 1 || p.e.tempoMaturacao == 1) && !verificarPh(d, p, r))
        return r;
    // Habilitation for the European Union forces this check even when the order does not demand
    // classification at slaughter.
    if ((p.e.classificadoAbate == 1 || d.habilitadoUE) && !verificarDesclassificacao(d, p, r))
        return r;
    // Compares the order's month range with the caller's chronology months. This is the last step
    // and does not return early: a refusal here simply falls through to the final return.
    if (p.e.exigenciaCronologia == 1
        && !cronologiaValida(p.e.mesMinimoCronologia, p.e.mesMaximoCronologia, d.minimoMesesCronologia,
                             d.maximoMesesCronologia)) {
        recusa(r, Forma::Linhas,
               QStringLiteral("Esta carcaça possui uma cronologia(") + numeroTexto(d.minimoMesesCronologia)
                   + QStringLiteral(" - ") + numeroTexto(d.maximoMesesCronologia)
                   + QStringLiteral(") não válida para o Destino da Ordem de Venda ")
                   + QStringLiteral("que prevê Cronologia de ") + Aspas + QString::number(p.e.mesMinimoCronologia)
                   + QStringLiteral(" à ") + QString::number(p.e.mesMaximoCronologia) + Aspas + QStringLiteral(". ")
                   + Quebra + QStringLiteral("O destino informado na Ordem de Venda exige que a Cronologia seja válida!!"),
               18, true);
    }
    return r;
}

// Reads the label's box again; true when nothing about the carcass needs checking (an order
// that only reclassifies, a product moved without labels, a box made from an item that never
// came from a carcass).
bool ExigenciasDestino::semCarcacaParaVerificar(const DadosExigenciasDestino& d, Passo& p)
{
    // The box is read only when the label loaded one. Without a row, temCaixa stays false and the
    // later box-based steps are skipped.
    if (d.idLoteEntrada != 0) {
        Query q(&m_db);
        q.setSql(sql(ExigenciasDestinoSql::LoteEntrada));
        q.setParam(QStringLiteral("ID_LOTE_ENTRADA"), d.idLoteEntrada);
        q.setParam(QStringLiteral("CODIGO_EMPRESA"), d.codigoEmpresa);
        q.open();
        if (!q.isEmpty()) {
            p.temCaixa = true;
            p.idCaixa = q.field(QStringLiteral("id_lote_entrada")).asInteger();
            p.numeroCaixa = q.field(QStringLiteral("numero_caixa")).asString();
            p.deItem = q.field(QStringLiteral("id_item_tabela_pcp")).asInteger() != 0
                       || q.field(QStringLiteral("id_item_recepcao_produto")).asInteger() != 0;
            p.temQuarteio = q.field(QStringLiteral("id_quarteio")).asInteger() != 0;
        }
    }
    // A reclassifying order (R) or a movement without labels (S) skips every check, whatever the
    // box holds.
    if (d.operacaoOrdem == u"R" || d.vFormaMovimentacao == u"S")
        return true;
    // All four conditions must hold. A box made from an item, numbered "456", with no quartering
    // returns true. One numbered " R12" returns false, because the number is trimmed before the R
    // test.
    return p.temCaixa && p.deItem && !p.numeroCaixa.trimmed().startsWith(u'R') && !p.temQuarteio;
}

// Looks up the carcass through the box number's quartering and copies the ids into the result, so
// the caller learns which carcass was used. Without a box, or with no matching row, it refuses.
bool ExigenciasDestino::localizarCarcaca(Passo& p, Resultado& r)
{
    if (p.temCaixa) {
        Query q(&m_db);
        q.setSql(sql(ExigenciasDestinoSql::CarcacaDoQuarteio));
        q.setParam(QStringLiteral("NUMERO_CAIXA"), p.numeroCaixa);
        q.open();
        if (!q.isEmpty()) {
            p.idRegistro = q.field(QStringLiteral("id_registro_abate")).asInteger();
            p.idCarcaca = q.field(QStringLiteral("id_carcaca_pesagem")).asInteger();
            r.idRegistroAbate = p.idRegistro;
            r.idCarcacaPesagem = p.idCarcaca;
        }
    }
    // Only a successful lookup can make this non-zero, because validar calls this step only when
    // the id was 0.
    if (p.idRegistro != 0)
        return true;
    recusa(r, Forma::Linhas,
           QStringLiteral("A etiqueta lida não foi gerada pela pesagem de Quarteio!") + Quebra
               + QStringLiteral("Não é possível obter dados necessários para validação de exigências do destino "
                                "informado nos Itens da Ordem de Venda desta O.P. !")
               + Quebra + QStringLiteral("Esta etiqueta não pode ser lida nesta O.P.!"),
           16, true);
    return false;
}

// Binds the carcass id, the box id (or NULL when there is no box) and the band letter. An empty
// result leaves p.reg at its defaults.
void ExigenciasDestino::abrirRegistro(Passo& p)
{
    Query q(&m_db);
    q.setSql(sql(ExigenciasDestinoSql::RegistroAbate));
    q.setParam(QStringLiteral("ID_CARCACA_PESAGEM"), p.idCarcaca);
    q.setParam(QStringLiteral("ID_LOTE_ENTRADA"), p.temCaixa ? QVariant(p.idCaixa) : QVariant());
    q.setParam(QStringLiteral("BANDA"), p.letra);
    q.open();
    if (q.isEmpty())
        return;
    Registro& g = p.reg;
    g.existe = true;
    g.idRegistroAbate = q.field(QStringLiteral("id_registro_abate")).asInteger();
    g.idLoteAbate = q.field(QStringLiteral("id_lote_abate")).asInteger();
    // A null date leaves dataAbate invalid, which verificarDataAbate treats as a mismatch.
    if (!q.field(QStringLiteral("data_abate")).isNull())
        g.dataAbate = q.field(QStringLiteral("data_abate")).asDateTime();
    g.sequenciaAbate = int(q.field(QStringLiteral("sequencia_abate")).asInteger());
    g.chileA = q.field(QStringLiteral("classificacao_chile_a")).asString();
    g.chileB = q.field(QStringLiteral("classificacao_chile_b")).asString();
    g.idDestinoProcedencia = q.value(QStringLiteral("id_destino_procedencia"));
}

// Compares the carcass's procedence with each destination of the order. With no parametrised rows,
// the carcass is refused only when habilitated for the European Union. Otherwise each row is
// checked in turn: a disallowed procedence for a habilitated carcass refuses, and a destination
// that demands the Chile classification must allow the band's classification. The first refusal
// ends the loop.
bool ExigenciasDestino::verificarProcedencia(const DadosExigenciasDestino& d, const Passo& p, Resultado& r)
{
    Query q(&m_db);
    q.setSql(sql(ExigenciasDestinoSql::Procedencias));
    q.setParam(QStringLiteral("ID_DESTINO_PROCEDENCIA"), p.reg.idDestinoProcedencia);
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), d.idOrdemProducao);
    q.open();
    if (q.isEmpty()) {
        if (!d.habilitadoUE)
            return true;
        recusa(r, Forma::Grande,
               QStringLiteral("Não está parametrizado as procedências do Mercado Destino Informado nos Itens desta "
                              "Ordem de Produção.")
                   + Quebra + QStringLiteral("Acesse o cadastro de ") + Aspas + QStringLiteral("Destino Abate") + Aspas
                   + QStringLiteral(" e informe as procedências permitidas!!!"),
               18, false);
        return false;
    }
    for (q.first(); !q.eof(); q.next()) {
        if (q.field(QStringLiteral("permitir")).asInteger() == 0 && d.habilitadoUE) {
            recusa(r, Forma::Grande,
                   QStringLiteral("O Mercado Destino ") + Aspas + q.field(QStringLiteral("sigla_destino")).asString()
                       + Aspas + QStringLiteral(" - ") + q.field(QStringLiteral("descricao_destino")).asString()
                       + QStringLiteral(" da O.V. não permite carcaças habilitada para ") + Aspas
                       + q.field(QStringLiteral("sigla_procedencia")).asString() + Aspas + QStringLiteral(" - ")
                       + q.field(QStringLiteral("descricao_procedencia")).asString(),
                   18, true);
            return false;
        }
        if (q.field(QStringLiteral("exige_classificacao_chile")).asInteger() == 1) {
            Query c(&m_db);
            c.setSql(sql(ExigenciasDestinoSql::ClassificacaoChile));
            c.setParam(QStringLiteral("ID_DESTINO_ABATE"), q.field(QStringLiteral("id_destino_abate")).asInteger());
            c.open();
            const QString classificacao = classificacaoChileDaBanda(p.letra, p.reg.chileA, p.reg.chileB);
            // A destination with no configured list passes an empty string to
            // classificacaoChilePermitida.
            const QString permitidas = c.isEmpty() ? QString() : c.field(QStringLiteral("classificacoes_permitidas")).asString();
            if (!classificacaoChilePermitida(classificacao, permitidas)) {
                recusa(r, Forma::Grande,
                       QStringLiteral("O Mercado Destino ") + Aspas
                           + q.field(QStringLiteral("descricao_destino")).asString() + Aspas
                           + QStringLiteral(" da O.V. não permite a Classificação Chile ") + Aspas + classificacao + Aspas,
                       18, true);
                return false;
            }
        }
    }
    return true;
}

// The order must carry a slaughter date, and the carcass's date must equal it. QDateTime equality
// compares the time of day as well as the date.
bool ExigenciasDestino::verificarDataAbate(const Passo& p, Resultado& r)
{
    if (!dataAbateInformada(p.e.dataAbateOp)) {
        recusa(r, Forma::Grande,
               QStringLiteral("Operação não Pemitida! É necessário informar a Data de Abate para a Ordem de Produção "
                              "na Aba ")
                   + Aspas + QStringLiteral("Lote Matéria-Prima") + Aspas + u'.',
               20, true);
        return false;
    }
    // A missing record or a null carcass date fails this test and falls through to the mismatch
    // refusal.
    if (p.reg.existe && p.reg.dataAbate.isValid() && p.reg.dataAbate == p.e.dataAbateOp)
        return true;
    recusa(r, Forma::Grande,
           QStringLiteral("A data de abate da ordem de produção (") + DateToStr(p.e.dataAbateOp.date())
               + QStringLiteral(") ") + QStringLiteral("não é a mesma do abate da carcaça (")
               + (p.reg.dataAbate.isValid() ? DateToStr(p.reg.dataAbate.date()) : QString()) + QStringLiteral("). ")
               + Quebra + QStringLiteral("E o destino informado na Ordem de Venda exige que essas datas sejam iguais.!"),
           20, true);
    return false;
}

bool ExigenciasDestino::verificarPh(const DadosExigenciasDestino& d, const Passo& p, Resultado& r)
{
    Query q(&m_db);
    q.setSql(sql(ExigenciasDestinoSql::VerificaPH));
    // Reads the histories of the label's record, or of the record found for the carcass.
    q.setParam(QStringLiteral("ID_REGISTRO_ABATE"), p.registroHistorico());
    q.open();
    if (q.isEmpty()) {
        recusa(r, Forma::Grande,
               QStringLiteral("PH não informado para esta Carcaça!") + Quebra + QStringLiteral("Data Abate: ")
                   + dataHoraTexto(p.reg.dataAbate) + Quebra + QStringLiteral("Sequência: ")
                   + (p.reg.existe ? QString::number(p.reg.sequenciaAbate) : QString()),
               22, true);
        return false;
    }
    // Maturation, classification result, hours and chamber are all taken from the first row.
    q.first();
    const int maturacao = int(q.field(QStringLiteral("maturacao")).asInteger());
    const QString resultado = q.field(QStringLiteral("resultado_classificacao")).asString();
    const double horas = q.field(QStringLiteral("horas")).asFloat();
    const QString camara = q.field(QStringLiteral("camara")).asString();

    if (p.e.ph == 1) {
        if (d.habilitadoUE) {
            // The range comes from the first row's maturation, but every row's pH value must fall
            // inside it.
            const FaixaPh faixa = faixaPh(p.e, maturacao);
            for (q.first(); !q.eof(); q.next()) {
                const double valor = q.field(QStringLiteral("valor_ph")).asFloat();
                if (!dentroDaFaixa(valor, faixa)) {
                    recusa(r, Forma::Grande,
                           QStringLiteral("Esta carcaça não está classificada por PH!") + Quebra
                               + QStringLiteral("PH Carcaça = ") + numeroTexto(valor) + Quebra
                               + QStringLiteral("PH Mercado Destino = ") + numeroTexto(faixa.minimo)
                               + QStringLiteral(" a ") + numeroTexto(faixa.maximo),
                           22, true);
                    return false;
                }
            }
        } else if (!resultadoPhAceito(p.e.modeloRastreabilidade, resultado)) {
            // Model 1 accepts EX or NR, and any other model only EX; the message names whichever
            // the model requires.
            const QString exigido = p.e.modeloRastreabilidade == 1
                ? Aspas + QStringLiteral("EX") + Aspas + QStringLiteral(" ou ") + Aspas + QStringLiteral("NR") + Aspas
                      + QStringLiteral(" - Exportável ou Não Exportável na Digitação de PH. ")
                : Aspas + QStringLiteral("EX") + Aspas + QStringLiteral(" - Exportável na Digitação de PH. ");
            recusa(r, Forma::Linhas,
                   QStringLiteral("Esta carcaça não está classificada como ") + exigido + Quebra
                       + QStringLiteral("E o destino informado na Ordem de Venda exige que o PH seja verificado.!!"),
                   20, true);
            return false;
        }
    }
    if (p.e.tempoMaturacao == 1) {
        // A non-matured chamber is refused before any hours are compared.
        if (maturacao == 0) {
            recusa(r, Forma::Grande,
                   QStringLiteral("A Carcaça pertence a uma Câmara que NÃO está marcada como Maturada na Digitação de PH!!"),
                   22, true);
            return false;
        }
        // The comparison is strict, so equal hours pass. For example, 48 demanded and 36 measured
        // refuses, while 48 and 48 accepts.
        if (horas < p.e.qtdeTempoMaturacao) {
            recusa(r, Forma::Grande,
                   QStringLiteral("A quantidade de tempo de maturação - ") + numeroTexto(p.e.qtdeTempoMaturacao)
                       + QStringLiteral(" hora(s) -  é maior que o intervalo entre o fechamento e a abertura da câmara (")
                       + camara + QStringLiteral(") - ") + numeroTexto(horas) + QStringLiteral(" hora(s) -. ") + Quebra
                       + QStringLiteral("E o destino informado na Ordem de Venda exige que seja maior ou igual.!!"),
                   20, true);
            return false;
        }
    }
    return true;
}

bool ExigenciasDestino::verificarDesclassificacao(const DadosExigenciasDestino& d, const Passo& p, Resultado& r)
{
    Query q(&m_db);
    q.setSql(sql(ExigenciasDestinoSql::VerificaDesclassificacao));
    q.setParam(QStringLiteral("ID_ORDEM_PRODUCAO"), d.idOrdemProducao);
    // A record id of 0 binds as NULL.
    q.setParam(QStringLiteral("ID_REGISTRO_ABATE"), idOuNulo(p.registroHistorico()));
    q.setParam(QStringLiteral("BANDA"), p.letra);
    q.open();
    if (q.isEmpty())
        return true;
    // Every row's reason is collected and joined with " , ". The joined text is kept in the result
    // and also appended to the message.
    QStringList motivos;
    for (q.first(); !q.eof(); q.next())
        motivos << q.field(QStringLiteral("descricao")).asString();
    // The loop left the query at eof; rewinding lets the market's sigla be read from the first
    // row.
    q.first();
    r.mensagensMotivos = motivos.join(QStringLiteral(" , "));
    recusa(r, Forma::Grande,
           QStringLiteral("Operação não Permitida! Carcaça foi Desclassificada para o Mercado de Destino ")
               + q.field(QStringLiteral("sigla")).asString() + Quebra + QStringLiteral("Motivo(s) :")
               + r.mensagensMotivos,
           18, false);
    return false;
}
