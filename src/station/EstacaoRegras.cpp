// Rules of the weighing station: modes, scale ports, the fixed and generic readings, tares,
// the product list and the total panels.
#include "station/EstacaoRegras.h"
#include "db/Formatting.h"
#include "db/TextRoutines.h"
#include "devices/TParametrizacaoPeriferico.h"

#include <QMap>
#include <cmath>

// Maps a mode to the one-letter code stored with a weighing. Any value other than 1, 2 or 3 yields
// "B", and that includes ModoBalanca and out-of-range numbers.
QString valorModoEntrada(int modo)
{
    switch (modo) {
    case ModoManual: return QStringLiteral("M");
    case ModoLeitor: return QStringLiteral("L");
    case ModoLeitorBalanca: return QStringLiteral("A");
    default: return QStringLiteral("B");
    }
}

// Reverse of valorModoEntrada for display. An empty, null or unknown code reads as "Balança".
QString textoFormaEntrada(const QVariant& v)
{
    const QString f = v.toString();
    if (f == QLatin1String("M"))
        return QStringLiteral("Manual");
    if (f == QLatin1String("L"))
        return QStringLiteral("Leitor");
    if (f == QLatin1String("A"))
        return QStringLiteral("Leitor/Bal");
    return QStringLiteral("Balança");
}

// Example: default "M" with a valid slaughter date gives ModoLeitor, and without one gives
// ModoManual. An unknown code such as "X" keeps padraoDoForm, which the check below may still
// raise.
int modoInicial(const QString& padrao, const QDate& dataAbate, int padraoDoForm)
{
    const bool temAbate = dataAbate.isValid();
    int modo = padraoDoForm;
    if (padrao.isEmpty() || padrao == QLatin1String("B"))
        modo = temAbate ? ModoLeitor : ModoBalanca;
    else if (padrao == QLatin1String("M"))
        modo = temAbate ? ModoLeitor : ModoManual;
    else if (padrao == QLatin1String("L"))
        modo = ModoLeitor;
    else if (padrao == QLatin1String("A"))
        modo = ModoLeitorBalanca;
    // A slaughter date forces at least reader mode. With padrao "X", padraoDoForm 1 and a valid
    // date the result is 2, while ModoLeitorBalanca (3) is left as is.
    if (temAbate && modo < ModoLeitor)
        modo = ModoLeitor;
    return modo;
}

// Both flags must convert to exactly 1. A null or non-numeric variant converts to 0 and refuses
// manual entry.
bool manualPermitido(const QVariant& permiteManual, const QVariant& pesagemManual)
{
    return permiteManual.toInt() == 1 && pesagemManual.toInt() == 1;
}

// Checks run in order and the first failure wins, so a mode missing both scale and reader setup
// reports only the scale. Scale checks apply to modes 0 and 3 and the reader check to modes 2 and
// 3, so ModoManual always passes.
QString erroConfiguracaoModo(int modo, const TParametrizacaoPeriferico& p, const QString& nomeTerminal)
{
    const bool balanca = modo == ModoBalanca || modo == ModoLeitorBalanca;
    const QString terminal = QStringLiteral("Terminal: ") + nomeTerminal;
    // Serial communication ("S") with no port is an error unless TerminalSemPortaSerial is 1.
    // Other communication values skip this check.
    if (balanca && p.balancaComunicacao == QLatin1String("S") && p.PortaComunicacao.isEmpty()
        && p.TerminalSemPortaSerial != 1)
        return terminal + QStringLiteral(". É necessário configurar a porta da Balança em Parâmetros de Produção!!");
    // Network scales ("I") need an IP; the IP port itself is not checked.
    if (balanca && p.balancaComunicacao == QLatin1String("I") && p.balancaIP.isEmpty())
        return terminal + QStringLiteral(". É necessário configurar o IP da Balança em Parâmetros de Produção!!");
    // An empty reader port is accepted only when TipoLeitor is "L".
    if ((modo == ModoLeitor || modo == ModoLeitorBalanca) && p.PortaComunicacaoLeitor.isEmpty()
        && p.TipoLeitor != QLatin1String("L"))
        return terminal + QStringLiteral(". É necessário configurar a porta do Leitor em Parâmetros de Produção!!");
    return {};
}

// Reading applies only when the label-reading flag is not 1 and the movement form is not "S";
// weighing is then added unless the weighing flag is 1. Example: (0, 0, "N") gives 3 and (0, 1,
// "N") gives 2. Any (1, x, ...) gives ModoBalanca, even when weighing is to be ignored too.
int modoDoProduto(const QVariant& ignoraLeitura, const QVariant& ignoraPesagem, const QString& formaMovimentacao)
{
    if (ignoraLeitura.toInt() != 1 && formaMovimentacao != QLatin1String("S"))
        return ignoraPesagem.toInt() != 1 ? ModoLeitorBalanca : ModoLeitor;
    return ModoBalanca;
}

bool exibeSeletorBalanca(int modo) { return modo == ModoBalanca || modo == ModoLeitorBalanca; }
// Enabled for zero rows as well as for two or more; only exactly one scale locks the combo.
bool seletorBalancaHabilitado(int linhasBalanca) { return linhasBalanca != 1; }

// "I" joins host and port with a colon, so "host" and 4001 become "host:4001". Every other value
// returns the serial port name and ignores ip and ipPorta.
QString chavePortaBalanca(const QString& comunicacao, const QString& porta, const QString& ip, int ipPorta)
{
    if (comunicacao == QLatin1String("I"))
        return ip + u':' + QString::number(ipPorta);
    return porta;
}

// Example: keys COM3, COM1, COM3 give the distinct sorted keys COM1=0 and COM3=1, so the result is
// 1, 0, 1. Duplicates share an index, and an empty list gives an empty list.
QList<int> indicesDasPortas(const QList<QString>& chaves)
{
    QMap<QString, int> ordem; // sorted, distinct
    for (const QString& c : chaves)
        ordem.insert(c, 0);
    int i = 0;
    // QMap iterates in ascending key order (QString's code-unit comparison), so counting up while
    // walking it assigns each key its rank.
    for (auto it = ordem.begin(); it != ordem.end(); ++it)
        it.value() = i++;
    QList<int> r;
    r.reserve(chaves.size());
    // The second pass keeps the input's order and length, producing one index per given key.
    for (const QString& c : chaves)
        r << ordem.value(c);
    return r;
}

namespace {
// Delphi's Copy: 1-based, an index below 1 counts as 1, a negative count gives nothing.
QString copia(const QString& s, int indice, int quantos)
{
    // Example: copia("ABCDEF", 0, 3) gives "ABC" and copia("ABC", 5, 2) gives empty. mid cuts a
    // count that runs past the end.
    if (indice < 1)
        indice = 1;
    if (quantos <= 0 || indice > s.size())
        return {};
    return s.mid(indice - 1, quantos);
}
// Returns the 1-based single character, or empty outside 1..size, so a bad position never reaches
// QString::at.
QString caractere(const QString& s, int pos) { return pos >= 1 && pos <= s.size() ? QString(s.at(pos - 1)) : QString(); }
// A code of zero or below gives an empty delimiter, which cortaLeituraFixa treats as absent.
QString letra(int codigo) { return codigo > 0 ? QString(QChar(codigo)) : QString(); }
}

// Each pass drops the text up to and including the stop it used, so the text shrinks every time.
// Example with "[" and "]": "x]a[1]b[2]c[3" first discards "x]", then takes "1", then "2". It then
// finds no stop after "[3" and returns "2".
QString extrairEntreDelimitadores(const QString& inicio, const QString& fim, QString texto)
{
    QString resultado;
    // With an empty delimiter indexOf finds position 0 and remove would take nothing, so the loop
    // could never shrink the text.
    if (inicio.isEmpty() || fim.isEmpty())
        return resultado;
    for (;;) {
        const qsizetype b = texto.indexOf(inicio);
        const qsizetype a = texto.indexOf(fim);
        if (b >= 0 && a >= 0 && a > b) {
            resultado = texto.mid(b + inicio.size(), a - b - inicio.size());
            texto.remove(0, a + fim.size());
        } else if (a >= 0 && (b < 0 || a <= b)) {
            texto.remove(0, a + fim.size()); // a stop before any start
        } else {
            return resultado;
        }
    }
}

// s and e are 1-based positions of the start and stop characters, or 0 when the character is unset
// or absent. A packet passes when the start comes before the stop; DIGITRON also passes when the
// start is unset or missing. Any other brand passes with empty status and weight, which
// avaliaLeituraFixa then ignores as a non-number.
CorteLeitura cortaLeituraFixa(const ParametroBalancaFixa& p, const QString& pacote)
{
    CorteLeitura c;
    const QString inicio = letra(p.inicioString);
    const QString fim = letra(p.fimString);
    const int s = inicio.isEmpty() ? 0 : int(pacote.indexOf(inicio)) + 1;
    const int e = fim.isEmpty() ? 0 : int(pacote.indexOf(fim)) + 1;
    const QString marca = p.balanca.trimmed().toUpper();
    const bool digitron = marca == QLatin1String("DIGITRON");
    if (!(s < e && (digitron || (s > 0 && caractere(pacote, s) == inicio))))
        return c;
    c.analisa = true;
    // TOLEDO: the status is two characters after the start, and the weight is the six characters
    // from four after it. With the start at 1 and the stop at 12, status is character 3 and the
    // weight is characters 5 to 10.
    if (marca == QLatin1String("TOLEDO")) {
        c.status = caractere(pacote, s + 2);
        c.textoPeso = copia(copia(pacote, s + 4, e - s - 2), 1, 6);
    } else if (marca == QLatin1String("LIDER")) {
        const QString linha = extrairEntreDelimitadores(inicio, fim, pacote);
        c.status = linha.isEmpty() ? QString() : QString(linha.back());
        const qsizetype at = c.status.isEmpty() ? -1 : linha.indexOf(c.status);
        c.textoPeso = SubstituiTexto(at < 0 ? QString() : linha.left(at), QStringLiteral(","), QStringLiteral("."));
    } else if (digitron) {
        c.status = caractere(pacote, p.posicoesEstab);
        const QString linha = copia(pacote, s, e - 1);
        c.textoPeso = SomenteDigitos(copia(linha, p.posicoesPeso, p.tamanhoString).trimmed());
    }
    return c;
}

std::optional<double> TestaReal(const QString& texto)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Any value other than green or yellow is red.
QColor corDoPeso(CorPeso c)
{
    switch (c) {
    case CorPeso::Verde: return QColor(0, 255, 0);
    case CorPeso::Amarelo: return QColor(255, 255, 0);
    default: return QColor(255, 0, 0);
    }
}

// Example: numeroDecimais 3 and text "012345" give a gross of 12.345. With tara 3.3 the net shown
// is 9.045.
PassoLeitura avaliaLeituraFixa(const CorteLeitura& corte, const QString& caracterEstab, int numeroDecimais,
                               double tara, double pesoMinimoBalanca, EstadoCaptura& e)
{
    PassoLeitura r;
    if (!corte.analisa)
        return r;
    const std::optional<double> numero = TestaReal(corte.textoPeso);
    if (!numero)
        return r; // a weight that is no number changes nothing
    const double divisor = std::pow(10.0, numeroDecimais);
    const double q = *numero / divisor;
    r.estavel = corte.status == caracterEstab;
    r.exibe = true;
    r.bruto = q;
    r.liquido = q - tara;
    r.cor = q >= pesoMinimoBalanca ? (r.estavel ? CorPeso::Verde : CorPeso::Amarelo) : CorPeso::Vermelho;
    // An unstable reading or a gross below 1 clears the comparison slots to NaN and arms a new
    // weighing.
    if (!r.estavel || q < 1) {
        e.reiniciaSlots();
        e.novaPesagem = true;
    }
    // Stable positive readings fill the slots in turn: the first goes to nPeso1, the second to
    // nPeso2 and restarts the count, so readings are compared pair by pair.
    if (r.estavel && q > 0) {
        e.pesoGravar = q - std::abs(tara);
        if (++e.contador == 1) {
            e.nPeso1 = q;
        } else if (e.contador >= 2) {
            e.nPeso2 = q;
            e.contador = 0;
        }
    }
    // Accepted only while armed and when two consecutive stable readings matched exactly; after
    // reiniciaSlots nPeso1 is NaN, which fails "> 0". Example: an unstable reading, then stable
    // 12.345 twice, is accepted on the second.
    r.aceito = e.novaPesagem && e.pesoGravar > 0 && e.nPeso1 > 0 && e.nPeso1 == e.nPeso2;
    return r;
}

PassoLeitura avaliaLeituraGenerica(double bruto, bool estavel, bool pesando, double tara, double taraSemRecipiente,
                                   double pesoMinimoBalanca, EstadoCaptura& e)
{
    PassoLeitura r;
    r.bruto = bruto;
    r.estavel = estavel;
    // Outside a weighing nothing is displayed. The only effect is arming once the net against
    // taraSemRecipiente drops to the minimum or below.
    if (!pesando) {
        const double liquido = bruto - taraSemRecipiente;
        if (!e.novaPesagem && liquido <= pesoMinimoBalanca)
            e.novaPesagem = true;
        return r;
    }
    r.exibe = true;
    // Stable: the net uses the tare's absolute value. A gross of zero or below is shown but
    // neither stored nor accepted, and a positive net is accepted only while armed.
    if (estavel) {
        r.liquido = bruto - std::abs(tara);
        r.cor = r.liquido < 0 ? CorPeso::Vermelho : CorPeso::Verde;
        if (bruto <= 0)
            return r;
        e.pesoGravar = r.liquido;
        r.aceito = e.novaPesagem && r.liquido > 0;
        return r;
    }
    // Unstable: the tare is subtracted with its sign. Example: minimum 0.5, tare 3 and gross 3.8
    // give net 0.8. That is at most 1, so a new weighing is armed, and the colour is yellow since
    // 3.8 ≥ 0.5.
    r.liquido = bruto - tara;
    r.cor = bruto >= pesoMinimoBalanca ? CorPeso::Amarelo : CorPeso::Vermelho;
    if (!e.novaPesagem && (r.liquido <= 1 || r.liquido <= pesoMinimoBalanca))
        e.novaPesagem = true;
    return r;
}

double taraTotal(double carretilha, double gancheira, double recipienteTotal, double balancim)
{
    return carretilha + gancheira + recipienteTotal + balancim;
}

// Example: 2 rods at 1.5 on a container of 10.0 give 13.0.
double taraRecipiente(double pesoRecipiente, int varas, double taraVara) { return varas * taraVara + pesoRecipiente; }

QString textoTara(double tara) { return QStringLiteral("-") + FormatFloat(QStringLiteral("0.000"), tara, u'.', u','); }
QString textoPesoAoVivo(double peso) { return FormatFloat(QStringLiteral("###0.000"), peso, u'.', u','); }
QString textoPesoGrade(double peso) { return FormatFloat(QStringLiteral("##,###,##0.000"), peso, u'.', u','); }

// Both placeholders take the same count, so 4 gives "Existem 4 ..." and "... deve ser 4!".
QString mensagemGancheiraMinima(int lidas)
{
    return QStringLiteral("Existem %1 Etiquetas da Rastreabilidade lidas!\nA quantidade mínima deve ser %1!").arg(lidas);
}

// Example: a limit of 20 on a gross weight of 25 gives 5.
double pesoMinimoProduto(double limitePesoMinimo, double pesoBruto) { return limitePesoMinimo * pesoBruto / 100.0; }

namespace {
// Every union branch selects these columns in this order, and sqlBuscaProduto's outer select names
// them again through x. A change must be made in both places.
const char* const ColunasProduto =
    "p.forma_movimentacao, p.sequencial_produto, p.descricao, p.codigo_produto, p.tara_carretilha, "
    "p.tara_gancheira, p.apuracao_quantidade_expedida, p.tara_balancim";

// Builds one union branch: the product columns filtered by one condition.
QString ramo(const char* condicao)
{
    return QStringLiteral("select %1\n  from korva_ven.produto p\n where %2")
        .arg(QLatin1String(ColunasProduto), QLatin1String(condicao));
}

const char* const ItensDaTabela =
    "p.sequencial_produto in (select o.sequencial_produto from korva_pcp.ordem_producao o\n"
    "                          where o.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint))";
// Matches products that have exactly one composition row with the flag 0 or null, where that one
// component is produced by the table's orders.
const char* const Composto =
    "p.sequencial_produto in (select c.sequencial_produto from korva_ven.composicao c\n"
    "                          where coalesce(c.romaneio_composicao, 0) = 0\n"
    "                          group by c.sequencial_produto\n"
    "                         having count(*) = 1\n"
    "                            and max(c.sequencial_produto_componente) in\n"
    "                                (select o.sequencial_produto from korva_pcp.ordem_producao o\n"
    "                                  where o.id_tabela_pcp = cast(:ID_TABELA_PCP as bigint)))";
const char* const DaFamilia =
    "p.codigo_material in (select f.codigo_material from korva_pcp.familia_materia_prima f\n"
    "                       where f.id_familia = cast(:ID_FAMILIA as bigint))";
const char* const ProdutoAtual = "p.sequencial_produto = cast(:SEQUENCIAL_PRODUTO as bigint)";
// Matches the current product only when its material also belongs to the family.
const char* const DaFamiliaProdutoAtual =
    "p.sequencial_produto = cast(:SEQUENCIAL_PRODUTO as bigint)\n"
    "   and p.codigo_material in (select f.codigo_material from korva_pcp.familia_materia_prima f\n"
    "                              where f.id_familia = cast(:ID_FAMILIA as bigint))";
// Matches materials registered, with alteracao_producao 1, as substitutes of the current product's
// material.
const char* const Substituto =
    "p.codigo_material in (select s.codigo_material from korva_pcp.ficha_tecnica_item_sub s\n"
    "                       where s.alteracao_producao = 1\n"
    "                         and s.codigo_material_substituido =\n"
    "                             (select a.codigo_material from korva_ven.produto a\n"
    "                               where a.sequencial_produto = cast(:SEQUENCIAL_PRODUTO as bigint)))";
const char* const SubstitutoDaFamilia =
    "p.codigo_material in (select s.codigo_material from korva_pcp.ficha_tecnica_item_sub s\n"
    "                       where s.alteracao_producao = 1\n"
    "                         and s.codigo_material_substituido =\n"
    "                             (select a.codigo_material from korva_ven.produto a\n"
    "                               where a.sequencial_produto = cast(:SEQUENCIAL_PRODUTO as bigint)))\n"
    "   and p.codigo_material in (select f.codigo_material from korva_pcp.familia_materia_prima f\n"
    "                              where f.id_familia = cast(:ID_FAMILIA as bigint))";
}

// The first matching case picks the branches: stock control version 2, then yield with a family on
// the order, then required raw material; otherwise there is no list. Example: version 1 with yield
// 1 and a family, raw material 1, substitution 1 and composite 1 joins DaFamiliaProdutoAtual,
// Composto and SubstitutoDaFamilia. Only the chosen branches' parameters appear, so version 2
// needs just :ID_TABELA_PCP.
QString sqlBuscaProduto(const EscolhaProdutos& e, bool filtroPesquisa)
{
    QStringList partes;
    const bool composto = e.reclasProdutosEntrDesossa == 1;
    if (e.versaoControleEstoque == 2) {
        partes << ramo(ItensDaTabela);
        if (composto)
            partes << ramo(Composto);
    } else if (e.utilizaRendimento == 1 && e.ordemTemFamilia) {
        partes << ramo(e.exigeMateriaPrimaOP == 1 ? DaFamiliaProdutoAtual : DaFamilia);
        if (composto)
            partes << ramo(Composto);
        if (e.exigeMateriaPrimaOP == 1 && e.permitirSubstMpEntProd == 1)
            partes << ramo(SubstitutoDaFamilia);
    } else if (e.exigeMateriaPrimaOP == 1) {
        partes << ramo(ProdutoAtual);
        if (composto)
            partes << ramo(Composto);
        if (e.permitirSubstMpEntProd == 1)
            partes << ramo(Substituto);
    } else {
        return {};
    }
    // The search form returns only code and description under display headings; the other form
    // keeps every product column.
    const QString colunas = filtroPesquisa
        ? QStringLiteral("x.codigo_produto as \"Código\", x.descricao as \"Descrição\"")
        : QStringLiteral("x.forma_movimentacao, x.sequencial_produto, x.descricao, x.codigo_produto, x.tara_carretilha,\n"
                         "       x.tara_gancheira, x.apuracao_quantidade_expedida, x.tara_balancim");
    // union already drops repeated rows. distinct also merges products that share code and
    // description in the two-column search form.
    return QStringLiteral("select distinct %1\n  from (\n%2\n       ) x").arg(colunas, partes.join(QStringLiteral("\nunion\n")));
}

// Origin "I" hides the order, day and quantity panels and uses the product's registered unit. "P"
// shows all panels with "KG", and any other origin, empty included, hides just the day panel.
PaineisTotais paineisTotais(const QString& origem, const QString& unidadeRegistradaProduto)
{
    PaineisTotais p;
    if (origem == QLatin1String("I")) {
        p.op = false;
        p.dia = false;
        p.quantidadeProduto = false;
        p.unidadeProduto = unidadeRegistradaProduto;
    } else if (origem != QLatin1String("P")) {
        p.dia = false;
    }
    return p;
}
