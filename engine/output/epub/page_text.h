// A page's body made straight from the novel's bytes, on a deflating thread: the chapter's bytes
// as the scan gave them become the same XHTML as the scanning thread makes of their decoded
// lines (EpubSink), line for line. Of code page 936, GB 18030, Big5 and UTF-8 a line is
// written from its bytes (pairs through a table, UTF-8 as it is), checking only what XML
// escapes or forbids; a line with anything else in it, and every line of UTF-16, is decoded and
// written the general way.
#pragma once

#include "engine/text/decoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace velloc::epub
{

class PageText
{
public:
    // `decoder` outlives the page text; it may be used from several threads.
    explicit PageText(const Decoder& decoder);

    // The most bytes Write writes for `size` bytes of the novel: "&quot;" for a byte, and a
    // line's tags for a byte and its line feed.
    static std::size_t MostBytes(std::size_t size) { return 8 * size + 16; }

    // Writes at `out` (room for MostBytes(size)) the paragraphs of the lines of `bytes`, the
    // whole of a chapter: each line less its end (CR, the end mark 0x1A) and every byte order
    // mark, escaped, as <p>, the first with text as <h1> when `heading`; lines without text
    // write nothing. Returns where the text ends; adds to `replaced` the characters left out or
    // replaced (AppendXmlText's count). `units` is room the call may grow (a thread's own).
    char* Write(const unsigned char* bytes, std::size_t size, bool heading, char* out,
                std::u16string& units, std::int64_t& replaced) const;

private:
    enum class Kind : std::uint8_t
    {
        Pairs, // a byte below 0x80 is itself, pairs through m_forms
        Utf8,
        Units, // decoded whole
    };

    // One line (no line feed in it) from its bytes; the general way when it holds anything
    // else than what the kind writes as it is. The byte loop of every kind is kept in one
    // function on purpose: it is the book's inner loop, and each kind's branch shares the
    // escapes and the heading's state with the others.
    char* Direct(const unsigned char* bytes, std::size_t size, bool& heading, char* out,
                 std::u16string& units, std::int64_t& replaced) const;
    // The lines of `bytes`, decoded.
    char* Decoded(const unsigned char* bytes, std::size_t size, bool& heading, char* out,
                  std::u16string& units, std::int64_t& replaced) const;

    const Decoder& m_decoder;
    Kind m_kind = Kind::Units;
    std::unique_ptr<std::uint32_t[]> m_forms; // of Pairs: each pair's UTF-8, as XML keeps it
};

} // namespace velloc::epub
