/*
 * Loads one station's scale and peripheral settings with a single SQL query over three tables: the
 * terminal row P, the scale item PBI and the scale model B. coalesce lets an item setting override
 * the terminal's, and the model's where the item is null. CarregaParametrosBalanca builds the SQL,
 * binds station, company and item, and reads the first row. Three readers copy the columns by name
 * into a TParametrizacaoPeriferico through the small Linha wrapper. An empty result returns the
 * object as constructed, with Parametrizado never set.
 */
#include "devices/TParametrizacaoPeriferico.h"

#include "db/Query.h"

#include <QStringList>

// The text is upper-cased before comparing. So "par" becomes "PAR" and gives ppPar, and "ímpar"
// becomes "ÍMPAR" and gives ppImpar. Any other text, including empty text or "IMPAR" without the
// accent, falls through to ppEspaco.
TParidadePeriferico ParidadeDeTexto(const QString& texto)
{
    const QString t = texto.toUpper();
    if (t == QLatin1String("NENHUM"))
        return ppNenhum;
    if (t == QLatin1String("PAR"))
        return ppPar;
    // The accented name is built with QStringLiteral rather than QLatin1String, so the comparison
    // text is the Unicode string itself and not bytes read as Latin-1.
    if (t == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (t == QLatin1String("MARCA"))
        return ppMarca;
    return ppEspaco;
}

// The match is case-insensitive through toUpper. Empty or unknown text gives cfNenhum.
TControleFluxo ControleFluxoDeTexto(const QString& texto)
{
    const QString t = texto.toUpper();
    if (t == QLatin1String("HARDWARE"))
        return cfHardware;
    if (t == QLatin1String("SOFTWARE"))
        return cfSoftware;
    return cfNenhum;
}

namespace {
// Settings a scale item may override; null on the item means the terminal's value.
const char* const ItemSobreTerminal[] = {
    "ARMAZENA_BUFFER", "PORTA", "SLEEP", "CARACTER_ESTAB", "CARACTER_ZERADA", "MASCARA_STRING_PESO",
    "UTILIZA_ESTABILIZACAO_BALANCA", "TAMANHO_STRING", "NUMERO_DECIMAIS", "INICIO_STRING", "FIM_STRING",
    "POSICOES_PESO", "POSICOES_ESTAB", "QUANTIDADE_VERIFICACAO_PESO", "VARIACAO_VERIFICACAO_PESO",
    "BITS_SEGUNDOS", "BITS_DADOS", "BITS_PARADA", "PARIDADE", "CONTROLE_FLUXO", "INTERVALO_PESO",
    "CASAS_DECIMAIS_ARREDONDA_PESO", "TEMPO_SILENCIO_BALANCA"};

// Sequence-number settings: the item's, else the scale model's.
const char* const ItemSobreModelo[] = {"FORMA_ENVIO_PESO", "POSICAO_INICIO_SEQ_PESAGEM", "TAMANHO_SEQ_PESAGEM"};

// These columns come only from the item row. Because the item is LEFT JOINed, they read as null
// when the station has no matching item.
const char* const DoItem[] = {"COMANDO_LEITURA_BALANCA", "PROTOCOLO_CAPTURA_PESO", "COMUNICACAO", "IP", "IP_PORTA",
                              "DETECTAR_PORTA_SERIAL", "ID_PARAMETRO_BALANCA_ITEM"};

// These columns come only from the terminal row P, which the WHERE clause requires to exist.
const char* const DoTerminal[] = {
    "UTILIZA_ESTABILIZACAO_BALANCAO", "PORTA_LEITOR", "TIPO_LEITOR", "STRING_INICIO_LEITOR", "STRING_FIM_LEITOR",
    "BITS_SEGUNDOS_LEITOR", "BITS_DADOS_LEITOR", "BITS_PARADA_LEITOR", "PARIDADE_LEITOR", "CONTROLE_FLUXO_LEITOR",
    "ENVIAR_FEEDBACK_LEITOR_SERIAL", "ATIVA_LEITOR_2", "PORTA_LEITOR_2", "TIPO_LEITOR_2", "STRING_INICIO_LEITOR_2",
    "STRING_FIM_LEITOR_2", "BITS_SEGUNDOS_LEITOR_2", "BITS_DADOS_LEITOR_2", "BITS_PARADA_LEITOR_2",
    "PARIDADE_LEITOR_2", "CONTROLE_FLUXO_LEITOR_2", "ENV_FEEDBACK_LEITOR_SERIAL_2", "TAMANHO_STRING_LEITOR_2",
    "PORTA_LEITOR_PH", "TIPO_LEITOR_PH", "BITS_SEGUNDOS_LEITOR_PH", "BITS_DADOS_LEITOR_PH", "BITS_PARADA_LEITOR_PH",
    "PARIDADE_LEITOR_PH", "CONTROLE_FLUXO_LEITOR_PH", "UTILIZA_LEITOR_PH", "STRING_INICIO_LEITOR_PH",
    "STRING_FIM_LEITOR_PH", "TAMANHO_MEDICAO_PH", "POSICAO_INICIO_MEDICAO_PH", "NUMERO_DECIMAIS_MEDICAO_PH",
    "TAMANHO_STRING_LEITOR_PH", "USA_SPOOL_IMPRESSAO_ETIQUETA", "TERMINAL_SEM_PORTA_SERIAL", "UTILIZA_RFID",
    "EQUIP_CLAS_UTILIZA", "EQUIP_CLAS_CONFIRMACAO_AUTO", "EQUIP_CLAS_CARC_INI_STR", "EQUIP_CLAS_CARC_FIM_STR",
    "EQUIP_CLAS_PORTA", "EQUIP_CLAS_BITS_SEGUNDOS", "EQUIP_CLAS_BITS_DADOS", "EQUIP_CLAS_BITS_PARADA",
    "EQUIP_CLAS_PARIDADE", "EQUIP_CLAS_CONTROLE_FLUXO", "EQUIP_CLAS_INICIO_TOUCINHO", "EQUIP_CLAS_TAMANHO_TOUCINHO",
    "EQUIP_CLAS_INICIO_LOMBO", "EQUIP_CLAS_TAMANHO_LOMBO", "EQUIP_CLAS_INICIO_PCM", "EQUIP_CLAS_TAMANHO_PCM",
    "TROCAR_PROD_BALANCA_ZERADA", "PORTA_IMPRESSORA_1", "PORTA_IMPRESSORA_2", "TERMINAL_DIF", "ID_PARAMETRO_BALANCA"};
}

// Each name in the four lists becomes one select line. For example, "PORTA" in ItemSobreTerminal
// gives "coalesce(PBI.PORTA, P.PORTA) AS PORTA". Fields are later read by alias, so the order of
// the columns does not matter to the readers.
QString SqlParametrosBalanca(bool comItem)
{
    QStringList cols;
    cols << QStringLiteral("       coalesce(B.NOME_MODELO_BALANCA, P.BALANCA) AS BALANCA")
         << QStringLiteral("       coalesce(B.ROTINA, 'G') AS ROTINA")
         << QStringLiteral("       coalesce(PBI.TAMANHO_BUFFER, 0) AS TAMANHO_BUFFER");
    for (const char* c : ItemSobreTerminal)
        cols << QStringLiteral("       coalesce(PBI.%1, P.%1) AS %1").arg(QLatin1StringView(c));
    for (const char* c : ItemSobreModelo)
        cols << QStringLiteral("       coalesce(PBI.%1, B.%1) AS %1").arg(QLatin1StringView(c));
    for (const char* c : DoItem)
        cols << QStringLiteral("       PBI.%1").arg(QLatin1StringView(c));
    for (const char* c : DoTerminal)
        cols << QStringLiteral("       P.%1").arg(QLatin1StringView(c));

    QStringList sql;
    sql << QStringLiteral("SELECT /*ROTINASBALANCA*/") << cols.join(QStringLiteral(",\n"))
        << QStringLiteral("  FROM KORVA_PCP.PARAMETRO_BALANCA P")
        << QStringLiteral("  LEFT JOIN KORVA_PCP.PARAMETRO_BALANCA_ITEM PBI ON PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA")
        << QStringLiteral("  LEFT JOIN KORVA_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA")
        << QStringLiteral(" WHERE P.ESTACAO = :NOME_ESTACAO")
        << QStringLiteral("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // With an item, only that item's row can match. Without one, the row is the default item, or a
    // terminal with no item at all, since coalesce turns its null PADRAO into 1.
    if (comItem) {
        sql << QStringLiteral("   AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA");
    } else {
        // The parameter is bound in both forms, so it must appear in both.
        sql << QStringLiteral("   AND coalesce(PBI.PADRAO, 1) = 1")
            << QStringLiteral("   AND :ITEM_BALANCA = :ITEM_BALANCA");
    }
    // The ordering makes q.first() deterministic when several default items match: the one with
    // the lowest id wins.
    sql << QStringLiteral(" ORDER BY PBI.ID_PARAMETRO_BALANCA_ITEM");
    return sql.join(u'\n');
}

namespace {
// Reads fields of the query's current row by column name. It keeps a reference, so the Query must
// outlive it, and every call sees whatever row is current.
class Linha {
public:
    explicit Linha(Query& q) : m_q(q) {}
    QString texto(const char* c) { return m_q.field(QLatin1StringView(c)).asString(); }
    QString maiusculo(const char* c) { return texto(c).toUpper(); }
    // Keeps only the first character; an empty field gives an empty text.
    QString primeiro(const char* c) { return texto(c).left(1); }
    int inteiro(const char* c) { return int(m_q.field(QLatin1StringView(c)).asInteger()); }
    // This narrows through int to qint16, so a value outside -32768..32767 does not keep its
    // number (40000 becomes -25536).
    qint16 curto(const char* c) { return qint16(inteiro(c)); }
    double numero(const char* c) { return m_q.field(QLatin1StringView(c)).asFloat(); }
    // Only exactly 1 counts as true; 2 or any other value is false.
    bool um(const char* c) { return inteiro(c) == 1; }
    TParidadePeriferico paridade(const char* c) { return ParidadeDeTexto(texto(c)); }
    TControleFluxo fluxo(const char* c) { return ControleFluxoDeTexto(texto(c)); }
    QVariant valor(const char* c) { return m_q.field(QLatin1StringView(c)).value(); }

private:
    Query& m_q;
};

// Reads the scale's own group: port, framing, stability, decimals, serial line and protocol. Most
// of these columns already hold the item-over-terminal or item-over-model choice made in the SQL.
void leBalanca(Linha& l, TParametrizacaoPeriferico& p)
{
    p.ArmazenaBuffer = l.um("ARMAZENA_BUFFER");
    p.Balanca = l.maiusculo("BALANCA");
    p.TipoRotinaBalanca = l.maiusculo("ROTINA");
    p.PortaComunicacao = l.maiusculo("PORTA");
    p.TempoEspera = l.inteiro("SLEEP");
    p.CaracterEstab = l.primeiro("CARACTER_ESTAB");
    p.CaracterOsc = l.primeiro("CARACTER_ZERADA");
    p.MascaraStringPeso = l.texto("MASCARA_STRING_PESO");
    p.UtilizaEstabilizacaoBalanca = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    p.TamanhoBuffer = l.inteiro("TAMANHO_BUFFER");
    p.TamanhoString = l.inteiro("TAMANHO_STRING");
    p.NumeroDecimais = l.inteiro("NUMERO_DECIMAIS");
    p.CaracterInicio = l.inteiro("INICIO_STRING");
    p.CaracterFim = l.inteiro("FIM_STRING");
    p.PosicoesInicioPeso = l.inteiro("POSICOES_PESO");
    p.PosicoesInicioEstab = l.inteiro("POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = l.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    p.VariacaoVerificacaoPeso = l.inteiro("VARIACAO_VERIFICACAO_PESO");
    p.BitsSegundos = l.inteiro("BITS_SEGUNDOS");
    p.BitsDados = l.inteiro("BITS_DADOS");
    // Read as a float, so a fractional stop-bit count such as 1.5 is kept.
    p.BitsParada = l.numero("BITS_PARADA");
    p.Paridade = l.paridade("PARIDADE");
    p.ControleFluxo = l.fluxo("CONTROLE_FLUXO");
    p.IntervaloPeso = l.inteiro("INTERVALO_PESO");
    p.FormaEnvioPeso = l.inteiro("FORMA_ENVIO_PESO");
    p.PosicaoInicioIndicadorPesagem = l.inteiro("POSICAO_INICIO_SEQ_PESAGEM");
    p.TamanhoIndicadorPesagem = l.inteiro("TAMANHO_SEQ_PESAGEM");
    // PROTOCOLO_CAPTURA_PESO is read twice, into two fields that are later used independently.
    p.ComandoLeituraPrix = l.curto("COMANDO_LEITURA_BALANCA");
    p.protocoloBalancaPrix = l.curto("PROTOCOLO_CAPTURA_PESO");
    p.trocarProdBalancaZerada = l.curto("TROCAR_PROD_BALANCA_ZERADA");
    p.protocoloCapturaPeso = l.curto("PROTOCOLO_CAPTURA_PESO");
    p.balancaComunicacao = l.texto("COMUNICACAO");
    p.balancaIP = l.texto("IP");
    p.balancaIpPorta = l.curto("IP_PORTA");
    p.detectar_porta_serial = l.curto("DETECTAR_PORTA_SERIAL");
    // The raw QVariant is kept, so a null id (no item row) stays distinguishable from an id of 0.
    p.id_parametro_balanca_item = l.valor("ID_PARAMETRO_BALANCA_ITEM");
    p.id_parametro_balanca = l.valor("ID_PARAMETRO_BALANCA");
    // If neither item nor terminal sets the value, the coalesced column is null and -1 is stored.
    // Otherwise the integer is stored, 0 included.
    p.TempoSilencioBalanca = l.valor("TEMPO_SILENCIO_BALANCA").isNull() ? -1 : l.inteiro("TEMPO_SILENCIO_BALANCA");
}

// Reads the settings of the two barcode readers and the pH reader, all from the terminal row only.
void leLeitores(Linha& l, TParametrizacaoPeriferico& p)
{
    p.PortaComunicacaoLeitor = l.maiusculo("PORTA_LEITOR");
    p.TipoLeitor = l.texto("TIPO_LEITOR");
    p.StringInicioLeitor = l.texto("STRING_INICIO_LEITOR");
    p.StringFimLeitor = l.texto("STRING_FIM_LEITOR");
    p.BitsSegundosLeitor = l.inteiro("BITS_SEGUNDOS_LEITOR");
    p.BitsDadosLeitor = l.inteiro("BITS_DADOS_LEITOR");
    p.BitsParadaLeitor = l.numero("BITS_PARADA_LEITOR");
    p.ParidadeLeitor = l.paridade("PARIDADE_LEITOR");
    p.ControleFluxoLeitor = l.fluxo("CONTROLE_FLUXO_LEITOR");
    p.EnviarFeedBackLeitorSerial = l.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");
    p.AtivaLeitor2 = l.inteiro("ATIVA_LEITOR_2");
    p.PortaComunicacaoLeitor2 = l.maiusculo("PORTA_LEITOR_2");
    p.TipoLeitor2 = l.texto("TIPO_LEITOR_2");
    p.StringInicioLeitor2 = l.texto("STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = l.texto("STRING_FIM_LEITOR_2");
    p.BitsSegundosLeitor2 = l.inteiro("BITS_SEGUNDOS_LEITOR_2");
    p.BitsDadosLeitor2 = l.inteiro("BITS_DADOS_LEITOR_2");
    p.BitsParadaLeitor2 = l.numero("BITS_PARADA_LEITOR_2");
    p.ParidadeLeitor2 = l.paridade("PARIDADE_LEITOR_2");
    p.ControleFluxoLeitor2 = l.fluxo("CONTROLE_FLUXO_LEITOR_2");
    p.EnviarFeedBackLeitorSerial2 = l.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");
    p.PortaComunicacaoLeitorPH = l.maiusculo("PORTA_LEITOR_PH");
    p.TipoLeitorPH = l.texto("TIPO_LEITOR_PH");
    p.BitsSegundosLeitorPH = l.inteiro("BITS_SEGUNDOS_LEITOR_PH");
    p.BitsDadosLeitorPH = l.inteiro("BITS_DADOS_LEITOR_PH");
    p.BitsParadaLeitorPH = l.numero("BITS_PARADA_LEITOR_PH");
    p.ParidadeLeitorPH = l.paridade("PARIDADE_LEITOR_PH");
    p.ControleFluxoLeitorPH = l.fluxo("CONTROLE_FLUXO_LEITOR_PH");
    p.TerminalPossuiLeitorPH = l.inteiro("UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = l.texto("STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = l.texto("STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = l.inteiro("TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = l.inteiro("POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = l.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");
}

// Reads the remaining terminal-only settings: label spool, RFID, the classification equipment's
// serial line and field positions, and the printer ports.
void leTerminal(Linha& l, TParametrizacaoPeriferico& p)
{
    p.UsaSpoolImpressaoEtiqueta = l.um("USA_SPOOL_IMPRESSAO_ETIQUETA");
    p.TerminalSemPortaSerial = l.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    p.utilizaRFID = l.inteiro("UTILIZA_RFID");
    p.EquipClasConfirmacaoAuto = l.um("EQUIP_CLAS_CONFIRMACAO_AUTO");
    p.EquipClasCarcIniStr = l.texto("EQUIP_CLAS_CARC_INI_STR");
    p.EquipClasCarcFimStr = l.texto("EQUIP_CLAS_CARC_FIM_STR");
    p.EquipClasPortaComunicacao = l.maiusculo("EQUIP_CLAS_PORTA");
    p.EquipClasBitsSegundos = l.inteiro("EQUIP_CLAS_BITS_SEGUNDOS");
    p.EquipClasBitsDados = l.inteiro("EQUIP_CLAS_BITS_DADOS");
    p.EquipClasBitsParada = l.inteiro("EQUIP_CLAS_BITS_PARADA");
    p.EquipClasParidade = l.paridade("EQUIP_CLAS_PARIDADE");
    p.EquipClasControleFluxo = l.fluxo("EQUIP_CLAS_CONTROLE_FLUXO");
    p.PosicaoInicialToucinho = l.curto("EQUIP_CLAS_INICIO_TOUCINHO");
    p.TamanhoToucinho = l.curto("EQUIP_CLAS_TAMANHO_TOUCINHO");
    p.PosicaoInicialLombo = l.curto("EQUIP_CLAS_INICIO_LOMBO");
    p.TamanhoLombo = l.curto("EQUIP_CLAS_TAMANHO_LOMBO");
    p.PosicaoCarneMagra = l.curto("EQUIP_CLAS_INICIO_PCM");
    p.TamanhoCarneMagra = l.curto("EQUIP_CLAS_TAMANHO_PCM");
    p.portaImpressora1 = l.texto("PORTA_IMPRESSORA_1");
    p.portaImpressora2 = l.texto("PORTA_IMPRESSORA_2");
    p.terminalDIF = l.curto("TERMINAL_DIF");
}
}

// An itemBalanca of 0 selects the SQL for the default item; any other value selects that item.
TParametrizacaoPeriferico CarregaParametrosBalanca(int codigoEmpresa, const QString& nomeEstacao, int itemBalanca)
{
    TParametrizacaoPeriferico p;
    Query q;
    q.setSql(SqlParametrosBalanca(itemBalanca != 0));
    q.setParam(QStringLiteral("NOME_ESTACAO"), nomeEstacao);
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.setParam(QStringLiteral("ITEM_BALANCA"), itemBalanca);
    q.open();
    // The empty check comes before first(), so a station with no configuration returns early with
    // no field read.
    if (q.isEmpty())
        return p;
    q.first();
    // Parametrizado is set only once a row exists, which lets callers tell configured stations
    // from missing ones.
    p.Parametrizado = true;
    Linha l(q);
    leBalanca(l, p);
    leLeitores(l, p);
    leTerminal(l, p);
    return p;
}
