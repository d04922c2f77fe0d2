// The suspects' view of a scan's chapters, fed by hand: where a heading line ends in each
// encoding, what belongs to no chapter, and a second scan that writes on from a chapter.
#include "engine/run/chapter_flags_sink.h"

#include "engine/heading/heading_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velloc
{
namespace
{

class SuspectSinkTest : public testing::Test
{
protected:
    void Start(std::int64_t number, std::u16string_view heading,
               HeadingKind kind = HeadingKind::Chapter)
    {
        ChapterStart start;
        start.number = number;
        start.heading = heading;
        start.kind = kind;
        m_sink->StartChapter(start);
    }
    void Write(const std::string& bytes)
    {
        m_sink->Write(BlockRef(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), false, '\n');
    }
    std::vector<std::uint64_t> Bodies()
    {
        std::vector<std::uint64_t> bodies;
        for (std::size_t i = 0; i < m_sink->chapters().size(); ++i)
        {
            bodies.push_back(m_sink->chapters()[i].bodySize());
        }
        return bodies;
    }

    const HeadingPattern m_keywords = ParseHeadingPattern(u"第  章");
    std::optional<SuspectSink> m_sink;
};

// In UTF-16 a heading line ends at the unit 0x000A, not at a 0x0A byte inside a character (上 is
// 0A 4E in LE), also when the unit is cut between two pieces.
TEST_F(SuspectSinkTest, HeadingLineEndsAtALineFeedUnit)
{
    const struct
    {
        const char* name;
        std::string lineFeed;
        std::vector<std::string> pieces; // of the chapter, heading line first
        std::uint64_t body;
    } cases[] = {
        {"byte encoding", "\n", {"\xB5\xDA\xD2\xBB\xD5\xC2\r", "\nabc\n"}, 4},
        {"le, 上 in the heading",
         std::string("\n\0", 2),
         {std::string("\x2C\x7B\x0A\x4E\x0D\x00\x0A\x00x\0", 10)},
         2},
        {"le, unit cut",
         std::string("\n\0", 2),
         {std::string("\x0A\x4E\x0A", 3), std::string("\0x\0y\0", 5)},
         4},
        {"be, unit cut",
         std::string("\0\n", 2),
         {std::string("\x4E\x0A\x00", 3), std::string("\x0A\0x", 3)},
         2},
        {"be, a CR unit written on its own",
         std::string("\0\n", 2),
         {std::string("\x4E\x0A", 2), std::string("\0\r", 2), std::string("\0\n\0x\0y", 6)},
         4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_sink.emplace(m_keywords, c.lineFeed);
        Start(1, u"第一章");
        for (const std::string& piece : c.pieces)
        {
            Write(piece);
        }
        EXPECT_EQ(Bodies(), std::vector<std::uint64_t>{c.body});
    }
}

// Front matter and a volume line before the first chapter belong to no chapter; a volume line
// after one is text of that chapter.
TEST_F(SuspectSinkTest, OnlyChaptersAreKept)
{
    m_sink.emplace(m_keywords, "\n");
    Start(0, u"前言");
    Write("front\n");
    Start(1, u"第一卷", HeadingKind::Volume);
    Write("v1\n");
    Start(1, u"第一章");
    Write("h1\nab\n");
    Start(2, u"第二卷", HeadingKind::Volume);
    Write("v2\n");
    Start(2, u"第二章");
    Write("h2\n");
    EXPECT_EQ(Bodies(), (std::vector<std::uint64_t>{6, 0}));
    EXPECT_EQ(m_sink->chapters()[0].headingNumber(), 1);
}

// After a full disk the run scans again from the failing chapter: the chapters from it on are
// kept anew, and its judgement (the same title as the one before) stands.
TEST_F(SuspectSinkTest, SecondScanWritesOnFromAChapter)
{
    m_sink.emplace(m_keywords, "\n");
    Start(1, u"第一章 山村");
    Write("h\n111\n");
    Start(2, u"第一章 山村");
    Write("h\n22\n");
    Start(3, u"第三章");
    Write("h\n3\n");
    Start(2, u"第一章 山村");
    Write("h\n2222\n");
    EXPECT_EQ(Bodies(), (std::vector<std::uint64_t>{4, 5}));
    EXPECT_TRUE(m_sink->chapters()[1].sameTitle());
    Start(3, u"第三章");
    EXPECT_FALSE(m_sink->chapters()[2].sameTitle());
}

} // namespace
} // namespace velloc
