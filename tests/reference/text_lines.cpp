// Whole decoded lines over the reader's window and the writer's bytes.
#include "tests/reference/text_lines.h"

#include "engine/io/file_error.h"
#include "engine/text/cp936.h"

#include <cstring>

namespace velloc::reference
{

// Bytes are gathered across as many windows as the line spans, refilling after each full one.
// Decoding waits until the whole line is held, so a two-byte character split between windows is
// still decoded as one.
bool ReadDecodedLine(ChapterTextReader& reader, std::u16string& line)
{
    line.clear();
    std::string bytes;
    bool any = false;
    for (;;)
    {
        const ChapterTextReader::Window window = reader.Peek();
        const void* lf = window.size > 0 ? std::memchr(window.data, '\n', window.size) : nullptr;
        if (lf != nullptr)
        {
            const auto length =
                static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - window.data);
            bytes.append(reinterpret_cast<const char*>(window.data), length);
            reader.Consume(length + 1);
            any = true;
            // The CR is looked for in the gathered bytes, not in the window, so a CR that was the
            // last byte of the previous window is still dropped before its LF.
            if (!bytes.empty() && bytes.back() == '\r')
            {
                bytes.pop_back(); // CR LF counts as LF
            }
            break;
        }
        bytes.append(reinterpret_cast<const char*>(window.data), window.size);
        // any stays false only if every window up to the end was empty. An empty remainder
        // therefore returns false, while a last line without an LF returns true; an empty line
        // ended by LF also returns true.
        any = any || window.size > 0;
        reader.Consume(window.size);
        if (window.atEnd)
        {
            break;
        }
        reader.Refill();
    }
    cp936::DecodeAppend(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), line);
    return any;
}

void WriteEncodedText(ChapterTextWriter& writer, std::u16string_view text)
{
    for (const char16_t unit : text)
    {
        unsigned char bytes[3];
        std::size_t count = 0;
        if (unit == u'\n')
        {
            // Each LF costs two bytes, so a written line is its encoded length plus two.
            bytes[0] = '\r';
            bytes[1] = '\n';
            count = 2;
        }
        else
        {
            count = cp936::EncodeUnit(unit, bytes);
            if (count == 0)
            {
                // No system error: the text holds a character the code page lacks.
                throw FileError(FileErrorCause::Generic, 0, writer.fullPath());
            }
        }
        writer.WriteBytes(bytes, count);
    }
}

} // namespace velloc::reference
