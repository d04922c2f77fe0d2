// Finding the front matter's title.
#include "engine/scan/front_matter.h"
#include "engine/text/blank_units.h"

#include <cstring>
#include <vector>

namespace velloc
{
std::u16string FrontMatterTitle(ChapterTextReader& reader, HeadingClassifier& classifier,
                                const Decoder& decoder)
{
    // Lines are found in decoded text, so that every encoding's line feed counts (in UTF-16 a
    // 0x0A byte is as often half of a character), and a byte order mark is no part of a title.
    constexpr std::size_t kWindow = 64 << 10;
    std::vector<unsigned char> bytes(kWindow);
    const std::size_t got = reader.ReadAt(0, bytes.data(), bytes.size());
    const bool all = got < kWindow; // the window holds the whole novel
    const std::size_t whole = all ? got : got - decoder.OpenTail(bytes.data(), got);
    std::u16string units(whole, u'\0');
    units.resize(decoder.Decode(bytes.data(), whole, units.data()));
    std::u16string_view text(units);
    if (!text.empty() && text.front() == u'\uFEFF')
    {
        text.remove_prefix(1);
    }
    std::int64_t lineNumber = 0;
    while (!text.empty())
    {
        const std::size_t lf = text.find(u'\n');
        const bool complete = lf != std::u16string_view::npos || all; // the line's end is here
        std::u16string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::u16string_view::npos ? text.size() : lf + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == u'\r')
        {
            line.remove_suffix(1); // the CR of CR LF
        }
        if (text.empty() && all && !line.empty() && line.back() == u'\x1A' &&
            decoder.LineFeed().size() == 1)
        {
            line.remove_suffix(1); // the end mark of a byte encoding
        }
        // A heading the user's corrections make ordinary text is front matter like any line.
        if (complete && classifier.IsHeading(line, lineNumber) &&
            classifier.Keeps(lineNumber, line))
        {
            break; // the front matter ends before a line with text
        }
        const std::u16string_view title = TrimBlanks(line);
        if (!title.empty())
        {
            return std::u16string(title);
        }
    }
    return std::u16string(kFrontMatterTitle);
}

} // namespace velloc
