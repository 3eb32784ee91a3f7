// The packet framer behind the device links: whatever arrives, every packet is one frame of
// the stream (start, body without a stop or a new start, stop), within the size limit, and
// the packets do not depend on how the stream was cut into arrivals.
#include "FuzzInput.h"
#include "devices/PacketFramer.h"

namespace {
// Strings that can overlap make the packets depend on where the stream is cut; devices never
// use such pairs (see DeviceFuzz).
bool sobrepoem(const QByteArray& a, const QByteArray& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a.contains(b) || b.contains(a))
        return true;
    for (qsizetype k = 1; k < qMin(a.size(), b.size()); ++k)
        if (a.endsWith(b.first(k)) || b.endsWith(a.first(k)))
            return true;
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    PacketFramer f;
    f.setStart(in.bytes(in.byte() % 4));
    f.setStop(in.bytes(in.byte() % 4));
    const bool inclui = in.flag();
    f.setIncludeStrings(inclui);
    f.setMaxPacketSize(in.small(0, 40));
    const QByteArray inicio = f.start(), fim = f.stop();
    const qsizetype max = f.maxPacketSize();
    PacketFramer inteiro = f;
    PacketFramer bytePorByte = f;

    QByteArray stream;
    QList<QByteArray> pacotes;
    while (!in.done()) {
        const QByteArray chunk = in.bytes(1 + in.byte() % 32);
        stream += chunk;
        pacotes += f.push(chunk);
    }
    for (const QByteArray& p : pacotes) {
        QByteArray corpo = p;
        if (inclui) {
            FUZZ_CHECK(p.startsWith(inicio) && p.endsWith(fim) && p.size() >= inicio.size() + fim.size(),
                       "packet %s without its strings", p.toHex().constData());
            corpo = p.sliced(inicio.size(), p.size() - inicio.size() - fim.size());
        }
        FUZZ_CHECK(corpo.size() <= max, "packet of %lld bytes, limit %lld", qlonglong(corpo.size()), qlonglong(max));
        FUZZ_CHECK(stream.contains(corpo), "packet %s is not in the stream", corpo.toHex().constData());
        if (!fim.isEmpty() && !sobrepoem(inicio, fim)) {
            FUZZ_CHECK(!corpo.contains(fim), "packet %s holds the stop string", corpo.toHex().constData());
            FUZZ_CHECK(inicio.isEmpty() || !corpo.contains(inicio), "packet %s holds a start", corpo.toHex().constData());
            FUZZ_CHECK(stream.contains(inicio + corpo + fim), "packet %s is not a frame", corpo.toHex().constData());
        }
    }
    if (!fim.isEmpty() && !sobrepoem(inicio, fim)) {
        FUZZ_CHECK(inteiro.push(stream) == pacotes, "packets depend on the chunking");
        QList<QByteArray> um;
        for (char c : stream)
            um += bytePorByte.push(QByteArrayView(&c, 1));
        FUZZ_CHECK(um == pacotes, "byte-by-byte arrival gives other packets");
    }
    return 0;
}
