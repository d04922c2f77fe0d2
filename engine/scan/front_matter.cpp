// Finding the front matter's title.
#include "engine/scan/front_matter.h"
#include "engine/text/line_ends.h"

#include <cstring>
#include <vector>

namespace velloc
{
namespace
{

bool IsBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\u3000';
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back()))
    {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::u16string FrontMatterTitle(ChapterTextReader& reader, HeadingClassifier& classifier,
                                const Decoder& decoder)
{
    constexpr std::size_t kWindow = 64 << 10;
    std::vector<unsigned char> bytes(kWindow);
    const std::size_t got = reader.ReadAt(0, bytes.data(), bytes.size());
    std::u16string units;
    std::size_t start = 0;
    while (start < got)
    {
        const auto* lf =
            static_cast<const unsigned char*>(std::memchr(bytes.data() + start, '\n', got - start));
        std::size_t end = lf != nullptr ? static_cast<std::size_t>(lf - bytes.data()) : got;
        const std::size_t next = end + 1;
        const bool complete = lf != nullptr || got < kWindow; // the line's end is here
        end = start + WithoutCr(bytes.data() + start, end - start);
        if (lf == nullptr && EndsInEndMark(bytes.data() + start, end - start))
        {
            --end; // the end mark
        }
        const unsigned char* line = bytes.data() + start;
        const std::size_t size = end - start;
        if (complete && classifier.MayBeHeadingByBytes(size) &&
            classifier.IsHeadingBytes(line, size))
        {
            break; // the front matter ends before a line with text
        }
        // A line cut by the window is decoded up to the last character it completes.
        const std::size_t whole = complete ? size : size - decoder.OpenTail(line, size);
        units.resize(whole);
        units.resize(decoder.Decode(line, whole, units.data()));
        const std::u16string_view title = Trimmed(units);
        if (!title.empty())
        {
            return std::u16string(title);
        }
        start = next;
    }
    return std::u16string(kFrontMatterTitle);
}

} // namespace velloc
