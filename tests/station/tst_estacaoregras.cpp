// The station's rules as tables: brand cutting, stability slots, arming, tares, modes,
// scale ports, the product-list statement and the total panels.
#include "devices/TParametrizacaoPeriferico.h"
#include "station/EstacaoRegras.h"

#include <QtTest>

namespace {
// The three framing characters used below: TOLEDO frames end with CR, while LIDER and DIGITRON
// frames end with ETX. All three start with STX.
const char STX = '\x02', ETX = '\x03', CR = '\r';

// These are the brand settings the tables rely on. Only DIGITRON sets posicoesEstab, posicoesPeso
// and tamanhoString; TOLEDO and LIDER keep the struct's defaults for those fields and are cut by
// their start and stop characters. All three treat "E" as the stable mark.
ParametroBalancaFixa toledo()
{
    ParametroBalancaFixa p;
    p.balanca = QStringLiteral("TOLEDO");
    p.inicioString = STX;
    p.fimString = CR;
    p.caracterEstab = QStringLiteral("E");
    return p;
}
ParametroBalancaFixa lider()
{
    ParametroBalancaFixa p;
    p.balanca = QStringLiteral("LIDER");
    p.inicioString = STX;
    p.fimString = ETX;
    p.caracterEstab = QStringLiteral("E");
    return p;
}
ParametroBalancaFixa digitron()
{
    ParametroBalancaFixa p;
    p.balanca = QStringLiteral("DIGITRON");
    p.inicioString = STX;
    p.fimString = ETX;
    p.posicoesEstab = 2;
    p.posicoesPeso = 3;
    p.tamanhoString = 7;
    p.caracterEstab = QStringLiteral("E");
    return p;
}
// What the simulator sends: weight in thousandths.
QString pacoteToledo(char status, int milesimos)
{
    // Frame layout is STX, '0', status, '0', six zero-padded digits, six zeros, CR, 17 characters
    // in all. For example, ('E', 12340) gives STX "0E0012340000000" CR. The field width of 6 is a
    // minimum, so values above 999999 would lengthen the frame.
    return QString(QChar(STX)) + u'0' + QChar(status) + u'0' + QStringLiteral("%1").arg(milesimos, 6, 10, QChar(u'0'))
        + QStringLiteral("000000") + QChar(CR);
}
}

class TstEstacaoRegras : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a brand index, a raw packet, and what cortaLeituraFixa must return: whether
    // the packet is analysed, plus the status and weight text it cuts out. Index 3 is the DIGITRON
    // settings under a brand name the cutter does not handle.
    void corte_data()
    {
        QTest::addColumn<int>("marca");
        QTest::addColumn<QString>("pacote");
        QTest::addColumn<bool>("analisa");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("peso");
        // In 12.340 kg sent as 12340 thousandths, the weight text comes back as the six raw digits
        // "012340", not as a decimal.
        QTest::newRow("toledo stable 12.340") << 0 << pacoteToledo('E', 12340) << true << "E" << "012340";
        QTest::newRow("toledo unstable") << 0 << pacoteToledo('I', 500) << true << "I" << "000500";
        // The only STX comes after the CR, so no frame opens before the stop and the packet is not
        // analysed.
        QTest::newRow("toledo start after stop is ignored")
            << 0 << QStringLiteral("0E0012340000000\r\x02") << false << "" << "";
        QTest::newRow("toledo without start is ignored") << 0 << QStringLiteral("0E0012340000000\r") << false << "" << "";
        // Bytes before STX are skipped, and the frame after them is cut normally.
        QTest::newRow("toledo garbage before the frame")
            << 0 << QStringLiteral("zz") + pacoteToledo('E', 7000) << true << "E" << "007000";
        // LIDER weight text keeps its leading spaces, and the comma becomes a dot.
        QTest::newRow("lider one frame") << 1 << QStringLiteral("\x02  12,345E\x03") << true << "E" << "  12.345";
        // With two complete frames, the status and weight come from the later one.
        QTest::newRow("lider two frames: the second one")
            << 1 << QStringLiteral("\x02  12,345E\x03\x02  13,000I\x03") << true << "I" << "  13.000";
        // A stop character ahead of the first STX makes the whole packet unanalysed, even though a
        // full frame follows.
        QTest::newRow("lider stop before start then a frame")
            << 1 << QStringLiteral("\x03\x02   1,500E\x03") << false << "" << "";
        // The expected weight "0012345" is seven characters, the same as the DIGITRON
        // tamanhoString.
        QTest::newRow("digitron framed") << 2 << QStringLiteral("\x02") + QStringLiteral("E0012345\x03") << true << "E"
                                         << "0012345";
        // Unlike TOLEDO, DIGITRON does not require the STX: any first byte still gives the status
        // and weight.
        QTest::newRow("digitron without start is still parsed")
            << 2 << QStringLiteral("XE0012345\x03") << true << "E" << "0012345";
        // The packet is analysed, yet an unknown brand yields neither status nor weight.
        QTest::newRow("unknown brand: no status, no weight")
            << 3 << QStringLiteral("\x02") + QStringLiteral("E0012345\x03") << true << "" << "";
        QTest::newRow("empty packet") << 0 << QString() << false << "" << "";
    }
    void corte()
    {
        QFETCH(int, marca);
        QFETCH(QString, pacote);
        // Indices 0 and 1 pick TOLEDO and LIDER; anything else starts from DIGITRON, and index 3
        // then renames the brand.
        ParametroBalancaFixa p = marca == 0 ? toledo() : marca == 1 ? lider() : digitron();
        if (marca == 3)
            p.balanca = QStringLiteral("FILIZOLA");
        const CorteLeitura c = cortaLeituraFixa(p, pacote);
        QTEST(c.analisa, "analisa");
        QTEST(c.status, "status");
        QTEST(c.textoPeso, "peso");
    }

    void delimitadores_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // extrairEntreDelimitadores is expected to return the text inside the last complete
        // start/stop pair, and an empty string when there is none.
        QTest::newRow("one pair") << "<a>" << "a";
        QTest::newRow("last complete pair wins") << "<a><b><c" << "b";
        // A stop before any start is ignored, rather than ending the search. Compare the LIDER row
        // of corte_data, where the same shape makes the packet unanalysed.
        QTest::newRow("stop before start is skipped") << ">x<y>" << "y";
        QTest::newRow("nothing") << "abc" << "";
        QTest::newRow("only a start") << "<abc" << "";
        // The last complete pair is "<>", so the result is empty even though "<a>" came earlier.
        QTest::newRow("empty pair") << "<a><>" << "";
    }
    void delimitadores()
    {
        QFETCH(QString, texto);
        // QFETCH declares a local variable, so it is wrapped in a lambda to fetch the expected
        // value inside the comparison expression.
        QCOMPARE(extrairEntreDelimitadores(QStringLiteral("<"), QStringLiteral(">"), texto),
                 [&] { QFETCH(QString, esperado); return esperado; }());
    }

    // A run of TOLEDO packets while the weighing is open; each row lists what each packet
    // should do: '.' nothing taken, 'A' accepted.
    void estabilidade_data()
    {
        QTest::addColumn<QString>("sequencia"); // status+weight in grams, space separated
        QTest::addColumn<QString>("aceites");
        // Whether a new weighing is armed before the first packet, which is copied into
        // EstadoCaptura::novaPesagem.
        QTest::addColumn<bool>("armadoNoInicio");
        // The first stable reading only records the weight; the second equal one is accepted. The
        // result string is ".A".
        QTest::newRow("two equal stable packets are taken") << "E12340 E12340" << ".A" << true;
        // A change of 5 grams breaks the pair. The two 12.345 readings then form a new pair, and
        // the third packet is accepted.
        QTest::newRow("12.340 then 12.345 is not; the pair goes on")
            << "E12340 E12345 E12345" << "..A" << true;
        // 0.800 kg counts as a low reading: it re-arms a disarmed capture but is below what can be
        // accepted.
        QTest::newRow("0.800 kg re-arms and is never taken") << "E800 E800 E800 E800" << "...." << false;
        QTest::newRow("unstable in between starts the pair again") << "E12340 I12340 E12340 E12340" << "...A" << true;
        QTest::newRow("not armed: a steady load is not taken") << "E12340 E12340 E12340" << "..." << false;
        // The unstable 12.000 kg reading re-arms the capture. The two stable 12.340 readings after
        // it are then taken on the second of them.
        QTest::newRow("not armed: an unstable reading re-arms") << "E12340 E12340 I12000 E12340 E12340" << "....A"
                                                                 << false;
        QTest::newRow("not armed: a low reading re-arms") << "E12340 E500 E12340 E12340" << "...A" << false;
        QTest::newRow("zero is never taken") << "E0 E0 E0" << "..." << true;
        // 2.000 kg once matched the mark of an empty slot and was taken on its first reading.
        QTest::newRow("2.000 kg after a low reading needs its pair") << "E0 E2000 E2000" << "..A" << true;
        // An unstable reading must not leave a mark that the next stable 2.000 kg matches; a full
        // stable pair is still needed.
        QTest::newRow("2.000 kg after an unstable reading needs its pair") << "I2000 E2000 E2000" << "..A" << false;
        QTest::newRow("1.000 kg after an unstable reading needs its pair") << "I1000 E1000 E1000" << "..A" << false;
    }
    void estabilidade()
    {
        QFETCH(QString, sequencia);
        QFETCH(QString, aceites);
        QFETCH(bool, armadoNoInicio);
        EstadoCaptura e;
        e.novaPesagem = armadoNoInicio;
        QString obtido;
        // Each item is a status letter followed by grams. For example, "E12340" becomes
        // pacoteToledo('E', 12340) and is cut with the TOLEDO settings.
        for (const QString& item : sequencia.split(u' ')) {
            const CorteLeitura c = cortaLeituraFixa(toledo(), pacoteToledo(item.at(0).toLatin1(), item.mid(1).toInt()));
            // The stable mark is "E", the extra argument is 3, and tare and minimum are both 0.
            // The same EstadoCaptura carries the pair and the arming across the whole run.
            const PassoLeitura r = avaliaLeituraFixa(c, QStringLiteral("E"), 3, 0, 0, e);
            obtido += r.aceito ? u'A' : u'.';
            // The loop clears the arming itself after an acceptance. The rows do not rely on
            // avaliaLeituraFixa to do it.
            if (r.aceito)
                e.novaPesagem = false; // the confirmation disarms
        }
        QCOMPARE(obtido, aceites);
    }

    void leituraFixaExibe_data()
    {
        QTest::addColumn<QString>("pacote");
        QTest::addColumn<double>("tara");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<bool>("exibe");
        QTest::addColumn<double>("liquido");
        QTest::addColumn<int>("cor");
        // The net is gross less tare: 12.340 − 3.300 = 9.040. A stable reading above the 1.0
        // minimum is expected to show green.
        QTest::newRow("stable above the minimum: green") << pacoteToledo('E', 12340) << 3.3 << 1.0 << true << 9.04
                                                         << int(CorPeso::Verde);
        QTest::newRow("unstable above the minimum: yellow") << pacoteToledo('I', 12340) << 3.3 << 1.0 << true << 9.04
                                                            << int(CorPeso::Amarelo);
        // With no tare the net is 0.500, below the 1.0 minimum, so red is expected whatever the
        // status.
        QTest::newRow("below the minimum: red") << pacoteToledo('E', 500) << 0.0 << 1.0 << true << 0.5
                                                << int(CorPeso::Vermelho);
        // The weight field holds "AB#456", which is not a number, so nothing is shown and the
        // other columns are not checked.
        QTest::newRow("weight is no number: nothing")
            << QStringLiteral("\x02") + QStringLiteral("0E0AB#4560000000\r") << 0.0 << 0.0 << false << 0.0 << 0;
    }
    void leituraFixaExibe()
    {
        QFETCH(QString, pacote);
        QFETCH(double, tara);
        QFETCH(double, minimo);
        EstadoCaptura e;
        const PassoLeitura r = avaliaLeituraFixa(cortaLeituraFixa(toledo(), pacote), QStringLiteral("E"), 3, tara, minimo, e);
        QTEST(r.exibe, "exibe");
        if (r.exibe) {
            // Both sides are compared in whole grams. 12.340 − 3.3 in double is not exactly 9.04,
            // and rounding ×1000 makes both 9040.
            QCOMPARE(qRound(r.liquido * 1000), qRound([&] { QFETCH(double, liquido); return liquido; }() * 1000));
            QTEST(int(r.cor), "cor");
        }
    }

    void leituraGenerica_data()
    {
        QTest::addColumn<double>("bruto");
        QTest::addColumn<bool>("estavel");
        QTest::addColumn<bool>("pesando");
        QTest::addColumn<bool>("armado");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<bool>("armadoDepois");
        // Here the accepted reading leaves the capture armed: armadoDepois reads EstadoCaptura
        // after the call, and no acceptance is cleared by the test.
        QTest::newRow("one stable reading while armed is taken") << 15.0 << true << true << true << true << true;
        QTest::newRow("stable but not armed") << 15.0 << true << true << false << false << false;
        QTest::newRow("unstable heavy load does not re-arm") << 15.0 << false << true << false << false << false;
        // 4.0 is the case that re-arms while 15.0 does not; the row name puts the limit at a net
        // of 1.
        QTest::newRow("unstable net at most 1 re-arms") << 4.0 << false << true << false << false << true;
        QTest::newRow("closed: a low net re-arms") << 3.0 << true << false << false << false << true;
        // An armed, stable zero is not taken, and the capture stays armed for the next load.
        QTest::newRow("stable zero ends there") << 0.0 << true << true << true << false << true;
    }
    void leituraGenerica()
    {
        QFETCH(double, bruto);
        QFETCH(bool, estavel);
        QFETCH(bool, pesando);
        QFETCH(bool, armado);
        EstadoCaptura e;
        e.novaPesagem = armado;
        // The two 3.3 values and the 0.5 are the same in every row; only gross, stability,
        // weighing-open and arming vary.
        const PassoLeitura r = avaliaLeituraGenerica(bruto, estavel, pesando, 3.3, 3.3, 0.5, e);
        QTEST(r.aceito, "aceito");
        QTEST(e.novaPesagem, "armadoDepois");
    }

    void taras_data()
    {
        QTest::addColumn<double>("carretilha");
        QTest::addColumn<double>("gancheira");
        QTest::addColumn<double>("recipiente");
        QTest::addColumn<int>("varas");
        QTest::addColumn<double>("taraVara");
        QTest::addColumn<double>("balancim");
        QTest::addColumn<QString>("texto");
        QTest::newRow("carriage only: 3.300") << 3.3 << 0.0 << 0.0 << 0 << 0.0 << 0.0 << "-3.300";
        // 3.300 + 1.200 + 0.250 = 4.750, shown negative with three decimals.
        QTest::newRow("carriage, rack and beam") << 3.3 << 1.2 << 0.0 << 0 << 0.0 << 0.25 << "-4.750";
        // The expected 2.500 is the 2.0 recipient plus four rods of 0.125.
        QTest::newRow("recipient with rods") << 0.0 << 0.0 << 2.0 << 4 << 0.125 << 0.0 << "-2.500";
        // Even a zero tare is expected with its minus sign, as "-0.000".
        QTest::newRow("nothing") << 0.0 << 0.0 << 0.0 << 0 << 0.0 << 0.0 << "-0.000";
    }
    void taras()
    {
        QFETCH(double, carretilha);
        QFETCH(double, gancheira);
        QFETCH(double, recipiente);
        QFETCH(int, varas);
        QFETCH(double, taraVara);
        QFETCH(double, balancim);
        // taraRecipiente is only called for a recipient weight above zero; otherwise the recipient
        // adds nothing.
        const double rec = recipiente > 0 ? taraRecipiente(recipiente, varas, taraVara) : 0;
        QTEST(textoTara(taraTotal(carretilha, gancheira, rec, balancim)), "texto");
    }

    void formatos()
    {
        // The live weight is rounded to three decimals: 12.3456 becomes "12.346".
        QCOMPARE(textoPesoAoVivo(12.3456), QStringLiteral("12.346"));
        QCOMPARE(textoPesoAoVivo(-3.3), QStringLiteral("-3.300"));
        // The grid format groups thousands with commas and keeps three decimals after a dot.
        QCOMPARE(textoPesoGrade(1234567.5), QStringLiteral("1,234,567.500"));
        // A null entry form is shown as the scale; "A", "M" and "L" each have their own label.
        QCOMPARE(textoFormaEntrada(QVariant()), QStringLiteral("Balança"));
        QCOMPARE(textoFormaEntrada(QStringLiteral("A")), QStringLiteral("Leitor/Bal"));
        QCOMPARE(textoFormaEntrada(QStringLiteral("M")), QStringLiteral("Manual"));
        QCOMPARE(textoFormaEntrada(QStringLiteral("L")), QStringLiteral("Leitor"));
        QCOMPARE(valorModoEntrada(ModoLeitorBalanca), QStringLiteral("A"));
        QCOMPARE(mensagemGancheiraMinima(3),
                 QStringLiteral("Existem 3 Etiquetas da Rastreabilidade lidas!\nA quantidade mínima deve ser 3!"));
        QCOMPARE(pesoMinimoProduto(50, 20), 10.0);
        // TestaReal rejects a comma decimal and "nan"; it accepts surrounding spaces and leading
        // zeros, as in a raw TOLEDO weight field.
        QVERIFY(!TestaReal(QStringLiteral("12,3")));
        QVERIFY(!TestaReal(QStringLiteral("nan")));
        QCOMPARE(*TestaReal(QStringLiteral(" 012340 ")), 12340.0);
    }

    void modoInicial_data()
    {
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<bool>("temAbate");
        QTest::addColumn<int>("modo");
        // A valid QDate stands for a slaughter date and a null one for none. When a date is given,
        // every default except "A" is expected to become Leitor.
        QTest::newRow("B without slaughter date") << "B" << false << int(ModoBalanca);
        QTest::newRow("B with slaughter date: Leitor") << "B" << true << int(ModoLeitor);
        QTest::newRow("null with slaughter date: Leitor") << "" << true << int(ModoLeitor);
        QTest::newRow("M") << "M" << false << int(ModoManual);
        QTest::newRow("M with slaughter date: Leitor") << "M" << true << int(ModoLeitor);
        QTest::newRow("L") << "L" << false << int(ModoLeitor);
        QTest::newRow("A with slaughter date stays A") << "A" << true << int(ModoLeitorBalanca);
        // An unknown default falls back to ModoBalanca.
        QTest::newRow("unknown keeps the form's default") << "X" << false << int(ModoBalanca);
    }
    void modoInicial()
    {
        QFETCH(QString, padrao);
        QFETCH(bool, temAbate);
        // The global scope operator is needed because this slot is itself named modoInicial;
        // without it the call would reach the slot.
        QTEST(::modoInicial(padrao, temAbate ? QDate(2026, 12, 1) : QDate()), "modo");
    }

    void permissoesEModos()
    {
        // A null first argument is refused just as 0 in the second is.
        QVERIFY(manualPermitido(1, 1));
        QVERIFY(!manualPermitido(1, 0));
        QVERIFY(!manualPermitido(QVariant(), 1));
        // The product's mode is decided by its two flags and a code: "L" gives reader-and-scale,
        // and other codes with both flags at 0 give the scale.
        QCOMPARE(modoDoProduto(0, 0, QStringLiteral("L")), int(ModoLeitorBalanca));
        QCOMPARE(modoDoProduto(0, 1, QString()), int(ModoLeitor));
        QCOMPARE(modoDoProduto(1, 0, QString()), int(ModoBalanca));
        QCOMPARE(modoDoProduto(0, 0, QStringLiteral("S")), int(ModoBalanca));
        // Of the four modes, the scale selector is shown only for the two that weigh.
        QVERIFY(exibeSeletorBalanca(ModoBalanca) && exibeSeletorBalanca(ModoLeitorBalanca));
        QVERIFY(!exibeSeletorBalanca(ModoManual) && !exibeSeletorBalanca(ModoLeitor));
        QVERIFY(!seletorBalancaHabilitado(1));
        QVERIFY(seletorBalancaHabilitado(2));
    }

    void erroConfiguracao_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("comunicacao");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("leitor");
        QTest::addColumn<QString>("tipoLeitor");
        QTest::addColumn<QString>("erro");
        // Every expected message is prefixed with the terminal name passed as the third argument
        // of erroConfiguracaoModo.
        const QString t = QStringLiteral("Terminal: T1. ");
        QTest::newRow("serial scale without port") << 0 << "S" << "" << "" << "COM2" << "S"
                                                   << t + "É necessário configurar a porta da Balança em Parâmetros de Produção!!";
        QTest::newRow("network scale without IP") << 3 << "I" << "" << "" << "COM2" << "S"
                                                  << t + "É necessário configurar o IP da Balança em Parâmetros de Produção!!";
        QTest::newRow("reader without port") << 2 << "S" << "" << "" << "" << "S"
                                             << t + "É necessário configurar a porta do Leitor em Parâmetros de Produção!!";
        // A keyboard reader, TipoLeitor "L", needs no reader port, so no error is expected.
        QTest::newRow("keyboard reader needs no port") << 2 << "S" << "" << "" << "" << "L" << "";
        QTest::newRow("manual needs nothing") << 1 << "S" << "" << "" << "" << "S" << "";
        // A network scale is satisfied by its IP alone, with the serial port left empty.
        QTest::newRow("configured") << 3 << "I" << "" << "127.0.0.1" << "COM2" << "S" << "";
    }
    void erroConfiguracao()
    {
        QFETCH(int, modo);
        TParametrizacaoPeriferico p;
        // Each column is fetched inside a lambda so that QFETCH's local variable does not clash
        // with the field it fills.
        p.balancaComunicacao = [&] { QFETCH(QString, comunicacao); return comunicacao; }();
        p.PortaComunicacao = [&] { QFETCH(QString, porta); return porta; }();
        p.balancaIP = [&] { QFETCH(QString, ip); return ip; }();
        p.PortaComunicacaoLeitor = [&] { QFETCH(QString, leitor); return leitor; }();
        p.TipoLeitor = [&] { QFETCH(QString, tipoLeitor); return tipoLeitor; }();
        QTEST(erroConfiguracaoModo(modo, p, QStringLiteral("T1")), "erro");
    }

    void indices()
    {
        const QList<QString> chaves = {chavePortaBalanca(QStringLiteral("S"), QStringLiteral("COM3"), {}, 0),
                                       chavePortaBalanca(QStringLiteral("S"), QStringLiteral("COM1"), {}, 0),
                                       chavePortaBalanca(QStringLiteral("I"), QStringLiteral("COM1"),
                                                         QStringLiteral("10.0.0.5"), 5001),
                                       chavePortaBalanca(QStringLiteral("S"), QStringLiteral("COM1"), {}, 0)};
        // A network scale's key is its IP and port joined by a colon; the serial port name plays
        // no part.
        QCOMPARE(chaves[2], QStringLiteral("10.0.0.5:5001"));
        // two items on COM1 share one port object
        QCOMPARE(indicesDasPortas(chaves), (QList<int>{2, 1, 0, 1}));
    }

    void listaDeProdutos_data()
    {
        QTest::addColumn<int>("versao");
        QTest::addColumn<int>("rendimento");
        QTest::addColumn<bool>("familia");
        QTest::addColumn<int>("exige");
        QTest::addColumn<int>("reclas");
        QTest::addColumn<int>("subst");
        QTest::addColumn<QStringList>("contem");
        QTest::addColumn<int>("ramos");
        // With version 1 and none of the flags set, sqlBuscaProduto returns an empty statement.
        // That is the only case the test checks for emptiness.
        QTest::newRow("version 1, no yield, not required: no list") << 1 << 0 << false << 0 << 0 << 0 << QStringList() << 0;
        QTest::newRow("version 2: the table's items") << 2 << 0 << false << 0 << 0 << 0
                                                      << QStringList{"korva_pcp.ordem_producao o"} << 1;
        QTest::newRow("version 2 with reclassification: plus composites") << 2 << 0 << false << 0 << 1 << 0
                                                                          << QStringList{"korva_ven.composicao"} << 2;
        // Yield by family binds the family as :ID_FAMILIA.
        QTest::newRow("yield by family") << 1 << 1 << true << 0 << 0 << 0 << QStringList{":ID_FAMILIA"} << 1;
        // A required raw material binds :SEQUENCIAL_PRODUTO, and substitutes add a second branch
        // on ficha_tecnica_item_sub.
        QTest::newRow("yield by family, raw material required, substitutes")
            << 1 << 1 << true << 1 << 0 << 1 << QStringList{":SEQUENCIAL_PRODUTO", "ficha_tecnica_item_sub"} << 2;
        QTest::newRow("raw material required only") << 1 << 0 << false << 1 << 0 << 0
                                                    << QStringList{":SEQUENCIAL_PRODUTO"} << 1;
    }
    void listaDeProdutos()
    {
        EscolhaProdutos e;
        QFETCH(int, versao);
        e.versaoControleEstoque = versao;
        e.utilizaRendimento = [&] { QFETCH(int, rendimento); return rendimento; }();
        e.ordemTemFamilia = [&] { QFETCH(bool, familia); return familia; }();
        e.exigeMateriaPrimaOP = [&] { QFETCH(int, exige); return exige; }();
        e.reclasProdutosEntrDesossa = [&] { QFETCH(int, reclas); return reclas; }();
        e.permitirSubstMpEntProd = [&] { QFETCH(int, subst); return subst; }();
        QFETCH(QStringList, contem);
        QFETCH(int, ramos);
        const QString sql = sqlBuscaProduto(e, false);
        if (ramos == 0) {
            QVERIFY(sql.isEmpty());
            return;
        }
        for (const QString& c : contem)
            QVERIFY2(sql.contains(c), qPrintable(c));
        // Branches are joined by "union" on its own line, so a statement with n branches has n − 1
        // joins.
        QCOMPARE(int(sql.count(QStringLiteral("\nunion\n"))), ramos - 1);
        QVERIFY(sql.contains(QStringLiteral("tara_balancim")));
        // The second argument's variant must carry a quoted "Código" identifier.
        QVERIFY(sqlBuscaProduto(e, true).contains(QStringLiteral("\"Código\"")));
    }

    void paineis()
    {
        // A type code "I" turns off the order, day and product-quantity panels but still passes
        // the unit through.
        const PaineisTotais industrial = paineisTotais(QStringLiteral("I"), QStringLiteral("CX"));
        QVERIFY(!industrial.op && !industrial.dia && !industrial.quantidadeProduto);
        QCOMPARE(industrial.unidadeProduto, QStringLiteral("CX"));
        const PaineisTotais programada = paineisTotais(QStringLiteral("P"), QStringLiteral("KG"));
        QVERIFY(programada.op && programada.dia && programada.quantidadeProduto);
        const PaineisTotais tendal = paineisTotais(QStringLiteral("T"), QStringLiteral("KG"));
        // Type "T" keeps the order panel but not the day panel; its product-quantity panel is not
        // checked.
        QVERIFY(tendal.op && !tendal.dia);
    }
};

// No QApplication is created: these rules are exercised without any widget.
QTEST_APPLESS_MAIN(TstEstacaoRegras)
#include "tst_estacaoregras.moc"
