// The layout engine's field formatting and the ZPL template filling: a field's texts stay
// inside their quotes whatever they hold, result rows become lines by record key, and a
// template's placeholders are filled with the values given.
#include "FuzzInput.h"
#include "label_generation/EtiquetaZplRegras.h"
#include "label_generation/LayoutRegras.h"

namespace {
// The statement with every quoted literal and identifier replaced by Q; empty when a quote
// is left open.
std::optional<QString> esqueleto(const QString& sql)
{
    QString out;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar q = sql.at(i);
        if (q != u'\'' && q != u'"') {
            out += q;
            continue;
        }
        for (++i;; ++i) {
            if (i >= sql.size())
                return std::nullopt;
            if (sql.at(i) == q) {
                if (i + 1 < sql.size() && sql.at(i + 1) == q)
                    ++i;
                else
                    break;
            }
        }
        out += u'Q';
    }
    return out;
}

QString desfazCitacao(const QString& s, QChar q)
{
    FUZZ_CHECK(s.size() >= 2 && s.front() == q && s.back() == q, "quotes missing");
    QString in = s.sliced(1, s.size() - 2);
    return in.replace(QString(2, q), QString(q));
}

void confereSelect(FuzzInput& in)
{
    QString sql;
    int campos = 0;
    while (!in.done() && campos < 6) {
        CampoLayout c;
        c.ordemRegistro = in.small(-5, 50);
        c.tipo = in.flag() ? QStringLiteral("V") : in.latin1(2);
        c.formato = in.latin1(12);
        c.tamanho = in.flag() ? QVariant() : QVariant(in.small(-10, 80));
        c.conteudo = in.latin1(16);
        c.fixo = in.small(0, 2);
        const QString nome = in.latin1(12);
        const auto tipo = TipoColunaLayout(in.small(0, 3));
        MontarCampoLayout(sql, c, nome, tipo);
        ++campos;

        FUZZ_CHECK(desfazCitacao(LiteralSql(c.conteudo), u'\'') == c.conteudo, "literal round trip");
        FUZZ_CHECK(desfazCitacao(IdentificadorCitado(nome), u'"') == nome, "identifier round trip");
        // What the field's texts hold never reaches the statement outside quotes.
        const std::optional<QString> e = esqueleto(sql);
        FUZZ_CHECK(e.has_value(), "open quote in %s", qPrintable(sql));
        for (QChar ch : *e)
            FUZZ_CHECK(ch.isLetterOrNumber() || QStringLiteral(" (),.:_-\r").contains(ch), "'%s' outside quotes in %s",
                       hexOf(QString(ch)).constData(), hexOf(sql).constData());
        FUZZ_CHECK(!e->contains(QLatin1String("--")), "comment in %s", qPrintable(*e));
    }
}

void confereLinhas(FuzzInput& in)
{
    QStringList nomes;
    QVector<QString> valores;
    const int n = in.small(0, 6);
    for (int i = 0; i < n; ++i) {
        nomes << in.latin1(6);
        if (in.byte() % 5 != 0) // a missing value counts as empty
            valores << in.latin1(8);
    }
    const QStringList linhas = LinhasDaLinhaResultado(nomes, valores);
    int esperadas = n > 0 ? 1 : 0;
    for (int i = 1; i < n; ++i)
        esperadas += ChaveRegistro(nomes[i]) != ChaveRegistro(nomes[i - 1]);
    FUZZ_CHECK(linhas.size() == esperadas, "%lld lines for %d record changes", qlonglong(linhas.size()), esperadas);
    for (const QString& l : linhas) {
        FUZZ_CHECK(LimpaLinha(l) == l, "line '%s' not clean", hexOf(l).constData());
        FUZZ_CHECK(l.isEmpty() || (l.front() > u' ' && l.back() > u' '), "line '%s' keeps blanks", hexOf(l).constData());
    }
}

void confereZpl(FuzzInput& in)
{
    const QString nome = in.latin1(6);
    const QString modelo = in.latin1(40);
    const QString texto = in.latin1(10);
    // A placeholder given as a UTF-16 hexadecimal value comes out as its text.
    QByteArray utf16;
    for (QChar c : texto)
        utf16 += char(c.unicode() & 0xff), utf16 += char(c.unicode() >> 8);
    const QString original = NomeColunaOriginal(nome);
    const QString marcador = QStringLiteral("<<UNICODE ") + original + QStringLiteral(">>");
    const QString saida = PreencheModeloZpl(modelo + marcador, {nome}, {QString::fromLatin1(utf16.toHex())});
    if (!(modelo + marcador).contains(QStringLiteral("<<") + original + QStringLiteral(">>")))
        FUZZ_CHECK(saida.endsWith(texto), "unicode value '%s' gave '%s'", hexOf(texto).constData(),
                   hexOf(saida).constData());

    // A template without placeholders is sent as it is; a filled one keeps none of its column.
    const QString valor = in.latin1(10);
    const QString cheio = PreencheModeloZpl(modelo, {nome}, {valor});
    if (!modelo.contains(QLatin1String("<<")))
        FUZZ_CHECK(cheio == modelo, "template without placeholders changed");
    const QString simples = QStringLiteral("<<") + original + QStringLiteral(">>");
    QString resto = modelo;
    resto.remove(simples, Qt::CaseInsensitive);
    const bool soMarcadores = !resto.contains(u'<') && !resto.contains(u'>');
    if (modelo.contains(simples) && soMarcadores && !valor.contains(u'<') && !valor.contains(u'>'))
        FUZZ_CHECK(!cheio.contains(u'<') && !cheio.contains(u'>') && cheio.contains(valor),
                   "placeholder %s left in '%s'", hexOf(simples).constData(), hexOf(cheio).constData());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    switch (in.byte() % 3) {
    case 0: confereSelect(in); break;
    case 1: confereLinhas(in); break;
    default: confereZpl(in); break;
    }
    return 0;
}
