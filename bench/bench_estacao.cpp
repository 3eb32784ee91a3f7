// Packets per second through the station's whole scale path on one core: bytes from the link,
// the packet splitter, the fixed brand parser or the generic reader, and the weight display,
// offscreen. A scale sends at most about 50 packets a second.
#include "devices/LinkInterface.h"
#include "devices/PacketSplitter.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <benchmark/benchmark.h>

namespace {
// Stands in for the scale's link: it always reports open, accepts every write whole, and only
// produces bytes when recebe emits bytesReceived, so the benchmark decides exactly which packet
// reaches whatever is attached.
class LinkDeBancada : public LinkInterface {
public:
    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    qint64 write(const QByteArray& d) override { return d.size(); }
    QString errorString() const override { return {}; }
    void recebe(const QByteArray& b) { emit bytesReceived(b); }
};

// The station context for a fixed TOLEDO scale with three decimals, string positions 2 to 13 and
// "E" as the stable character; the station reads it back through the lambda in Bancada.
ContextoEstacao contexto()
{
    ContextoEstacao c;
    c.idOrdemProducao = 1;
    c.numeroDecimais = 3;
    c.balancaFixa.balanca = QStringLiteral("TOLEDO");
    c.balancaFixa.inicioString = 2;
    c.balancaFixa.fimString = 13;
    c.balancaFixa.caracterEstab = QStringLiteral("E");
    return c;
}

// The separate literals "\x02" "0" keep the compiler from reading \x020 as one hex escape; for
// example, toledo('E', 12340) gives STX, "0E0", "012340", "000000", CR, which is 17 bytes, and
// rightJustified pads to six digits but does not cut longer numbers.
QByteArray toledo(char status, int milesimos)
{
    return "\x02" "0" + QByteArray(1, status) + "0" + QByteArray::number(milesimos).rightJustified(6, '0') + "000000\r";
}

// A settling load: unstable readings, then stable ones, then back to zero.
QList<QByteArray> sequencia()
{
    // Sixteen packets per pass: six unstable ones rising from 11000 to 12250 thousandths, eight
    // stable ones at 12340, then one unstable and one stable zero.
    QList<QByteArray> s;
    for (int i = 0; i < 6; ++i)
        s << toledo('I', 11000 + i * 250);
    for (int i = 0; i < 8; ++i)
        s << toledo('E', 12340);
    s << toledo('I', 3000) << toledo('E', 0);
    return s;
}

// Members are built in declaration order, so ctx exists before estacao's first lambda, which
// captures this and returns ctx by value.
struct Bancada {
    ContextoEstacao ctx = contexto();
    // The second callback answers true for every qint64 it is given.
    TF_PesagemDesossaDetalhe estacao{[this] { return ctx; }, [](qint64) { return true; }};
    LinkDeBancada link;
    QImage imagem;

    explicit Bancada(bool generica)
    {
        // "G" selects the generic reader and "F" the fixed brand parser; the objBalanca positions
        // below are set in both cases.
        estacao.parametroPeriferico.TipoRotinaBalanca = generica ? QStringLiteral("G") : QStringLiteral("F");
        estacao.objBalanca.setPosicaoCaracterEstabilizacao(3);
        estacao.objBalanca.setCaracterPesoEstavel(QStringLiteral("E"));
        estacao.objBalanca.setPosicaoInicioPeso(5);
        estacao.objBalanca.setTamanhoPeso(6);
        estacao.objBalanca.setCasasDecimaisPeso(3);
        estacao.objBalanca.setUtilizaEstabilizacaoBalanca(1);
        // The splitter frames from STX to CR to match toledo; the strings are set before attach so
        // the first bytes are already split correctly.
        estacao.ComDataPacketBalanca->setStartString(QStringLiteral("\x02"));
        estacao.ComDataPacketBalanca->setStopString(QStringLiteral("\r"));
        estacao.ComDataPacketBalanca->attach(&link);
        estacao.Pesando = true;
        // The image matches the panel's size, so each render paints the whole weight display.
        estacao.Panel9->resize(900, 140);
        imagem = QImage(estacao.Panel9->size(), QImage::Format_RGB32);
    }
};

// n grows by the 16 packets of each pass, and the kIsRate counter divides it by the elapsed time
// to report packets per second.
void caminho(benchmark::State& state, bool generica, bool pinta)
{
    Bancada b(generica);
    const QList<QByteArray> s = sequencia();
    qint64 n = 0;
    for (auto _ : state) {
        for (const QByteArray& p : s) {
            b.link.recebe(p);
            if (pinta)
                b.estacao.Panel9->render(&b.imagem); // one full paint of the display per packet
        }
        n += s.size();
    }
    // Reading the label after the loop keeps the display updates from being optimised away.
    benchmark::DoNotOptimize(b.estacao.Label22->text());
    state.SetItemsProcessed(n);
    state.counters["packets/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

void BM_PacoteToledo(benchmark::State& s) { caminho(s, false, false); }
void BM_PacoteToledoComPintura(benchmark::State& s) { caminho(s, false, true); }
void BM_PacoteGenerico(benchmark::State& s) { caminho(s, true, false); }
void BM_PacoteGenericoComPintura(benchmark::State& s) { caminho(s, true, true); }
BENCHMARK(BM_PacoteToledo);
BENCHMARK(BM_PacoteToledoComPintura);
BENCHMARK(BM_PacoteGenerico);
BENCHMARK(BM_PacoteGenericoComPintura);
}

int main(int argc, char** argv)
{
    // The offscreen platform must be set before QApplication is constructed, so widgets can be
    // created and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication removes its own arguments from argv first, and the benchmark library then
    // parses what remains.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
