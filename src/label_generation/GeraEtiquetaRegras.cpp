// Label generator: the pure rules (box number, work file name, field pieces, parameter table).
#include "label_generation/GeraEtiquetaRegras.h"
#include "db/Formatting.h"
#include "db/TextRoutines.h"
#include "label_generation/EtiquetaZplRegras.h"
#include "label_generation/TEtiqueta.h"

QString FormataNumeroCaixa(double n, const QString& formato, bool imprimeEmpresa, const QString& codigoFabrica, bool& ok)
{
    ok = true;
    // A blank format falls back to the eight-zero mask.
    QString numero = FormatFloat(formato.trimmed().isEmpty() ? QStringLiteral("00000000") : formato, n);
    if (imprimeEmpresa) {
        // The factory code must read as a number. Otherwise ok is false and the result is empty,
        // even though the box part was already formatted.
        const double fabrica = codigoFabrica.trimmed().toDouble(&ok);
        if (!ok)
            return {};
        // The factory code is appended after the box number through the "000" mask; for example, "
        // 12 " is trimmed and formatted as 12.
        numero += FormatFloat(QStringLiteral("000"), fabrica);
    }
    return numero;
}

QString NomeArquivoTrabalho(const QString& pasta, const QString& numeroCaixa, const std::function<QDateTime()>& agora,
                            const std::function<bool(const QString&)>& existe)
{
    const QString base = pasta + QStringLiteral("etiqueta_") + numeroCaixa;
    if (!existe(base))
        return base;
    // Each of the 11 tries calls agora() again, so a later try can get a new suffix once the clock
    // moves. If all are taken, the result is empty.
    for (int tentativa = 0; tentativa < 11; ++tentativa) {
        const QString nome = base + FormatDateTime(QStringLiteral("ddmmyy_hh_nn_ss"), agora());
        if (!existe(nome))
            return nome;
    }
    return {};
}

void MontarCampoGerador(QString& tempSql, const CampoLayout& campo, bool eliminaEspaco, const QString& nomeColuna,
                        TipoColunaLayout tipo)
{
    const bool fixo = campo.fixo == 1;
    const bool unicode = campo.tipo == QLatin1String("U");
    const bool variavel = unicode || campo.tipo == QLatin1String("V");
    const QString alias = QStringLiteral(" AS X") + QString::number(campo.ordemRegistro)
        + (unicode ? QStringLiteral("UNICODE") : QString());
    // Without a size, the RPAD length is the SQL text NULL.
    const QString t = campo.tamanho.isValid() && !campo.tamanho.isNull() ? QString::number(campo.tamanho.toLongLong())
                                                                         : QStringLiteral("NULL");
    const QString f = LiteralSql(campo.formato);
    const QString c = IdentificadorCitado(nomeColuna);
    const QString numero = QStringLiteral("korva_ven.to_char_nls((%1)::numeric, %2, %3)").arg(c, f, NlsNumerico);
    const QString data = QStringLiteral("TO_CHAR(%1, %2)").arg(c, f);
    // Trimming takes precedence over fixed width. Only fixed fields are padded to the size, and
    // jaAparado trims the value first. Example: a fixed Texto field with order 2 and size 10 gives
    // "RPAD(<column>, 10) AS X2".
    auto ajusta = [&](const QString& valor, bool jaAparado) {
        if (eliminaEspaco)
            return QStringLiteral("TRIM(%1)").arg(valor);
        if (!fixo)
            return valor;
        return QStringLiteral("RPAD(%1, %2)").arg(jaAparado ? QStringLiteral("TRIM(%1)").arg(valor) : valor, t);
    };

    QString peca;
    // A constant field outputs its content as a literal, shaped by the same trimming and padding
    // rules.
    if (!variavel) {
        peca = ajusta(LiteralSql(campo.conteudo), false);
    } else {
        switch (tipo) {
        case TipoColunaLayout::Numero:
            // Numbers go through to_char_nls with the field's format and are trimmed before any
            // padding; only this case sets jaAparado.
            peca = ajusta(numero, true);
            break;
        case TipoColunaLayout::DataHora:
            peca = ajusta(data, false);
            break;
        case TipoColunaLayout::Texto:
            peca = ajusta(c, false);
            break;
        // A column of any other type adds no piece, so that field has no output column.
        case TipoColunaLayout::Outro:
            return;
        }
    }
    // The first piece opens the select, and later pieces are joined by a comma and CR. The alias
    // ends in UNICODE for "U" fields; for example, order 4 gives X4UNICODE.
    tempSql += tempSql.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(", \r");
    tempSql += u' ' + peca + alias;
}

QString TextoUnicodeDaLinha(const QStringList& nomesColunas, const QVector<QString>& valores)
{
    QString texto;
    for (int i = 0; i < nomesColunas.size(); ++i) {
        const QString v = valores.value(i);
        // Columns whose names contain UNICODE (the aliases above) are decoded from hex. All values
        // are then joined with nothing between them.
        texto += nomesColunas[i].contains(QLatin1String("UNICODE"), Qt::CaseInsensitive) ? HexParaTexto(v.toLatin1()) : v;
    }
    return texto;
}

namespace {
QVariant codigoEmpresa(const TEtiqueta& e, const ValoresBanco& v, bool brancoUsaJob)
{
    // With no production line (id 0), the job's company is used. Otherwise the line's company is
    // used, and Null or blank falls back to the job's only when brancoUsaJob is true.
    if (e.idLinhaProducao == 0)
        return e.codigoEmpresa;
    if (brancoUsaJob && (!v.empresaLinha.isValid() || v.empresaLinha.isNull() || v.empresaLinha.toString().trimmed().isEmpty()))
        return e.codigoEmpresa;
    return v.empresaLinha;
}

QVariant data(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); }

void comuns(const TEtiqueta& e, const ValoresBanco& v, TParametrosEtiquetaList& l, bool zpl)
{
    using T = TipoDado;
    // ZPL passes false, so a ZPL label with a blank line company gets that blank value as is.
    const QVariant empresa = codigoEmpresa(e, v, !zpl);
    l.Add(QStringLiteral("ID_LOTE_ENTRADA"), e.idLoteEntrada, T::Float);
    l.Add(QStringLiteral("NUMERO_CAIXA"), e.numeroCaixa, T::String);
    l.Add(QStringLiteral("ID_IDIOMA"), e.idIdioma, T::Float);
    l.Add(QStringLiteral("MAQUINA"), v.maquina.isValid() ? QVariant(v.maquina.toString()) : QVariant(), T::String);
    l.Add(QStringLiteral("DATA_IMPRESSA"), data(e.dataImpressa), T::DateTime);
    l.Add(QStringLiteral("DATA_PRODUCAO"), data(e.dataProducao), T::DateTime);
    // Only ZPL labels get DATA; it repeats the production date.
    if (zpl)
        l.Add(QStringLiteral("DATA"), data(e.dataProducao), T::DateTime);
    l.Add(QStringLiteral("PESO"), e.pesoLiquido, T::Float);
    l.Add(QStringLiteral("NUMERO_LOTE"), e.numeroLote, T::Float);
    // ZPL binds the validity date as a date-time, and the field parameters bind only its date.
    l.Add(QStringLiteral("DATA_VALIDADE"), data(e.dataValidade), zpl ? T::DateTime : T::Date);
    l.Add(QStringLiteral("QUANTIDADE"), e.qtdPC, T::Float);
    l.Add(QStringLiteral("CODIGO_PRODUTO"), e.codigoProduto, T::String);
    l.Add(QStringLiteral("TARA_CAIXA"), e.taraCaixa, T::Float);
    l.Add(QStringLiteral("TARA_EMBALAGEM"), e.taraEmbalagem, T::Float);
    l.Add(QStringLiteral("PESO_BRUTO"), e.pesoBruto, T::Float);
    l.Add(QStringLiteral("PESO_LIQUIDO"), e.pesoLiquido, T::Float);
    l.Add(QStringLiteral("SEQUENCIAL_PRODUTO"), e.sequencialProduto, T::Float);
    l.Add(QStringLiteral("CODIGO_EMPRESA"), empresa, T::Float);
    // On an internal ZPL label, EMPRESA carries the product code as text instead of the company.
    if (zpl && e.etiquetaInterna)
        l.Add(QStringLiteral("EMPRESA"), e.codigoProduto, T::String);
    else
        l.Add(QStringLiteral("EMPRESA"), empresa, T::Float);
    l.Add(QStringLiteral("CLIENTE"), e.codigoCliente, T::Float);
    l.Add(QStringLiteral("CODIGO_FABRICA"), e.codigoFabricaCodBar, T::String);
    l.Add(QStringLiteral("PRODUTO_SIMILAR"), e.codigoProdutoSimilar, T::String);
    l.Add(QStringLiteral("SEQUENCIAL_PRODUTO_SIMILAR"), e.sequencialProdutoSimilar, T::Float);
    l.Add(QStringLiteral("ID_CARCACA_PESAGEM"), e.idCarcacaPesagem, T::Float);
    l.Add(QStringLiteral("CRACHA"), e.cracha, T::String);
    l.Add(QStringLiteral("DATA_ABATE"), e.dataAbate, T::DateTime);
    l.Add(QStringLiteral("EMPRESA_CONECTADA"), v.empresaConectada, T::Float);
    l.Add(QStringLiteral("ID_PALLET"), e.idPallet, T::Float);
    l.Add(QStringLiteral("ID_GANCHEIRA"), e.idGancheira, T::Float);
    l.Add(QStringLiteral("BANDA"), e.banda, T::Integer);
}
}

// The ZPL set is the shared list, plus traceability and PCP ids. Internal labels also get the
// label count, under two names, and their barcode.
void ParametrosZpl(const TEtiqueta& e, const ValoresBanco& v, qint32 quantidadeEtiquetasInternas, TParametrosEtiquetaList& l)
{
    comuns(e, v, l, true);
    l.Add(QStringLiteral("RASTREABILIDADE"), e.rastreabilidade, TipoDado::String);
    l.Add(QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp, TipoDado::Float);
    l.Add(QStringLiteral("ID_ITEM_TABELA_PCP"), e.idItemTabelaPcp, TipoDado::Float);
    if (e.etiquetaInterna) {
        l.Add(QStringLiteral("REPRESENTANTE"), quantidadeEtiquetasInternas, TipoDado::Integer);
        l.Add(QStringLiteral("QUANTIDADE_ETIQUETAS"), quantidadeEtiquetasInternas, TipoDado::Integer);
        l.Add(QStringLiteral("CODIGO_BARRA"), e.codigoBarrasEtiquetaInterna, TipoDado::String);
    }
}

// The field generator gets only the shared list in its non-ZPL variant.
void ParametrosCampos(const TEtiqueta& e, const ValoresBanco& v, TParametrosEtiquetaList& l) { comuns(e, v, l, false); }

QString MensagemEtiquetaNaoImpressa(double idLayout, const QList<QPair<QString, QVariant>>& parametros)
{
    QString texto = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") + TextoIdLayout(idLayout)
        + QStringLiteral(") ! Parametros: ");
    for (const auto& [nome, valor] : parametros)
        texto += nome + QStringLiteral(" = ") + TextoValorZpl(valor) + u'\r';
    return texto + QStringLiteral("Total parametros: ") + QString::number(parametros.size());
}
