// Readings per second of the scale reader and the packet framer on one core. A scale sends
// at most about 50 readings a second; the reader should keep a margin of 10,000 times that.
#include "db/ModuleSettings.h"
#include "devices/PacketFramer.h"
#include "devices/PacketSplitter.h"
#include "devices/ConfiguraBalanca.h"
#include "devices/TBalanca.h"
#include "devices/TParametrizacaoPeriferico.h"

#include <QVariant>
#include <benchmark/benchmark.h>

namespace {
struct Case {
    TBalanca reader;
    QList<QVariant> readings;
};

QList<Case> mix()
{
    ModuleSettings::instance().decimalSeparator = u'.';
    QList<Case> cases;
    {
        Case c; // stability character, fixed positions
        TParametrizacaoPeriferico p;
        p.PosicoesInicioEstab = 2;
        p.CaracterEstab = QStringLiteral("E");
        p.PosicoesInicioPeso = 5;
        p.TamanhoString = 6;
        p.NumeroDecimais = 3;
        p.UtilizaEstabilizacaoBalanca = 1;
        ConfiguraBalanca(c.reader, p);
        c.readings = {QStringLiteral("WI  011987"), QStringLiteral("WE  012345"), QStringLiteral("\r\nWE  01.345")};
        cases << c;
    }
    {
        Case c; // repeated readings
        TParametrizacaoPeriferico p;
        p.PosicoesInicioPeso = 5;
        p.TamanhoString = 6;
        p.NumeroDecimais = 3;
        p.UtilizaEstabilizacaoBalanca = 0;
        p.QuantidadeVerificacaoPeso = 3;
        ConfiguraBalanca(c.reader, p);
        c.readings = {QStringLiteral("W   012345"), QStringLiteral("W   012345"), QStringLiteral("W   0-2345")};
        cases << c;
    }
    {
        Case c; // bracketed protocol: the reader's own switch on top of the record
        ConfiguraBalanca(c.reader, TParametrizacaoPeriferico{});
        c.reader.setProtocoloCapturaPeso(2);
        c.readings = {QStringLiteral("[U12.300]"), QStringLiteral("[12.345]"), QStringLiteral("[12.345]\r\n")};
        cases << c;
    }
    {
        Case c; // sequence numbers
        TParametrizacaoPeriferico p;
        p.TamanhoString = 6;
        p.NumeroDecimais = 3;
        p.UtilizaEstabilizacaoBalanca = 0;
        ConfiguraBalanca(c.reader, p);
        c.reader.setFormaEnvioPeso(1);
        c.reader.setPosicaoInicioIndicadorPesagem(1);
        c.readings = {QStringLiteral("0041 012345"), QStringLiteral("0041 012345"), QStringLiteral("0042 000000")};
        cases << c;
    }
    return cases;
}
}

static void BM_processarString_mix(benchmark::State& state)
{
    QList<Case> cases = mix();
    qint64 n = 0;
    for (auto _ : state) {
        for (Case& c : cases)
            for (const QVariant& r : c.readings) {
                c.reader.processarString(r);
                benchmark::DoNotOptimize(c.reader.Peso());
                ++n;
            }
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_processarString_mix);

static void BM_geraStringLeitura(benchmark::State& state)
{
    TBalanca reader;
    reader.setCaracterInicioString(2);
    reader.setTamanhoBuffer(10);
    const QString chunk = QStringLiteral("\x02WE  012345\x02WE  0123");
    qint64 n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.geraStringLeitura(chunk));
        ++n;
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_geraStringLeitura);

// A serial stream of framed readings arriving in reads of `range(0)` bytes.
static void BM_PacketFramer(benchmark::State& state)
{
    QByteArray stream;
    for (int i = 0; i < 64; ++i)
        stream += "\x02WE  0" + QByteArray::number(10000 + i) + "\x03";
    stream += "noise";
    const qsizetype chunk = state.range(0);
    PacketFramer f;
    f.setStart("\x02");
    f.setStop("\x03");
    qint64 packets = 0;
    for (auto _ : state) {
        for (qsizetype i = 0; i < stream.size(); i += chunk)
            packets += f.push(QByteArrayView(stream).sliced(i, qMin(chunk, stream.size() - i))).size();
    }
    state.SetItemsProcessed(packets);
    state.SetBytesProcessed(qint64(state.iterations()) * stream.size());
}
BENCHMARK(BM_PacketFramer)->Arg(1)->Arg(8)->Arg(64)->Arg(1024);

// The splitter as the station uses it: bytes in, text packets out through its signal.
static void BM_PacketSplitter_signal(benchmark::State& state)
{
    QByteArray stream;
    for (int i = 0; i < 64; ++i)
        stream += "\x02WE  0" + QByteArray::number(10000 + i) + "\x03";
    PacketSplitter s;
    s.setStartString(QStringLiteral("\x02"));
    s.setStopString(QStringLiteral("\x03"));
    qint64 packets = 0;
    QObject::connect(&s, &PacketSplitter::packet, [&](const QString& p) {
        benchmark::DoNotOptimize(p);
        ++packets;
    });
    for (auto _ : state)
        s.feed(stream);
    state.SetItemsProcessed(packets);
}
BENCHMARK(BM_PacketSplitter_signal);

// Hostile input in one arrival of 1 MiB: (0) nothing but start bytes, (1) start...ETX frames
// that never meet the configured CR LF stop. Time per iteration is the cost per MiB.
static void BM_PacketFramer_hostile(benchmark::State& state)
{
    const qsizetype mib = 1024 * 1024;
    QByteArray stream;
    if (state.range(0) == 0) {
        stream = QByteArray(mib, '\x02');
    } else {
        while (stream.size() < mib)
            stream += "\x02WE  012345\x03";
        stream.truncate(mib);
    }
    qint64 packets = 0;
    for (auto _ : state) {
        PacketFramer f;
        f.setStart("\x02");
        f.setStop(state.range(0) == 0 ? QByteArray("\x03") : QByteArray("\r\n"));
        packets += f.push(stream).size();
    }
    benchmark::DoNotOptimize(packets);
    state.SetBytesProcessed(qint64(state.iterations()) * stream.size());
}
BENCHMARK(BM_PacketFramer_hostile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
