#include "CupsPrivado.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "ZplFixture.h"
#include "db/Database.h"
#include "db/Query.h"
#include "label_generation/GeraEtiquetaRegras.h"
#include "label_generation/GeradorEtiqueta.h"
#include "label_generation/TGeraEtiquetaTesteira.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class tst_GeraEtiqueta : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<Database> m_db;
    QTemporaryDir m_dir;
    // Created only by the spooler test and released first at cleanup.
    std::unique_ptr<CupsPrivado> m_cups;
    // The TMPDIR value from before initTestCase, restored only while the CUPS scheduler is
    // started.
    QByteArray m_tmpOriginal;

    QString porta(const char* nome) const { return m_dir.filePath(QString::fromLatin1(nome)); }
    // The job's work folder under the TMPDIR set in initTestCase; the trailing slash lets file
    // names be appended directly.
    QString pastaTrabalho() const { return m_dir.filePath(QStringLiteral("KORVA/")); }
    QByteArray le(const QString& caminho) const
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    // Returns the first column of the first row, or an invalid QVariant when the query returns no
    // row; tests use isValid() to mean that the row is absent.
    QVariant valor(const QString& sql)
    {
        Query q(m_db.get());
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QVariant() : q.field(0).value();
    }
    static QStringList etiquetas(const QByteArray& saida)
    {
        // Dropping empty parts means the CRLF after the last label adds no entry, so the list
        // holds exactly one string per label.
        QStringList l = QString::fromUtf8(saida).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return l;
    }

    // A ZPL label of the box number on a port, one per job label.
    TEtiqueta base(const QString& p, double layout = 601)
    {
        TEtiqueta e;
        e.portaImpressora = p;
        e.idLayoutImpressao = layout;
        e.imprimeTesteira = true;
        e.idLinhaProducao = 9701;
        e.qtdEtiquetas = 1;
        e.numeroCaixa = QStringLiteral("CX1");
        e.nomeTerminal = QString::fromLatin1(EstacaoTeste);
        e.pesoLiquido = 2.5;
        return e;
    }
    void criaLote(qint64 id, const QString& caixa)
    {
        // `literal` quotes the box number for the insert; the weight is fixed at 2.5.
        m_tdb->exec("insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, peso) values ("
                    + QByteArray::number(id) + ", " + literal(caixa) + ", 2.5)");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The station name in ClientName is the one recorded in the second-copy rows.
        qputenv("ClientName", EstacaoTeste);
        m_tmpOriginal = qgetenv("TMPDIR");
        // Jobs build their work folder under TMPDIR, which this points into the suite's temporary
        // directory.
        qputenv("TMPDIR", m_dir.path().toUtf8());
        // Points the port configuration at a file that is never created.
        qputenv("PESAGEM_PORTAS_INI", m_dir.filePath(QStringLiteral("nenhum.ini")).toUtf8());
        m_tdb = std::make_unique<TestDatabase>();
        m_db = m_tdb->openMain();
        m_tdb->exec("insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Teste') on conflict do nothing");
        m_tdb->exec("insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, codigo_fabrica) "
                    "values (9701, 1, 'Linha teste', '7')");
        // The upsert forces six-digit box numbers with the plant code appended, whatever the
        // database held before, which is what numeracao's pattern expects.
        m_tdb->exec("insert into korva_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) "
                    "values (1, '000000', 1) on conflict (codigo_empresa) do update set formato_numero_caixa = '000000', "
                    "imprime_empresa = 1");
        m_tdb->exec("insert into korva_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) values (1, 'Rasgou')");
        const QString caixa = QStringLiteral("select cast(:NUMERO_CAIXA as text) numero_caixa");
        // ZPL layouts replace each <<NAME>> with that column from the layout's select, here the
        // box number bound as NUMERO_CAIXA.
        criaLayoutZpl(*m_tdb, 601, caixa, QStringLiteral("^XA<<NUMERO_CAIXA>>^XZ"));
        criaLayoutZpl(*m_tdb, 602, caixa, QStringLiteral("^XA2 <<NUMERO_CAIXA>>^XZ"));
        // No job supplies QUEM, so layout 603 always fails with a parameter message.
        criaLayoutZpl(*m_tdb, 603, QStringLiteral("select :QUEM a"), QStringLiteral("^XA<<A>>^XZ"));
        // 621 and 622 differ only in the letter after "^XA-", which doisTrabalhosUmaPorta reads
        // back.
        criaLayoutZpl(*m_tdb, 621, caixa, QStringLiteral("^XA-A-<<NUMERO_CAIXA>>^XZ"));
        criaLayoutZpl(*m_tdb, 622, caixa, QStringLiteral("^XA-B-<<NUMERO_CAIXA>>^XZ"));
        const QString dados = QStringLiteral("select cast(:NUMERO_CAIXA as text) caixa, cast(:PESO as numeric) peso");
        // "where false" makes layout 611 return no row, the case etiquetaNaoImpressa needs.
        criaLayout(*m_tdb, 611, dados + QStringLiteral(" where false"), 1, {{1, 0}},
                   {{1, "V", nullptr, -1, QStringLiteral("CAIXA")}});
        // Two records, the weight formatted with three decimals and NLS separators; on a port both
        // records end up on one line, through the spooler on two.
        criaLayout(*m_tdb, 612, dados, 1, {{1, 0}, {2, 0}},
                   {{1, "C", nullptr, -1, QStringLiteral("CAIXA ")}, {1, "V", nullptr, -1, QStringLiteral("CAIXA")},
                    {2, "C", nullptr, -1, QStringLiteral("PESO ")}, {2, "V", "FM9990D000", -1, QStringLiteral("PESO")}});
        // The "U" field takes its text from the stored NOME value, which the job decodes before
        // printing.
        criaLayout(*m_tdb, 613, QStringLiteral("select '4F004C004100' nome, cast(:NUMERO_CAIXA as text) caixa"), 1, {{1, 0}},
                   {{1, "U", nullptr, -1, QStringLiteral("NOME")}, {1, "C", nullptr, -1, QStringLiteral("-")},
                    {1, "V", nullptr, -1, QStringLiteral("CAIXA")}});
        // Created with 0 as its fourth argument and used as the inactive layout in falhaImpressao.
        criaLayout(*m_tdb, 614, dados, 0, {{1, 0}}, {{1, "V", nullptr, -1, QStringLiteral("CAIXA")}});
        // A loose shelf for boxes that ask for a slot; boxes numbered BLOQ... cannot take one.
        m_tdb->exec("insert into korva_pcp.prateleira (id_prateleira, numero_prateleira, corredor) values (9700, 1, 1);"
                    "insert into korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) values "
                    "(97001, 9700, 1), (97002, 9700, 2);"
                    "create function korva_pcp.teste_prateleira_bloqueada() returns trigger language plpgsql as $$ "
                    "begin if exists (select 1 from korva_pcp.lote_entrada l where l.id_lote_entrada = new.id_lote_entrada "
                    "and l.numero_caixa like 'BLOQ%') then raise exception 'prateleira bloqueada'; end if; return new; end $$;"
                    "create trigger teste_prateleira_bloqueada before update on korva_pcp.item_prateleira for each row "
                    "execute function korva_pcp.teste_prateleira_bloqueada()");
    }
    void cleanupTestCase()
    {
        // The scheduler is stopped before the database objects are released.
        m_cups.reset();
        m_db.reset();
        m_tdb.reset();
    }

    void numeroCaixaRegra_data()
    {
        QTest::addColumn<double>("n");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("imprimeEmpresa");
        QTest::addColumn<QString>("fabrica");
        QTest::addColumn<QString>("esperado");
        // Without a mask the number is zero-padded to eight digits.
        QTest::newRow("no mask: eight digits") << 42.0 << "" << false << "7" << "00000042";
        QTest::newRow("company mask") << 42.0 << "0000" << false << "7" << "0042";
        // With the plant flag set the plant code '7' is appended as three digits, "007".
        QTest::newRow("plant code appended as 000") << 42.0 << "0000" << true << "7" << "0042007";
        // A plant code that is not a number makes the whole result empty and clears ok.
        QTest::newRow("plant code that is no number: empty") << 42.0 << "0000" << true << "X" << "";
    }
    void numeroCaixaRegra()
    {
        QFETCH(double, n);
        QFETCH(QString, formato);
        QFETCH(bool, imprimeEmpresa);
        QFETCH(QString, fabrica);
        QFETCH(QString, esperado);
        bool ok = false;
        QCOMPARE(FormataNumeroCaixa(n, formato, imprimeEmpresa, fabrica, ok), esperado);
        // ok must be true exactly when a number came out.
        QCOMPARE(ok, !esperado.isEmpty());
    }

    // The work file's name: plain, time-stamped while taken, none after 11 tries.
    void arquivoTrabalho_data()
    {
        QTest::addColumn<QStringList>("existentes");
        QTest::addColumn<QString>("esperado");
        // A free name is the folder, "etiqueta_" and the box number.
        QTest::newRow("free") << QStringList{} << "/t/etiqueta_CX9";
        // When that name is taken, the clock's day, month, two-digit year and hour_minute_second
        // are appended.
        QTest::newRow("taken: time-stamped") << QStringList{"/t/etiqueta_CX9"} << "/t/etiqueta_CX9040326_05_06_07";
        // Because the clock never moves, every retry yields a name that is already taken.
        QTest::newRow("every name taken") << QStringList{"/t/etiqueta_CX9", "/t/etiqueta_CX9040326_05_06_07"} << "";
    }
    void arquivoTrabalho()
    {
        QFETCH(QStringList, existentes);
        QFETCH(QString, esperado);
        int tentativas = 0;
        // The clock lambda counts tries and the existence lambda replaces the file system, so the
        // rule runs without real files.
        const QString nome = NomeArquivoTrabalho(
            QStringLiteral("/t/"), QStringLiteral("CX9"),
            [&] {
                ++tentativas;
                return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
            },
            [&](const QString& n) { return existentes.contains(n); });
        QCOMPARE(nome, esperado);
        if (esperado.isEmpty())
            QCOMPARE(tentativas, 11);
    }

    void campoGerador_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("fixo");
        QTest::addColumn<bool>("elimina");
        QTest::addColumn<int>("tipoColuna");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("depois");
        const int txt = int(TipoColunaLayout::Texto), num = int(TipoColunaLayout::Numero),
                  outro = int(TipoColunaLayout::Outro);
        // `MontarCampoGerador` opens with "SELECT " plus one more blank, and later pieces get ",
        // \r " instead of the comma form `MontarCampoLayout` uses.
        QTest::newRow("first piece") << "C" << 0 << false << outro << "" << "SELECT  'K' AS X3";
        QTest::newRow("later piece after comma, blank, CR") << "V" << 0 << false << txt << "SELECT a"
                                                            << "SELECT a, \r \"c\" AS X3";
        // A "U" field gets the suffix UNICODE on its alias, and with fixo 1 it is padded to the
        // size, 5.
        QTest::newRow("Unicode variable: alias suffix") << "U" << 1 << false << txt << ""
                                                        << "SELECT  RPAD(\"c\", 5) AS X3UNICODE";
        // elimina wraps the piece in TRIM instead of padding it.
        QTest::newRow("trimmed constant") << "C" << 1 << true << outro << "" << "SELECT  TRIM('K') AS X3";
        // A trimmed number is formatted through the NLS helper and trimmed, with no RPAD since
        // fixo is 0.
        QTest::newRow("trimmed number")
            << "V" << 0 << true << num << ""
            << "SELECT  TRIM(korva_ven.to_char_nls((\"c\")::numeric, 'F', 'NLS_NUMERIC_CHARACTERS='',.''')) AS X3";
        QTest::newRow("unsupported type adds nothing") << "V" << 0 << false << outro << "SELECT a" << "SELECT a";
    }
    void campoGerador()
    {
        QFETCH(QString, tipo);
        QFETCH(int, fixo);
        QFETCH(bool, elimina);
        QFETCH(int, tipoColuna);
        QFETCH(QString, antes);
        QFETCH(QString, depois);
        CampoLayout c;
        c.ordemRegistro = 3;
        c.tipo = tipo;
        c.formato = QStringLiteral("F");
        c.tamanho = 5;
        c.conteudo = QStringLiteral("K");
        c.fixo = fixo;
        QString sql = antes;
        // The bool is the trim switch, then the column name and the column type.
        MontarCampoGerador(sql, c, elimina, QStringLiteral("c"), TipoColunaLayout(tipoColuna));
        QCOMPARE(sql, depois);
    }

    // Numbering: a given number for the first label, the sequence for the rest, ISENTO kept.
    void numeracao_data()
    {
        QTest::addColumn<int>("quantidade");
        QTest::addColumn<QString>("caixa");
        // Box numbers the job assigns itself must match the pattern checked below.
        QTest::addColumn<QString>("padrao"); // the labels' box numbers, N = numbered from the sequence
        // Asking for 0 labels still prints one, numbered from the sequence because no box number
        // was given.
        QTest::newRow("0 labels print one") << 0 << "" << "N";
        QTest::newRow("three labels with a given box number") << 3 << "CX1" << "CX1 N N";
        QTest::newRow("ISENTO never replaced") << 2 << "ISENTO" << "ISENTO ISENTO";
        // The ISENTO check ignores case, and the given text is printed unchanged on every label.
        QTest::newRow("isento in lower case") << 2 << "isento" << "isento isento";
        QTest::newRow("IsEnTo in mixed case") << 1 << "IsEnTo" << "IsEnTo";
    }
    void numeracao()
    {
        QFETCH(int, quantidade);
        QFETCH(QString, caixa);
        QFETCH(QString, padrao);
        // The job writes to the slave side and `leTudo` reads back everything it wrote from the
        // master side.
        PtyPair pty;
        QVERIFY(pty.isValid());
        TEtiqueta e = base(pty.slavePath());
        e.qtdEtiquetas = quantidade;
        e.numeroCaixa = caixa;
        GeradorEtiqueta g(*m_db, e);
        g.Executar();
        const QStringList saida = etiquetas(leTudo(pty));
        const QStringList esperado = padrao.split(u' ');
        QCOMPARE(saida.size(), esperado.size());
        // Numbered labels carry six sequence digits followed by the plant code "007", per the
        // settings in initTestCase.
        static const QRegularExpression numerada(QStringLiteral("^\\^XA(\\d{6})007\\^XZ$"));
        qint64 anterior = -1;
        for (int i = 0; i < esperado.size(); ++i) {
            if (esperado[i] != QLatin1String("N")) {
                QCOMPARE(saida[i], QStringLiteral("^XA") + esperado[i] + QStringLiteral("^XZ"));
                continue;
            }
            const auto m = numerada.match(saida[i]);
            QVERIFY2(m.hasMatch(), qPrintable(saida[i]));
            const qint64 n = m.captured(1).toLongLong();
            // Sequence numbers inside one job must be consecutive.
            if (anterior >= 0)
                QCOMPARE(n, anterior + 1);
            anterior = n;
        }
        QVERIFY(e.retornoValidacaoTesteira);
        // iteracaoEtiquetas counts the labels the job went through, 1 when 0 were asked for.
        QCOMPARE(e.iteracaoEtiquetas, esperado.size());
    }

    // A second copy marks the box and records the copy; a failed print takes the mark back.
    void segundaVia_data()
    {
        QTest::addColumn<bool>("portaBoa");
        QTest::addColumn<int>("marca");
        QTest::newRow("printed: box marked") << true << 1;
        QTest::newRow("print failed: mark reset, copy row stays") << false << 0;
    }
    void segundaVia()
    {
        QFETCH(bool, portaBoa);
        QFETCH(int, marca);
        ScopedScriptedMessages msgs;
        // Distinct lot ids per row, since rows left by one data row stay in the database for the
        // next.
        const qint64 id = portaBoa ? 9801 : 9802;
        const QString caixa = QStringLiteral("SV%1").arg(id);
        criaLote(id, caixa);
        TEtiqueta e = base(portaBoa ? porta("segunda.prn") : QStringLiteral("/nao/existe/porta"));
        e.numeroCaixa = caixa;
        e.seta2ViaImpressa = true;
        e.idLoteEntrada = id;
        e.idMotivoSegundaVia = 1;
        GeradorEtiqueta g(*m_db, e);
        g.Executar();
        // The lot's segunda_via mark is 1 only when the print succeeded.
        QCOMPARE(valor(QStringLiteral("select segunda_via from korva_pcp.lote_entrada where id_lote_entrada = %1").arg(id)).toInt(),
                 marca);
        // The copy row is recorded once either way, with the reason and the station from
        // ClientName.
        QCOMPARE(valor(QStringLiteral("select count(*) from korva_pcp.segunda_via where id_lote_entrada = %1 "
                                      "and id_motivo_segunda_via = 1 and estacao = 'ESTACAO_TESTE'").arg(id)).toInt(),
                 1);
        QCOMPARE(e.retornoValidacaoTesteira, portaBoa);
        if (!portaBoa) {
            QCOMPARE(msgs->lastText(), QStringLiteral("Problemas ao abrir a porta /nao/existe/porta da impressora !"));
            // Port failures are shown in font size 20.
            QCOMPARE(msgs->shown.last().fontSize, 20);
        }
    }

    // The secondary layout prints only after the main one, and counts as done when absent.
    void secundaria_data()
    {
        QTest::addColumn<double>("principal");
        QTest::addColumn<double>("secundaria");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<bool>("retorno");
        // Both layouts print the same box, the secondary one after the main one.
        QTest::newRow("both printed") << 601.0 << 602.0 << QStringList{"^XACX1^XZ", "^XA2 CX1^XZ"} << true;
        // 603 fails on its QUEM parameter, so nothing is printed and the secondary layout is never
        // tried.
        QTest::newRow("failing main layout skips the secondary") << 603.0 << 602.0 << QStringList{} << false;
        // 0 means no secondary layout, and the job still reports success.
        QTest::newRow("no secondary layout") << 601.0 << 0.0 << QStringList{"^XACX1^XZ"} << true;
    }
    void secundaria()
    {
        QFETCH(double, principal);
        QFETCH(double, secundaria);
        QFETCH(QStringList, esperado);
        QFETCH(bool, retorno);
        ScopedScriptedMessages msgs;
        PtyPair pty;
        TEtiqueta e = base(pty.slavePath(), principal);
        e.idLayoutImpressaoSecundaria = secundaria;
        GeradorEtiqueta g(*m_db, e);
        g.Executar();
        QCOMPARE(etiquetas(leTudo(pty)), esperado);
        QCOMPARE(e.retornoValidacaoTesteira, retorno);
        if (!retorno)
            QVERIFY(msgs->lastText().startsWith(QStringLiteral("Parâmetro (QUEM)")));
    }

    void layoutInexistente()
    {
        ScopedScriptedMessages msgs;
        // Layout 699 is never created.
        TEtiqueta e = base(porta("nada.prn"), 699);
        e.qtdEtiquetas = 2;
        GeradorEtiqueta g(*m_db, e);
        g.Executar();
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Verifique a existência do Layout Informado(699)!")});
        // Two labels were asked for, but the missing layout ends the job after the first.
        QCOMPARE(e.iteracaoEtiquetas, 1); // the job ended with the first label
        QVERIFY(!m_db->inTransaction());
        // The port file is never created because the failure comes before anything is printed.
        QVERIFY(!QFile::exists(porta("nada.prn")));
    }

    // A field layout without data: the message lists every parameter; the box is undone.
    void etiquetaNaoImpressa()
    {
        ScopedScriptedMessages msgs;
        // Layout 611 selects no row, and geraLoteEntrada makes the job create the box before
        // printing.
        TEtiqueta e = base(porta("ni.prn"), 611);
        e.numeroCaixa = QStringLiteral("NI1");
        e.geraLoteEntrada = true;
        GeradorEtiqueta g(*m_db, e);
        g.Executar();
        // The message lists each bound parameter with its value, separated by CR, then their
        // count.
        const QString texto = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (611) ! Parametros: "
                                             "NUMERO_CAIXA = NI1\rPESO = 2.5\rTotal parametros: 2");
        QCOMPARE(msgs->texts(), QStringList{texto});
        QCOMPARE(msgs->shown.first().fontSize, 20);
        QVERIFY(!e.retornoValidacaoTesteira);
        // A lot id was generated even though its row is deleted afterwards.
        QVERIFY(e.idLoteEntradaGerado.isValid());
        QVERIFY(!valor(QStringLiteral("select 1 from korva_pcp.lote_entrada where numero_caixa = 'NI1'")).isValid());
        // The deleted box is logged as not printed, with the prefix "02-" before the shown text.
        QCOMPARE(valor(QStringLiteral("select motivo from korva_pcp.lote_entrada_nao_impresso where id_lote_entrada = %1")
                           .arg(e.idLoteEntradaGerado.toLongLong()))
                     .toString(),
                 QStringLiteral("02-") + texto);
    }

    // Field layouts: lines through a work file joined on the port; a taken work file name is
    // left alone; the Unicode field goes out decoded without a work file.
    void camposPorta_data()
    {
        QTest::addColumn<double>("layout");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("records joined into one line") << 612.0 << QByteArray("CAIXA FP1PESO 2,500\r\n");
        QTest::newRow("Unicode field") << 613.0 << QByteArray("OLA-FP1\r\n");
    }
    void camposPorta()
    {
        QFETCH(double, layout);
        QFETCH(QByteArray, esperado);
        ScopedScriptedMessages msgs;
        // A file already named after box FP1 in the work folder forces the job to pick another
        // work-file name.
        QDir().mkpath(pastaTrabalho());
        const QString ocupado = pastaTrabalho() + QStringLiteral("etiqueta_FP1");
        QFile f(ocupado);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("de outra etiqueta");
        f.close();
        const QString p = porta("campos.prn");
        QFile::remove(p);
        TEtiqueta e = base(p, layout);
        e.numeroCaixa = QStringLiteral("FP1");
        GeradorEtiqueta g(*m_db, e);
        g.Executar();
        QCOMPARE(msgs->texts(), QStringList{});
        QCOMPARE(le(p), esperado);
        QVERIFY(e.retornoValidacaoTesteira);
        // The job must not touch the file that already held that name.
        QCOMPARE(le(ocupado), QByteArray("de outra etiqueta"));
        // Only the pre-existing file remains, so the job removed its own work file once printed;
        // layout 613 never makes one.
        QCOMPARE(QDir(pastaTrabalho()).entryList(QDir::Files), QStringList{QStringLiteral("etiqueta_FP1")});
        QFile::remove(ocupado);
    }

    // A port that cannot be opened: the label is undone and the operator told; an inactive
    // layout fails the same way after its own message. Whatever the job wrote for the box (the
    // box, its automatic production row, slaughter-lot pieces, internal label link and shelf
    // slot) goes. A shelf that cannot take the box undoes it with the shelf's error, unshown.
    void falhaImpressao_data()
    {
        QTest::addColumn<double>("layout");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<bool>("prateleiraFalha");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("motivo");
        // Motivo prefixes classify the failure: "04-" for a field layout whose port fails, "03-"
        // for an inactive layout or a ZPL port failure, "01-" for the shelf.
        QTest::newRow("port cannot be opened") << 612.0 << "/nao/existe/porta" << false
                                               << QStringList{"Problemas ao abrir a porta /nao/existe/porta da impressora !"}
                                               << "04-Falha na impressão";
        const QString inativo = QStringLiteral("O Layout Informado(614) encontra-se inativo! Por favor, verifique!");
        const QString erro = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r614 - Layout 614!\r\r")
            + inativo;
        // The inactive message is shown first, then the general error that embeds it; the error is
        // also the logged reason.
        QTest::newRow("inactive layout") << 614.0 << "" << false << QStringList{inativo, erro} << QStringLiteral("03-") + erro;
        QTest::newRow("ZPL label to a port that cannot be opened")
            << 601.0 << "/nao/existe/porta" << false
            << QStringList{"Problemas ao abrir a porta /nao/existe/porta da impressora !"}
            << "03-Problemas ao abrir a porta /nao/existe/porta da impressora !";
        // A BLOQ box makes the shelf trigger raise; the job shows nothing and logs the trigger's
        // message as the reason.
        QTest::newRow("shelf slot cannot be taken") << 601.0 << "" << true << QStringList{} << "01-prateleira bloqueada";
    }
    void falhaImpressao()
    {
        QFETCH(double, layout);
        QFETCH(QString, porta);
        QFETCH(bool, prateleiraFalha);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, motivo);
        // A static counter gives each data row a new internal-label row and box number; the lambda
        // below can read it without capturing because it is static.
        static qint64 id = 9810;
        ++id;
        ScopedScriptedMessages msgs;
        // The internal-label row that the job links to the box and that must be unlinked again.
        m_tdb->exec("insert into korva_pcp.etiqueta_interna (id_etiqueta_interna) values (" + QByteArray::number(id) + ")");
        const QString saida = porta.isEmpty() ? this->porta("falha.prn") : porta;
        TEtiqueta e = base(saida, layout);
        e.numeroCaixa = (prateleiraFalha ? QStringLiteral("BLOQ%1") : QStringLiteral("PF%1")).arg(id);
        e.geraLoteEntrada = true;
        // Each flag here makes the job write a row linked to the box, so the count below can check
        // that every kind is removed.
        e.geraProducaoAutomatica = true;
        e.atualizarQuantidadeEtiquetasInternasImpressas = true;
        e.Q_EtiquetaInterna = [](const QString&) { return QVariant(id); };
        e.atualizaLoteAbate = 1;
        // One slaughter-lot entry {900, 3} for the job to link to the box.
        e.listaLoteAbate = {{900, 3}};
        e.atualizaPrateleira = true;
        e.tipoPrateleira = QStringLiteral("A");
        GeradorEtiqueta g(*m_db, e);
        g.Executar();
        QCOMPARE(msgs->texts(), mensagens);
        QVERIFY(!e.retornoValidacaoTesteira);
        // No data row prints, so the default port file never appears, including for the rows that
        // use it as their port.
        QVERIFY(!QFile::exists(this->porta("falha.prn")));
        const qint64 lote = e.idLoteEntradaGerado.toLongLong();
        QVERIFY(lote > 0);
        QVERIFY(!valor(QStringLiteral("select 1 from korva_pcp.lote_entrada where numero_caixa = '%1'").arg(e.numeroCaixa)).isValid());
        QCOMPARE(valor(QStringLiteral("select motivo from korva_pcp.lote_entrada_nao_impresso where id_lote_entrada = %1").arg(lote))
                     .toString(),
                 motivo);
        // The four linked tables together must hold no row for the undone lot.
        QCOMPARE(valor(QStringLiteral("select (select count(*) from korva_pcp.producao_automatica where id_lote_entrada = %1)"
                                      " + (select count(*) from korva_pcp.lote_entrada_lote_abate where id_lote_entrada = %1)"
                                      " + (select count(*) from korva_pcp.etiqueta_interna where id_lote_entrada = %1)"
                                      " + (select count(*) from korva_pcp.item_prateleira where id_lote_entrada = %1)")
                           .arg(lote))
                     .toInt(),
                 0);
        QVERIFY(!m_db->inTransaction());
    }

    // The second label's box cannot be written: the job ends after its message, and the first
    // label's box, already printed, stays.
    void loteFalhaNaSegundaEtiqueta()
    {
        ScopedScriptedMessages msgs;
        // Only boxes from the LOTE_FALHA terminal other than LF1 are refused, so the first label
        // goes through and the second fails.
        m_tdb->exec("create function korva_pcp.teste_lote_falha() returns trigger language plpgsql as $$ "
                    "begin if new.nome_terminal = 'LOTE_FALHA' and new.numero_caixa <> 'LF1' then "
                    "raise exception 'lote recusado'; end if; return new; end $$;"
                    "create trigger teste_lote_falha before insert on korva_pcp.lote_entrada for each row "
                    "execute function korva_pcp.teste_lote_falha()");
        TEtiqueta e = base(porta("lf.prn"));
        e.numeroCaixa = QStringLiteral("LF1");
        e.nomeTerminal = QStringLiteral("LOTE_FALHA");
        e.qtdEtiquetas = 2;
        e.geraLoteEntrada = true;
        GeradorEtiqueta g(*m_db, e);
        g.Executar();
        // Dropped right after the run so later tests can insert lots freely.
        m_tdb->exec("drop trigger teste_lote_falha on korva_pcp.lote_entrada");
        QCOMPARE(msgs->texts().size(), 1);
        QVERIFY(msgs->lastText().startsWith(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r")));
        // The first label was already on the port before the second failed, and it stays.
        QCOMPARE(le(porta("lf.prn")), QByteArray("^XALF1^XZ\r\n"));
        QCOMPARE(valor(QStringLiteral("select count(*) from korva_pcp.lote_entrada where numero_caixa = 'LF1'")).toInt(), 1);
        QVERIFY(!m_db->inTransaction());
    }

    // Undoing a reprocessed box: the shelf slot freed, the previous lot restored and only its
    // latest ledger row of today removed.
    void cancelarReprocessamento()
    {
        // 9830 is the reprocessed box and 9831 the previous lot it replaced.
        criaLote(9830, QStringLiteral("RP1"));
        criaLote(9831, QStringLiteral("RP0"));
        // The previous lot's three ledger rows are one from yesterday and two from today, 98303
        // being the latest.
        m_tdb->exec("update korva_pcp.lote_entrada set reprocessamento = 1, cancelado = 1 where id_lote_entrada = 9831;"
                    "insert into korva_pcp.prateleira (id_prateleira, numero_prateleira, corredor) values (9830, 1, 1);"
                    "insert into korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) "
                    "values (9830, 9830, 1, 9830);"
                    "insert into korva_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, data_criacao) values "
                    "(98301, 9831, localtimestamp(0) - interval '1 day'), (98302, 9831, current_date + interval '1 hour'),"
                    "(98303, 9831, current_date + interval '2 hour')");
        TEtiqueta e = base(porta("x.prn"));
        e.atualizaPrateleira = true;
        e.geraLoteEntrada = true;
        e.reprocessamento = 1;
        e.idLoteEntradaGerado = 9830;
        e.idLoteAnteriorRep = 9831;
        GeradorEtiqueta g(*m_db, e);
        // `CancelarEtiqueta` is called inside a transaction opened here, and it must close that
        // transaction itself.
        m_db->startTransaction();
        g.CancelarEtiqueta(QStringLiteral("01-sem prateleira"));
        QVERIFY(!m_db->inTransaction());
        // The shelf slot is freed by clearing its lot id, not by deleting the slot.
        QVERIFY(!valor(QStringLiteral("select id_lote_entrada from korva_pcp.item_prateleira where id_item_prateleira = 9830")).isValid());
        QVERIFY(!valor(QStringLiteral("select 1 from korva_pcp.lote_entrada where id_lote_entrada = 9830")).isValid());
        // The previous lot's reprocessing and cancelled flags are both back to 0.
        QCOMPARE(valor(QStringLiteral("select reprocessamento + cancelado from korva_pcp.lote_entrada where id_lote_entrada = 9831"))
                     .toInt(),
                 0);
        // Only 98303 is removed; yesterday's row and today's earlier row remain.
        QCOMPARE(valor(QStringLiteral("select string_agg(id_conta_corrente_lote::text, ',' order by 1) from "
                                      "korva_pcp.conta_corrente_lote where id_lote_entrada = 9831"))
                     .toString(),
                 QStringLiteral("98301,98302"));
    }

    // Slaughter records of the badge marked printed, or as second copies when already printed.
    void classificacao_data()
    {
        QTest::addColumn<bool>("segundaVia");
        QTest::addColumn<int>("jaImpresso");
        // For badge 1234 the record whose cracha is '1234X' is the one marked, while the '9999'
        // record always stays 0/0.
        QTest::addColumn<QString>("esperado"); // imprimiu/segunda_via of the badge's record; the other badge's
        QTest::newRow("first print") << false << 0 << "1/0 0/0";
        // A second copy sets segunda_via only on a record already marked printed.
        QTest::newRow("second copy of a printed record") << true << 1 << "1/1 0/0";
        QTest::newRow("second copy of a record never printed") << true << 0 << "1/0 0/0";
    }
    void classificacao()
    {
        QFETCH(bool, segundaVia);
        QFETCH(int, jaImpresso);
        QFETCH(QString, esperado);
        // Both records are recreated on every row so each row starts from its own jaImpresso
        // value.
        m_tdb->exec("delete from korva_pec.registro_abate where id_registro_abate in (9840, 9841);"
                    "insert into korva_pec.registro_abate (id_registro_abate, cracha, data_abate, codigo_empresa, imprimiu, "
                    "segunda_via) values (9840, '1234X', '2026-03-04', 1, " + QByteArray::number(jaImpresso) + ", 0),"
                    "(9841, '9999', '2026-03-04', 1, 0, 0)");
        TEtiqueta e = base(porta("x.prn"));
        e.cracha = QStringLiteral("1234");
        e.dataAbate = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
        e.codigoEmpresa = 1;
        e.seta2ViaImpressa = segundaVia;
        GeradorEtiqueta g(*m_db, e);
        g.MarcarImpressaoClassificacao();
        QCOMPARE(valor(QStringLiteral("select string_agg(coalesce(imprimiu, 0) || '/' || coalesce(segunda_via, 0), ' ' "
                                      "order by id_registro_abate) from korva_pec.registro_abate "
                                      "where id_registro_abate in (9840, 9841)"))
                     .toString(),
                 esperado);
    }

    // The job on its thread: the label printed, the operator's messages shown on this thread.
    void trabalhoNaThread()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        TEtiqueta e = base(pty.slavePath());
        e.qtdEtiquetas = 0;
        // `CriarEtq` starts the job on its own thread. The QPointer turns null once the job
        // deletes itself.
        QPointer<TGeraEtiquetaTesteira> job = TGeraEtiquetaTesteira::CriarEtq(e, false);
        // `Aguardar` blocks until the job finishes and returns its final `TEtiqueta`.
        const TEtiqueta fim = TGeraEtiquetaTesteira::Aguardar(job);
        QVERIFY(fim.retornoValidacaoTesteira);
        QCOMPARE(etiquetas(leTudo(pty)), QStringList{QStringLiteral("^XACX1^XZ")});
        QTRY_VERIFY(job.isNull()); // it deleted itself

        TEtiqueta ruim = base(QStringLiteral("/nao/existe/porta"));
        const TEtiqueta falhou = TGeraEtiquetaTesteira::Aguardar(TGeraEtiquetaTesteira::CriarEtq(ruim, false));
        QVERIFY(!falhou.retornoValidacaoTesteira);
        // The failed job's message is delivered to this thread's message service and captured
        // here.
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Problemas ao abrir a porta /nao/existe/porta da impressora !")});
    }

    // A spooler job: the work file goes to the default printer as one raw job, and the job
    // does not wait for the port jobs' section.
    void spooler()
    {
        {
            // The scheduler's own user must reach its folders: not under this suite's private TMPDIR.
            const QByteArray tmp = qgetenv("TMPDIR");
            // An empty saved value means TMPDIR was not set, so it is unset rather than set to an
            // empty string.
            qputenv("TMPDIR", m_tmpOriginal);
            if (m_tmpOriginal.isEmpty())
                qunsetenv("TMPDIR");
            m_cups = std::make_unique<CupsPrivado>();
            qputenv("TMPDIR", tmp);
        }
        // Without a working scheduler the test is skipped locally but fails when CI is set.
        if (!m_cups->erro().isEmpty()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(qPrintable(m_cups->erro()));
            QSKIP(qPrintable(m_cups->erro()));
        }
        ScopedScriptedMessages msgs;
        // Output does not go to LPT9; it is read from the scheduler's output file, so the port
        // name only has to be present.
        TEtiqueta e = base(QStringLiteral("LPT9"), 612);
        e.numeroCaixa = QStringLiteral("SP1");
        e.usaSpoolImpressora = true;
        bool terminou = false, ok = false;
        // This thread holds the port jobs' section for the whole run, so the spooler job can only
        // finish if it never takes that section.
        std::unique_lock<std::mutex> portas(SecaoImpressao()); // a port job holding the section
        TGeraEtiquetaTesteira* job = TGeraEtiquetaTesteira::CriarEtq(e, false);
        connect(job, &TGeraEtiquetaTesteira::processoConcluido, this, [&](const TEtiqueta& fim) {
            terminou = true;
            ok = fim.retornoValidacaoTesteira;
        });
        QTRY_VERIFY_WITH_TIMEOUT(terminou, 30000);
        // Released only after the job reported back, keeping the section held throughout.
        portas.unlock();
        QVERIFY(ok);
        QCOMPARE(msgs->texts(), QStringList{});
        // Through the spooler each record ends in its own CRLF, unlike the joined line on a port.
        QTRY_COMPARE_WITH_TIMEOUT(le(m_cups->saida()), QByteArray("CAIXA SP1\r\nPESO 2,500\r\n"), 30000);
    }

    // Before the module unloads every running job is let finish: its labels are all out and its
    // thread has ended when the wait returns.
    void aguardarTodos()
    {
        ScopedScriptedMessages msgs;
        PtyPair pty;
        TEtiqueta e = base(pty.slavePath(), 621);
        e.qtdEtiquetas = 3;
        // Three labels on layout 621, started without waiting on the job.
        QPointer<TGeraEtiquetaTesteira> job = TGeraEtiquetaTesteira::CriarEtq(e, false);
        TGeraEtiquetaTesteira::AguardarTodos();
        // The job may already have deleted itself, or still exist but with its thread ended.
        QVERIFY(job.isNull() || job->isFinished());
        QCOMPARE(etiquetas(leTudo(pty)).size(), 3);
        QCOMPARE(msgs->texts(), QStringList{});
    }

    // Two jobs on one port: each job's labels come out together, never mixed with the other's.
    void doisTrabalhosUmaPorta()
    {
        PtyPair pty;
        // Both jobs write to one pseudo-terminal; 621 and 622 print "A" and "B" at the fifth
        // character of each label.
        TEtiqueta a = base(pty.slavePath(), 621), b = base(pty.slavePath(), 622);
        a.qtdEtiquetas = b.qtdEtiquetas = 4;
        // The second job may end (and go) while this thread waits for the first: its result is
        // taken from its signal.
        int ok = 0;
        auto conta = [&](const TEtiqueta& fim) { ok += fim.retornoValidacaoTesteira ? 1 : 0; };
        TGeraEtiquetaTesteira* ja = TGeraEtiquetaTesteira::CriarEtq(a, false);
        connect(ja, &TGeraEtiquetaTesteira::processoConcluido, this, conta);
        TGeraEtiquetaTesteira* jb = TGeraEtiquetaTesteira::CriarEtq(b, false);
        connect(jb, &TGeraEtiquetaTesteira::processoConcluido, this, conta);
        // Waits until both jobs have signalled success.
        QTRY_COMPARE(ok, 2);
        QString ordem;
        for (const QString& etq : etiquetas(leTudo(pty)))
            ordem += etq.mid(4, 1);
        // Four A's followed by four B's, or the reverse, shows that neither job's labels were
        // split by the other's.
        QVERIFY2(ordem == QLatin1String("AAAABBBB") || ordem == QLatin1String("BBBBAAAA"), qPrintable(ordem));
    }
};

QTEST_MAIN(tst_GeraEtiqueta)
#include "tst_geraetiqueta.moc"
