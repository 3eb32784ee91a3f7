/*
 * Checks how a port name becomes a print destination, how opening a bad port reports its reason,
 * how text becomes single-byte ANSI, and that raw jobs sent through CUPS arrive byte for byte.
 * Tests that need a scheduler call exigeCups first. It starts one private CupsPrivado on first use
 * and keeps it for every later test, and cleanupTestCase destroys it. Output that goes through
 * CUPS is checked by reading the file the private queue writes (saida()), retrying for up to 30 s
 * because spooling runs asynchronously.
 */
#include "CupsPrivado.h"
#include "LayoutFixture.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "label_generation/ExportaLayout.h"
#include "label_generation/ImpressoraCups.h"
#include "label_generation/SaidaImpressora.h"

#include <QFile>
#include <QtTest>
#include <cups/cups.h>

namespace {
// Gives an empty array while the file is missing or can't be opened, so a QTRY comparison keeps
// retrying instead of failing on the first read.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts the queue's jobs in every state from every user, so a count taken before and after a call
// shows whether anything was spooled; only the count is used, so the list is freed at once.
int trabalhos(const QString& fila)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, fila.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
}
}

// The printer ports of the label printing: the port rule, the ANSI text, and raw jobs that
// reach a real (private) CUPS queue unchanged.
class tst_SaidaImpressora : public QObject {
    Q_OBJECT
    std::unique_ptr<CupsPrivado> m_cups;

    // Builds the private scheduler once and reuses it. When it reports an error, the test is
    // skipped locally, but fails when the CI environment variable is set.
    void exigeCups()
    {
        if (!m_cups)
            m_cups = std::make_unique<CupsPrivado>();
        if (!m_cups->erro().isEmpty()) {
            // CI installs cups-daemon (scripts/install-deps.sh): there a missing scheduler fails.
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(qPrintable(m_cups->erro()));
            QSKIP(qPrintable(m_cups->erro()));
        }
    }

private slots:
    void cleanupTestCase() { m_cups.reset(); }

    // Each row gives the typed port, whether PRN has a device override, and the expected kind,
    // path and queue. "prn" without an override resolves to the default CUPS printer (empty
    // queue), but "PRN" with the override resolves to /dev/usb/lp3. " etiqueta.txt " shows that
    // surrounding spaces are trimmed.
    void regraPorta_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<bool>("prnMapeada");
        QTest::addColumn<bool>("cups");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("fila");
        QTest::newRow("TSPRN: default printer") << "TSPRN" << true << true << "" << "";
        QTest::newRow("PRN: default printer") << "prn" << false << true << "" << "";
        QTest::newRow("PRN pointed at a device by the installation") << "PRN" << true << false << "/dev/usb/lp3" << "";
        QTest::newRow("LPT1") << "LPT1" << false << false << "/dev/usb/lp0" << "";
        QTest::newRow("COM2") << "COM2" << false << false << "/dev/ttyS1" << "";
        QTest::newRow("a name mapped to a CUPS queue") << "ZEBRA2" << false << true << "" << "linha2";
        QTest::newRow("typed file name, relative") << " etiqueta.txt " << false << false << "etiqueta.txt" << "";
        QTest::newRow("device path") << "/dev/null" << false << false << "/dev/null" << "";
    }
    void regraPorta()
    {
        QFETCH(QString, porta);
        QFETCH(bool, prnMapeada);
        QFETCH(bool, cups);
        QFETCH(QString, caminho);
        QFETCH(QString, fila);
        PortNameMap::Settings mapa;
        // Every row gets this mapping, so "ZEBRA2" must come back as queue "linha2" with the
        // "cups:" prefix and the space removed.
        mapa.overrides.insert(QStringLiteral("ZEBRA2"), QStringLiteral("cups: linha2"));
        if (prnMapeada)
            mapa.overrides.insert(QStringLiteral("PRN"), QStringLiteral("/dev/usb/lp3"));
        const DestinoImpressao d = ResolvePortaImpressao(porta, mapa);
        QCOMPARE(d.tipo == DestinoImpressao::Tipo::Cups, cups);
        QCOMPARE(d.caminho, caminho);
        QCOMPARE(d.impressora, fila);
    }

    // A port that cannot be opened says why: a file or device port names its path; a CUPS
    // queue that does not exist is refused at opening, with the way to list the queues.
    void portaQueNaoAbre()
    {
        // The file-port half needs no scheduler, so it runs before exigeCups.
        try {
            AbreSaidaImpressora(QStringLiteral("/nonexistent/usb/lp0"));
            QFAIL("opened");
        } catch (const ModuleError& e) {
            const QString texto = e.message();
            QVERIFY2(texto.contains(QStringLiteral("\"/nonexistent/usb/lp0\"")) && texto.contains(QStringLiteral("não existe")),
                     qPrintable(texto));
        }
        exigeCups();
        DestinoImpressao d;
        d.tipo = DestinoImpressao::Tipo::Cups;
        d.impressora = QStringLiteral("fila_que_nao_existe");
        try {
            AbreSaidaImpressora(d, QStringLiteral("LPT3"));
            QFAIL("opened");
        } catch (const ModuleError& e) {
            const QString texto = e.message();
            QVERIFY2(texto.contains(QStringLiteral("fila_que_nao_existe")) && texto.contains(QStringLiteral("\"LPT3\""))
                         && texto.contains(QStringLiteral("lpstat -p")),
                     qPrintable(texto));
        }
        // The same port label on a queue that does exist opens, which shows that the earlier
        // refusal came from the queue name.
        DestinoImpressao existente = d;
        existente.impressora = m_cups->fila();
        QVERIFY(AbreSaidaImpressora(existente, QStringLiteral("LPT3")) != nullptr);
    }

    void textoAnsi()
    {
        QCOMPARE(TextoAnsi(QStringLiteral("Peça € “x” ñ")), QByteArray("Pe\xe7" "a \x80 \x93x\x94 \xf1"));
        // Characters with no single-byte code, a CJK ideograph and the C1 control U+0081, each
        // become '?'.
        QCOMPARE(TextoAnsi(QStringLiteral("中\u0081")), QByteArray("??"));
    }

    void trabalhoBrutoChegaIntacto()
    {
        exigeCups();
        QByteArray bytes;
        // All 256 byte values, followed by 200 copies of a label line with CRLF, show that no byte
        // is filtered or converted; an empty queue name targets the default printer, and a
        // positive result is the job id.
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
        bytes += QByteArray("^XA^FO50,50^FDEtiqueta^FS^XZ\r\n").repeated(200);
        QVERIFY(EnviaTrabalhoCups(QString(), QStringLiteral("bytes"), bytes) > 0);
        QTRY_COMPARE_WITH_TIMEOUT(le(m_cups->saida()), bytes, 30000);
    }

    void layoutParaTsprn()
    {
        exigeCups();
        TestDatabase tdb;
        auto db = tdb.openMain();
        // The query yields 'Peça' and 1234.5. In the expected output, NOME is padded to 8
        // characters ("Peça" plus 4 spaces) before the constant "|", lines end in CRLF, and PESO
        // under FM9G990D000 prints as 1.234,500.
        criaLayout(tdb, 10, "select 'Peça'::text as nome, 1234.5 as peso", 1, {{1, 1}, {2, 0}},
                   {{1, "V", nullptr, 8, "NOME"}, {1, "C", nullptr, 1, "|"}, {2, "V", "FM9G990D000", -1, "PESO"}});
        ExportaLayoutPorta(*db, 10, {}, QStringLiteral("TSPRN"));
        QTRY_COMPARE_WITH_TIMEOUT(le(m_cups->saida()), QByteArray("Pe\xe7" "a    |\r\n1.234,500\r\n"), 30000);

        // A failed export spools nothing: no half label on the printer.
        criaLayout(tdb, 11, "select 1 as n", 1, {{1, 0}}, {{1, "V", nullptr, -1, "NADA"}});
        // The count is taken before the export, since earlier tests may already have left jobs on
        // the same queue.
        const int antes = trabalhos(m_cups->fila());
        QVERIFY_THROWS_EXCEPTION(ModuleError, ExportaLayoutPorta(*db, 11, {}, QStringLiteral("TSPRN")));
        QCOMPARE(trabalhos(m_cups->fila()), antes);
    }
};

QTEST_MAIN(tst_SaidaImpressora)
#include "tst_saidaimpressora.moc"
