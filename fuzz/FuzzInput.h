#pragma once
// Reading a fuzzer's bytes as settings and texts, and the check that stops a run.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

class FuzzInput {
public:
    FuzzInput(const uint8_t* d, size_t n) : m_d(d), m_n(n) {}
    uint8_t byte() { return m_i < m_n ? m_d[m_i++] : 0; }
    bool flag() { return byte() & 1; }
    int small(int lo, int hi) { return lo + int(byte() % unsigned(hi - lo + 1)); }
    QByteArray bytes(size_t n)
    {
        n = std::min(n, m_n - m_i);
        QByteArray b(reinterpret_cast<const char*>(m_d + m_i), qsizetype(n));
        m_i += n;
        return b;
    }
    // A text whose length the next byte gives (up to max), one character per byte.
    QString latin1(size_t max) { return QString::fromLatin1(bytes(byte() % (max + 1))); }
    // The rest, read as UTF-8 (invalid sequences become replacement characters).
    QString restUtf8() { return QString::fromUtf8(bytes(m_n - m_i)); }
    QByteArray rest() { return bytes(m_n - m_i); }
    bool done() const { return m_i >= m_n; }

private:
    const uint8_t* m_d;
    size_t m_n;
    size_t m_i = 0;
};

// A broken invariant is a crash for the fuzzer: it keeps the input that made it.
#define FUZZ_CHECK(cond, ...)                                                                      \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "invariant failed: %s\n  ", #cond);                               \
            std::fprintf(stderr, __VA_ARGS__);                                                     \
            std::fprintf(stderr, "\n");                                                            \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

inline QByteArray hexOf(const QString& s) { return s.toUtf8().toHex(); }
