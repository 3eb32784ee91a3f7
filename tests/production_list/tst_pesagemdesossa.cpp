// The production entry list driven offscreen against a small plant on the real database.
#include "ListaFixture.h"
#include "ModalDriver.h"
#include "PapelTeste.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DbRoutines.h"
#include "db/Query.h"
#include "forms/CampoData.h"
#include "production_list/GradeOrdens.h"
#include "production_list/ListaRegras.h"
#include "production_list/TF_PesagemDesossa.h"
#include "side_screens/TF_ControleParadaProducao.h"
#include "side_screens/TF_LoginLiberacaoPesagemDesossa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

namespace {
// The order ids of the grid's rows, in display order (groups walked in order).
QList<qint64> ordens(TF_PesagemDesossa& f)
{
    // Walks the grid model depth first from the root. For each order row it moves the form's query
    // cursor to read the id, so the cursor is saved first and put back afterwards.
    QList<qint64> ids;
    auto* m = f.cxGrid1->model();
    // A std::function is used because the lambda calls itself for each child level, and a plain
    // auto lambda cannot name itself.
    std::function<void(const QModelIndex&)> anda = [&](const QModelIndex& pai) {
        for (int r = 0; r < m->rowCount(pai); ++r) {
            const QModelIndex i = m->index(r, 0, pai);
            // Qt::UserRole + 1 carries the row's record number in the query. Group rows give an
            // invalid QVariant, so only order rows add an id, while their children are still
            // walked.
            const QVariant reg = i.data(Qt::UserRole + 1);
            if (reg.isValid()) {
                f.Q_PesagemDesossa.moveTo(reg.toInt());
                ids << f.Q_PesagemDesossa.field(QStringLiteral("ID_ORDEM_PRODUCAO")).asInteger();
            }
            anda(i);
        }
    };
    // Walking the rows moves the query cursor. Restoring it keeps the current order, the memo and
    // the print button as the test left them.
    const int atual = f.Q_PesagemDesossa.recNo();
    // An empty QModelIndex is the model root, so every top-level row and its descendants are
    // visited.
    anda({});
    f.Q_PesagemDesossa.moveTo(atual);
    return ids;
}

// Clicks the grid row of an order, as the operator does.
void seleciona(TF_PesagemDesossa& f, qint64 ordem)
{
    // Finds the record index by reading cells, which does not move the cursor. The actual
    // selection happens through the grid and the mouse click.
    Query& q = f.Q_PesagemDesossa;
    for (int r = 0; r < q.recordCount(); ++r) {
        if (q.cell(r, q.fieldIndex(QStringLiteral("ID_ORDEM_PRODUCAO"))).toLongLong() != ordem)
            continue;
        // The grid row is selected first so that currentIndex points at it. The click then lands
        // on that row's centre and runs the form's own click handling.
        f.cxGrid1->selecionaRegistro(r);
        QTreeView* v = f.cxGrid1->view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->currentIndex()).center());
        // The cursor must follow the click. QCOMPARE and QFAIL in this void helper only return
        // from the helper; the failure is still recorded for the running test.
        QCOMPARE(f.Q_PesagemDesossa.field(QStringLiteral("ID_ORDEM_PRODUCAO")).asInteger(), ordem);
        return;
    }
    QFAIL("order not in the list");
}

// Reads a field of an order without touching the cursor. An order that is not listed yields an
// invalid QVariant, which converts to 0 or to an empty string.
QVariant valorDe(TF_PesagemDesossa& f, qint64 ordem, const char* campo)
{
    Query& q = f.Q_PesagemDesossa;
    for (int r = 0; r < q.recordCount(); ++r) {
        if (q.cell(r, q.fieldIndex(QStringLiteral("ID_ORDEM_PRODUCAO"))).toLongLong() == ordem)
            return q.cell(r, q.fieldIndex(QString::fromLatin1(campo)));
    }
    return {};
}

// Looks only at the model's top-level rows and returns the foreground brush colour of the first
// one whose record holds the order. It returns an invalid QColor when no row matches.
QColor corDe(TF_PesagemDesossa& f, qint64 ordem)
{
    auto* m = f.cxGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, 0);
        if (f.Q_PesagemDesossa.cell(i.data(Qt::UserRole + 1).toInt(), f.Q_PesagemDesossa.fieldIndex(QStringLiteral("ID_ORDEM_PRODUCAO"))).toLongLong() == ordem)
            return i.data(Qt::ForegroundRole).value<QBrush>().color();
    }
    return {};
}

// Runs its own query apart from the form's, so database counts can be checked directly. It returns
// the first column of the first row, as a count(*) gives.
qint64 conta(const QString& sql)
{
    Query q;
    q.setSql(sql);
    q.open();
    return q.field(0).asInteger();
}

// Steps the line selector with arrow keys, one line per key, so each change goes through the same
// handling an operator's keys trigger. The QVERIFY returns before the loop when the text is
// missing; with an index of -1 the loop could never reach its target.
void escolheLinha(TF_PesagemDesossa& f, const QString& descricao)
{
    QComboBox* c = f.DBLookupComboBox2;
    const int alvo = c->findText(descricao);
    QVERIFY(alvo >= 0);
    c->setFocus();
    while (c->currentIndex() != alvo)
        QTest::keyClick(c, c->currentIndex() < alvo ? Qt::Key_Down : Qt::Key_Up);
}
}

// Every test gets a fresh database loaded with the fixture. A new form is opened against it, and
// dialogs and messages are answered by scripts instead of by a person.
class TstPesagemDesossa : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    // The main connection opened on the test database after the fixture is loaded; the form and
    // conta() work through it.
    std::unique_ptr<Database> m_main;
    // The number of times the station hook ran. It is reset in init, so each test counts from
    // zero.
    int m_estacoes = 0;
    // The order that was current in the form when the station hook last ran.
    qint64 m_ordemNaEstacao = 0;
    // Orders sent to the report hook, in call order. init does not clear it; the test that checks
    // it clears it itself.
    QList<qint64> m_impressas;

    // Shows the form and waits for it to become active, so that focus-dependent key clicks reach
    // it. The result of the wait is ignored.
    std::unique_ptr<TF_PesagemDesossa> abre()
    {
        auto f = std::make_unique<TF_PesagemDesossa>();
        f->show();
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f.get());
        return f;
    }

private slots:
    void initTestCase()
    {
        // The terminal name is taken from ClientName, as terminalSemParametros shows. "TESTE"
        // matches the scale parameter row in the fixture, which gives the alias "Mesa Teste" and 3
        // decimals.
        qputenv("ClientName", "TESTE");
        // The station and report hooks are replaced once for the whole run with recorders. The
        // tests can then see which order was current when each would have opened.
        TF_PesagemDesossa::setAbreEstacao([this](TF_PesagemDesossa* f) {
            ++m_estacoes;
            m_ordemNaEstacao = f->Q_PesagemDesossa.field(QStringLiteral("ID_ORDEM_PRODUCAO")).asInteger();
        });
        TF_PesagemDesossa::setAbreRelatorio([this](TF_PesagemDesossa* f) {
            m_impressas << f->Q_PesagemDesossa.field(QStringLiteral("ID_ORDEM_PRODUCAO")).asInteger();
        });
    }
    void init()
    {
        // The fixture runs before the main connection is opened, so the form starts on the
        // complete plant.
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(ListaFixtureSql);
        m_main = m_db->openMain();
        m_estacoes = 0;
        // ClientName is set again because terminalSemParametros changes it for its own run.
        qputenv("ClientName", "TESTE");
    }
    void cleanup()
    {
        // The main connection is released before the database it was opened on.
        m_main.reset();
        m_db.reset();
    }

    void regras()
    {
        // With the server at 23:59 on 10 May, 10 May is not later but 11 May is. The comparison
        // goes by date, not by the minutes left in the day.
        const QDateTime servidor(QDate(2024, 5, 10), QTime(23, 59, 0));
        QVERIFY(!dataPosteriorAoServidor(QDate(2024, 5, 10), servidor));
        QVERIFY(dataPosteriorAoServidor(QDate(2024, 5, 11), servidor));
        // The log text names the previous situation and ends with a space. The same exact string
        // is looked up in the log table in encerrarOrdem.
        QCOMPARE(textoLogEncerramento(QStringLiteral("P")), QStringLiteral("ENCERRAMENTO MANUAL - SITUACAO ANTERIOR: P "));
        // With "Iniciada" as the table state, 'A' gives grey whatever the third argument is. 'P'
        // gives green with 1 and black with 0. A finished table, or an unknown situation, gives no
        // colour at all.
        QCOMPARE(corDaLinha("A", "Iniciada", 1), std::optional<QColor>(QColor(128, 128, 128)));
        QCOMPARE(corDaLinha("P", "Iniciada", 1), std::optional<QColor>(QColor(0, 128, 0)));
        QCOMPARE(corDaLinha("P", "Iniciada", 0), std::optional<QColor>(QColor(Qt::black)));
        QCOMPARE(corDaLinha("P", "Finalizada", 1), std::nullopt);
        QCOMPARE(corDaLinha("X", "Programada", 0), std::nullopt);
        // Worked case: these four flags give filtra 1, with "X" in two state slots and "Ativa" in
        // the other.
        const FiltroSituacao f = filtroSituacao(true, false, true, false);
        QCOMPARE(f.filtra, 1);
        QCOMPARE(QStringList({f.programada, f.ativa, f.desativada}),
                 QStringList({QStringLiteral("X"), QStringLiteral("Ativa"), QStringLiteral("X")}));
        // These flags turn filtering off, with filtra 0.
        QCOMPARE(filtroSituacao(false, true, true, true).filtra, 0);
    }

    // The default line has no stages: no process selector and every process listed.
    void abreNaLinhaPadrao()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        QCOMPARE(f->windowTitle(), QStringLiteral("Entrada Produção"));
        QCOMPARE(f->DBLookupComboBox2->currentText(), QStringLiteral("A Desossa"));
        QVERIFY(f->cmbProcessos->isHidden());
        // The panel is 52 high without the process selector, against 78 on a line with stages.
        QCOMPARE(f->Panel2->height(), 52);
        QCOMPARE(f->edtData->date(), QDate::currentDate());
        // Table 11 (priority 1) comes before table 12 (priority 2), and yesterday's table 13 is
        // absent. Inside table 11 the product code '9' sorts before '10101', so codes are compared
        // as numbers; as text, '10101' would come first.
        QCOMPARE(ordens(*f), (QList<qint64>{1102, 1101, 1201})); // priority, table, product number
        QVERIFY(msgs->shown.isEmpty());
        // 400.5 + 799.75 = 1200.25. The 1000 weighed at place 2 is excluded while production is
        // not by place.
        QCOMPARE(valorDe(*f, 1101, "PESADAS").toDouble(), 1200.25); // another place's weighing left out
        // Three weighings of 1 on a UN order count as 3 pieces.
        QCOMPARE(valorDe(*f, 1102, "PESADAS").toDouble(), 3.0);      // UN counts pieces
        QCOMPARE(valorDe(*f, 1201, "PESADAS").toDouble(), 0.0);
        QCOMPARE(valorDe(*f, 1201, "SITUACAO_TABELA_PCP").toString(), QStringLiteral("Programada"));
        QCOMPARE(valorDe(*f, 1101, "SITUACAO_TABELA_PCP").toString(), QStringLiteral("Iniciada"));
        // The footer sums the listed quantities: 1000 + 50 + 500 = 1550.
        QCOMPARE(f->cxGrid1->textoRodape(QStringLiteral("QUANTIDADE")), QStringLiteral("1550"));
        // The weighed total is 1200.25 + 3 + 0 = 1203.25, which the footer shows as "1203".
        QCOMPARE(f->cxGrid1->textoRodape(QStringLiteral("PESADAS")), QStringLiteral("1203"));
        // Row 1 is order 1101, so its quantity cell must match formataQuantidade(1000).
        QCOMPARE(f->cxGrid1->model()->index(1, f->cxGrid1->colunaDe(QStringLiteral("QUANTIDADE"))).data().toString(),
                 formataQuantidade(1000));
        for (const char* c : {"ID_TABELA_PCP", "DESCRICAO_TABELA_PCP", "QUANTIDADE", "CODIGO_UNIDADE_MEDIDA", "DATA_ABATE", "PLACA"})
            QVERIFY2(f->cxGrid1->colunaVisivel(QString::fromLatin1(c)), c);
        for (const char* c : {"SITUACAO", "DESC_QUEBRA", "SITUACAO_TABELA_PCP", "SITUACAO_OP"})
            QVERIFY2(!f->cxGrid1->colunaVisivel(QString::fromLatin1(c)), c);
        QVERIFY(!f->B_Encerra->isHidden());
        QVERIFY(f->B_EncerrarOP->isHidden());
        QVERIFY(!f->pnlParar->isHidden());
        QVERIFY(f->btnIniciar->isEnabled());
        // 1102 is in situation 'A' and is grey. 1101 is 'P' on a started table and is black.
        QCOMPARE(corDe(*f, 1102), QColor(128, 128, 128));
        QCOMPARE(corDe(*f, 1101), QColor(Qt::black));
        // printing only for closed orders
        m_impressas.clear();
        // Before any click the current order is 1102, the first row, which is 'A'. Printing is
        // therefore enabled and prints 1102.
        QVERIFY(f->b_imprime->isEnabled());
        QTest::mouseClick(f->b_imprime, Qt::LeftButton);
        QCOMPARE(m_impressas, QList<qint64>{1102});
        seleciona(*f, 1101);
        // Selecting 1101, which is 'P', disables printing. The memo shows that order's
        // observation.
        QVERIFY(!f->b_imprime->isEnabled());
        QCOMPARE(f->DBMemo1->toPlainText(), QStringLiteral("Com capa de gordura"));
        // the terminal's scale parameters
        QVERIFY(f->parametro_balanca);
        QCOMPARE(f->numero_decimais, 3.0);
        QCOMPARE(f->AliasTerminal, QStringLiteral("Mesa Teste"));
        QVERIFY(f->txtTerminal->isHidden());
    }

    void terminalSemParametros()
    {
        qputenv("ClientName", "OUTRA-MESA");
        ScopedScriptedMessages msgs;
        auto f = abre();
        QCOMPARE(f->NomeTerminal, QStringLiteral("OUTRA-MESA"));
        QVERIFY(!f->parametro_balanca);
        // With no scale parameter row for the terminal, the form falls back to 2 decimals and an
        // empty alias.
        QCOMPARE(f->numero_decimais, 2.0);
        QVERIFY(f->AliasTerminal.isEmpty());
    }

    void linhaComEtapasFiltraProcesso()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        escolheLinha(*f, QStringLiteral("B Desossa com Etapas"));
        QVERIFY(!f->cmbProcessos->isHidden());
        // The process selector makes the panel 78 high and moves the date field down to 53.
        QCOMPARE(f->Panel2->height(), 78);
        QCOMPARE(f->edtData->y(), 53);
        // The selector starts on the first process of the line's sequence. Only 2101 (process 1)
        // is listed, and Down switches to process 2, which lists 2102.
        QCOMPARE(f->cmbProcessos->currentText(), QStringLiteral("Desossa"));
        QCOMPARE(ordens(*f), QList<qint64>{2101});
        // The unit column is hidden on this line with stages.
        QVERIFY(!f->cxGrid1->colunaVisivel(QStringLiteral("CODIGO_UNIDADE_MEDIDA")));
        f->cmbProcessos->setFocus();
        QTest::keyClick(f->cmbProcessos, Qt::Key_Down);
        QCOMPARE(ordens(*f), QList<qint64>{2102});
        escolheLinha(*f, QStringLiteral("A Desossa"));
        QVERIFY(f->cmbProcessos->isHidden());
        // Going back to the line without stages hides the selector and lists all three of today's
        // orders again.
        QCOMPARE(ordens(*f).size(), 3);
    }

    void datas()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        // A future date is refused with an error. Focus stays in the date field and the list keeps
        // today's orders.
        f->edtData->setDate(QDate::currentDate().addDays(1));
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Data ordem não pode ser maior que a atual !")});
        QCOMPARE(msgs->shown.first().kind, MessageService::Kind::Error);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->edtData));
        QCOMPARE(ordens(*f), (QList<qint64>{1102, 1101, 1201})); // the list is left as it was
        msgs->clear();
        // Yesterday is accepted silently and lists only 1301, the order of table 13.
        f->edtData->setDate(QDate::currentDate().addDays(-1));
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(ordens(*f), QList<qint64>{1301});
    }

    // The operator types or steps the date; the list follows whole dates and the field keeps
    // the focus. Keys: "^A" Ctrl+A, "^" Up, "\t" Tab from the line, "\n" Enter, others typed.
    void digitaData_data()
    {
        const QDate hoje = QDate::currentDate();
        const QDate ontem = hoje.addDays(-1);
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QDate>("esperada");
        QTest::addColumn<bool>("ficaNoCampo");
        // Starting three days back with the day section selected, two Up steps reach yesterday.
        QTest::newRow("two arrow steps") << hoje.addDays(-3) << "^^" << ontem << true;
        QTest::newRow("Ctrl+A, the whole date") << hoje << "^A" + ontem.toString("dd/MM/yyyy") << ontem << true;
        QTest::newRow("Ctrl+A, digits only") << hoje << "^A" + ontem.toString("ddMMyyyy") << ontem << true;
        QTest::newRow("Tab in, the whole date") << hoje << "\t" + ontem.toString("dd/MM/yyyy") << ontem << true;
        // Parts may be typed without leading zeros, for example "5/3/2024" rather than
        // "05/03/2024".
        QTest::newRow("single-digit parts") << hoje << "^A" + QStringLiteral("%1/%2/%3").arg(ontem.day()).arg(ontem.month()).arg(ontem.year())
                                            << ontem << true;
        // This row is added only when yesterday falls in the current year, as the keys give no
        // year. Enter may move focus away, so the focus check is skipped for it.
        if (ontem.year() == hoje.year())
            QTest::newRow("day and month, then Enter") << hoje << "^A" + ontem.toString("dd/MM") + "\n" << ontem << false;
        // 31/02 does not exist, so the field keeps the starting date, yesterday, and still lists
        // 1301.
        QTest::newRow("a day that does not exist") << ontem << "^A31/02/" + QString::number(hoje.year() - 1) << ontem << true;
    }
    void digitaData()
    {
        QFETCH(QDate, inicio);
        QFETCH(QString, teclas);
        QFETCH(QDate, esperada);
        QFETCH(bool, ficaNoCampo);
        ScopedScriptedMessages msgs;
        auto f = abre();
        f->edtData->setDate(inicio);
        f->edtData->setFocus();
        f->edtData->setSelectedSection(QDateTimeEdit::DaySection);
        // Interprets the key string: "^A" consumes two characters, a lone "^" is Up, "\t" is Tab
        // from the line selector, "\n" is Return, and anything else is typed as one Latin-1 key.
        for (int i = 0; i < teclas.size(); ++i) {
            const QChar c = teclas[i];
            if (c == u'^' && teclas.mid(i + 1, 1) == u'A') {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                ++i;
            } else if (c == u'^') {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
                // Each Up step must leave the date field focused, so the list refresh does not
                // steal focus.
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->edtData));
            } else if (c == u'\t') {
                f->DBLookupComboBox2->setFocus();
                // Tab from the line selector must land in the date field, the next stop in the tab
                // order.
                QTest::keyClick(f->DBLookupComboBox2, Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->edtData));
            } else if (c == u'\n') {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else {
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            }
        }
        // The field's date, its dd/MM/yyyy text and the query's Data_Desossa parameter must all
        // agree. A date that is not whole would show in one of them.
        QCOMPARE(f->edtData->date(), esperada);
        QCOMPARE(f->edtData->text(), esperada.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(f->Q_PesagemDesossa.param(QStringLiteral("Data_Desossa")).toDate(), esperada);
        QCOMPARE(ordens(*f), esperada == QDate::currentDate().addDays(-1) ? QList<qint64>{1301} : QList<qint64>{});
        if (ficaNoCampo)
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->edtData));
        QVERIFY(msgs->shown.isEmpty());
    }

    // A search keeps the operator's order current while it is listed.
    void localizarMantemOrdem()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        seleciona(*f, 1201);
        // A search keeps 1201 current, and the grid row stays in step with the cursor. The memo is
        // empty because 1201 has no observation.
        QTest::mouseClick(f->B_Localiza, Qt::LeftButton);
        QCOMPARE(f->Q_PesagemDesossa.field(QStringLiteral("ID_ORDEM_PRODUCAO")).asInteger(), qint64(1201));
        QCOMPARE(f->cxGrid1->linhaAtual(), f->Q_PesagemDesossa.recNo());
        QCOMPARE(f->DBMemo1->toPlainText(), QString());
        seleciona(*f, 1101);
        QTest::mouseClick(f->B_Localiza, Qt::LeftButton);
        QCOMPARE(f->Q_PesagemDesossa.field(QStringLiteral("ID_ORDEM_PRODUCAO")).asInteger(), qint64(1101));
        QCOMPARE(f->DBMemo1->toPlainText(), QStringLiteral("Com capa de gordura"));
        QVERIFY(msgs->shown.isEmpty());
    }

    void situacaoTipoI_data()
    {
        QTest::addColumn<bool>("programada");
        QTest::addColumn<bool>("ativa");
        QTest::addColumn<bool>("desativada");
        QTest::addColumn<QList<qint64>>("esperadas");
        // Table 31 has no history and is programmed. Table 32's open row is 'E'. Table 33's open
        // row is 'S' and reads "Desativada". The initial boxes leave out programmed tables.
        QTest::newRow("initial boxes") << false << true << true << QList<qint64>{3201, 3301};
        QTest::newRow("programmed only") << true << false << false << QList<qint64>{3101};
        QTest::newRow("all three") << true << true << true << QList<qint64>{3101, 3201, 3301};
        // With no box ticked the list is empty and "Iniciar" is disabled.
        QTest::newRow("none: empty, no start") << false << false << false << QList<qint64>{};
    }
    void situacaoTipoI()
    {
        QFETCH(bool, programada);
        QFETCH(bool, ativa);
        QFETCH(bool, desativada);
        QFETCH(QList<qint64>, esperadas);
        ScopedScriptedMessages msgs;
        auto f = abre();
        escolheLinha(*f, QStringLiteral("C Industrializados"));
        QVERIFY(!f->pnlFiltraSituacao->isHidden());
        QVERIFY(!f->B_EncerrarOP->isHidden());
        QVERIFY(!f->cxGrid1->colunaVisivel(QStringLiteral("ID_TABELA_PCP")));
        QVERIFY(!f->cxGrid1->colunaVisivel(QStringLiteral("DESCRICAO_TABELA_PCP")));
        QVERIFY(f->cxGrid1->colunaVisivel(QStringLiteral("SITUACAO_OP")));
        QVERIFY(!f->cxGrid1->colunaVisivel(QStringLiteral("QUANTIDADE")));
        const QList<QPair<QCheckBox*, bool>> caixas = {{f->chkProgramada, programada}, {f->chkIniciado, ativa},
                                                      {f->chkEncerrada, desativada}};
        // Only boxes whose state differs are clicked, so each row reaches its flags from the
        // initial state.
        for (const auto& [caixa, marcada] : caixas) {
            if (caixa->isChecked() != marcada)
                QTest::mouseClick(caixa, Qt::LeftButton);
        }
        QCOMPARE(ordens(*f), esperadas);
        // Each table holds one order in this fixture, so there is one group per listed order.
        QCOMPARE(f->cxGrid1->grupos(), int(esperadas.size())); // one table per order here
        for (int g = 0; g < f->cxGrid1->model()->rowCount(); ++g) {
            const QModelIndex grupo = f->cxGrid1->model()->index(g, 0);
            QVERIFY(f->cxGrid1->view()->isExpanded(grupo));
            // the group row shows its key: "table - description"
            const int registro = f->cxGrid1->model()->index(0, 0, grupo).data(Qt::UserRole + 1).toInt();
            const QString chave = f->Q_PesagemDesossa.cell(registro, f->Q_PesagemDesossa.fieldIndex(QStringLiteral("DESC_QUEBRA"))).toString();
            QVERIFY(!chave.isEmpty());
            QCOMPARE(grupo.data().toString(), chave);
            // The group row must be wider than its key text, so the "table - description" text is
            // not cut off.
            QVERIFY(f->cxGrid1->view()->visualRect(grupo).width() > f->cxGrid1->view()->fontMetrics().horizontalAdvance(chave));
        }
        QCOMPARE(f->btnIniciar->isEnabled(), !esperadas.isEmpty());
        if (esperadas.contains(3301))
            QCOMPARE(valorDe(*f, 3301, "SITUACAO_OP").toString(), QStringLiteral("Desativada"));
        QVERIFY(msgs->shown.isEmpty());
    }

    // "Iniciar" on a programmed order: refused, no station, but the list is searched again.
    void iniciar()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        seleciona(*f, 1201);
        // A weighing of 10 on 1101 is added behind the form's back. After the refused start, 1101
        // reads 1200.25 + 10 = 1210.25, which proves the list was searched again.
        m_db->exec("insert into korva_pec.pesagem_desossa (id_ordem_producao, peso) values (1101, 10)");
        QTest::mouseClick(f->btnIniciar, Qt::LeftButton);
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral(
            "Operação não permitida! Esta Ordem de Produção não foi iniciada pelo Controle da Produção. ")});
        QCOMPARE(msgs->shown.first().kind, MessageService::Kind::Warning);
        // The refusal comes before the station hook, so no station opens.
        QCOMPARE(m_estacoes, 0);
        QCOMPARE(valorDe(*f, 1101, "PESADAS").toDouble(), 1210.25);
        msgs->clear();
        seleciona(*f, 1101);
        // 1101 sits on a started table, so the start is silent and the station opens with 1101
        // current.
        QTest::mouseClick(f->btnIniciar, Qt::LeftButton);
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(m_estacoes, 1);
        QCOMPARE(m_ordemNaEstacao, qint64(1101));
    }

    // Production by place: the operator's place names the rows and filters the weighings;
    // without a place both the search and "Iniciar" stop with the message.
    void localDeProducao()
    {
        // Production by place is switched on, and the session user gets place 2.
        m_db->exec("update korva_pcp.parametros set producao_por_local = 1;"
                   "insert into korva_pcp.local_producao_usuario (id_parametros, id_local_producao, usuario) "
                   "values (1, 2, upper(session_user))");
        ScopedScriptedMessages msgs;
        {
            auto f = abre();
            QVERIFY(f->UsandoLocalProducao);
            QCOMPARE(f->LocalProducao, 2);
            // The place reads "number - description".
            QCOMPARE(valorDe(*f, 1101, "DESCRICAO_LOCAL").toString(), QStringLiteral("2 - Sala 2"));
            // With place 2, both unplaced weighings and place 2's are summed: 400.5 + 799.75 +
            // 1000 = 2200.25.
            QCOMPARE(valorDe(*f, 1101, "PESADAS").toDouble(), 2200.25); // unplaced and this place's
        }
        // Without a place for the user, opening shows the message once, leaves the query closed
        // and the grid empty, and disables "Iniciar".
        m_db->exec("delete from korva_pcp.local_producao_usuario");
        const QString msg = QStringLiteral("Nenhum \"Local de Produção\" cadastrado para o usuário postgres.\n"
                                           " Informe o Local de Produção nos Parâmetros para continuar !");
        auto f = abre();
        QCOMPARE(f->LocalProducao, -1);
        QCOMPARE(msgs->texts(), QStringList{msg});
        QVERIFY(!f->Q_PesagemDesossa.isActive());
        QCOMPARE(f->cxGrid1->model()->rowCount(), 0);
        QVERIFY(!f->btnIniciar->isEnabled());
        // a list opened before the place went away: "Iniciar" stops as well
        f->UsandoLocalProducao = false;
        f->B_LocalizaClick();
        f->UsandoLocalProducao = true;
        seleciona(*f, 1101);
        msgs->clear();
        QTest::mouseClick(f->btnIniciar, Qt::LeftButton);
        QCOMPARE(msgs->texts(), (QStringList{msg, msg})); // the start, then the search after it
        QCOMPARE(m_estacoes, 0);
    }

    // Two manual closes in one screen, an order already closed, and a refused login.
    void encerrarOrdem()
    {
        // A supervisor account created in the test database, whose name and password the login
        // dialog accepts.
        PapelTeste supervisor(*m_db);
        ScopedScriptedMessages msgs;
        ModalDriver tela;
        // Builds a dialog handler that types the supervisor's name and the given password, then
        // presses Return.
        auto login = [&supervisor](const QString& senha) {
            return [&supervisor, senha](QDialog* d) {
                auto* l = static_cast<TF_LoginLiberacaoPesagemDesossa*>(d);
                l->Edit1->setText(supervisor.nome());
                l->Edit2->setFocus();
                QTest::keyClicks(l->Edit2, senha);
                QTest::keyClick(l->Edit2, Qt::Key_Return);
            };
        };
        // Five logins are queued: the two closes, the repeated close of 1201, the wrong password
        // on 1101, and 1102. The login is shown before the situation is checked, which is how the
        // count reaches 5.
        tela.then(login(supervisor.senha())).then(login(supervisor.senha())).then(login(supervisor.senha()))
            .then(login(QStringLiteral("errada"))).then(login(supervisor.senha()));
        auto f = abre();
        seleciona(*f, 1101);
        QTest::mouseClick(f->B_Encerra, Qt::LeftButton);
        seleciona(*f, 1201);
        QTest::mouseClick(f->B_Encerra, Qt::LeftButton);
        QCOMPARE(tela.shown.size(), 2);
        QCOMPARE(tela.leftOpen, 0);
        QVERIFY(msgs->shown.isEmpty());
        // Both orders are now 'A', with one log row each, carrying the previous situation 'P'.
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pcp.ordem_producao where situacao = 'A' and id_ordem_producao in (1101, 1201)")), qint64(2));
        QCOMPARE(conta(QStringLiteral(
                     "select count(*) from korva_pec.pesagem_desossa_log where id_ordem_producao in (1101, 1201) "
                     "and descricao = 'ENCERRAMENTO MANUAL - SITUACAO ANTERIOR: P ' and username = 'postgres' "
                     "and liberacao = 0 and id_pesagem_desossa = 0 and data is not null")),
                 qint64(2));
        // refreshed after each close, the cursor still on the closed order
        QCOMPARE(valorDe(*f, 1101, "SITUACAO").toString(), QStringLiteral("A"));
        QCOMPARE(valorDe(*f, 1201, "SITUACAO").toString(), QStringLiteral("A"));
        // After the refresh the cursor is still on 1201, the last order closed.
        QCOMPARE(f->Q_PesagemDesossa.field(QStringLiteral("ID_ORDEM_PRODUCAO")).asInteger(), qint64(1201));
        QCOMPARE(f->cxGrid1->linhaAtual(), f->Q_PesagemDesossa.recNo());
        // so the same order cannot be closed (and logged) twice
        QTest::mouseClick(f->B_Encerra, Qt::LeftButton);
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Ordem Já Encerrada ou Finalizada Automaticamente!")});
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pec.pesagem_desossa_log")), qint64(2));
        msgs->clear();
        // a refused login writes nothing
        m_db->exec("update korva_pcp.ordem_producao set situacao = 'P' where id_ordem_producao = 2101");
        seleciona(*f, 1101);
        // A wrong password on 1101 ends silently: no message and no log row.
        QTest::mouseClick(f->B_Encerra, Qt::LeftButton);
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pec.pesagem_desossa_log")), qint64(2));
        // already closed
        seleciona(*f, 1102);
        QTest::mouseClick(f->B_Encerra, Qt::LeftButton);
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Ordem Já Encerrada ou Finalizada Automaticamente!")});
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pec.pesagem_desossa_log")), qint64(2));
        QCOMPARE(tela.shown.size(), 5);
        QCOMPARE(tela.leftOpen, 0);
    }

    // The order row held by another terminal: the close ends in the operator's message once
    // the lock timeout passes, and writes nothing (not even the log row).
    void encerrarOrdemBloqueada()
    {
        PapelTeste supervisor(*m_db);
        // tempo_espera_bloqueio is set to 300 and applied to the main connection's session, so
        // waiting on the held row ends in an error.
        m_db->exec("update korva.config_korva set tempo_espera_bloqueio = 300");
        AplicaLimitesSessao(*m_main);
        ScopedScriptedMessages msgs;
        ModalDriver tela;
        tela.then([&supervisor](QDialog* d) {
            auto* l = static_cast<TF_LoginLiberacaoPesagemDesossa*>(d);
            l->Edit1->setText(supervisor.nome());
            l->Edit2->setFocus();
            QTest::keyClicks(l->Edit2, supervisor.senha());
            QTest::keyClick(l->Edit2, Qt::Key_Return);
        });
        auto f = abre();
        seleciona(*f, 1201);
        // A second connection locks order 1201's row with SELECT ... FOR UPDATE inside an open
        // transaction. It holds the lock while the close runs, then rolls back.
        PGconn* outra = m_db->connect();
        PQclear(PQexec(outra, "begin; select * from korva_pcp.ordem_producao where id_ordem_producao = 1201 for update"));
        QTest::mouseClick(f->B_Encerra, Qt::LeftButton);
        PQclear(PQexec(outra, "rollback"));
        PQfinish(outra);
        QCOMPARE(tela.shown.size(), 1);
        // The lock error reaches the operator as the Locked text.
        QCOMPARE(msgs->texts(), QStringList{DbError::operatorText(DbError::Kind::Locked)});
        QVERIFY(msgs->lastText().startsWith(QStringLiteral("Registro em uso por outro terminal")));
        // No log row, the order still 'P' and no open transaction on the main connection: the
        // whole close is undone on failure.
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pec.pesagem_desossa_log")), qint64(0));
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pcp.ordem_producao where id_ordem_producao = 1201 and situacao = 'P'")),
                 qint64(1));
        QVERIFY(!m_main->inTransaction());
    }

    void finalizar()
    {
        ScopedScriptedMessages msgs;
        auto f = abre();
        escolheLinha(*f, QStringLiteral("C Industrializados"));
        // The programmed box starts unticked, so one click lists all three states.
        QTest::mouseClick(f->chkProgramada, Qt::LeftButton); // every state listed
        // No: nothing happens
        msgs->answers << MessageService::Answer::No;
        seleciona(*f, 3201);
        QTest::mouseClick(f->B_EncerrarOP, Qt::LeftButton);
        // The question names the table, 32, not the order 3201.
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Deseja desativar a Entrada da Produção da O.P. 32 ? ")});
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 32")), qint64(1));
        // a programmed table is refused
        msgs->clear();
        // An order on programmed table 31 is refused with an error.
        seleciona(*f, 3101);
        QTest::mouseClick(f->B_EncerrarOP, Qt::LeftButton);
        QCOMPARE(msgs->shown.last().text, QStringLiteral("Atenção! A O. P. 31 não esta iniciada. Por favor, verifique!"));
        QCOMPARE(msgs->shown.last().kind, MessageService::Kind::Error);
        // changed behind the screen's back: warned and refreshed
        msgs->clear();
        // The server routine changes table 32 outside the form. The form's stale state makes it
        // warn and refresh, after which 3201 reads "Desativada".
        m_db->exec("select korva_pcp.pkg_historico_horas_tabela_pcp_ativa_desativa(32, 'outro programa', 'E')");
        seleciona(*f, 3201);
        QTest::mouseClick(f->B_EncerrarOP, Qt::LeftButton);
        QCOMPARE(msgs->shown.last().text, QStringLiteral(
            "Atenção!A OP 32 pode ter sido alterada por outro programa e não está com a situação correta! "
            "Para prosseguir é necessário atualizar a tela."));
        QCOMPARE(valorDe(*f, 3201, "SITUACAO_OP").toString(), QStringLiteral("Desativada"));
        // a started table is deactivated through the server routine
        m_db->exec("select korva_pcp.pkg_historico_horas_tabela_pcp_ativa_desativa(32, null, 'E')");
        f->B_LocalizaClick();
        QCOMPARE(valorDe(*f, 3201, "SITUACAO_OP").toString(), QStringLiteral("Ativa"));
        msgs->clear();
        seleciona(*f, 3201);
        QTest::mouseClick(f->B_EncerrarOP, Qt::LeftButton);
        // With the default answer, only the question is shown. An open 'S' row with the reason
        // "Produção Finalizada" is then stored.
        QCOMPARE(msgs->shown.size(), 1); // only the question
        QCOMPARE(valorDe(*f, 3201, "SITUACAO_OP").toString(), QStringLiteral("Desativada"));
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 32 "
                                      "and data_fim is null and situacao = 'S'")), qint64(1));
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 32 "
                                      "and motivo_parada = 'Produção Finalizada'")), qint64(1));
        QVERIFY(!m_main->inTransaction());
    }

    // "Parar" hands the current order to the stop screen, which records the stop.
    void parar()
    {
        ScopedScriptedMessages msgs;
        ModalDriver tela;
        // The stop screen script picks the first category and its first reason, then leaves
        // through B_Voltar.
        tela.then([](QDialog* d) {
            auto* t = static_cast<TF_ControleParadaProducao*>(d);
            t->grdCategoria->setCurrentRow(0);
            QTest::mouseClick(t->grdCategoria->viewport(), Qt::LeftButton, {}, t->grdCategoria->visualItemRect(t->grdCategoria->item(0)).center());
            QTest::mouseClick(t->grdMotivo->viewport(), Qt::LeftButton, {}, t->grdMotivo->visualItemRect(t->grdMotivo->item(0)).center());
            t->B_Voltar->click();
        });
        auto f = abre();
        seleciona(*f, 1101);
        QTest::mouseClick(f->btnParar, Qt::LeftButton);
        QCOMPARE(tela.shown, QStringList{QStringLiteral("TF_ControleParadaProducao")});
        // The stop screen receives table 11, the table of order 1101.
        QCOMPARE(f->F_ControleParadaProducao()->vIdTabelaPCP(), qint64(11));
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pcp.controle_parada_producao where id_tabela_pcp = 11 "
                                      "and id_categoria_parada_motivo = 11 and data_hora_final is not null")), qint64(1));
        QVERIFY(msgs->shown.isEmpty());
    }

    // A null description does not swallow the text it is joined to: "32 - " and "33 - " stay
    // two groups, and a place without a description still shows its number.
    void textoComDescricaoNula()
    {
        // In SQL, text || NULL is NULL. If the descriptions swallowed their keys, 32 and 33 would
        // merge into one null group; the table and place keep their numbers instead.
        m_db->exec("update korva_pcp.tabela_pcp set descricao = null where id_tabela_pcp in (32, 33);"
                   "update korva_pcp.parametros set producao_por_local = 1;"
                   "update korva_pcp.local_producao set descricao = null where id_local_producao = 2;"
                   "insert into korva_pcp.local_producao_usuario (id_parametros, id_local_producao, usuario) "
                   "values (1, 2, upper(session_user))");
        ScopedScriptedMessages msgs;
        auto f = abre();
        QCOMPARE(valorDe(*f, 1101, "DESCRICAO_LOCAL").toString(), QStringLiteral("2 - "));
        escolheLinha(*f, QStringLiteral("C Industrializados"));
        QCOMPARE(ordens(*f), (QList<qint64>{3201, 3301}));
        QCOMPARE(valorDe(*f, 3201, "DESC_QUEBRA").toString(), QStringLiteral("32 - "));
        QCOMPARE(valorDe(*f, 3301, "DESC_QUEBRA").toString(), QStringLiteral("33 - "));
        QCOMPARE(f->cxGrid1->grupos(), 2);
        QVERIFY(msgs->shown.isEmpty());
    }

    // An unset terminal switch filters as 0 does, as the hidden "Terminal" label already says.
    void controleDeTerminalNulo()
    {
        ScopedScriptedMessages msgs;
        QList<qint64> comZero;
        {
            // The list with the switch at 0 is taken in its own block, so that form is destroyed
            // before the second one opens.
            auto f = abre();
            comZero = ordens(*f);
        }
        QVERIFY(!comZero.isEmpty());
        m_db->exec("update korva_pcp.parametros set controla_producao_terminal = null");
        auto f = abre();
        QVERIFY(f->lblTerminal->isHidden());
        QCOMPARE(ordens(*f), comZero);
        QVERIFY(msgs->shown.isEmpty());
    }

    // The reason stored with a deactivation is data: Portuguese whatever the screen's language.
    void motivoDeFinalizacaoNaoTraduzido()
    {
        // isEmpty returns false so Qt consults this translator. Only "Produção Finalizada" is
        // translated; every other source text returns empty and stays untranslated.
        struct Ingles : QTranslator {
            bool isEmpty() const override { return false; }
            QString translate(const char*, const char* source, const char*, int) const override
            {
                return QString::fromUtf8(source) == QStringLiteral("Produção Finalizada") ? QStringLiteral("Production finished")
                                                                                           : QString();
            }
        } ingles;
        QCoreApplication::installTranslator(&ingles);
        // Confirms the screen's tr() would give English, so the stored Portuguese reason cannot
        // come from an untranslated screen.
        QCOMPARE(TF_PesagemDesossa::tr("Produção Finalizada"), QStringLiteral("Production finished"));
        ScopedScriptedMessages msgs; // "Yes" to the question
        auto f = abre();
        escolheLinha(*f, QStringLiteral("C Industrializados"));
        seleciona(*f, 3201);
        QTest::mouseClick(f->B_EncerrarOP, Qt::LeftButton);
        // The translator is removed before the local object goes out of scope, so the application
        // is not left holding it.
        QCoreApplication::removeTranslator(&ingles);
        // The stored reason stays in Portuguese even though the screen's translation is English.
        QCOMPARE(conta(QStringLiteral("select count(*) from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 32 "
                                      "and motivo_parada = 'Produção Finalizada'")), qint64(1));
    }
};

QTEST_MAIN(TstPesagemDesossa)
#include "tst_pesagemdesossa.moc"
