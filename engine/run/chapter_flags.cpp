// The suspects analysis over a chapter list, in passes: the sentence test and repeated titles
// row by row, contents pages as runs, numbering along the rows that remain, sizes against the
// median.
#include "engine/run/chapter_flags.h"

#include "engine/heading/chapter_number.h"
#include "engine/heading/sentence_test.h"

#include <algorithm>

namespace velloc
{
namespace
{

// A contents page: at least this many headings in a row, each followed by at most this many
// bytes (blank lines, a page number) before the next.
constexpr std::size_t kContentsRun = 3;
constexpr std::uint64_t kContentsBody = 64;

// Sizes are judged against the median of the chapters, once there are enough of them.
constexpr std::size_t kSizeSample = 5;
constexpr std::uint64_t kSizeFactor = 8;

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back()))
    {
        text.remove_suffix(1);
    }
    return text;
}

void FlagContents(std::vector<ChapterRow>& rows, const std::vector<SuspectInput>& inputs)
{
    std::size_t runStart = 0;
    for (std::size_t i = 0; i <= rows.size(); ++i)
    {
        // A heading that is the next one's repeat is no contents line: its pair is one case.
        const bool almostEmpty = i < rows.size() && inputs[i].bodySize <= kContentsBody &&
                                 (rows[i].flags & kSuspectSentence) == 0;
        if (almostEmpty)
        {
            continue;
        }
        // The row after an empty run's last is where the text starts; it is part of the page
        // only when it is empty itself, which the loop has already decided.
        if (i - runStart >= kContentsRun)
        {
            for (std::size_t j = runStart; j < i; ++j)
            {
                rows[j].flags |= kSuspectContents;
            }
        }
        runStart = i + 1;
    }
}

void FlagRepeatedTitles(std::vector<ChapterRow>& rows, const std::vector<SuspectInput>& inputs)
{
    for (std::size_t i = 1; i < rows.size(); ++i)
    {
        if ((rows[i - 1].flags & kSuspectContents) == 0 &&
            inputs[i - 1].bodySize <= kContentsBody &&
            Trimmed(inputs[i].heading) == Trimmed(inputs[i - 1].heading))
        {
            rows[i].flags |= kSuspectRepeatedTitle;
        }
    }
}

// Along the rows that are headings beyond doubt. A number of 1, and a volume, start a new part;
// after a repeat or a step back the next number may also take the slot the odd one held.
void FlagNumbering(std::vector<ChapterRow>& rows)
{
    constexpr std::uint32_t kNotCounted =
        kSuspectSentence | kSuspectContents | kSuspectRepeatedTitle;
    std::int64_t previous = -1;
    bool slack = false;
    for (ChapterRow& row : rows)
    {
        if ((row.flags & kNotCounted) != 0 || row.headingNumber < 0)
        {
            if (row.volume)
            {
                previous = -1;
            }
            continue;
        }
        const std::int64_t n = row.headingNumber;
        if (row.volume || n <= 1 || previous < 0 || n == previous + 1 ||
            (slack && n == previous + 2))
        {
            previous = n;
            slack = false;
        }
        else if (n > previous + 1)
        {
            row.flags |= kSuspectNumberGap;
            previous = n;
            slack = false;
        }
        else
        {
            row.flags |= n == previous ? kSuspectNumberRepeat : kSuspectNumberBack;
            slack = true;
        }
    }
}

void FlagSizes(std::vector<ChapterRow>& rows, const std::vector<SuspectInput>& inputs)
{
    // The first of a repeated pair is empty by its nature, and contents lines have no text.
    std::vector<std::size_t> judged;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const bool pairFirst = i + 1 < rows.size() && (rows[i + 1].flags & kSuspectRepeatedTitle);
        if ((rows[i].flags & kSuspectContents) == 0 && !pairFirst)
        {
            judged.push_back(i);
        }
    }
    if (judged.size() < kSizeSample)
    {
        return;
    }
    std::vector<std::uint64_t> sizes;
    sizes.reserve(judged.size());
    for (const std::size_t i : judged)
    {
        sizes.push_back(inputs[i].bodySize);
    }
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2),
                     sizes.end());
    const std::uint64_t median = sizes[sizes.size() / 2];
    for (const std::size_t i : judged)
    {
        const std::uint64_t size = inputs[i].bodySize;
        if (size * kSizeFactor < median)
        {
            rows[i].flags |= kSuspectTiny;
        }
        else if (median > 0 && size > median * kSizeFactor)
        {
            rows[i].flags |= kSuspectHuge;
        }
    }
}

} // namespace

std::int64_t FlagSuspects(std::vector<ChapterRow>& rows, const std::vector<SuspectInput>& inputs,
                          const HeadingPattern& keywords)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        ChapterRow& row = rows[i];
        row.flags = kSuspectNone;
        const std::optional<std::int64_t> number = ReadChapterNumber(inputs[i].heading);
        row.headingNumber = number ? *number : -1;
        row.volume = row.volume || NamesVolume(inputs[i].heading);
        if (ReadsLikeSentence(inputs[i].heading, keywords))
        {
            row.flags |= kSuspectSentence;
        }
    }
    FlagContents(rows, inputs);
    FlagRepeatedTitles(rows, inputs);
    FlagNumbering(rows);
    FlagSizes(rows, inputs);
    return std::count_if(rows.begin(), rows.end(),
                         [](const ChapterRow& row) { return row.flags != kSuspectNone; });
}

} // namespace velloc
