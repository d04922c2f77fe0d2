// The lines of a chapter list that look wrong. The analysis only flags: it never changes which
// lines are headings. Each heading is judged on its own while the scan goes on (JudgeHeading);
// what is kept of a chapter is small, so that a split can keep every chapter's, and the rest is
// judged along the chapters once the scan is over (FlagSuspects). The list and the split share
// both steps, and so flag the same chapters.
#pragma once

#include "engine/heading/heading_pattern.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace velloc
{

// One chapter as the analysis keeps it: what its heading line says on its own, the bytes of its
// text, and, once judged, its flags. 16 bytes.
class SuspectChapter
{
public:
    // The bytes of the novel after the heading line's end, to the next heading.
    std::uint64_t bodySize() const { return m_body; }
    void AddBody(std::uint64_t bytes) { m_body += bytes; }
    void ClearBody() { m_body = 0; }

    // The number the heading gives itself; -1 when none.
    std::int64_t headingNumber() const;
    bool volume() const { return (m_info & kVolume) != 0; }       // the heading names a volume
    bool sentence() const { return (m_info & kSentence) != 0; }   // reads like a sentence
    bool sameTitle() const { return (m_info & kSameTitle) != 0; } // as the heading before
    // A heading of the decided form is likely missing inside the chapter (--auto-headings): it
    // is flagged huge whatever the median says.
    bool missedInside() const { return (m_info & kMissedInside) != 0; }
    void MarkMissedInside() { m_info |= kMissedInside; }

    // SuspectFlag bits, set by FlagSuspects.
    std::uint32_t flags() const { return static_cast<std::uint32_t>(m_info & kFlagMask); }
    void AddFlags(std::uint32_t flags) { m_info |= flags & kFlagMask; }
    void ClearFlags() { m_info &= ~kFlagMask; }
    void RemoveFlags(std::uint32_t flags) { m_info &= ~(std::uint64_t{flags} & kFlagMask); }

    // Judged again with `previous` as the heading right before it (a heading between was made
    // ordinary text): of the judgement alone, only the repeat of the heading before depends on
    // it. Both as JudgeHeading takes them.
    void JudgeAfter(std::u16string_view heading, std::u16string_view previous);

private:
    friend SuspectChapter JudgeHeading(std::u16string_view heading, std::u16string_view previous,
                                       const HeadingPattern& keywords);

    // m_info: the flags in bits 0-7, the marks in 8-11, the heading's number plus one above
    // (numbers are at most 10^15: ParseNumeral).
    static constexpr std::uint64_t kFlagMask = 0xFF;
    static constexpr std::uint64_t kVolume = 1u << 8;
    static constexpr std::uint64_t kSentence = 1u << 9;
    static constexpr std::uint64_t kSameTitle = 1u << 10;
    static constexpr std::uint64_t kMissedInside = 1u << 11;
    static constexpr int kNumberShift = 12;

    std::uint64_t m_body = 0;
    std::uint64_t m_info = 0;
};

// Judges a heading line alone: its number, whether it names a volume or reads like a sentence,
// and whether it is the same text as `previous`, the heading right before it (empty when none),
// both without their surrounding spaces. `keywords` are the settings' keyword pieces, for the
// sentence test.
SuspectChapter JudgeHeading(std::u16string_view heading, std::u16string_view previous,
                            const HeadingPattern& keywords);

// A heading of a list as the analysis took it, kept to judge the list again with some of its
// headings made ordinary text: the text it was judged by, and the bytes of its line with the
// line end (without the byte order mark a chapter file starts with), which become text of the
// chapter before when the heading is made ordinary text.
struct KeptHeading
{
    std::u16string text;
    std::uint64_t lineBytes = 0;
};

// The chapters of a run in their order, in chunks, so that growing never copies them and never
// holds twice their room.
class SuspectChapters
{
public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    SuspectChapter& operator[](std::size_t i) { return m_chunks[i / kChunk][i % kChunk]; }
    const SuspectChapter& operator[](std::size_t i) const
    {
        return m_chunks[i / kChunk][i % kChunk];
    }
    SuspectChapter& back() { return (*this)[m_size - 1]; }

    void push_back(const SuspectChapter& chapter);
    // Keeps the first `size` chapters (the room of the others stays, for the next ones).
    void Truncate(std::size_t size) { m_size = std::min(m_size, size); }

private:
    static constexpr std::size_t kChunk = 4096; // 64 KiB a chunk

    std::vector<std::unique_ptr<SuspectChapter[]>> m_chunks;
    std::size_t m_size = 0;
};

// Sets the flags of every chapter, along them all, and returns how many carry one.
std::int64_t FlagSuspects(SuspectChapters& chapters);

} // namespace velloc
