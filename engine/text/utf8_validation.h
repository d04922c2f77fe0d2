// Whether bytes are well-formed UTF-8 (the shortest form of a scalar value, no encoded
// surrogates, nothing above U+10FFFF), fed in pieces in order. This is the one test of UTF-8
// form: the detector asks it of a whole novel, the decoder's check and the hint after a split
// of its first bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velloc
{

class Utf8Validation
{
public:
    // The next bytes; nothing more is read once a byte breaks the form.
    void Feed(const unsigned char* bytes, std::size_t size);

    // No byte so far breaks the form (a sequence still open at the end does not).
    bool valid() const { return m_state != kError; }
    // The bytes so far end inside a sequence.
    bool open() const { return m_state != kAccept && m_state != kError; }
    // A byte from 0x80 was fed.
    bool sawMultiByte() const { return (m_seen & 0x80) != 0; }

    // The states of the machine, each a bit offset into a row of Feed's table.
    static constexpr std::uint64_t kAccept = 0;
    static constexpr std::uint64_t kError = 6;

private:
    std::uint64_t m_state = kAccept;
    unsigned m_seen = 0; // every byte fed, or-ed together
};

// The whole of `bytes` is well-formed UTF-8.
bool IsWellFormedUtf8(const unsigned char* bytes, std::size_t size);

} // namespace velloc
