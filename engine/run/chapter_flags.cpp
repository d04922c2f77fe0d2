// The suspects analysis: each heading on its own as it comes, then along the chapters in
// passes: contents pages as runs, repeated titles, numbering along the chapters that remain,
// sizes against the median.
#include "engine/run/chapter_flags.h"
#include "engine/text/blank_units.h"

#include "engine/heading/chapter_number.h"
#include "engine/heading/sentence_test.h"
#include "engine/run/chapter_listing.h"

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

void FlagContents(SuspectChapters& chapters)
{
    std::size_t runStart = 0;
    for (std::size_t i = 0; i <= chapters.size(); ++i)
    {
        // A heading that is the next one's repeat is no contents line: its pair is one case.
        const bool almostEmpty = i < chapters.size() && chapters[i].bodySize() <= kContentsBody &&
                                 (chapters[i].flags() & kSuspectSentence) == 0;
        if (almostEmpty)
        {
            continue;
        }
        // The chapter after an empty run's last is where the text starts; it is part of the
        // page only when it is empty itself, which the loop has already decided.
        if (i - runStart >= kContentsRun)
        {
            for (std::size_t j = runStart; j < i; ++j)
            {
                chapters[j].AddFlags(kSuspectContents);
            }
        }
        runStart = i + 1;
    }
}

void FlagRepeatedTitles(SuspectChapters& chapters)
{
    for (std::size_t i = 1; i < chapters.size(); ++i)
    {
        const SuspectChapter& before = chapters[i - 1];
        if ((before.flags() & kSuspectContents) == 0 && before.bodySize() <= kContentsBody &&
            chapters[i].sameTitle())
        {
            chapters[i].AddFlags(kSuspectRepeatedTitle);
        }
    }
}

// Along the chapters that are headings beyond doubt. A number of 1, and a volume, start a new
// part; after a repeat or a step back the next number may also take the slot the odd one held,
// and a chapter whose heading gives no number (a numeral that does not read, 番外) holds one.
// A heading that reads like a sentence but carries the number expected next is a heading of
// the sequence (第34章 你想干啥？): it loses the flag and counts.
void FlagNumbering(SuspectChapters& chapters)
{
    constexpr std::uint32_t kNotCounted = kSuspectContents | kSuspectRepeatedTitle;
    std::int64_t previous = -1;
    bool slack = false;
    std::int64_t unnumbered = 0; // chapters without a number since `previous`
    for (std::size_t i = 0; i < chapters.size(); ++i)
    {
        SuspectChapter& chapter = chapters[i];
        const std::int64_t n = chapter.headingNumber();
        if ((chapter.flags() & kSuspectSentence) != 0 && (chapter.flags() & kNotCounted) == 0 &&
            n >= 0 && (previous < 0 ? n <= 1 : n > previous && n <= previous + 1 + unnumbered))
        {
            chapter.RemoveFlags(kSuspectSentence);
        }
        if ((chapter.flags() & (kNotCounted | kSuspectSentence)) != 0 || n < 0)
        {
            if (chapter.volume())
            {
                previous = -1;
            }
            else if (n < 0 && (chapter.flags() & kNotCounted) == 0)
            {
                ++unnumbered;
            }
            continue;
        }
        if (chapter.volume() || n <= 1 || previous < 0 || n == previous + 1 ||
            (slack && n == previous + 2) || (n > previous && n <= previous + 1 + unnumbered))
        {
            previous = n;
            slack = false;
            unnumbered = 0;
        }
        else if (n > previous + 1)
        {
            chapter.AddFlags(kSuspectNumberGap);
            previous = n;
            slack = false;
            unnumbered = 0;
        }
        else
        {
            chapter.AddFlags(n == previous ? kSuspectNumberRepeat : kSuspectNumberBack);
            slack = true;
        }
    }
}

// The first of a repeated pair is empty by its nature, and contents lines have no text: neither
// is judged by its size.
bool SizeIsJudged(const SuspectChapters& chapters, std::size_t i)
{
    const bool pairFirst =
        i + 1 < chapters.size() && (chapters[i + 1].flags() & kSuspectRepeatedTitle) != 0;
    return (chapters[i].flags() & kSuspectContents) == 0 && !pairFirst;
}

void FlagSizes(SuspectChapters& chapters)
{
    for (std::size_t i = 0; i < chapters.size(); ++i)
    {
        if (chapters[i].missedInside() && SizeIsJudged(chapters, i))
        {
            chapters[i].AddFlags(kSuspectHuge);
        }
    }
    std::vector<std::uint64_t> sizes;
    sizes.reserve(chapters.size()); // 8 bytes a chapter, not up to twice that while it grows
    for (std::size_t i = 0; i < chapters.size(); ++i)
    {
        if (SizeIsJudged(chapters, i))
        {
            sizes.push_back(chapters[i].bodySize());
        }
    }
    if (sizes.size() < kSizeSample)
    {
        return;
    }
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2),
                     sizes.end());
    const std::uint64_t median = sizes[sizes.size() / 2];
    for (std::size_t i = 0; i < chapters.size(); ++i)
    {
        if (!SizeIsJudged(chapters, i))
        {
            continue;
        }
        const std::uint64_t size = chapters[i].bodySize();
        if (size * kSizeFactor < median)
        {
            chapters[i].AddFlags(kSuspectTiny);
        }
        else if (median > 0 && size > median * kSizeFactor && !chapters[i].missedInside())
        {
            chapters[i].AddFlags(kSuspectHuge);
        }
    }
}

bool SameTitle(std::u16string_view heading, std::u16string_view previous)
{
    return TrimBlanks(heading) == TrimBlanks(previous);
}

} // namespace

std::int64_t SuspectChapter::headingNumber() const
{
    return static_cast<std::int64_t>(m_info >> kNumberShift) - 1;
}

SuspectChapter JudgeHeading(std::u16string_view heading, std::u16string_view previous,
                            const HeadingPattern& keywords)
{
    SuspectChapter chapter;
    const std::optional<std::int64_t> number = ReadChapterNumber(heading);
    chapter.m_info = static_cast<std::uint64_t>(number ? *number + 1 : 0)
                     << SuspectChapter::kNumberShift;
    if (NamesVolume(heading))
    {
        chapter.m_info |= SuspectChapter::kVolume;
    }
    if (ReadsLikeSentence(heading, keywords))
    {
        chapter.m_info |= SuspectChapter::kSentence;
    }
    if (SameTitle(heading, previous))
    {
        chapter.m_info |= SuspectChapter::kSameTitle;
    }
    return chapter;
}

void SuspectChapter::JudgeAfter(std::u16string_view heading, std::u16string_view previous)
{
    m_info = SameTitle(heading, previous) ? m_info | kSameTitle : m_info & ~kSameTitle;
}

void SuspectChapters::push_back(const SuspectChapter& chapter)
{
    if (m_size == m_chunks.size() * kChunk)
    {
        m_chunks.push_back(std::make_unique<SuspectChapter[]>(kChunk));
    }
    ++m_size;
    back() = chapter;
}

std::int64_t FlagSuspects(SuspectChapters& chapters)
{
    for (std::size_t i = 0; i < chapters.size(); ++i)
    {
        chapters[i].ClearFlags();
        if (chapters[i].sentence())
        {
            chapters[i].AddFlags(kSuspectSentence);
        }
    }
    FlagContents(chapters);
    FlagRepeatedTitles(chapters);
    FlagNumbering(chapters);
    FlagSizes(chapters);
    std::int64_t flagged = 0;
    for (std::size_t i = 0; i < chapters.size(); ++i)
    {
        flagged += chapters[i].flags() != kSuspectNone ? 1 : 0;
    }
    return flagged;
}

} // namespace velloc
