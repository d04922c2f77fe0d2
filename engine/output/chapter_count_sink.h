// A sink that only counts: the numbers a split would write, for padding them to one width.
#pragma once

#include "engine/scan/chapter_sink.h"

#include <algorithm>
#include <cstdint>

namespace velloc
{

class ChapterCountSink final : public ChapterSink
{
public:
    explicit ChapterCountSink(bool numberPerVolume) : m_numberPerVolume(numberPerVolume) {}

    void StartChapter(const ChapterStart& start) override
    {
        if (start.kind == HeadingKind::Volume)
        {
            m_volumes = start.number;
            m_volumeStarted = true;
            return;
        }
        if (m_volumeStarted)
        {
            m_volumeFirst = start.number;
            m_volumeStarted = false;
        }
        const std::int64_t shown =
            m_numberPerVolume && m_volumes > 0 ? start.number - m_volumeFirst + 1 : start.number;
        m_largestNumber = std::max(m_largestNumber, shown);
    }
    void Write(const BlockRef&, const unsigned char*, std::size_t, bool, unsigned char) override {}
    void WriteStatic(const unsigned char*, std::size_t) override {}
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>&, std::int64_t) override
    {
        ChapterTally tally;
        tally.found = found;
        return tally;
    }

    // The largest chapter number a file would carry, and the number of volumes.
    std::int64_t largestNumber() const { return m_largestNumber; }
    std::int64_t volumes() const { return m_volumes; }

private:
    bool m_numberPerVolume;
    std::int64_t m_largestNumber = 0;
    std::int64_t m_volumes = 0;
    std::int64_t m_volumeFirst = 1;
    bool m_volumeStarted = false;
};

} // namespace velloc
