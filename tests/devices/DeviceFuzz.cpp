/*
 * Turns one fuzzer input into a run. Input hands out bytes in order: the first ones fix the
 * scale's settings, the framer's strings and its limit, and the rest is cut into chunks of 1 to 48
 * bytes. Each chunk goes to the scale reader and to the framer, and each packet goes back to the
 * reader; bounds are checked after every chunk, and the chunked packets are compared with one push
 * of the whole stream.
 */
#include "DeviceFuzz.h"

#include "devices/PacketFramer.h"
#include "devices/ConfiguraBalanca.h"
#include "devices/TBalanca.h"
#include "devices/TParametrizacaoPeriferico.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <algorithm>

namespace {
class Input {
public:
    Input(const uint8_t* d, size_t n) : m_d(d), m_n(n) {}
    // Past the end every read yields 0, so even a short input configures everything.
    uint8_t byte() { return m_i < m_n ? m_d[m_i++] : 0; }
    // Maps a byte onto lo..hi by remainder: small(-2, 40) spans 43 values, so byte 50 gives -2 + 7
    // = 5.
    qint16 small(int lo, int hi) { return qint16(lo + byte() % (hi - lo + 1)); }
    QByteArray bytes(size_t n)
    {
        n = std::min(n, m_n - m_i);
        QByteArray b(reinterpret_cast<const char*>(m_d + m_i), qsizetype(n));
        m_i += n;
        return b;
    }
    bool done() const { return m_i >= m_n; }

private:
    const uint8_t* m_d;
    size_t m_n;
    size_t m_i = 0;
};

// Start and stop strings that can overlap make the packets depend on where the stream is cut
// (which occurrence wins is decided per arrival); devices never use such pairs.
bool overlapping(const QByteArray& a, const QByteArray& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a.contains(b) || b.contains(a))
        return true;
    // k stays below the shorter length because a full-length match is already caught by contains;
    // "ab" and "bc" overlap at k = 1.
    for (qsizetype k = 1; k < std::min(a.size(), b.size()); ++k)
        if (a.endsWith(b.first(k)) || b.endsWith(a.first(k)))
            return true;
    return false;
}

void configure(TBalanca& b, Input& in)
{
    // Ranges reach negative positions and sizes so bad settings are driven too; configure reads 13
    // bytes, and with the framer's at most 10 no run uses more than 23 settings bytes.
    TParametrizacaoPeriferico p;
    p.PosicoesInicioEstab = in.small(-2, 40);
    p.CaracterEstab = QString(QChar(in.small(32, 90)));
    p.PosicoesInicioPeso = in.small(-2, 40);
    p.TamanhoString = in.small(-2, 40);
    p.NumeroDecimais = in.small(-5, 30);
    p.UtilizaEstabilizacaoBalanca = in.small(0, 2);
    p.QuantidadeVerificacaoPeso = in.small(0, 5);
    p.protocoloBalancaPrix = in.byte() & 1;
    ConfiguraBalanca(b, p);
    b.setProtocoloCapturaPeso(in.small(0, 2));
    b.setTamanhoBuffer(in.small(-3, 60));
    b.setFormaEnvioPeso(in.small(0, 1));
    b.setPosicaoInicioIndicadorPesagem(in.small(-2, 20));
    b.setCaracterInicioString(in.small(0, 127));
}
}

bool fuzzDevicesOnce(const uint8_t* data, size_t size)
{
    Input in(data, size);
    TBalanca b;
    configure(b, in);
    PacketFramer f;
    f.setStart(in.bytes(in.byte() % 4));
    f.setStop(in.bytes(in.byte() % 4));
    f.setIncludeStrings(in.byte() & 1);
    const qsizetype max = 1 + in.byte() % 64;
    f.setMaxPacketSize(max);
    // A zero buffer size counts as 25 in the bound on the reader's buffer.
    const qsizetype n = b.TamanhoBuffer() != 0 ? b.TamanhoBuffer() : 25;
    // A stop string still partly to come is held beyond the packet limit.
    const qsizetype framerBound = std::max({max + std::max<qsizetype>(0, f.stop().size() - 1), f.start().size(),
                                            f.stop().size()});
    // A packet may carry both strings on top of the limit: max 10, start 2 and stop 3 allow 15
    // bytes.
    const qsizetype packetBound = max + (f.start().size() + f.stop().size());
    // Copied before any push, so it can later take the whole stream in a single call.
    PacketFramer whole = f;
    QByteArray stream;
    QList<QByteArray> packets;

    while (!in.done()) {
        const QByteArray chunk = in.bytes(1 + in.byte() % 48);
        // Latin-1 maps one byte to one character, so every byte value reaches the reader.
        const QString text = QString::fromLatin1(chunk);
        b.processarString(text);
        const QString leitura = b.geraStringLeitura(text);
        if (!leitura.isEmpty())
            b.processarString(leitura);
        if (b.tamanhoStringSerial() > std::max<qsizetype>(TBalanca::LimiteStringSerial, n - 1)) {
            qWarning("reading buffer %lld past its bound", qlonglong(b.tamanhoStringSerial()));
            return false;
        }
        stream += chunk;
        const QList<QByteArray> got = f.push(chunk);
        packets += got;
        for (const QByteArray& p : got) {
            if (p.size() > packetBound) {
                qWarning("packet of %lld bytes, limit %lld", qlonglong(p.size()), qlonglong(packetBound));
                return false;
            }
            b.processarString(QString::fromLatin1(p));
        }
        if (f.buffered() > framerBound) {
            qWarning("framer holds %lld bytes, bound %lld (start %lld, stop %lld)", qlonglong(f.buffered()),
                     qlonglong(framerBound), qlonglong(f.start().size()), qlonglong(f.stop().size()));
            return false;
        }
    }
    // Only with a stop string and a pair that cannot overlap must the packets not depend on where
    // the stream was cut.
    if (!f.stop().isEmpty() && !overlapping(f.start(), f.stop()) && whole.push(stream) != packets) {
        qWarning("packets depend on the chunking (start %s, stop %s, limit %lld)", f.start().toHex().constData(),
                 f.stop().toHex().constData(), qlonglong(max));
        return false;
    }
    return true;
}
