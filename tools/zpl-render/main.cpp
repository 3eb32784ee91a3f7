// zpl-render: a ZPL (or text-lines) label file to PNG, as the label preview draws it.
#include "label_preview/PreviaEtiqueta.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {
// out.png for the first label, out-2.png, out-3.png for the next ones.
QString nomePagina(const QString& saida, int i)
{
    // The first page keeps the exact name given, with or without a suffix. Later pages become
    // base-N.suffix, for example out/label.png, then out/label-2.png, and a name without a suffix
    // gets .png for them.
    if (i == 0)
        return saida;
    const QFileInfo fi(saida);
    // completeBaseName keeps inner dots, so a.b.png gives a.b-2.png.
    const QString base = fi.path() + QLatin1Char('/') + fi.completeBaseName();
    return QStringLiteral("%1-%2.%3").arg(base).arg(i + 1).arg(fi.suffix().isEmpty() ? QStringLiteral("png") : fi.suffix());
}
}

int main(int argc, char** argv)
{
    // Fonts and painting need a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen when QGuiApplication is built, so the variable must be set before
    // this line; a value already in the environment is left alone.
    QGuiApplication app(argc, argv);
    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral("Renders a ZPL label file to PNG. Commands the picture does not show are "
                                                "listed on standard error."));
    cl.addHelpOption();
    cl.addPositionalArgument(QStringLiteral("arquivo"), QStringLiteral("ZPL or text-lines label file"));
    const QCommandLineOption dpi({QStringLiteral("d"), QStringLiteral("dpi")},
                                 QStringLiteral("Printer resolution: 203, 300 or 600 (default 203)."),
                                 QStringLiteral("dpi"), QStringLiteral("203"));
    const QCommandLineOption saida({QStringLiteral("o"), QStringLiteral("output")},
                                   QStringLiteral("PNG to write (default: the input's name with .png)."),
                                   QStringLiteral("arquivo"));
    cl.addOption(dpi);
    cl.addOption(saida);
    cl.process(app);
    // Exactly one input file is allowed; otherwise help is shown and the process exits with code
    // 2.
    if (cl.positionalArguments().size() != 1)
        cl.showHelp(2);
    const QString entrada = cl.positionalArguments().constFirst();
    bool ok = false;
    const int resolucao = cl.value(dpi).toInt(&ok);
    // A value that toInt cannot read, or any other resolution, is rejected before the file is
    // opened.
    if (!ok || (resolucao != 203 && resolucao != 300 && resolucao != 600)) {
        std::fprintf(stderr, "zpl-render: resolução inválida: %s (203, 300 ou 600)\n", qPrintable(cl.value(dpi)));
        return 2;
    }
    QFile f(entrada);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "zpl-render: %s: %s\n", qPrintable(entrada), qPrintable(f.errorString()));
        return 1;
    }
    const PreviaEtiqueta previa = MontaPreviaEtiqueta(f.readAll(), resolucao);
    const QFileInfo fi(entrada);
    // By default the PNG goes beside the input, so labels/a.zpl becomes labels/a.png.
    const QString destino = cl.isSet(saida) ? cl.value(saida) : fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".png");
    for (int i = 0; i < int(previa.paginas.size()); ++i) {
        const QString nome = nomePagina(destino, i);
        // Every page is written as PNG whatever the suffix; the first failure ends the run with
        // code 1 and leaves the earlier pages written.
        if (!previa.paginas[size_t(i)].save(nome, "PNG")) {
            std::fprintf(stderr, "zpl-render: não foi possível gravar %s\n", qPrintable(nome));
            return 1;
        }
        // Each written file's name goes to standard output, one per line, so callers can collect
        // the pages.
        std::printf("%s\n", qPrintable(nome));
    }
    // Undrawn commands and problems are reported after all pages are written, and they do not
    // change the exit code of 0.
    for (const QString& c : previa.naoDesenhados)
        std::fprintf(stderr, "não desenhado: %s\n", qPrintable(c));
    for (const QString& p : previa.problemas)
        std::fprintf(stderr, "%s\n", qPrintable(p));
    return 0;
}
