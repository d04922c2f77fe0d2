// The chapter list and its suspects on whole novels, and the corrections that act on them.
#include "engine/output/book_output.h"
#include "engine/run/chapter_listing.h"
#include "engine/run/messages.h"
#include "engine/run/source_encoding.h"
#include "engine/run/split_run.h"
#include "engine/text/decoder.h"
#include "engine/text/utf8.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/planted_novel.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

namespace velloc
{
namespace
{

using test::ChapterFileNames;
using test::FakeHost;
using test::Printable;
using test::TempFolder;
using test::WriteFileBytes;

std::string Gbk(std::u16string_view text)
{
    std::string bytes;
    EXPECT_TRUE(Cp936Decoder().Encode(text, bytes));
    return bytes;
}

// `text` as a novel in `encoding`: GBK as it is, any other with its byte order mark first.
std::string InEncoding(std::u16string_view text, SourceEncoding encoding)
{
    if (encoding == SourceEncoding::Gbk)
    {
        return Gbk(text);
    }
    std::string bytes(ByteOrderMark(encoding));
    EXPECT_TRUE(DecoderFor(encoding).Encode(text, bytes)) << OptionName(encoding);
    return bytes;
}

// A paragraph of ordinary text, the same size in every chapter.
const std::u16string kBody = u"　　天刚亮，他走出了山村的门，回头看了一眼，又往前走去。\n"
                             u"　　路上没有人，只有风吹过山坡，草叶一起一伏。\n"
                             u"　　他想起了师父的话，脚步慢了下来，又快了起来。\n"
                             u"　　走到正午，他在一棵树下坐下，吃了两口干粮。\n";

// Every case a user meets, once each, with the line of each heading noted in the comment.
// The rows with their expected flags are in kFixtureRows below, in the same order.
std::u16string FixtureNovel()
{
    return u"书名：测试之书\n"
           u"作者：某人\n"
           u"目录\n"
           u"第一章 山村\n" // contents page
           u"第二章 出门\n"
           u"第三章 入城\n"
           u"\n"
           u"序章 山雨\n" +
           kBody + u"第一章 山村\n" + kBody + //
           u"第二章 出门\n"
           u"第二章 出门\n" + // the title again, right after itself
           kBody +
           u"第三章 入城\n" + kBody + kBody + u"他翻到第十二章，停住了。\n" + kBody +
           u"第五章 风起\n" + kBody +                                     // 4 is missing
           u"第六章 夜雨\n" + kBody + u"第六章 再见\n" + kBody +          // 6 again
           u"第七章 归途\n" + kBody + u"“你看到第三章了吗？”\n" + kBody + //
           u"第八章 对手\n" + kBody + u"第七章 旧事\n" + kBody +          // back to 7
           u"第九章 试剑\n" + kBody + u"第三章节选自他的日记\n" + kBody + //
           u"第十章 离开\n" + kBody + u"第二卷 风起云涌\n" + kBody +      // a volume line in text
           u"第一章 新城\n" + kBody + u"第二章 旧友\n" + kBody +          //
           u"番外 师兄的故事\n" + kBody;
}

struct ExpectedRow
{
    const char16_t* title;
    std::uint32_t flags;
};

const ExpectedRow kFixtureRows[] = {
    {u"第一章 山村", kSuspectContents},
    {u"第二章 出门", kSuspectContents},
    {u"第三章 入城", kSuspectContents},
    {u"序章 山雨", 0},
    {u"第一章 山村", 0},
    {u"第二章 出门", 0},
    {u"第二章 出门", kSuspectRepeatedTitle},
    {u"第三章 入城", 0},
    {u"他翻到第十二章，停住了。", kSuspectSentence},
    {u"第五章 风起", kSuspectNumberGap},
    {u"第六章 夜雨", 0},
    {u"第六章 再见", kSuspectNumberRepeat},
    {u"第七章 归途", 0},
    {u"“你看到第三章了吗？”", kSuspectSentence},
    {u"第八章 对手", 0},
    {u"第七章 旧事", kSuspectNumberBack},
    {u"第九章 试剑", 0},
    {u"第三章节选自他的日记", kSuspectSentence},
    {u"第十章 离开", 0},
    {u"第一章 新城", 0},
    {u"第二章 旧友", 0},
    {u"番外 师兄的故事", 0},
};

class ChapterListingTest : public testing::Test
{
protected:
    SplitSettings Settings(const std::u16string& novel, const std::string& name = "书.txt")
    {
        return SettingsOfBytes(Gbk(novel), name);
    }
    SplitSettings SettingsOfBytes(const std::string& bytes, const std::string& name)
    {
        WriteFileBytes(m_folder.path() / name, bytes);
        SplitSettings settings;
        settings.keywordText = u"第  章";
        settings.sourcePath = m_folder.U16(name);
        settings.headingLimit = 15;
        return settings;
    }

    TempFolder m_folder;
    FakeHost m_host;
};

TEST_F(ChapterListingTest, FixtureFlagsEachCaseOnceAndNothingElse)
{
    SplitOptions options;
    options.sections = true;
    const ChapterListing listing = ListChapters(Settings(FixtureNovel()), options, m_host);
    ASSERT_EQ(listing.status, SplitStatus::Completed);
    ASSERT_EQ(listing.rows.size(), std::size(kFixtureRows));
    std::int64_t flagged = 0;
    for (std::size_t i = 0; i < listing.rows.size(); ++i)
    {
        const ChapterRow& row = listing.rows[i];
        SCOPED_TRACE(Printable(row.title));
        EXPECT_EQ(row.number, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(row.title, kFixtureRows[i].title);
        EXPECT_EQ(row.flags, kFixtureRows[i].flags);
        flagged += row.flags != 0 ? 1 : 0;
    }
    EXPECT_EQ(listing.suspects, flagged);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].text, u"22 个章节，其中 10 个可疑");
    // Writes nothing, makes no folder.
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "书"));
}

// What the list says is what a split writes: numbers, names and sizes of the files.
TEST_F(ChapterListingTest, ListIsWhatASplitWrites)
{
    const SplitSettings settings = Settings(FixtureNovel() + u"第十一章 尾巴"); // no final LF
    for (const bool sections : {false, true})
    {
        SCOPED_TRACE(sections);
        SplitOptions options;
        options.sections = sections;
        options.notHeadingLines = {12}; // the repeated title
        options.strict = true;
        const ChapterListing listing = ListChapters(settings, options, m_host);
        options.clean = true;
        ASSERT_EQ(RunSplit(settings, options, m_host).status, SplitStatus::Completed);
        const std::vector<std::string> names = ChapterFileNames(m_folder.path() / "书");
        ASSERT_EQ(names.size(), listing.rows.size());
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            const ChapterRow& row = listing.rows[i];
            const std::filesystem::path file = m_folder.path() / "书" / names[i];
            EXPECT_EQ(std::filesystem::file_size(file), row.size) << names[i];
            EXPECT_EQ(names[i].substr(0, names[i].find(' ')), std::to_string(row.number));
        }
        std::filesystem::remove_all(m_folder.path() / "书");
    }
}

// A contents page whose entries each have a line of dots and a page number after them (42 bytes
// in GBK, 86 in UTF-16), then the chapters.
std::u16string DottedContentsNovel()
{
    const char16_t* const titles[] = {u"第一章 上山", u"第二章 下山", u"第三章 回山"};
    std::u16string novel = u"目录\n";
    for (const char16_t* title : titles)
    {
        novel += std::u16string(title) + u"\n" + std::u16string(40, u'.') + u"1\n";
    }
    for (const char16_t* title : titles)
    {
        novel += std::u16string(title) + u"\n" + kBody;
    }
    return novel;
}

// A split judges its chapters as the list does and sums them up in its completion message: the
// same count under every layout and encoding. The list once judged sizes by the bytes of the
// converted files, so that an output encoding changed its flags: the dotted contents page was
// no contents page once written in UTF-16.
TEST_F(ChapterListingTest, SplitSumsUpTheSuspectsTheListFlags)
{
    const struct
    {
        const char* name;
        SourceEncoding encoding;
        TargetEncoding target;
        bool keepFront;
        bool volumes;
        std::int32_t padWidth;
    } cases[] = {
        {"gbk", SourceEncoding::Gbk, TargetEncoding::Same, false, false, 0},
        {"gbk to utf-16le", SourceEncoding::Gbk, TargetEncoding::Utf16Le, false, false, 0},
        {"gbk to utf-8", SourceEncoding::Gbk, TargetEncoding::Utf8, false, false, 0},
        {"utf-16be", SourceEncoding::Utf16Be, TargetEncoding::Same, false, false, 0},
        {"utf-8 to gbk", SourceEncoding::Utf8, TargetEncoding::Gbk, false, false, 0},
        {"front, volumes, pad", SourceEncoding::Gbk, TargetEncoding::Same, true, true, -1},
    };
    for (const auto& [novelName, text] : {std::pair{"fixture", FixtureNovel()},
                                          std::pair{"dotted contents", DottedContentsNovel()}})
    {
        std::vector<std::uint32_t> gbkFlags;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(novelName) + ", " + c.name);
            const std::string bytes = InEncoding(text, c.encoding);
            const SplitSettings settings = SettingsOfBytes(bytes, "书.txt");
            SplitOptions options;
            options.sections = true;
            options.sourceEncoding = c.encoding;
            options.targetEncoding = c.target;
            options.keepFront = c.keepFront;
            options.volumeKeywords = c.volumes ? u"第 卷" : u"";
            options.padWidth = c.padWidth;
            const ChapterListing listing = ListChapters(settings, options, m_host);
            ASSERT_EQ(listing.status, SplitStatus::Completed);
            // The contents page at least; the dotted one read as UTF-16 has 86 bytes an entry,
            // and sizes are bytes of the novel.
            const bool dottedWide =
                text == DottedContentsNovel() && c.encoding == SourceEncoding::Utf16Be;
            EXPECT_EQ(listing.suspects >= 3, !dottedWide) << listing.suspects;
            m_host.messages.clear();
            const SplitOutcome outcome = RunSplit(settings, options, m_host);
            std::filesystem::remove_all(m_folder.path() / "书");
            ASSERT_EQ(outcome.status, SplitStatus::Completed);
            EXPECT_EQ(outcome.suspects, listing.suspects);
            ASSERT_EQ(m_host.messages.size(), 1u);
            const std::u16string line = messages::FormatText(
                messages::kSuspectsInSplit,
                messages::GroupedDecimal(static_cast<std::int64_t>(listing.rows.size())),
                messages::GroupedDecimal(listing.suspects));
            EXPECT_EQ(m_host.messages[0].text.find(line) != std::u16string::npos,
                      listing.suspects > 0)
                << Printable(m_host.messages[0].text);
            EXPECT_EQ(m_host.messages[0].text.find(u"可疑") != std::u16string::npos,
                      listing.suspects > 0);

            std::vector<std::uint32_t> flags;
            for (const ChapterRow& row : listing.rows)
            {
                flags.push_back(row.flags);
            }
            if (c.encoding == SourceEncoding::Gbk && c.target == TargetEncoding::Same &&
                !c.keepFront)
            {
                gbkFlags = flags;
            }
            else if (c.encoding == SourceEncoding::Gbk && !c.keepFront)
            {
                EXPECT_EQ(flags, gbkFlags) << "the output encoding changes no flag";
            }
        }
    }
}

// A split without suspects says nothing of them: its message is the one it always was.
TEST_F(ChapterListingTest, SplitWithoutSuspectsSaysNothingOfThem)
{
    const SplitSettings settings = Settings(u"第一章 甲\n" + kBody + u"第二章 乙\n" + kBody);
    ASSERT_EQ(ListChapters(settings, {}, m_host).suspects, 0);
    m_host.messages.clear();
    const SplitOutcome outcome = RunSplit(settings, {}, m_host);
    EXPECT_EQ(outcome.status, SplitStatus::Completed);
    EXPECT_EQ(outcome.suspects, 0);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].text,
              messages::FormatText(messages::kCompleted, m_folder.U16("书")));
}

// A novel with front matter, two volumes of chapters and an empty third volume at the end.
// Lines: 1-2 front matter, 3 第一卷, 4 第一章, 9 第二章 … 34 第七章, 39 第二卷, 40 第一章 … 60
// 第五章, 65 第三卷.
std::u16string VolumesNovel()
{
    std::u16string novel = u"书名：卷之书\n作者：某人\n第一卷 山村\n";
    const char16_t* const numbers[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七"};
    for (int i = 0; i < 7; ++i)
    {
        novel += std::u16string(u"第") + numbers[i] + u"章 上山\n" + kBody;
    }
    novel += u"第二卷 江湖\n";
    for (int i = 0; i < 5; ++i)
    {
        novel += std::u16string(u"第") + numbers[i] + u"章 下山\n" + kBody;
    }
    return novel + u"第三卷 空卷\n只有一句话。";
}

// The files under `folder`, by their path inside it, with their sizes.
std::map<std::u16string, std::uintmax_t> FilesUnder(const std::filesystem::path& folder)
{
    std::map<std::u16string, std::uintmax_t> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
        {
            const std::string inside = entry.path().lexically_relative(folder).u8string();
            files[Utf8ToUtf16(inside)] = entry.file_size();
        }
    }
    return files;
}

struct LayoutCase
{
    const char* name;
    SourceEncoding encoding;
    bool keepFront;
    bool volumes;
    bool numberPerVolume;
    std::int32_t padWidth;
    std::vector<std::int64_t> notHeading;
    TargetEncoding target = TargetEncoding::Same;
    bool epubOnly = false;
};

// A book that writes nothing: enough for a run of --epub-only, whose chapter files (none) are
// what the layout test looks at.
class NoBook final : public BookOutput
{
public:
    void StartChapter(const ChapterStart& start) override
    {
        m_front = m_front || start.number == 0;
    }
    void Write(const BlockRef&, const unsigned char*, std::size_t, bool, unsigned char) override {}
    void WriteStatic(const unsigned char*, std::size_t) override {}
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>&, std::int64_t) override
    {
        ChapterTally tally;
        tally.found = found + (m_front ? 1 : 0);
        tally.written = tally.found;
        return tally;
    }
    void Complete() override {}
    std::int64_t replacedCharacters() const override { return 0; }
    bool written() const override { return false; }

private:
    bool m_front = false;
};

std::unique_ptr<BookOutput> MakeNoBook(const BookRequest&)
{
    return std::make_unique<NoBook>();
}

// The list's rows are the files a split with the same options writes: the same paths (volume
// folder and padded number included), sizes, numbers and order. It once ignored --keep-front,
// the volume options and --pad, and listed other names and sizes than the split wrote.
TEST_F(ChapterListingTest, RowsAreTheFilesTheSplitWritesUnderEveryLayout)
{
    const LayoutCase cases[] = {
        {"plain", SourceEncoding::Gbk, false, false, false, 0, {}},
        {"keep front", SourceEncoding::Gbk, true, false, false, 0, {}},
        {"volumes", SourceEncoding::Gbk, false, true, false, 0, {}},
        {"volumes numbered per volume", SourceEncoding::Gbk, false, true, true, 0, {}},
        {"pad to the count", SourceEncoding::Gbk, false, false, false, -1, {}},
        {"pad 3", SourceEncoding::Gbk, false, false, false, 3, {}},
        {"not heading", SourceEncoding::Gbk, false, false, false, 0, {9, 40}},
        {"utf-16le", SourceEncoding::Utf16Le, false, false, false, 0, {}},
        {"everything", SourceEncoding::Gbk, true, true, true, -1, {14}},
        {"utf-16be, everything", SourceEncoding::Utf16Be, true, true, false, 3, {45}},
        {"utf-8, front and volumes", SourceEncoding::Utf8, true, true, false, -1, {}},
        {"gbk to utf-8", SourceEncoding::Gbk, true, true, false, 0, {}, TargetEncoding::Utf8},
        {"utf-16le to gbk",
         SourceEncoding::Utf16Le,
         false,
         false,
         false,
         2,
         {},
         TargetEncoding::Gbk},
        // Only the book: no folder, so no row names a file, and numbers are not padded.
        {"epub only", SourceEncoding::Gbk, true, true, true, 3, {}, TargetEncoding::Same, true},
    };
    m_host.bookMaker = &MakeNoBook;
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::u16string text = VolumesNovel();
        const std::string bytes = InEncoding(text, c.encoding);
        const SplitSettings settings = SettingsOfBytes(bytes, "卷.txt");
        SplitOptions options;
        options.sourceEncoding = c.encoding;
        options.keepFront = c.keepFront;
        options.volumeKeywords = c.volumes ? u"第 卷" : u"";
        options.numberPerVolume = c.numberPerVolume;
        options.padWidth = c.padWidth;
        options.notHeadingLines = c.notHeading;
        options.targetEncoding = c.target;
        options.epubOnly = c.epubOnly;
        const ChapterListing listing = ListChapters(settings, options, m_host);
        ASSERT_EQ(listing.status, SplitStatus::Completed);
        ASSERT_EQ(RunSplit(settings, options, m_host).status, SplitStatus::Completed);
        const std::filesystem::path out = m_folder.path() / "卷";
        if (c.epubOnly)
        {
            EXPECT_FALSE(std::filesystem::exists(out));
            EXPECT_EQ(listing.rows.size(), 12u + 1);
            for (const ChapterRow& row : listing.rows)
            {
                SCOPED_TRACE(Printable(row.title));
                EXPECT_TRUE(row.file.empty());
                EXPECT_TRUE(row.folder.empty());
                EXPECT_EQ(NumberInName(row), Utf8ToUtf16(std::to_string(row.number)));
                EXPECT_EQ(TitleInFolder(row), row.title);
                EXPECT_FALSE(row.title.empty());
            }
            continue;
        }
        const std::map<std::u16string, std::uintmax_t> files = FilesUnder(out);
        std::filesystem::remove_all(out);

        ASSERT_EQ(listing.rows.size(), files.size());
        std::int64_t previousIndex = -1;
        for (const ChapterRow& row : listing.rows)
        {
            SCOPED_TRACE(Printable(row.file));
            const auto file = files.find(std::u16string(row.file));
            ASSERT_NE(file, files.end());
            EXPECT_EQ(row.size, file->second);
            const std::size_t nameStart = row.folder.empty() ? 0 : row.folder.size() + 1;
            EXPECT_EQ(row.file.substr(0, row.folder.size()), row.folder);
            const std::u16string name(row.file.substr(nameStart));
            EXPECT_EQ(name.substr(name.find(u' ') + 1), std::u16string(row.title) + u" .txt");
            EXPECT_EQ(NumberInName(row), name.substr(0, name.find(u' ')));
            EXPECT_EQ(std::stoll(Printable(std::u16string(NumberInName(row)))), row.number);
            // Rows come in the order of the novel.
            EXPECT_GT(static_cast<std::int64_t>(row.offset), previousIndex);
            previousIndex = static_cast<std::int64_t>(row.offset);
        }
        // The layout itself, so that the case is not equal only by both being wrong.
        const ChapterRow& first = listing.rows.front();
        EXPECT_EQ(first.number == 0, c.keepFront);
        EXPECT_EQ(first.folder.empty(), !c.volumes || c.keepFront);
        if (c.keepFront)
        {
            EXPECT_EQ(first.flags, kSuspectNone); // far smaller, but no chapter to judge
        }
        const std::size_t chapters = 12 - c.notHeading.size();
        EXPECT_EQ(listing.rows.size(), chapters + (c.keepFront ? 1 : 0));
        const ChapterRow& last = listing.rows.back();
        EXPECT_EQ(last.folder.empty(), !c.volumes);
        // Chapter 1 has the padding's width; the front matter is never padded.
        const ChapterRow& one = listing.rows[c.keepFront ? 1 : 0];
        ASSERT_EQ(one.number, 1);
        const std::size_t width = c.padWidth > 0 ? static_cast<std::size_t>(c.padWidth)
                                  : c.padWidth == 0 || c.numberPerVolume ? 1
                                                                         : 2;
        EXPECT_EQ(NumberInName(one).size(), width);
        if (c.keepFront)
        {
            EXPECT_EQ(NumberInName(first), u"0");
        }
    }
}

// --pad without a width counts the chapters in a first scan, which once read the byte order
// mark as part of the first line: a rule anchored at the line's start missed the first heading,
// and ten chapters were padded to one digit.
TEST_F(ChapterListingTest, PaddingCountsTheHeadingRightAfterAMark)
{
    std::u16string text;
    for (int i = 1; i <= 10; ++i)
    {
        text += u"第" + Utf8ToUtf16(std::to_string(i)) + u"章 甲\n正文\n";
    }
    std::string bytes(ByteOrderMark(SourceEncoding::Utf16Le));
    ASSERT_TRUE(DecoderFor(SourceEncoding::Utf16Le).Encode(text, bytes));
    const SplitSettings settings = SettingsOfBytes(bytes, "书.txt");
    SplitOptions options;
    options.sourceEncoding = SourceEncoding::Utf16Le;
    options.headingExpression = u"^第";
    options.padWidth = -1;
    const SplitOutcome outcome = RunSplit(settings, options, m_host);
    if (outcome.status == SplitStatus::Refused)
    {
        GTEST_SKIP() << "built without an expression engine";
    }
    ASSERT_EQ(outcome.status, SplitStatus::Completed);
    const std::vector<std::string> names = ChapterFileNames(m_folder.path() / "书");
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), "01 第1章 甲 .txt");
    const ChapterListing listing = ListChapters(settings, options, m_host);
    ASSERT_EQ(listing.rows.size(), 10u);
    EXPECT_EQ(listing.rows.front().file, u"01 第1章 甲 .txt");
}

// --not-heading and --strict make the lines ordinary text of the chapter before them.
TEST_F(ChapterListingTest, CorrectionsJoinTheChapterBefore)
{
    const SplitSettings settings = Settings(u"第一章 甲\n天亮了。\n“你看到第三章了吗？”\n"
                                            u"他笑了。\n第二章 乙\n第二章 乙\n夜深了。\n");
    struct Case
    {
        std::vector<std::int64_t> notHeading;
        bool strict;
        std::vector<std::int64_t> lines; // of the headings that remain
    };
    const Case cases[] = {
        {{}, false, {1, 3, 5, 6}},
        {{}, true, {1, 5, 6}},
        {{6}, false, {1, 3, 5}},
        {{6, 3, 6}, false, {1, 5}},
        {{1}, true, {5, 6}},              // text before the first heading is
                                          // written nowhere
        {{2, 4, 7}, false, {1, 3, 5, 6}}, // lines that are no headings change nothing
    };
    for (const Case& c : cases)
    {
        SplitOptions options;
        options.notHeadingLines = c.notHeading;
        options.strict = c.strict;
        const ChapterListing listing = ListChapters(settings, options, m_host);
        std::vector<std::int64_t> lines;
        for (const ChapterRow& row : listing.rows)
        {
            lines.push_back(row.line);
        }
        EXPECT_EQ(lines, c.lines) << "strict " << c.strict;
    }
    // The joined chapter holds the line as text.
    SplitOptions options;
    options.notHeadingLines = {6};
    const ChapterListing listing = ListChapters(settings, options, m_host);
    ASSERT_EQ(listing.rows.size(), 3u);
    EXPECT_EQ(listing.rows[2].size, Gbk(u"第二章 乙\r\n第二章 乙\r\n夜深了。\r\n").size());
}

// The preview flagged the rows as listed whatever was ticked. The flags a list foresees for a
// set of headings made ordinary text are those of the list made with them, in every encoding
// (a byte order mark starts each file and is no part of a heading line), with front matter and
// without, also where the correction moves a flag to another row or takes it away.
TEST_F(ChapterListingTest, FlagsWithoutSomeHeadingsAreThoseOfTheCorrectedList)
{
    // Titles of kFixtureRows made ordinary text, each set in turn.
    const std::vector<std::vector<const char16_t*>> tickSets = {
        {u"第一章 山村"}, // the first heading: its text goes to the front matter
        {u"第二章 出门"}, // the first of the pair: the repeat is no repeat any more
        {u"第八章 对手"}, // 第七章 旧事 now repeats 第七章 归途
        {u"第五章 风起"}, // the gap moves on to 第六章
        {u"第六章 再见", u"“你看到第三章了吗？”", u"第三章节选自他的日记"},
        {u"第二章 出门", u"第三章 入城", u"第一章 新城", u"第九章 试剑"},
        {u"第三章 入城", u"第五章 风起", u"第六章 夜雨", u"第六章 再见", u"第七章 归途",
         u"第八章 对手", u"第七章 旧事", u"第九章 试剑", u"第十章 离开"}, // one huge chapter
    };
    const std::u16string novel = FixtureNovel();
    bool anyMoved = false; // a flag of a row that stays changed
    for (const SourceEncoding encoding :
         {SourceEncoding::Gbk, SourceEncoding::Utf8, SourceEncoding::Utf16Le})
    {
        for (const bool keepFront : {false, true})
        {
            SplitOptions options;
            options.sections = true;
            options.keepFront = keepFront;
            options.sourceEncoding = encoding;
            const SplitSettings settings = SettingsOfBytes(
                InEncoding(novel, encoding), "e" + std::string(OptionName(encoding)) + ".txt");
            const ChapterListing listing =
                ListChapters(settings, options, m_host, ListKeeps::Judgements);
            ASSERT_EQ(listing.status, SplitStatus::Completed);
            for (const auto& ticks : tickSets)
            {
                SCOPED_TRACE(std::string(OptionName(encoding)) +
                             (keepFront ? " keep-front " : " ") + Printable(ticks.front()) + " +" +
                             std::to_string(ticks.size() - 1));
                // The first row of a title, the lines of the set, and the rows that stay.
                std::vector<bool> ordinary(listing.rows.size(), false);
                SplitOptions corrected = options;
                for (const char16_t* title : ticks)
                {
                    std::size_t at = 0;
                    while (at < listing.rows.size() &&
                           !(listing.rows[at].number > 0 && listing.rows[at].title == title))
                    {
                        ++at;
                    }
                    ASSERT_LT(at, listing.rows.size()) << Printable(title);
                    ordinary[at] = true;
                    corrected.notHeadingLines.push_back(listing.rows[at].line);
                }
                const std::vector<std::uint32_t> foreseen = FlagsWithout(listing, ordinary);
                ASSERT_EQ(foreseen.size(), listing.rows.size());
                const ChapterListing oracle = ListChapters(settings, corrected, m_host);
                ASSERT_EQ(oracle.status, SplitStatus::Completed);
                std::vector<std::size_t> stayed; // rows of `listing`
                for (std::size_t i = 0; i < listing.rows.size(); ++i)
                {
                    if (ordinary[i])
                    {
                        EXPECT_EQ(foreseen[i], kSuspectNone);
                    }
                    else if (listing.rows[i].number > 0)
                    {
                        stayed.push_back(i);
                        anyMoved = anyMoved || foreseen[i] != listing.rows[i].flags;
                    }
                }
                std::vector<std::uint32_t> expected;
                std::vector<std::uint32_t> got;
                std::size_t k = 0;
                for (const ChapterRow& row : oracle.rows)
                {
                    if (row.number == 0)
                    {
                        continue;
                    }
                    ASSERT_LT(k, stayed.size());
                    EXPECT_EQ(row.line, listing.rows[stayed[k]].line);
                    expected.push_back(row.flags);
                    got.push_back(foreseen[stayed[k]]);
                    ++k;
                }
                EXPECT_EQ(k, stayed.size());
                EXPECT_EQ(got, expected);
            }
        }
    }
    EXPECT_TRUE(anyMoved) << "no case changes a flag of a row that stays";
}

TEST_F(ChapterListingTest, LineNumbersPastTheEndAreRefusedBeforeAnythingIsWritten)
{
    const std::u16string novel =
        u"第一章 甲\n正文\n第二章 乙\n正文"; // 4 lines, the last without LF
    const SplitSettings settings = Settings(novel);
    struct Case
    {
        std::int64_t line;
        bool refused;
    };
    for (const Case c : {Case{4, false}, Case{5, true}, Case{0, true}, Case{-3, true}})
    {
        SCOPED_TRACE(c.line);
        SplitOptions options;
        options.notHeadingLines = {1, c.line};
        m_host.messages.clear();
        const SplitOutcome outcome = RunSplit(settings, options, m_host);
        EXPECT_EQ(outcome.status, c.refused ? SplitStatus::Refused : SplitStatus::Completed);
        EXPECT_EQ(std::filesystem::exists(m_folder.path() / "书"), !c.refused);
        ASSERT_FALSE(m_host.messages.empty());
        EXPECT_EQ(m_host.messages[0].kind,
                  c.refused ? MessageKind::Refusal : MessageKind::Completion);
        EXPECT_EQ(ListChapters(settings, options, m_host).status,
                  c.refused ? SplitStatus::Refused : SplitStatus::Completed);
        std::filesystem::remove_all(m_folder.path() / "书");
    }
    // A final 0x1A is no line of its own; a final line end ends the last line.
    WriteFileBytes(m_folder.path() / "书.txt", Gbk(u"第一章 甲\n正文\n") + "\x1A");
    SplitOptions options;
    options.notHeadingLines = {3};
    EXPECT_EQ(ListChapters(settings, options, m_host).status, SplitStatus::Refused);
    options.notHeadingLines = {2};
    EXPECT_EQ(ListChapters(settings, options, m_host).status, SplitStatus::Completed);
}

// In UTF-16 the lines of --not-heading are counted in units: 上 (U+4E0A) holds a 0x0A byte in
// both byte orders, the byte after the last line feed is the line feed's own other half in LE,
// and the mark is no line. The check once counted 0x0A bytes, before the encoding was chosen, so
// that lines past the end were taken (and a split then made its folder).
TEST_F(ChapterListingTest, NotHeadingLinesAreCountedInTheNovelsEncoding)
{
    // 4 lines; 11 0x0A bytes in either byte order.
    const std::u16string text = u"第一章 上山\n上上上上\n第二章 上山\n上\n";
    struct Case
    {
        SourceEncoding encoding;
        std::int64_t line;
        bool refused;
        std::size_t rows; // when not refused
    };
    const Case cases[] = {
        {SourceEncoding::Utf16Le, 4, false, 2}, {SourceEncoding::Utf16Le, 5, true, 0},
        {SourceEncoding::Utf16Le, 9, true, 0},  {SourceEncoding::Utf16Le, 3, false, 1},
        {SourceEncoding::Utf16Be, 4, false, 2}, {SourceEncoding::Utf16Be, 5, true, 0},
        {SourceEncoding::Utf16Be, 9, true, 0},  {SourceEncoding::Utf16Be, 3, false, 1},
        {SourceEncoding::Auto, 5, true, 0},     {SourceEncoding::Auto, 3, false, 1},
    };
    for (const Case& c : cases)
    {
        const SourceEncoding written =
            c.encoding == SourceEncoding::Auto ? SourceEncoding::Utf16Be : c.encoding;
        SCOPED_TRACE(std::string(OptionName(c.encoding)) + " line " + std::to_string(c.line));
        std::string bytes(ByteOrderMark(written));
        ASSERT_TRUE(DecoderFor(written).Encode(text, bytes));
        ASSERT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 11);
        const SplitSettings settings = SettingsOfBytes(bytes, "书.txt");
        SplitOptions options;
        options.sourceEncoding = c.encoding;
        options.notHeadingLines = {c.line};
        m_host.messages.clear();
        const ChapterListing listing = ListChapters(settings, options, m_host);
        EXPECT_EQ(listing.status, c.refused ? SplitStatus::Refused : SplitStatus::Completed);
        EXPECT_EQ(listing.rows.size(), c.rows);
        ASSERT_FALSE(m_host.messages.empty());
        if (c.refused)
        {
            EXPECT_NE(m_host.messages[0].text.find(u"只有 4 行"), std::u16string::npos)
                << Printable(m_host.messages[0].text);
        }
        const SplitOutcome outcome = RunSplit(settings, options, m_host);
        EXPECT_EQ(outcome.status, c.refused ? SplitStatus::Refused : SplitStatus::Completed);
        EXPECT_EQ(std::filesystem::exists(m_folder.path() / "书"), !c.refused);
        std::filesystem::remove_all(m_folder.path() / "书");
    }
    // A mark alone is no line, in UTF-8 too.
    for (const SourceEncoding encoding : {SourceEncoding::Utf8, SourceEncoding::Utf16Le})
    {
        SCOPED_TRACE(OptionName(encoding));
        const SplitSettings settings =
            SettingsOfBytes(std::string(ByteOrderMark(encoding)), "书.txt");
        SplitOptions options;
        options.sourceEncoding = encoding;
        options.notHeadingLines = {1};
        EXPECT_EQ(ListChapters(settings, options, m_host).status, SplitStatus::Refused);
    }
}

TEST(ChapterCountTest, GroupsOfThreeDigits)
{
    const std::pair<std::int64_t, const char16_t*> cases[] = {
        {0, u"0"},          {999, u"999"},          {1000, u"1,000"},
        {3012, u"3,012"},   {100000, u"100,000"},   {1234567, u"1,234,567"},
        {-1000, u"-1,000"}, {-999999, u"-999,999"},
    };
    for (const auto& [value, text] : cases)
    {
        EXPECT_EQ(messages::GroupedDecimal(value), text) << value;
    }
}

TEST_F(ChapterListingTest, NoHeadingIsNoChapterAndSaysSo)
{
    const ChapterListing listing = ListChapters(Settings(u"只有正文。\n"), {}, m_host);
    EXPECT_EQ(listing.status, SplitStatus::NoChapter);
    EXPECT_TRUE(listing.rows.empty());
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].text, u"没有找到任何章节标题行，没有写出章节文件。");
}

// Thousands of chapters with faults planted among them: how many of each flag's rows are the
// planted faults (precision), and how many of the planted faults are flagged (recall).
TEST_F(ChapterListingTest, PlantedFaultsAreFoundAndLittleElseIs)
{
    constexpr SuspectFlag kFlags[] = {
        kSuspectNumberGap,     kSuspectNumberRepeat, kSuspectNumberBack, kSuspectSentence,
        kSuspectRepeatedTitle, kSuspectContents,     kSuspectTiny,       kSuspectHuge,
    };
    struct Count
    {
        std::int64_t right = 0, wrong = 0, missed = 0;
    };
    Count counts[std::size(kFlags)];
    std::size_t rows = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        const test::PlantedNovel novel = test::GeneratePlantedNovel(seed, 400);
        const ChapterListing listing = ListChapters(Settings(novel.text), {}, m_host);
        ASSERT_EQ(listing.rows.size(), novel.expected.size());
        rows += listing.rows.size();
        for (std::size_t i = 0; i < listing.rows.size(); ++i)
        {
            for (std::size_t f = 0; f < std::size(kFlags); ++f)
            {
                const bool flagged = (listing.rows[i].flags & kFlags[f]) != 0;
                const bool planted = (novel.expected[i] & kFlags[f]) != 0;
                counts[f].right += flagged && planted;
                counts[f].wrong += flagged && !planted;
                counts[f].missed += !flagged && planted;
            }
        }
    }
    std::cout << rows << " rows\n";
    for (std::size_t f = 0; f < std::size(kFlags); ++f)
    {
        const Count& c = counts[f];
        const std::string code = test::Printable(std::u16string(SuspectCode(kFlags[f])));
        std::cout << code << ": " << c.right << " right, " << c.wrong << " wrong, " << c.missed
                  << " missed\n";
        SCOPED_TRACE(code);
        EXPECT_GT(c.right, 0);
        EXPECT_GE(c.right, 9 * c.wrong);  // precision at least 90 %
        EXPECT_GE(c.right, 4 * c.missed); // recall at least 80 %
    }
}

} // namespace
} // namespace velloc
