// The chapter text reader on any bytes and any buffer size: the lines it delivers are the
// model's, each decodes to the model's number of characters and encodes back to its own bytes,
// and the window and raw interfaces give back every byte of the file in order.
#include "engine/io/novel_reader.h"
#include "engine/text/cp936.h"
#include "engine/text/utf8.h"
#include "fuzz/fuzz_support.h"
#include "tests/reference/text_lines.h"
#include "tests/support/novel_generator.h"

#include <cstddef>
#include <cstdint>

namespace
{

using velloc::fuzz::Broken;

// Each decoded unit is encoded back through code page 936 and the bytes are appended. A unit that
// gives no bytes is a broken rule.
std::string Encode(const std::u16string& line)
{
    std::string bytes;
    for (const char16_t unit : line)
    {
        unsigned char out[2];
        const std::size_t count = velloc::cp936::EncodeUnit(unit, out);
        if (count == 0)
        {
            Broken("a decoded unit does not encode back");
        }
        bytes.append(reinterpret_cast<const char*>(out), count);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    // Buffers run from 16 to 1036 bytes. For example, data[0] = 10 gives a buffer of 56 bytes.
    const std::size_t bufferSize = 16 + std::size_t{data[0]} * 4;
    const std::string source(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto path = velloc::fuzz::ScratchFolder() / "novel.txt";
    velloc::fuzz::WriteWhole(path, source);
    const std::u16string path16 = velloc::Utf8ToUtf16(path.string());
    // `text` is what the window should deliver, with a final 0x1A dropped. The raw reads below are
    // compared with `source`, which still includes it.
    std::string text = source;
    if (!text.empty() && text.back() == '\x1A')
    {
        text.pop_back();
    }

    {
        velloc::ChapterTextReader reader(bufferSize);
        if (reader.Open(path16))
        {
            Broken("cannot open the novel");
        }
        // Every delivered line must match the model's line at the same position, both in how many
        // units it decodes to and in the bytes it encodes back to.
        const std::vector<std::string> expected = velloc::test::ModelLines(source);
        std::u16string line;
        std::size_t count = 0;
        while (velloc::reference::ReadDecodedLine(reader, line))
        {
            if (count >= expected.size())
            {
                Broken("more lines than the model");
            }
            if (line.size() != velloc::test::ModelUnitCount(expected[count]))
            {
                Broken("a line decodes to another number of characters");
            }
            if (Encode(line) != expected[count])
            {
                Broken("a line does not encode back to its bytes");
            }
            ++count;
        }
        if (count != expected.size())
        {
            Broken("fewer lines than the model");
        }
    }

    {
        // The window: consuming a fuzzed share of it at a time gives back the text in order.
        velloc::ChapterTextReader reader(bufferSize);
        reader.Open(path16);
        std::string seen;
        // The step starts between 1 and 7 and then goes through step * 3 % 11 + 1, which stays
        // between 1 and 11. For example, a step of 4 is followed by 2.
        std::size_t step = 1 + data[0] % 7;
        for (int rounds = 0;; ++rounds)
        {
            const velloc::ChapterTextReader::Window window = reader.Peek();
            if (window.offset != seen.size())
            {
                Broken("the window's offset is not the bytes consumed");
            }
            const std::size_t take = window.size < step ? window.size : step;
            seen.append(reinterpret_cast<const char*>(window.data), take);
            reader.Consume(take);
            // The loop ends only at the end of the file with the whole window taken. A partly
            // taken last window goes around once more.
            if (window.atEnd && take == window.size)
            {
                break;
            }
            // Refill is asked only after a whole window has been consumed, so it must not report
            // the buffer full.
            if (take == window.size && reader.Refill() == velloc::ChapterTextReader::Fill::Full)
            {
                Broken("a consumed window reports itself full");
            }
            // This bound turns a reader that never reaches its end into a reported failure instead
            // of a hang.
            if (rounds > static_cast<int>(4 * source.size() + 64))
            {
                Broken("the window stopped growing");
            }
            step = step * 3 % 11 + 1;
        }
        if (seen != text)
        {
            Broken("the window lost or changed bytes");
        }
    }

    {
        velloc::ChapterTextReader reader(bufferSize);
        reader.Open(path16);
        // The buffer is one byte longer than the file, so any byte read past the end would show up
        // as a difference. Chunks grow as c * 2 + 1, for example 1, 3, 7, 15.
        std::string raw(source.size() + 1, '\0');
        std::size_t got = 0;
        for (std::size_t chunk = 1 + data[0] % 5; got < raw.size(); chunk = chunk * 2 + 1)
        {
            const std::size_t n = reader.ReadRaw(reinterpret_cast<unsigned char*>(&raw[got]),
                                                 std::min(chunk, raw.size() - got));
            got += n;
            if (n == 0)
            {
                break;
            }
        }
        // The buffer is cut to the bytes actually read before it is compared with `source`.
        raw.resize(got);
        if (raw != source)
        {
            Broken("raw reading lost or changed bytes");
        }
    }
    return 0;
}
