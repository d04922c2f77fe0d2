// Output folder, chapter file title and path.
#include "engine/output/chapter_naming.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

namespace velloc
{
namespace
{

using test::Printable;

// Turns every '/' into kPathSeparator so that one table of paths can be checked on platforms with
// either separator; the argument is taken by value, so the caller's string is left unchanged.
std::u16string Native(std::u16string path)
{
    for (char16_t& unit : path)
    {
        if (unit == u'/')
        {
            unit = kPathSeparator;
        }
    }
    return path;
}

// The folder never is the novel's own folder, its parent or a root folder.
TEST(ChapterNamingTest, OutputFolderIsThePathWithoutTheFileNamesExtension)
{
    // A dot counts only in the last name: "/书.旧/凡人" keeps its folder's dot. A name that is all
    // extension (".txt") or has none gets "_章节" appended, and a lone trailing dot is simply
    // dropped.
    const struct
    {
        std::u16string source;
        std::u16string folder;
    } cases[] = {
        {u"/书/凡人.txt", u"/书/凡人"},
        {u"/书/凡人.第一部.txt", u"/书/凡人.第一部"},
        {u"/书.旧/凡人", u"/书.旧/凡人_章节"},
        {u"/书/凡人", u"/书/凡人_章节"},
        {u"/书/.txt", u"/书/.txt_章节"},
        {u"/书/..txt", u"/书/..txt_章节"},
        {u"/书/凡人.", u"/书/凡人"},
        {u"凡人.txt", u"凡人"},
        {u"凡人", u"凡人_章节"},
        {u".txt", u".txt_章节"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Printable(c.source));
        EXPECT_EQ(MakeOutputFolder(Native(c.source)), Native(c.folder));
    }
}

TEST(ChapterNamingTest, TitleIsCutThenTheForbiddenCharactersGo)
{
    // Forty units, so the thirty-unit cut is visible in the expected title.
    const std::u16string forty =
        u"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    // Cutting comes first: thirty colons plus a heading cut to the colons, which are then all
    // removed, leaving only " .txt". ASCII ':', '/' and '、' go, while the full-width '：' stays.
    const struct
    {
        std::u16string heading;
        std::u16string title;
    } cases[] = {
        {u"第一章\u3000山村", u"第一章\u3000山村 .txt"},
        {u"第三章:风起/云涌", u"第三章风起云涌 .txt"},
        {u"第四章、对决", u"第四章对决 .txt"},
        {u"第五章：归来", u"第五章：归来 .txt"},
        {u"\u3000\u3000第六章", u"\u3000\u3000第六章 .txt"},
        {forty, forty.substr(0, 30) + u" .txt"},
        {u"第七章*?\"<>|\\", u"第七章 .txt"},
        {u" 第八章 ", u" 第八章  .txt"},
        {std::u16string(u"第九\0章", 4), u"第九章 .txt"},
        {u"第十章\xDCB5", u"第十章\uFFFD .txt"}, // a byte that is no character
        {u"::::::::::::::::::::::::::::::第十一章", u" .txt"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Printable(c.heading));
        EXPECT_EQ(MakeChapterFileTitle(c.heading), c.title);
    }
}

TEST(ChapterNamingTest, PathIsFolderNumberSpaceTitle)
{
    EXPECT_EQ(MakeChapterFilePath(Native(u"/书/凡人"), 1, u"第一章\u3000山村 .txt"),
              Native(u"/书/凡人/1 第一章\u3000山村 .txt"));
    // The number is written in plain decimal, with no padding.
    EXPECT_EQ(MakeChapterFilePath(u"x", 20000, u"t .txt"), Native(u"x/20000 t .txt"));
}

} // namespace
} // namespace velloc
