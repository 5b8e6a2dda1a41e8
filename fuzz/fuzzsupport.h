#pragma once

// What every fuzz target shares: a check that stops the run with a message
// (libFuzzer and the replay main both report the input that broke it), and
// a small reader that takes control bytes off the front of an input.

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#define FUZZ_CHECK(cond)                                                                          \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);         \
            std::abort();                                                                         \
        }                                                                                         \
    } while (false)

namespace vt::fuzz {

inline QByteArrayView bytesOf(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Takes bytes off the front of an input; past the end it gives zeros and
// empty views, so a target never needs to check the length itself.
class InputReader
{
public:
    explicit InputReader(QByteArrayView input) : m_in(input) {}

    uint8_t byte()
    {
        if (m_pos >= m_in.size())
            return 0;
        return uint8_t(m_in.at(m_pos++));
    }

    // Up to n bytes.
    QByteArrayView take(qsizetype n)
    {
        const qsizetype k = std::min(n, m_in.size() - m_pos);
        const QByteArrayView v = m_in.sliced(m_pos, k);
        m_pos += k;
        return v;
    }

    // Everything not taken yet.
    QByteArrayView rest()
    {
        const QByteArrayView v = m_in.sliced(m_pos);
        m_pos = m_in.size();
        return v;
    }

    bool atEnd() const { return m_pos >= m_in.size(); }

private:
    QByteArrayView m_in;
    qsizetype m_pos = 0;
};

} // namespace vt::fuzz
