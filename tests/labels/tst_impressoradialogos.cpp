/*
 * Covers the label printer's dialogs and files. PORT.INI and PORTIMPRESSORA.INI live in the user's
 * configuration folder, and QStandardPaths test mode points them away from real settings. PORT.INI
 * can hold both a section written by TF_PesagemQuarteioImpressora and a plain "[PORTA] port" line
 * for the graphics port, and the tests check what each writer keeps.
 * TF_ImpressaoEtiquetaInternaGRF reads layout ids stored under key 99 in clausula_in and pre-marks
 * the packages linked to them. It then sends the stored files to a pseudo-terminal and adds one
 * audit row per file. init deletes both files, so every slot starts without them.
 */
#include "PtyPair.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbRoutines.h"
#include "db/Query.h"
#include "labels/ArquivosImpressora.h"
#include "labels/GrfRegras.h"
#include "labels/TF_ImpressaoEtiquetaInternaGRF.h"
#include "labels/TF_PesagemQuarteioImpressora.h"
#include "labels/TF_PortaImpressao.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

namespace {
// Returns empty bytes when the file cannot be opened, so a missing file compares the same as an
// empty one.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On failure, QVERIFY returns from this helper only, and the calling slot keeps running.
void grava(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

// Turns "1,3" into {1, 3}. SkipEmptyParts turns "" into an empty list, which the "nothing linked"
// row relies on.
QList<qint64> lista(const QString& texto)
{
    QList<qint64> l;
    for (const QString& s : texto.split(u',', Qt::SkipEmptyParts))
        l << s.trimmed().toLongLong();
    return l;
}
}

// The label printer's dialogs: their local files in both formats, and the printer graphics
// with their pre-selection, sending and audit rows.
class tst_ImpressoraDialogos : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<Database> m_db;

    static void limpaArquivos()
    {
        QFile::remove(ArquivoPortIni());
        QFile::remove(ArquivoPortImpressoraIni());
    }

    // Earlier slots leave audit rows behind, so callers compare this count before and after an
    // action rather than against a fixed number.
    int linhasAuditoria()
    {
        Query q;
        q.setSql(QStringLiteral("select count(*) from korva_pcp.arquivos_grf_impressao"));
        q.open();
        return int(q.field(0).asInteger());
    }

private slots:
    void initTestCase()
    {
        // Test mode must be on before any file path is built, so the paths point into the test
        // location.
        QStandardPaths::setTestModeEnabled(true);
        m_tdb = std::make_unique<TestDatabase>();
        m_db = m_tdb->openMain();
        // Package 1 holds two files, packages 2 and 3 one file each, and package 4 none. Layout
        // 301 links packages 1 and 3, layout 302 links package 1, and layout 303 links nothing.
        // The spaces around ' LOGO.GRF ' are stored as written.
        m_tdb->exec(R"(
            insert into korva_pcp.pacote_grf (id_pacote_grf, descricao) values
              (1, 'Logotipos'), (2, 'SIF'), (3, 'Selos'), (4, 'Mercados');
            insert into korva_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) values
              (10, 1, ' LOGO.GRF ', '~DGLOGO.GRF,00004,001,FF00FF00'),
              (11, 1, 'MARCA.GRF', '~DGMARCA.GRF,00002,001,AA55'),
              (20, 2, 'SIF.GRF', '~DGSIF.GRF,00001,001,0F'),
              (30, 3, 'SELO.GRF', '~DGSELO.GRF,00001,001,F0');
            insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo) values
              (301, 'Caixa', 1), (302, 'Entrada', 1), (303, 'Sem pacotes', 1);
            insert into korva_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) values
              (301, 1), (301, 3), (302, 1);
        )");
    }
    void init() { limpaArquivos(); }
    void cleanupTestCase()
    {
        limpaArquivos();
        m_db.reset();
        m_tdb.reset();
    }

    void pastaPorUsuario()
    {
        // The files live in the user's configuration folder, never in the current folder.
        QVERIFY(ArquivoPortIni().startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
        QVERIFY(ArquivoPortIni().endsWith(QLatin1String("/korva/pesagem/PORT.INI")));
        QVERIFY(ArquivoPortImpressoraIni().endsWith(QLatin1String("/korva/pesagem/PORTIMPRESSORA.INI")));
    }

    // The printer dialog reads PORT.INI in ini form; the graphics port's plain line is none of
    // its business.
    void dialogoImpressora_data()
    {
        // Each row gives the contents of both files (empty means the file is not written), the
        // port after construction and the port after CarregaPortaEstacao.
        QTest::addColumn<QByteArray>("portIni");
        QTest::addColumn<QByteArray>("portImpressoraIni");
        QTest::addColumn<QString>("aoCriar");
        QTest::addColumn<QString>("naEstacao");
        QTest::newRow("no files: PRN") << QByteArray() << QByteArray() << "PRN" << "PRN";
        // Construction reads PORT from the dialog's own section. Without an override file,
        // CarregaPortaEstacao then gives PRN.
        QTest::newRow("kept port shown until the station starts")
            << QByteArray("[F_PesagemQuarteioImpressora]\r\nPORT=LPT2\r\n") << QByteArray() << "LPT2" << "PRN";
        // The section and key match in any case and with spaces around the equals sign. The
        // station override comes from the F_PesagemDesossaDetalhe section.
        QTest::newRow("station override")
            << QByteArray("[f_pesagemquarteioimpressora]\nport = COM3\n")
            << QByteArray("[F_PesagemDesossaDetalhe]\r\nPORTIMPRESSORA=/dev/usb/lp1\r\n") << "COM3" << "/dev/usb/lp1";
        // The plain graphics line holds no PORT key, so the dialog falls back to PRN.
        QTest::newRow("after the graphics-port dialog: no PORT key")
            << QByteArray("[PORTA] COM1\r\n") << QByteArray() << "PRN" << "PRN";
        // A PORTIMPRESSORA key in any other section is ignored.
        QTest::newRow("override of another form ignored")
            << QByteArray() << QByteArray("[Outro]\r\nPORTIMPRESSORA=LPT3\r\n") << "PRN" << "PRN";
    }
    void dialogoImpressora()
    {
        QFETCH(QByteArray, portIni);
        QFETCH(QByteArray, portImpressoraIni);
        QFETCH(QString, aoCriar);
        QFETCH(QString, naEstacao);
        if (!portIni.isEmpty())
            grava(ArquivoPortIni(), portIni);
        if (!portImpressoraIni.isEmpty())
            grava(ArquivoPortImpressoraIni(), portImpressoraIni);
        TF_PesagemQuarteioImpressora dlg;
        QCOMPARE(dlg.Porta(), aoCriar);
        dlg.CarregaPortaEstacao();
        QCOMPARE(dlg.Porta(), naEstacao);
    }

    // Both dialogs share PORT.INI: each keeps its own part of it.
    void portIniNosDoisFormatos()
    {
        // The file starts with only the graphics line.
        grava(ArquivoPortIni(), "[PORTA] COM1\r\n");
        {
            TF_PesagemQuarteioImpressora dlg;
            dlg.ComboBox1->setEditText(QStringLiteral("LPT2"));
            dlg.reject(); // any close keeps the choice
        }
        // The printer section is appended after the graphics line, and the graphics line is kept.
        QCOMPARE(le(ArquivoPortIni()), QByteArray("[PORTA] COM1\r\n[F_PesagemQuarteioImpressora]\r\nPORT=LPT2\r\n"));
        QCOMPARE(LePortaGrf(ArquivoPortIni()), std::optional<QString>(QStringLiteral("COM1")));
        {
            TF_PesagemQuarteioImpressora dlg;
            QCOMPARE(dlg.Porta(), QStringLiteral("LPT2"));
            dlg.ComboBox1->setEditText(QStringLiteral("TSPRN"));
            dlg.accept();
        }
        // Accepting rewrites the PORT value in place, and the graphics line stays first.
        QCOMPARE(le(ArquivoPortIni()), QByteArray("[PORTA] COM1\r\n[F_PesagemQuarteioImpressora]\r\nPORT=TSPRN\r\n"));

        // The graphics-port dialog: reads its port, refuses none, rewrites the whole file.
        ScopedScriptedMessages msgs;
        TF_PortaImpressao porta;
        porta.show();
        // The graphics-port dialog shows COM1 from the plain line.
        QCOMPARE(porta.ComboBox1->currentText(), QStringLiteral("COM1"));
        // A port of blank spaces is refused with an error message, and the dialog stays open.
        porta.ComboBox1->setEditText(QStringLiteral("  "));
        porta.B_OK->click();
        QCOMPARE(msgs->lastText(), QStringLiteral("A porta de impressão não foi selecionada!"));
        QCOMPARE(msgs->shown.last().kind, MessageService::Kind::Error);
        QVERIFY(porta.isVisible());
        porta.ComboBox1->setEditText(QStringLiteral("LPT3"));
        porta.B_OK->click();
        QVERIFY(!porta.isVisible());
        // Accepting writes only the graphics line, so the printer section is gone.
        QCOMPARE(le(ArquivoPortIni()), QByteArray("[PORTA] LPT3\r\n"));

        // A PORT.INI the printer dialog began holds no graphics port.
        QFile::remove(ArquivoPortIni());
        GravaValorIni(ArquivoPortIni(), QStringLiteral("F_PesagemQuarteioImpressora"), QStringLiteral("PORT"), QStringLiteral("LPT1"));
        // LePortaGrf tells three cases apart: a graphics port, an empty string when the file
        // exists without the line, and nullopt when there is no file.
        QCOMPARE(LePortaGrf(ArquivoPortIni()), std::optional<QString>(QString()));
        QFile::remove(ArquivoPortIni());
        QCOMPARE(LePortaGrf(ArquivoPortIni()), std::nullopt);
    }

    // Each row gives the package ids, the linked ids and the expected marks (1 or 0) in package
    // order.
    void preSelecao_data()
    {
        QTest::addColumn<QString>("pacotes");
        QTest::addColumn<QString>("vinculados");
        QTest::addColumn<QString>("marcas");
        QTest::newRow("linked packages marked") << "1,2,3,4" << "1,3" << "1,0,1,0";
        QTest::newRow("package of two layouts marked once") << "1,2,3" << "1,1,3" << "1,0,1";
        // Against packages 1, 2, 4 and 5, the linked id 2 is marked. Id 3 is absent from the
        // packages, so matching stops there and 5 stays unmarked.
        QTest::newRow("linked id absent from the packages stops the matching") << "1,2,4,5" << "2,3,5" << "0,1,0,0";
        QTest::newRow("nothing linked") << "1,2" << "" << "0,0";
    }
    void preSelecao()
    {
        QFETCH(QString, pacotes);
        QFETCH(QString, vinculados);
        QFETCH(QString, marcas);
        QStringList obtidas;
        for (int m : PreSelecaoPacotes(lista(pacotes), lista(vinculados)))
            obtidas << QString::number(m);
        QCOMPARE(obtidas.join(u','), marcas);
    }

    void dialogoGrafico()
    {
        // Key 99 is cleared and loaded with layouts 301 and 302, which the dialog reads when
        // shown.
        LimpaClausulaIn(99);
        InsereClausulaIn(99, 301.0);
        InsereClausulaIn(99, 302.0);
        TF_ImpressaoEtiquetaInternaGRF dlg;
        dlg.show();
        QCOMPARE(dlg.GridPacotes->rowCount(), 4);
        // Packages 1 and 3 come from 301's links; 302's link to package 1 adds nothing more.
        QCOMPARE(dlg.Marcados(), (QList<qint64>{1, 3}));
        QCOMPARE(dlg.GridLayouts->rowCount(), 2);
        QCOMPARE(dlg.GridLayouts->item(1, 1)->text(), QStringLiteral("Entrada"));
        QVERIFY(dlg.B_Enviar->isEnabled());
        QCOMPARE(dlg.PageControl1->currentIndex(), 0);
        // As the results show, MarcaTodos(-1) inverts the marks, 1 marks every package and 0
        // clears them all.
        dlg.MarcaTodos(-1);
        QCOMPARE(dlg.Marcados(), (QList<qint64>{2, 4}));
        dlg.MarcaTodos(1);
        QCOMPARE(dlg.Marcados().size(), 4);
        dlg.MarcaTodos(0);
        QVERIFY(dlg.Marcados().isEmpty());

        // Leaving through B_Sair deletes the rows under key 99.
        dlg.B_Sair->click();
        Query q;
        q.setSql(QStringLiteral("select count(*) from korva.clausula_in where chave = 99"));
        q.open();
        QCOMPARE(q.field(0).asInteger(), 0);
    }

    void enviaGraficos()
    {
        // The pty's slave path acts as the printer port, and read collects what the dialog wrote
        // to it.
        PtyPair impressora;
        QVERIFY(impressora.isValid());
        LimpaClausulaIn(99);
        InsereClausulaIn(99, 301.0);
        ScopedScriptedMessages msgs;
        TF_ImpressaoEtiquetaInternaGRF dlg;
        dlg.show();
        const int antes = linhasAuditoria();

        // Answering No to the confirmation ends the send, with that question as the only message.
        msgs->answers = {MessageService::Answer::No};
        dlg.B_Enviar->click();
        QCOMPARE(msgs->lastText(), QStringLiteral("Deseja enviar os arquivos selecionados para a impressora ?"));
        QCOMPARE(msgs->shown.size(), 1);

        // After init there is no PORT.INI, so the send stops at the port check and adds no audit
        // row.
        msgs->clear(); // no PORT.INI
        dlg.B_Enviar->click();
        QCOMPARE(msgs->lastText(), QStringLiteral("A porta de impressão não foi selecionada!"));
        QCOMPARE(linhasAuditoria(), antes);

        GravaPortaGrf(ArquivoPortIni(), impressora.slavePath());
        dlg.MarcaTodos(0);
        msgs->clear();
        dlg.B_Enviar->click();
        QCOMPARE(msgs->lastText(), QStringLiteral("É Necessário selecionar ao menos um arquivo!"));
        QCOMPARE(msgs->shown.last().kind, MessageService::Kind::Warning);

        dlg.MarcaTodos(0);
        // Column 0 holds the check boxes. Rows 0 and 2 are packages 1 and 3.
        dlg.GridPacotes->item(0, 0)->setCheckState(Qt::Checked); // package 1: two files
        dlg.GridPacotes->item(2, 0)->setCheckState(Qt::Checked); // package 3: one file
        msgs->clear();
        dlg.B_Enviar->click();
        QCOMPARE(msgs->lastText(), QStringLiteral("Registros Enviados com Sucesso!"));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Files go out in package order, each stored text followed by CRLF.
        QCOMPARE(impressora.read(2000), QByteArray("~DGLOGO.GRF,00004,001,FF00FF00\r\n~DGMARCA.GRF,00002,001,AA55\r\n"
                                                   "~DGSELO.GRF,00001,001,F0\r\n"));

        Query q;
        q.setSql(QStringLiteral(
            "select id_arquivos_grf, descricao_pacote, nome_arquivo, usuario_impressao, estacao_trabalho, porta_impressao, "
            "data_impressao is not null from korva_pcp.arquivos_grf_impressao order by id_arquivos_grf_impressao"));
        q.open();
        // One new row per file sent is expected, three in all. moveTo(antes) lands on the first
        // new row.
        QCOMPARE(q.recordCount(), antes + 3);
        q.moveTo(antes);
        QCOMPARE(q.field(0).asInteger(), 10);
        QCOMPARE(q.field(1).asString(), QStringLiteral("Logotipos"));
        // The stored name ' LOGO.GRF ' is recorded trimmed.
        QCOMPARE(q.field(2).asString(), QStringLiteral("LOGO.GRF"));
        QCOMPARE(q.field(3).asString(), UsuarioBanco().trimmed());
        QVERIFY(!q.field(4).asString().isEmpty());
        QCOMPARE(q.field(5).asString(), impressora.slavePath());
        QVERIFY(q.field(6).value().toBool());
        q.last();
        // The last row is file 30, the single file of package 3.
        QCOMPARE(q.field(0).asInteger(), 30);
    }

    // A file that cannot be written gets no audit row.
    void portaQueFalhaNaoAudita()
    {
        const int antes = linhasAuditoria();
        // A path in a missing folder throws before any audit row is written.
        QVERIFY_THROWS_EXCEPTION(std::exception, EnviaPacotesGrf({2}, QStringLiteral("/sem/pasta/grf.txt")));
        QCOMPARE(linhasAuditoria(), antes);
    }

    void preparaLayoutsDaOrdem()
    {
        // Order 77 has two weighings of product 9001 (material 901, layout 303) and one of 9002,
        // whose material has no layout. Order 78 belongs to another order.
        m_tdb->exec(R"(
            insert into korva_mat.material (codigo_material, id_layout_exp, descricao) values (901, 303, 'M1'), (902, null, 'M2')
              on conflict do nothing;
            insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material) values
              (9001, '9001', 'P1', 901), (9002, '9002', 'P2', 902);
            insert into korva_pec.pesagem_desossa (id_ordem_producao, sequencial_produto, peso) values
              (77, 9001, 1), (77, 9001, 2), (77, 9002, 3), (78, 9001, 1);
        )");
        // Key 99 ends with the given layout 301 plus 303 from order 77's materials: 303 appears
        // once despite two weighings, and material 902 adds nothing.
        PreparaLayoutsGrf(301, 77, QVariant());
        Query q;
        q.setSql(QStringLiteral("select numero from korva.clausula_in where chave = 99 order by numero"));
        q.open();
        QStringList ids;
        for (; !q.eof(); q.next())
            ids << q.field(0).asString();
        QCOMPARE(ids, (QStringList{"301", "303"}));
    }
};

// QTEST_MAIN creates a full application because these tests build dialogs.
QTEST_MAIN(tst_ImpressoraDialogos)
#include "tst_impressoradialogos.moc"
