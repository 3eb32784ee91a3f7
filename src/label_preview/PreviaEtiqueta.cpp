// The preview of a label text: ZPL pictures or monospaced text lines.
#include "label_preview/PreviaEtiqueta.h"
#include "label_preview/ZplDesenho.h"
#include "label_preview/ZplLeitura.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringDecoder>

namespace {
// This builds one line of the side list: the command name, its data read as Latin-1 and cut to 30
// characters with an ellipsis, then its position.
QString descreve(const ComandoZpl& c)
{
    QString dados = QString::fromLatin1(c.dados);
    if (dados.size() > 30)
        dados = dados.left(30) + QStringLiteral("…");
    return QStringLiteral("%1%2 na posição %3").arg(c.nome, dados).arg(c.posicao);
}
}

QString TextoDosBytes(const QByteArray& bytes)
{
    // Any decoding error sends the whole byte array to Windows-1252 instead, or to Latin-1 when
    // that codec is unavailable.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8.decode(bytes);
    if (!utf8.hasError())
        return t;
    QStringDecoder ansi("windows-1252");
    return ansi.isValid() ? QString(ansi.decode(bytes)) : QString::fromLatin1(bytes);
}

QImage ImagemLinhasTexto(const QString& texto, int dpi)
{
    // CRLF is normalised so no \r lands in a drawn line. Trailing empty lines are then dropped, so
    // a final newline adds no blank row.
    QStringList linhas = QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    QFont fonte(QStringLiteral("DejaVu Sans Mono"));
    fonte.setStyleHint(QFont::Monospace);
    fonte.setHintingPreference(QFont::PreferNoHinting);
    // The height is dpi/6 pixels, e.g. 33 px at 203 dpi, and never below 8.
    fonte.setPixelSize(qMax(8, dpi / 6));
    const QFontMetricsF m(fonte);
    qsizetype colunas = 1;
    for (const QString& l : linhas)
        colunas = qMax(colunas, l.size());
    const int margem = qMax(8, dpi / 16);
    // The width is the longest line in 'M' advances plus two margins, capped at 4096. The height
    // counts at least one line, so empty text still gives an image, and is capped at 8192.
    const int largura = int(qMin(4096.0, colunas * m.horizontalAdvance(QLatin1Char('M')) + 2 * margem));
    const int altura = int(qMin(8192.0, double(qMax<qsizetype>(1, linhas.size())) * m.lineSpacing() + 2 * margem));
    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(fonte);
    p.setPen(Qt::black);
    // Drawing stops at lines that would start past the capped height.
    for (int i = 0; i < linhas.size() && margem + i * m.lineSpacing() < altura; ++i)
        p.drawText(QPointF(margem, margem + i * m.lineSpacing() + m.ascent()), linhas.at(i));
    return img;
}

PreviaEtiqueta MontaPreviaEtiqueta(const QByteArray& texto, int dpi)
{
    PreviaEtiqueta out;
    // Text that is not ZPL becomes a single page. ZPL gives one page per label read, with problems
    // and undrawn commands gathered across every label.
    out.zpl = EhZpl(texto);
    if (!out.zpl) {
        out.paginas.push_back(ImagemLinhasTexto(TextoDosBytes(texto), dpi));
        return out;
    }
    for (const EtiquetaZplLida& e : LeEtiquetasZpl(texto)) {
        out.paginas.push_back(ImagemEtiquetaZpl(e, dpi, &out.problemas));
        for (const ComandoZpl& c : e.naoDesenhados)
            out.naoDesenhados << descreve(c);
    }
    return out;
}

int DpiDaResolucao(const QString& codigo)
{
    const QString c = codigo.trimmed();
    // Any other code, including "1", an empty code or an unknown one, gives 203.
    if (c == QLatin1String("2"))
        return 300;
    if (c == QLatin1String("3"))
        return 600;
    return 203;
}
