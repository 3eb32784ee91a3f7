#pragma once
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <zlib.h>

// Reads exported files back with the command-line tools (no shell involved).
inline QString executa(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(programa, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's text, one line per printed line, runs of blanks made single.
inline QString textoPdf(const QString& arquivo)
{
    QString t = executa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    return t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// One member of a zip file (a workbook is one), read through the central directory without an
// outside program; stored and deflated members. Empty when the file or member is missing.
inline QByteArray membroZip(const QString& arquivo, const QString& membro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray z = f.readAll();
    auto u16 = [&](qsizetype at) { return at + 2 <= z.size() ? qFromLittleEndian<quint16>(z.constData() + at) : 0u; };
    auto u32 = [&](qsizetype at) { return at + 4 <= z.size() ? qFromLittleEndian<quint32>(z.constData() + at) : 0u; };
    qsizetype fim = z.size() - 22; // end-of-central-directory record, after an optional comment
    while (fim >= 0 && u32(fim) != 0x06054b50)
        --fim;
    if (fim < 0)
        return {};
    qsizetype e = u32(fim + 16);
    for (int n = u16(fim + 10); n > 0 && u32(e) == 0x02014b50; --n) {
        const quint16 metodo = u16(e + 10);
        const quint32 comprimido = u32(e + 20), tamanho = u32(e + 24);
        const quint16 nome = u16(e + 28), extra = u16(e + 30), comentario = u16(e + 32);
        const qsizetype local = u32(e + 42);
        if (z.mid(e + 46, nome) == membro.toUtf8() && u32(local) == 0x04034b50) {
            const QByteArray dados = z.mid(local + 30 + u16(local + 26) + u16(local + 28), comprimido);
            if (metodo == 0)
                return dados;
            if (metodo != 8)
                return {};
            QByteArray saida(qsizetype(tamanho), Qt::Uninitialized);
            z_stream s{};
            if (inflateInit2(&s, -MAX_WBITS) != Z_OK) // raw deflate: no zlib header in a zip
                return {};
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
            s.avail_in = uInt(dados.size());
            s.next_out = reinterpret_cast<Bytef*>(saida.data());
            s.avail_out = uInt(saida.size());
            const int r = inflate(&s, Z_FINISH);
            inflateEnd(&s);
            return r == Z_STREAM_END ? saida : QByteArray();
        }
        e += 46 + nome + extra + comentario;
    }
    return {};
}
