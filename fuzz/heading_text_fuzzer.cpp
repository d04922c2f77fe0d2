// The readings of heading text on any units, and rules files and the suspects analysis on any
// bytes: nothing crashes, numbers stay in range, and the suspects count is the flagged rows.
#include "engine/heading/chapter_number.h"
#include "engine/heading/rule_file.h"
#include "engine/heading/section_heading_rule.h"
#include "engine/heading/sentence_test.h"
#include "engine/run/chapter_flags.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velloc;
    std::u16string error;
    ParseRuleFile(std::string_view(reinterpret_cast<const char*>(data), size), error);

    // The units, cut into lines at U+000A: each line is a heading with a body of its index.
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
    {
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    const HeadingPattern keywords = ParseHeadingPattern(u"第  章");
    SectionHeadingRule sections;
    std::vector<std::u16string> lines;
    for (std::size_t start = 0; start <= text.size();)
    {
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    SuspectChapters chapters;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::u16string& line = lines[i];
        if (const std::optional<std::int64_t> n = ParseNumeral(line);
            n && (*n < 0 || *n > 1'000'000'000'000'000))
        {
            fuzz::Broken("a numeral out of range");
        }
        if (const std::optional<std::int64_t> n = ReadChapterNumber(line); n && *n < 0)
        {
            fuzz::Broken("a negative chapter number");
        }
        sections.Classify(line);
        SuspectChapter chapter =
            JudgeHeading(line, i > 0 ? std::u16string_view(lines[i - 1]) : u"", keywords);
        if (chapter.headingNumber() != ReadChapterNumber(line).value_or(-1) ||
            chapter.volume() != NamesVolume(line) ||
            chapter.sentence() != ReadsLikeSentence(line, keywords))
        {
            fuzz::Broken("a heading's judgement is not its readings");
        }
        chapter.AddBody((i * 37) % 200);
        chapters.push_back(chapter);
    }
    const std::int64_t suspects = FlagSuspects(chapters);
    std::int64_t flagged = 0;
    for (std::size_t i = 0; i < chapters.size(); ++i)
    {
        flagged += chapters[i].flags() != 0 ? 1 : 0;
    }
    if (flagged != suspects)
    {
        fuzz::Broken("the suspects count is not the flagged rows");
    }
    return 0;
}
