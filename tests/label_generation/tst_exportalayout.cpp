/*
 * Tests how label layouts are exported. It checks the select-list builder `MontarCampoLayout` and
 * the column-to-line join `LinhasDaLinhaResultado` on their own. It then runs whole exports
 * through `ExportaLayoutPorta`, `ImprimirEtiquetaDestinoAbate` and `ImprimirEtiquetaLinhaProducao`
 * against a test database, comparing the exact bytes written to a file used as the printer port.
 * One `TestDatabase` and its main `Database` connection serve the whole run, and each export row
 * takes a fresh layout id from `m_proximo` so its layout rows never meet another row's. Error
 * paths must raise `ModuleError`, leave the port closed (checked through /proc/self/fd) and let
 * the next export build its statement from scratch.
 */
#include "LayoutFixture.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "label_generation/ExportaLayout.h"
#include "label_generation/LayoutRegras.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Registers the fixture row lists with the meta-type system so they can be used as QTest data
// columns.
Q_DECLARE_METATYPE(QList<RegistroTeste>)
Q_DECLARE_METATYPE(QList<CampoTeste>)

namespace {
// Returns the file's bytes, or the marker "<ausente>" when the file cannot be opened, so a missing
// output fails the comparison with a readable value instead of matching an empty expectation.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Whether this process still holds the file open (a port left open after an error).
bool arquivoAberto(const QString& caminho)
{
    // The canonical path resolves symlinks and relative parts so it can equal the link targets
    // read from the descriptor table.
    const QString alvo = QFileInfo(caminho).canonicalFilePath();
    // Each entry under /proc/self/fd is a symlink to whatever that descriptor refers to; the
    // System filter is needed for these entries to be listed at all. This check only works on
    // Linux.
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        if (fd.symLinkTarget() == alvo)
            return true;
    }
    return false;
}
}

class tst_ExportaLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<Database> m_db;
    QTemporaryDir m_dir;
    // Ids are handed out by pre-increment, so exports use 101 upward; the fixed ids 50, 51 and 60
    // used by other tests stay below that range.
    qint64 m_proximo = 100;

    QString porta(const char* nome) const { return m_dir.filePath(QString::fromLatin1(nome)); }

private slots:
    void initTestCase()
    {
        m_tdb = std::make_unique<TestDatabase>();
        m_db = m_tdb->openMain();
        QVERIFY(m_dir.isValid());
    }
    // The connection is released before the `TestDatabase` that opened it.
    void cleanupTestCase()
    {
        m_db.reset();
        m_tdb.reset();
    }

    // The select list piece by piece: what the server is asked to format.
    void pecas_data()
    {
        // fixo 1 asks for a fixed-width piece (RPAD to the field's size); tipoCampo "C" is a
        // constant and "V" a column value; antes is the select text before the call and depois the
        // text after it.
        QTest::addColumn<int>("fixo");
        QTest::addColumn<QString>("tipoCampo");
        QTest::addColumn<int>("tipoColuna");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("depois");
        // The enum is carried through the data table as an int and cast back in pecas.
        const int num = int(TipoColunaLayout::Numero), data = int(TipoColunaLayout::DataHora),
                  txt = int(TipoColunaLayout::Texto), outro = int(TipoColunaLayout::Outro);
        // With an empty statement the first piece opens "SELECT " with no comma; the alias is X
        // followed by the field's record order, 2. The quote inside the constant is doubled.
        QTest::newRow("first constant opens the select") << 0 << "C" << outro << "" << "SELECT 'K''s' AS X2";
        // After an existing piece a fixed constant is preceded by "\r, " and padded to the field's
        // size, 7.
        QTest::newRow("fixed constant after a field: CR before the comma")
            << 1 << "C" << outro << "SELECT a" << "SELECT a\r, RPAD('K''s', 7) AS X2";
        // A number is cast to numeric and formatted by the NLS helper with comma as decimal and
        // period as group separator, trimmed, then padded to 7. The double quote in the column
        // name and the single quotes in the format are doubled.
        QTest::newRow("fixed number: trimmed, padded, NLS helper")
            << 1 << "V" << num << ""
            << "SELECT RPAD(TRIM(korva_ven.to_char_nls((\"pe\"\"so\")::numeric, 'F''M', "
               "'NLS_NUMERIC_CHARACTERS='',.''')), 7) AS X2";
        QTest::newRow("date") << 0 << "V" << data << "SELECT a" << "SELECT a, TO_CHAR(\"pe\"\"so\", 'F''M') AS X2";
        QTest::newRow("fixed string") << 1 << "V" << txt << "" << "SELECT RPAD(\"pe\"\"so\", 7) AS X2";
        // An Outro column with a "V" field leaves the statement unchanged, so the export simply
        // skips it.
        QTest::newRow("unsupported type adds nothing") << 1 << "V" << outro << "SELECT a" << "SELECT a";
    }
    void pecas()
    {
        QFETCH(int, fixo);
        QFETCH(QString, tipoCampo);
        QFETCH(int, tipoColuna);
        QFETCH(QString, antes);
        QFETCH(QString, depois);
        // The format and the constant each hold a single quote and the column name a double quote,
        // so every row also checks escaping.
        CampoLayout c{2, tipoCampo, QStringLiteral("F'M"), 7, QStringLiteral("K's"), fixo};
        QString sql = antes;
        MontarCampoLayout(sql, c, QStringLiteral("pe\"so"), TipoColunaLayout(tipoColuna));
        QCOMPARE(sql, depois);
    }

    void linhasPorChave()
    {
        // Repeated aliases, whether the interface renamed them (X1_1) or not, join one line.
        const QStringList nomes{"x1", "x1_1", "x1", "x2", "x2_1"};
        // Traced: the three x1 columns join to " abc \t" and the two x2 columns to "\r12  ";
        // trimming gives "abc" and "12".
        QCOMPARE(LinhasDaLinhaResultado(nomes, {" a", "b", "c \t", "\r1", "2  "}), (QStringList{"abc", "12"}));
        // A single null column still yields one (null) line rather than an empty list.
        QCOMPARE(LinhasDaLinhaResultado({"linha"}, {QString()}), QStringList{QString()});
    }

    // Whole exports against the server, written to a file port.
    void exporta_data()
    {
        // registros are {record order, fixed flag} and campos are {record order, type, format,
        // size, content}, as passed to criaLayout.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QList<RegistroTeste>>("registros");
        QTest::addColumn<QList<CampoTeste>>("campos");
        QTest::addColumn<QByteArray>("esperado");

        // None of the three column types produces a select piece, yet each of the two result rows
        // still writes one empty CRLF line.
        QTest::newRow("only unsupported types: one empty line per row")
            << "select true as flag, '\\x01'::bytea as dados, interval '1 day' as prazo from generate_series(1, 2)"
            << QList<RegistroTeste>{{1, 0}, {2, 1}}
            << QList<CampoTeste>{{1, "V", nullptr, -1, "FLAG"}, {2, "V", nullptr, 5, "DADOS"}, {2, "V", nullptr, 5, "PRAZO"}}
            << QByteArray("\r\n\r\n");
        // Each result row writes its records in order, so two rows times two records give four
        // lines.
        QTest::newRow("two records: two lines per row")
            << "select 'A' || g as a, g as n from generate_series(1, 2) g order by g"
            << QList<RegistroTeste>{{1, 0}, {2, 0}}
            << QList<CampoTeste>{{1, "C", nullptr, -1, "L1:"}, {1, "V", nullptr, -1, "A"},
                                 {2, "V", "FM990", -1, "N"}, {2, "C", nullptr, -1, "#"}}
            << QByteArray("L1:A1\r\n1#\r\nL1:A2\r\n2#\r\n");
        // Record 1 is fixed: "AB" is padded to 10 before the "|". Record 2 pads the same way, but
        // the blanks at the end of its line are dropped, leaving "AB".
        QTest::newRow("fixed width: padded inside, trailing blanks trimmed")
            << "select 'AB'::varchar(20) as s"
            << QList<RegistroTeste>{{1, 1}, {2, 1}}
            << QList<CampoTeste>{{1, "V", nullptr, 10, "S"}, {1, "C", nullptr, 1, "|"}, {2, "V", nullptr, 10, "S"}}
            << QByteArray("AB        |\r\nAB\r\n");
        // G and D become period and comma. PESO's leading sign blank is trimmed. REAL is 8
        // characters padded to the record's fixed 12, giving four blanks before "|".
        QTest::newRow("1234.5 with group and decimal elements")
            << "select 1234.5::numeric(12,3) as peso, 1234.5::float8 as real, 1234567::bigint as inteiro"
            << QList<RegistroTeste>{{1, 0}, {2, 1}, {3, 0}}
            << QList<CampoTeste>{{1, "V", "9G999D99", -1, "PESO"},
                                 {2, "V", "FM9G999G990D00", 12, "REAL"}, {2, "C", nullptr, 1, "|"},
                                 {3, "V", "9G999G999", -1, "INTEIRO"}}
            << QByteArray("1.234,50\r\n1.234,50    |\r\n1.234.567\r\n");
        // The literal "," and "." elements are not the NLS characters, as in the original database.
        QTest::newRow("literal comma and period stay")
            << "select 1234.5 as peso" << QList<RegistroTeste>{{1, 0}}
            << QList<CampoTeste>{{1, "V", "9,999.99", -1, "PESO"}} << QByteArray("1,234.50\r\n");
        // "D=" is padded to 3 and the 16-character timestamp to 17, so one blank follows each.
        // Record 2 is not fixed, so "FIM " keeps its own blank and the date follows directly.
        QTest::newRow("date in a fixed record stays on its line")
            << "select timestamp '2026-03-17 08:05:00' as dt, date '2026-03-18' as dia"
            << QList<RegistroTeste>{{1, 1}, {2, 0}}
            << QList<CampoTeste>{{1, "C", nullptr, 3, "D="}, {1, "V", "DD/MM/YYYY HH24:MI", 17, "DT"},
                                 {1, "C", nullptr, 1, "!"}, {2, "C", nullptr, -1, "FIM "}, {2, "V", "DD/MM", -1, "DIA"}}
            << QByteArray("D= 17/03/2026 08:05 !\r\nFIM 18/03\r\n");
        // Non-ASCII text is written one byte per character. The null number adds nothing, and the
        // constant's trailing blank is dropped at the end of the line.
        QTest::newRow("ANSI output and nulls")
            << "select 'Peça'::text as nome, null::numeric as peso"
            << QList<RegistroTeste>{{1, 0}}
            << QList<CampoTeste>{{1, "V", nullptr, -1, "NOME"}, {1, "C", nullptr, -1, " € "}, {1, "V", "990D0", -1, "PESO"}}
            << QByteArray("Pe\xe7" "a \x80\r\n");
        // Layout data is only ever data: a constant cannot close its literal, and a column
        // whose name would end the identifier is quoted with its quote doubled.
        QTest::newRow("hostile CONTEUDO")
            << "select 'ok'::text as \"V\"\" , current_user AS \"\"U\", 'x'::text as c"
            << QList<RegistroTeste>{{1, 0}}
            << QList<CampoTeste>{{1, "C", nullptr, -1, "'), (select 1) --"},
                                 {1, "V", nullptr, -1, "V\" , current_user AS \"U"}}
            << QByteArray("'), (select 1) --ok\r\n");
    }
    // Each data row builds its own layout, created with 1 as its fourth argument, and writes the
    // same port file, which the export overwrites.
    void exporta()
    {
        QFETCH(QString, sql);
        QFETCH(QList<RegistroTeste>, registros);
        QFETCH(QList<CampoTeste>, campos);
        QFETCH(QByteArray, esperado);
        const qint64 id = ++m_proximo;
        criaLayout(*m_tdb, id, sql, 1, registros, campos);
        const QString arquivo = porta("saida.txt");
        // The empty list passes no parameters to the layout's SQL.
        ExportaLayoutPorta(*m_db, id, {}, arquivo);
        QCOMPARE(le(arquivo), esperado);
        // The port must also be closed after a successful export.
        QVERIFY(!arquivoAberto(arquivo));
    }

    void variantesSemLayout_data()
    {
        // destino picks the entry point; layout and ativo are the layout id and flag the caller
        // passes, where a null ATIVO counts as inactive. Destination messages quote the layout id,
        // line messages the line's description.
        QTest::addColumn<bool>("destino");
        QTest::addColumn<QVariant>("layout");
        QTest::addColumn<QVariant>("ativo");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("destination without layout") << true << QVariant() << QVariant(1)
            << "É necessário configurar o Layout de Etiqueta no cadastro Destino do Abate!!!";
        QTest::newRow("destination layout inactive") << true << QVariant(7) << QVariant(0)
            << "O Layout (7) encontra-se inativo! Por favor, verifique! ";
        QTest::newRow("destination layout unknown (no ATIVO)") << true << QVariant(8) << QVariant()
            << "O Layout (8) encontra-se inativo! Por favor, verifique! ";
        QTest::newRow("line without layout") << false << QVariant() << QVariant(1)
            << "É necessário configurar o Layout de Etiqueta no Cadastro de Linha de Produção!!!";
        QTest::newRow("line layout inactive: its description") << false << QVariant(7) << QVariant(0)
            << "O Layout (Etiqueta Entrada) encontra-se inativo! Por favor, verifique! ";
    }
    void variantesSemLayout()
    {
        QFETCH(bool, destino);
        QFETCH(QVariant, layout);
        QFETCH(QVariant, ativo);
        QFETCH(QString, aviso);
        const QString arquivo = porta("nada.txt");
        // Removed first so the existence check below proves the port was never opened.
        QFile::remove(arquivo);
        ResultadoEtiqueta r;
        // The destination arguments are layout, flag, lote, production date, slaughter date and
        // dia; the line arguments are layout, flag, description and production order id.
        if (destino)
            r = ImprimirEtiquetaDestinoAbate(*m_db, {layout, ativo, "0001", QDate(2026, 3, 1), QDate(2026, 2, 28), "1"}, arquivo);
        else
            r = ImprimirEtiquetaLinhaProducao(*m_db, {layout, ativo, "Etiqueta Entrada", 5}, arquivo);
        // The warning is returned in the result rather than thrown, and showing it is left to
        // `AvisaEtiqueta`.
        QVERIFY(!r.impressa);
        QCOMPARE(r.aviso, aviso);
        QVERIFY(!QFile::exists(arquivo)); // nothing opened, nothing printed
        // `AvisaEtiqueta` must show exactly one big message in font size 15 carrying the returned
        // text.
        ScopedScriptedMessages msgs;
        AvisaEtiqueta(r);
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].kind, MessageService::Kind::BigMessage);
        QCOMPARE(msgs->shown[0].fontSize, 15);
        QCOMPARE(msgs->lastText(), aviso);
    }

    void variantesLigamParametros()
    {
        // Layout 50 binds all four destination parameters; the leading blank in the last date
        // format separates the two dates.
        criaLayout(*m_tdb, 50, "select :lote::text || '/' || :dia::text as l, :data_producao::date as p, :data_abate::date as a", 1,
                   {{1, 0}}, {{1, "V", nullptr, -1, "L"}, {1, "V", "DD/MM/YY", -1, "P"}, {1, "V", " DD/MM/YY", -1, "A"}});
        // Layout 51 is created with 0 for that argument and still prints, because the flag passed
        // by the line is 1.
        criaLayout(*m_tdb, 51, "select :id_ordem_producao::bigint * 2 as dobro", 0, {{1, 0}},
                   {{1, "V", "FM0000", -1, "DOBRO"}});
        const QString arquivo = porta("variantes.txt");
        QVERIFY(ImprimirEtiquetaDestinoAbate(*m_db, {50, 1, "0042", QDate(2026, 3, 2), QDate(2026, 3, 1), "2"}, arquivo).impressa);
        // Traced: lote and dia give "0042/2", then the production date and the slaughter date in
        // DD/MM/YY, the second preceded by its format's blank.
        QCOMPARE(le(arquivo), QByteArray("0042/202/03/26 01/03/26\r\n"));
        // The line's own flag decides, not the layout row's.
        QVERIFY(ImprimirEtiquetaLinhaProducao(*m_db, {51, 1, "x", 21.0}, arquivo).impressa);
        // 21 doubled is 42 and FM0000 pads it to "0042"; the file holds only this label, so each
        // print rewrites the port.
        QCOMPARE(le(arquivo), QByteArray("0042\r\n"));
    }

    // Any failure: raised to the caller with its message, the port closed, and the next export
    // starts from an empty select list.
    void falhas_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<bool>("destino");
        QTest::addColumn<QString>("mensagem");
        // The first three rows fail while the statement is built or bound, and the last one only
        // when the server runs it.
        QTest::newRow("CONTEUDO names no column") << "select 1 as peso" << "PES0" << false << "Field 'PES0' not found";
        // Stored names compare with the original database's upper-case names.
        QTest::newRow("lower-case CONTEUDO") << "select 1 as peso" << "peso" << false << "Field 'peso' not found";
        // The destination entry binds DATA_PRODUCAO, which this SQL never mentions, and the error
        // names it in upper case.
        QTest::newRow("parameter missing from the layout's SQL")
            << "select :lote as peso, :dia, :data_abate" << "PESO" << true << "Parameter 'DATA_PRODUCAO' not found";
        QTest::newRow("SQL error") << "select 1/0 as peso" << "PESO" << false << "division by zero";
    }
    void falhas()
    {
        QFETCH(QString, sql);
        QFETCH(QString, conteudo);
        QFETCH(bool, destino);
        QFETCH(QString, mensagem);
        const qint64 id = ++m_proximo;
        // The constant "ANTES" comes before the failing field, so the statement already has a
        // piece when the error is raised.
        criaLayout(*m_tdb, id, sql, 1, {{1, 0}}, {{1, "C", nullptr, -1, "ANTES"}, {1, "V", "990", -1, conteudo}});
        const QString arquivo = porta("falha.txt");
        QString erro;
        // Only `ModuleError` is caught, so any other exception type fails the test.
        try {
            if (destino)
                ImprimirEtiquetaDestinoAbate(*m_db, {id, 1, "1", QDate(2026, 1, 1), QDate(2026, 1, 1), "1"}, arquivo);
            else
                ExportaLayoutPorta(*m_db, id, {}, arquivo);
        } catch (const ModuleError& e) {
            erro = e.message();
        }
        // The message is checked by substring because server errors carry more text around the key
        // words.
        QVERIFY2(erro.contains(mensagem), qPrintable(erro));
        QVERIFY(QFile::exists(arquivo)); // opened before the statement was built...
        QVERIFY(!arquivoAberto(arquivo)); // ...and closed after the failure

        // A clean layout exported right after the failure to the same port must produce only "2";
        // any piece left over from the failed statement would show up in the output.
        const qint64 bom = ++m_proximo;
        criaLayout(*m_tdb, bom, "select 2 as n", 1, {{1, 0}}, {{1, "V", "0", -1, "N"}});
        ExportaLayoutPorta(*m_db, bom, {}, arquivo);
        QCOMPARE(le(arquivo), QByteArray("2\r\n"));
    }

    // The demo plant's two labels, as the station prints them.
    void etiquetasDaDemo()
    {
        // The demo scripts are found through the PESAGEM_SQL_DIR environment variable.
        const QString pasta = qEnvironmentVariable("PESAGEM_SQL_DIR") + QStringLiteral("/demo/");
        for (const char* arquivo : {"demo_data.sql", "demo_etiquetas.sql"}) {
            QFile f(pasta + QString::fromLatin1(arquivo));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray sql;
            // The remaining text of each script is executed as one batch.
            for (const QByteArray& linha : f.readAll().split('\n'))
                if (!linha.startsWith('\\')) // psql's own commands
                    sql += linha + '\n';
            m_tdb->exec(sql);
        }
        const QString arquivo = porta("demo.prn");
        // Layout 2 is one that the demo scripts create.
        QVERIFY(ImprimirEtiquetaDestinoAbate(*m_db, {2, 1, "0001", QDate(2026, 3, 17), QDate(2026, 3, 16), "1"}, arquivo).impressa);
        QCOMPARE(le(arquivo), QByteArray("^XA^CI27\r\n^FO40,30^A0N,40,40^FDMERCADO INTERNO^FS\r\n"
                                         "^FO40,90^A0N,30,30^FDLote  0001  Dia  1   ^FS\r\n"
                                         "^FO40,140^A0N,30,30^FDProdu\xe7\xe3o 17/03/2026 Abate 16/03/2026^FS\r\n^XZ\r\n"));
        QVERIFY(ImprimirEtiquetaLinhaProducao(*m_db, {1, 1, "Etiqueta Entrada Desossa", 10101}, arquivo).impressa);
        // Splitting on '\n' leaves an empty piece after the final CRLF, so four label lines give
        // five pieces.
        const QList<QByteArray> linhas = le(arquivo).split('\n');
        QCOMPARE(linhas.size(), 5);
        // The two data lines are checked only by their prefix; the order id 10101 appears padded
        // to six digits.
        QVERIFY2(linhas[1].startsWith("^FO40,30^A0N,40,40^FDOP 010101 - "), linhas[1].constData());
        QVERIFY2(linhas[2].startsWith("^FO40,90^A0N,30,30^FDQtde "), linhas[2].constData());
        QCOMPARE(linhas[3], QByteArray("^XZ\r"));
    }

    void portaQueNaoAbre()
    {
        criaLayout(*m_tdb, 60, "select 1 as n", 1, {{1, 0}}, {{1, "V", "0", -1, "N"}});
        // The folder does not exist, so opening the port fails and must raise `ModuleError`.
        QVERIFY_THROWS_EXCEPTION(ModuleError, ExportaLayoutPorta(*m_db, 60, {}, porta("sem/pasta/arquivo.txt")));
    }
};

QTEST_MAIN(tst_ExportaLayout)
#include "tst_exportalayout.moc"
