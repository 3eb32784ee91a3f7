/*
 * Exercises ZPL label printing. The tests cover filling a template from one row, formatting
 * values, the parameter list, sending text to a port, and ImprimirEtiquetaZPL end to end against a
 * test database. initTestCase names the test station through ClientName, points PESAGEM_PORTAS_INI
 * at a file that never exists, and inserts layouts 501 to 508, each built for one case. Output
 * goes to files in a temporary folder, read back with le, or to a pseudo-terminal when several
 * labels must be read in order. The failure tests expect a ModuleError with an exact message and
 * no output file.
 */
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "ZplFixture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "label_generation/EtiquetaZPL.h"
#include "label_generation/EtiquetaZplRegras.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_EtiquetaZpl : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    // The main connection, handed to every ImprimirEtiquetaZPL call.
    std::unique_ptr<Database> m_db;
    QTemporaryDir m_dir;

    // Only builds a path inside m_dir; no file is created.
    QString porta(const char* nome) const { return m_dir.filePath(QString::fromLatin1(nome)); }
    QByteArray le(const QString& caminho) const
    {
        QFile f(caminho);
        // Gives "<ausente>" for a missing file, so "nothing printed" can be compared as bytes like
        // any other output.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    // The names differ in case from the layout SQL's :NUMERO_CAIXA and :peso, so the parameters
    // must be matched ignoring case, as the lista test also checks.
    static TParametrosEtiquetaList parametros(const QString& numeroCaixa = QStringLiteral("CX7"))
    {
        TParametrosEtiquetaList l;
        l.Add(QStringLiteral("numero_caixa"), numeroCaixa, TipoDado::String);
        l.Add(QStringLiteral("PESO"), 12.5, TipoDado::Float);
        return l;
    }

private slots:
    void initTestCase()
    {
        qputenv("ClientName", EstacaoTeste);
        // nenhum.ini is never created.
        qputenv("PESAGEM_PORTAS_INI", m_dir.filePath(QStringLiteral("nenhum.ini")).toUtf8());
        m_tdb = std::make_unique<TestDatabase>();
        m_db = m_tdb->openMain();
        // on conflict do nothing lets this run again on a database that already has company 1.
        m_tdb->exec("insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Teste') on conflict do nothing");
        const char* sql = "select :NUMERO_CAIXA numero_caixa, cast(:peso as numeric) peso";
        // Layout 501 has all three resolutions, and only its 203 dpi template prints PESO, so the
        // output shows which template was used.
        criaLayoutZpl(*m_tdb, 501, QString::fromLatin1(sql), QStringLiteral("^XA203 <<NUMERO_CAIXA>> <<PESO>>^XZ"),
                      QStringLiteral("^XA300 <<NUMERO_CAIXA>>^XZ"), QStringLiteral("^XA600 <<NUMERO_CAIXA>>^XZ"));
        // No SQL at all, for the "Comando SQL" check.
        criaLayoutZpl(*m_tdb, 502, {}, QStringLiteral("^XA^XZ"));
        // Only the 300 dpi template is filled, so both 203 and 600 dpi report an empty template.
        criaLayoutZpl(*m_tdb, 503, QString::fromLatin1(sql), {}, QStringLiteral("^XA300^XZ"), {});
        criaLayoutZpl(*m_tdb, 504, QString::fromLatin1(sql), QStringLiteral("^XA^XZ"), {}, QStringLiteral("^XA^XZ"));
        // Asks for :QUEM, which the parameter list does not contain.
        criaLayoutZpl(*m_tdb, 505, QStringLiteral("select :NUMERO_CAIXA a, :QUEM b"), QStringLiteral("^XA<<A>>^XZ"));
        // Three rows, so three labels.
        criaLayoutZpl(*m_tdb, 506, QStringLiteral("select n from generate_series(1, 3) n where cast(:numero_caixa as text) is not null"),
                      QStringLiteral("^XA<<N>>^XZ"));
        // Binds :peso as numeric; parametroInvalido passes text here instead.
        criaLayoutZpl(*m_tdb, 507, QStringLiteral("select cast(:peso as numeric) peso"), QStringLiteral("^XA<<PESO>>^XZ"));
        // The template is just the placeholder, so a blank box number fills it to blank.
        criaLayoutZpl(*m_tdb, 508, QString::fromLatin1(sql), QStringLiteral("<<NUMERO_CAIXA>>"));
        // With novo_layout set to 0, layout 504 is reported as not found even though its row
        // exists.
        m_tdb->exec("update korva_ven.layout_exp set novo_layout = 0 where id_layout_exp = 504");
    }
    void cleanupTestCase()
    {
        // Releases the connection before the database it belongs to.
        m_db.reset();
        m_tdb.reset();
    }

    // The template filled from one row: exact-case names, every occurrence, UTF-16 hex text.
    void preenche_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QStringList>("nomes");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QString>("esperado");
        const QStringList peso{QStringLiteral("peso")};
        QTest::newRow("<<PESO>> twice: both replaced")
            << "^FD<<PESO>>^FS^FD<<PESO>>^FS" << peso << QStringList{"12.5"} << "^FD12.5^FS^FD12.5^FS";
        // A lower-case placeholder is left alone when no placeholder in the exact form is present.
        QTest::newRow("<<peso>> for column PESO is left") << "^FD<<peso>>^FS" << peso << QStringList{"1"} << "^FD<<peso>>^FS";
        // Once the exact placeholder is present, the same name in other cases is replaced as well.
        QTest::newRow("exact placeholder present: other cases replaced too")
            << "<<PESO>>|<<Peso>>" << peso << QStringList{"7"} << "7|7";
        QTest::newRow("a quoted mixed-case column keeps its case")
            << "<<Nome>>|<<NOME>>" << QStringList{"Nome"} << QStringList{"x"} << "x|x";
        // Four hex digits per UTF-16 unit, low byte first: 4F00 gives U+004F, and the three units
        // read "OLA".
        QTest::newRow("UNICODE column decoded") << "^FD<<UNICODE NOME>>^FS" << QStringList{"nome"}
                                                << QStringList{"4F004C004100"} << "^FDOLA^FS";
        QTest::newRow("UNICODE hex in lower case") << "<<UNICODE NOME>>" << QStringList{"nome"}
                                                   << QStringList{"e300"} << QString(QChar(0xE3));
        // The plain placeholder gets the raw text and the UNICODE one its decoded form, both in
        // one pass.
        QTest::newRow("plain and UNICODE of one column") << "<<NOME>>=<<UNICODE NOME>>" << QStringList{"nome"}
                                                         << QStringList{"4100"} << "4100=A";
        QTest::newRow("columns in order") << "<<A>><<B>>" << QStringList{"a", "b"} << QStringList{"1", "2"} << "12";
        QTest::newRow("unknown placeholder stays") << "<<X>>" << peso << QStringList{"1"} << "<<X>>";
    }
    void preenche()
    {
        QFETCH(QString, modelo);
        QFETCH(QStringList, nomes);
        QFETCH(QStringList, valores);
        QFETCH(QString, esperado);
        QCOMPARE(PreencheModeloZpl(modelo, nomes, QVector<QString>(valores.begin(), valores.end())), esperado);
    }

    // Ids print in their shortest form. A date-time at midnight prints as the date alone,
    // otherwise with the time; 3.0 prints as "3", and an invalid value as a null string.
    void textos()
    {
        QCOMPARE(TextoIdLayout(12), QStringLiteral("12"));
        QCOMPARE(TextoIdLayout(12.5), QStringLiteral("12.5"));
        QCOMPARE(TextoValorZpl(QVariant(QDateTime(QDate(2026, 3, 4), QTime(0, 0)))), QStringLiteral("04/03/2026"));
        QCOMPARE(TextoValorZpl(QVariant(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)))), QStringLiteral("04/03/2026 05:06:07"));
        QCOMPARE(TextoValorZpl(QVariant(3.0)), QStringLiteral("3"));
        QCOMPARE(TextoValorZpl(QVariant()), QString());
    }

    // Names are looked up ignoring case: GetParam finds the same entry as Get(0), and an unknown
    // name gives a null result.
    void lista()
    {
        TParametrosEtiquetaList l = parametros();
        QCOMPARE(l.Count(), 2);
        QCOMPARE(l.GetParam(QStringLiteral("Numero_Caixa")), l.Get(0));
        QCOMPARE(l.Params(QStringLiteral("peso"))->valor.toDouble(), 12.5);
        QVERIFY(!l.GetParam(QStringLiteral("outro")));
    }

    // UTF-8 and CR LF; a blank text sends nothing; the port's content is replaced.
    void enviar()
    {
        const QString p = porta("zebra.prn");
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("antigo conteúdo muito mais longo");
        f.close();
        EnviarImpressora(QStringLiteral("^FDJoão^FS"), p);
        // ã is sent as the two UTF-8 bytes, and CR LF is appended. The older, longer content is
        // gone entirely, so the file is truncated rather than overwritten in place.
        QCOMPARE(le(p), QByteArray("^FDJo\xc3\xa3o^FS\r\n"));
        // Text that is only blanks sends nothing, so the previous label is still there.
        EnviarImpressora(QStringLiteral("  \r\n "), p);
        QCOMPARE(le(p), QByteArray("^FDJo\xc3\xa3o^FS\r\n"));
    }

    void enviarFalhas_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("mensagem");
        // An empty port name leaves two spaces where the name would go in the message.
        QTest::newRow("no port name") << "" << "Problemas ao abrir conexão com a porta  da impressora !";
        QTest::newRow("port that cannot be opened")
            << "/nao/existe/porta" << "Problemas ao abrir a porta /nao/existe/porta da impressora !";
        // /dev/full opens, but every write to it fails, so this is the failure of the send itself.
        QTest::newRow("device that takes no data") << "/dev/full" << "Problemas ao enviar dados para a impressora !";
    }
    void enviarFalhas()
    {
        QFETCH(QString, porta);
        QFETCH(QString, mensagem);
        try {
            EnviarImpressora(QStringLiteral("^XA^XZ"), porta);
            QFAIL("no error");
        } catch (const ModuleError& e) {
            QCOMPARE(e.message(), mensagem);
        }
    }

    // The template of the station's resolution; no scale row: 203 dpi.
    void resolucao_data()
    {
        QTest::addColumn<QString>("linhaBalanca"); // resolution of the station's row; empty: no row
        QTest::addColumn<QString>("argumento");
        QTest::addColumn<QByteArray>("esperado");
        // Codes "1", "2" and "3" select 203, 300 and 600 dpi; with no scale row the 203 dpi
        // template is used.
        QTest::newRow("no scale row: 203 dpi") << "" << "" << QByteArray("^XA203 CX7 12.5^XZ\r\n");
        QTest::newRow("station at 300 dpi") << "2" << "" << QByteArray("^XA300 CX7^XZ\r\n");
        QTest::newRow("station at 600 dpi") << "3" << "" << QByteArray("^XA600 CX7^XZ\r\n");
        // A non-empty resolution argument is used in place of the station's row.
        QTest::newRow("argument wins over the station") << "3" << "1" << QByteArray("^XA203 CX7 12.5^XZ\r\n");
        // An unknown code prints nothing, yet ImprimirEtiquetaZPL still returns true (checked at
        // 875).
        QTest::newRow("unknown code: nothing printed") << "9" << "" << QByteArray("<ausente>");
    }
    void resolucao()
    {
        QFETCH(QString, linhaBalanca);
        QFETCH(QString, argumento);
        QFETCH(QByteArray, esperado);
        // Clears any leftover row first, so each data row starts without one.
        m_tdb->exec("delete from korva_pcp.parametro_balanca where id_parametro_balanca = 9501");
        if (!linhaBalanca.isEmpty())
            m_tdb->exec("insert into korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
                        "resolucao_impressora_zebra) values (9501, korva.pkg_korva_get_empresa(), '" + EstacaoTeste + "', "
                        + literal(linhaBalanca) + ")");
        const QString p = porta("resolucao.prn");
        // Removed first, so a label that was not printed reads as "<ausente>" rather than as an
        // older output.
        QFile::remove(p);
        // An empty fixed statement means the layout's own SQL is used.
        QVERIFY(ImprimirEtiquetaZPL(*m_db, parametros(), p, {}, argumento, 501));
        QCOMPARE(le(p), esperado);
        m_tdb->exec("delete from korva_pcp.parametro_balanca where id_parametro_balanca = 9501");
    }

    // Each check with its text, before anything is sent.
    void falhas_data()
    {
        // The id is a double because it may be fractional, and the messages print it in its
        // shortest form.
        QTest::addColumn<double>("layout");
        QTest::addColumn<QString>("resolucao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no such layout") << 999.0 << "1" << "Layout Etiqueta (999) não localizado. Por favor verifique.";
        QTest::newRow("not a ZPL layout") << 504.0 << "1" << "Layout Etiqueta (504) não localizado. Por favor verifique.";
        QTest::newRow("fractional id in its shortest form")
            << 501.5 << "1" << "Layout Etiqueta (501.5) não localizado. Por favor verifique.";
        QTest::newRow("no SQL") << 502.0 << "1"
                                << "O campo Comando SQL do Layout Etiqueta (502) está vazio. Por favor verifique.";
        QTest::newRow("203 dpi template empty")
            << 503.0 << "1" << "O campo Código ZPL 203 dpi do Layout Etiqueta (503) está vazio. Por favor verifique.";
        // With resolution "3" the 600 dpi template is needed, and layout 503 lacks it.
        QTest::newRow("600 dpi template empty")
            << 503.0 << "3" << "O campo Código ZPL 600 dpi do Layout Etiqueta (503) está vazio. Por favor verifique.";
        QTest::newRow("parameter the caller did not give")
            << 505.0 << "1"
            << "Parâmetro (QUEM) informado no SQL do Layout de Etiqueta (505) não previsto na Rotina de Impressão";
    }
    void falhas()
    {
        QFETCH(double, layout);
        QFETCH(QString, resolucao);
        QFETCH(QString, mensagem);
        const QString p = porta("falhas.prn");
        QFile::remove(p);
        try {
            ImprimirEtiquetaZPL(*m_db, parametros(), p, {}, resolucao, layout);
            QFAIL("no error");
        } catch (const ModuleError& e) {
            QCOMPARE(e.message(), mensagem);
        }
        // Every check fails before any output is written, so the port file is never created.
        QVERIFY(!QFile::exists(p));
    }

    void parametroInvalido()
    {
        TParametrosEtiquetaList l;
        l.Add(QStringLiteral("PESO"), QStringLiteral("doze"), TipoDado::Float);
        try {
            ImprimirEtiquetaZPL(*m_db, l, porta("tipo.prn"), {}, QStringLiteral("1"), 507);
            QFAIL("no error");
        } catch (const ModuleError& e) {
            // The message carries the parameter's name, its value and a type number.
            QCOMPARE(e.message(), QStringLiteral("Atenção Problemas no parâmetro PESO com valor doze e tipo de dados 6"));
        }
    }

    // Three rows, three labels, and the layout's use recorded.
    void tresLinhas()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        // data_utilizacao is cleared first; the DO block at 936 raises if printing did not set it
        // again.
        m_tdb->exec("update korva_ven.layout_exp set data_utilizacao = null where id_layout_exp = 506");
        QVERIFY(ImprimirEtiquetaZPL(*m_db, parametros(), pty.slavePath(), {}, QStringLiteral("1"), 506));
        // leTudo reads until 300 ms pass without data, so all three labels, each with its own CR
        // LF, arrive in one read.
        QCOMPARE(leTudo(pty), QByteArray("^XA1^XZ\r\n^XA2^XZ\r\n^XA3^XZ\r\n"));
        m_tdb->exec("do $$ begin if (select data_utilizacao from korva_ven.layout_exp where id_layout_exp = 506) is null "
                    "then raise exception 'use not recorded'; end if; end $$");
    }

    // The fixed statement replaces the layout's; a label that fills to blank sends nothing.
    void sqlFixaEBranco()
    {
        const QString p = porta("fixa.prn");
        QFile::remove(p);
        // The fixed statement's row gives FIXO and 1, and the value 1 prints without decimals.
        QVERIFY(ImprimirEtiquetaZPL(*m_db, parametros(), p, QStringLiteral("select 'FIXO' numero_caixa, 1 peso"),
                                    QStringLiteral("1"), 501));
        QCOMPARE(le(p), QByteArray("^XA203 FIXO 1^XZ\r\n"));
        QFile::remove(p);
        // Box number "  " fills layout 508's template to blank, so nothing is sent and no file
        // appears, yet the call still returns true.
        QVERIFY(ImprimirEtiquetaZPL(*m_db, parametros(QStringLiteral("  ")), p, {}, QStringLiteral("1"), 508));
        QVERIFY(!QFile::exists(p));
    }
};

QTEST_GUILESS_MAIN(tst_EtiquetaZpl)
#include "tst_etiquetazpl.moc"
