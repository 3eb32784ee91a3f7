#pragma once
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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
