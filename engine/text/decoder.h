// What the scanner and the heading test need to know of an input encoding. A decoder is total:
// every byte string decodes, a byte that makes no character becoming an escape unit
// (byte_escape.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velloc
{

// What a decoding met besides characters.
struct DecodeReport
{
    std::size_t escaped = 0;                         // bytes held as escape units
    std::size_t firstEscaped = std::u16string::npos; // byte offset of the first, in the input

    // Counts the escaped byte at `offset`.
    void Note(std::size_t offset)
    {
        if (escaped++ == 0)
        {
            firstEscaped = offset;
        }
    }

    // Counts what a reading of bytes from `offset` on found.
    void Add(const DecodeReport& part, std::size_t offset)
    {
        if (part.escaped > 0 && escaped == 0)
        {
            firstEscaped = offset + part.firstEscaped;
        }
        escaped += part.escaped;
    }
};

class Decoder
{
public:
    virtual ~Decoder() = default;

    // The most bytes one character takes; a line of B bytes has at least B / this many units.
    virtual std::size_t MaxCharBytes() const = 0;

    // The bytes of a line feed.
    virtual std::string_view LineFeed() const = 0;

    // Each character has exactly one byte form, so that a line whose bytes lack a text's bytes
    // lacks the text: a byte prefilter is sound only then.
    virtual bool HasSingleByteForms() const = 0;

    // Decodes `size` bytes of whole characters (a sequence cut short at the end is escaped)
    // into `out`, which has room for `size` units; returns the units written. `report`, when
    // given, counts the escaped bytes.
    virtual std::size_t Decode(const unsigned char* bytes, std::size_t size, char16_t* out,
                               DecodeReport* report = nullptr) const = 0;

    // Counts into `report` the bytes that Decode would escape, without keeping the text: the
    // check of a whole novel's bytes. This form decodes piece by piece into a small buffer;
    // a decoder with a faster reading overrides it.
    virtual void Check(const unsigned char* bytes, std::size_t size, DecodeReport& report) const;

    // How many bytes at the end of `bytes` may begin a character that bytes after them would
    // complete: a caller that decodes in chunks carries them to the next chunk.
    virtual std::size_t OpenTail(const unsigned char* bytes, std::size_t size) const = 0;

    // Appends the bytes of `text` to `bytes`; false when a unit has no byte form. Escape units
    // become their bytes again, so that decoding and encoding back gives the same bytes where
    // each character has one form, and the same text always.
    virtual bool Encode(std::u16string_view text, std::string& bytes) const = 0;
};

// Code page 936, the design's encoding and the default.
const Decoder& Cp936Decoder();
// GB 18030-2005: one, two and four bytes, every Unicode character.
const Decoder& Gb18030Decoder();
// Code page 950 (Big5 as Windows has it).
const Decoder& Big5Decoder();
// UTF-8; a byte order mark is the caller's to skip.
const Decoder& Utf8Decoder();
// UTF-16 in either byte order; a byte order mark is the caller's to skip.
const Decoder& Utf16LeDecoder();
const Decoder& Utf16BeDecoder();

} // namespace velloc
