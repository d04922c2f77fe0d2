// Books written by whole runs: their structure read back with libzip, and epubcheck's verdict.
#include "engine/output/book_output.h"
#include "engine/output/epub/epub_sink.h"
#include "engine/output/epub/xml_text.h"
#include "engine/run/split_run.h"
#include "engine/text/decoder.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace velloc
{
namespace
{

namespace fs = std::filesystem;
using test::FakeHost;
using test::Printable;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

std::string Gbk(std::u16string_view text)
{
    std::string bytes;
    EXPECT_TRUE(Cp936Decoder().Encode(text, bytes));
    return bytes;
}

// A book's entries in order, with their contents and whether each was stored; libzip checks
// the archive's consistency and each entry's crc.
struct Entry
{
    std::string name;
    std::string data;
    bool stored = false;
};

std::vector<Entry> ReadBook(const fs::path& path)
{
    std::vector<Entry> entries;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip == nullptr)
    {
        ADD_FAILURE() << "cannot open " << path;
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
    {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        Entry entry;
        entry.name = stat.name;
        entry.stored = stat.comp_method == ZIP_CM_STORE;
        entry.data.resize(stat.size);
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        EXPECT_EQ(zip_fread(file, entry.data.data(), stat.size),
                  static_cast<zip_int64_t>(stat.size));
        char more;
        EXPECT_EQ(zip_fread(file, &more, 1), 0) << entry.name << ": the crc is wrong";
        zip_fclose(file);
        entries.push_back(std::move(entry));
    }
    zip_close(zip);
    return entries;
}

const Entry* Find(const std::vector<Entry>& entries, const std::string& name)
{
    for (const Entry& entry : entries)
    {
        if (entry.name == name)
        {
            return &entry;
        }
    }
    return nullptr;
}

// Cancels at the n-th time it is asked.
class CancellingHost final : public FakeHost
{
public:
    explicit CancellingHost(int at) : m_at(at) {}
    bool CancelRequested() override { return ++m_asked >= m_at; }

private:
    int m_at;
    int m_asked = 0;
};

class EpubTest : public testing::Test
{
protected:
    SplitSettings Settings(const std::string& novel)
    {
        WriteFileBytes(m_folder.path() / "凡人.txt", novel);
        SplitSettings settings;
        settings.keywordText = u"第  章";
        settings.sourcePath = m_folder.U16("凡人.txt");
        settings.headingLimit = 15;
        return settings;
    }
    fs::path Book() const { return m_folder.path() / "凡人.epub"; }
    fs::path Out() const { return m_folder.path() / "凡人"; }

    TempFolder m_folder;
    FakeHost m_host;
};

// Longer than a line part and than a page part: the last page goes to the deflater in parts.
constexpr std::size_t kLongLine = 300000;

// Front matter with the book's title and author, a chapter before the first volume, two
// volumes, bytes that XML forbids or escapes, and a last chapter too long to hold at once.
std::string HostileNovel()
{
    return Gbk(u"书名：《凡人&修仙》\r\n作者：某<人>\r\n\r\n第零章 序\r\n") +
           test::Bytes("a & b < c > d \" e\x00 f\x1A g\x07 h\x81\x30 i\r\n") +
           Gbk(u"第一卷 起始\r\n卷首语\r\n第一章 山村\r\n天刚亮。\r\n第二章 出门\r\n"
               u"第二卷 远行\r\n第三章 城里\r\n") +
           std::string(kLongLine, 'x') + "\n" + "last line without an end";
}

constexpr const char* kEpubcheckJar = "/usr/share/java/epubcheck.jar";

// `chapters` chapters of one line each, in volumes of 100: with 20,000, a book of as many pages
// as the benchmark's novel.
std::string ManyChaptersNovel(int chapters = 20000)
{
    std::string novel = Gbk(u"书名：千章\r\n");
    for (int i = 1; i <= chapters; ++i)
    {
        if (i % 100 == 1)
        {
            novel += Gbk(u"第" + std::u16string(1, u'〇') + u"卷 卷\r\n");
        }
        novel += Gbk(u"第") + std::to_string(i) + Gbk(u"章 题\r\n正文。\r\n");
    }
    return novel;
}

TEST_F(EpubTest, BookHoldsVolumesChaptersAndEveryLineAsText)
{
    SplitOptions options;
    options.epubOnly = true;
    options.keepFront = true;
    options.volumeKeywords = u"第  卷";
    const SplitOutcome outcome = RunSplit(Settings(HostileNovel()), options, m_host);
    ASSERT_EQ(outcome.status, SplitStatus::Completed) << Printable(m_host.messages[0].text);
    EXPECT_EQ(outcome.bookPath, m_folder.U16("凡人.epub"));
    EXPECT_EQ(outcome.bookReplaced, 4); // NUL, 0x1A, 0x07 and the byte 0x81
    EXPECT_FALSE(fs::exists(Out()));    // only the book
    for (const auto& entry : fs::directory_iterator(m_folder.path()))
    {
        EXPECT_EQ(entry.path().filename().string().find(".velloc-"), std::string::npos)
            << "a temporary file left: " << entry.path();
    }
    EXPECT_EQ(
        Printable(m_host.messages[0].text),
        Printable(u"分割完成，打开看看吧!!\n电子书位于 " + m_folder.U16("凡人.epub") +
                  u"\n电子书里有 4 个字符无法照原样写入：控制字符略去了，不成字符的字节写成了 "
                  u"\uFFFD。"
                  u"\n5 个章节，其中 3 个可疑。"));

    const std::vector<Entry> entries = ReadBook(Book());
    ASSERT_GE(entries.size(), 5u);
    EXPECT_EQ(entries[0].name, "mimetype");
    EXPECT_TRUE(entries[0].stored);
    EXPECT_EQ(entries[0].data, "application/epub+zip");
    // Pages: front matter, 第零章, 第一卷, 第一章, 第二章, 第二卷, 第三章.
    for (int page = 1; page <= 7; ++page)
    {
        char name[32];
        std::snprintf(name, sizeof name, "OEBPS/text/p%05d.xhtml", page);
        EXPECT_NE(Find(entries, name), nullptr) << name;
    }
    EXPECT_EQ(Find(entries, "OEBPS/text/p00008.xhtml"), nullptr);

    const Entry* opf = Find(entries, "OEBPS/content.opf");
    ASSERT_NE(opf, nullptr);
    EXPECT_NE(opf->data.find("<dc:title>凡人&amp;修仙</dc:title>"), std::string::npos);
    EXPECT_NE(opf->data.find("<dc:creator>某&lt;人&gt;</dc:creator>"), std::string::npos);

    const Entry* nav = Find(entries, "OEBPS/nav.xhtml");
    ASSERT_NE(nav, nullptr);
    EXPECT_NE(nav->data.find("<li><a href=\"text/p00002.xhtml\">第零章 序</a></li>\n"
                             "<li><a href=\"text/p00003.xhtml\">第一卷 起始</a><ol>\n"
                             "<li><a href=\"text/p00004.xhtml\">第一章 山村</a></li>\n"
                             "<li><a href=\"text/p00005.xhtml\">第二章 出门</a></li>\n"
                             "</ol></li>\n"
                             "<li><a href=\"text/p00006.xhtml\">第二卷 远行</a><ol>\n"
                             "<li><a href=\"text/p00007.xhtml\">第三章 城里</a></li>\n"
                             "</ol></li>\n"),
              std::string::npos)
        << nav->data;
    ASSERT_NE(Find(entries, "OEBPS/toc.ncx"), nullptr);

    const std::string chapter0 = Find(entries, "OEBPS/text/p00002.xhtml")->data;
    EXPECT_NE(chapter0.find("<h1>第零章 序</h1>\n<p>a &amp; b &lt; c &gt; d &quot; e f g h\uFFFD0 "
                            "i</p>\n"),
              std::string::npos)
        << chapter0;
    EXPECT_NE(Find(entries, "OEBPS/text/p00003.xhtml")->data.find("<p>卷首语</p>"),
              std::string::npos);
    const std::string last = Find(entries, "OEBPS/text/p00007.xhtml")->data;
    EXPECT_NE(last.find("<p>" + std::string(kLongLine, 'x') +
                        "</p>\n<p>last line without an end</p>\n</body>\n</html>\n"),
              std::string::npos);
}

// What stands between a page's <body> and </body>.
std::string Body(const std::vector<Entry>& entries, const std::string& name)
{
    const Entry* page = Find(entries, name);
    if (page == nullptr)
    {
        ADD_FAILURE() << name << " is not in the book";
        return {};
    }
    const std::size_t start = page->data.find("<body>\n");
    const std::size_t end = page->data.rfind("</body>\n</html>\n");
    if (start == std::string::npos || end == std::string::npos || end < start + 7)
    {
        ADD_FAILURE() << name << " is no page: " << page->data;
        return {};
    }
    return page->data.substr(start + 7, end - start - 7);
}

// A chapter of at most 64 KiB goes to a deflating thread as its bytes, which it makes into the
// page; a longer one, and the front matter, are made line by line on the scanning thread. Both
// ways write the same paragraphs and add what they leave out or replace to one count. Each of
// the chapters of 65,535, 65,536 and 65,537 bytes (the last one byte too long for a job) holds
// an entity, a control character and a byte of no character; the novel ends in a lead byte
// without its trail or a line end.
TEST_F(EpubTest, PagesFromTheirBytesAndFromTheirLinesAreAlike)
{
    const std::string line = "a & b\x07 \x81\r\n";
    std::string novel = Gbk(u"书名：凡人\r\n") + "\x01\r\n";
    std::vector<std::size_t> fillers;
    for (const std::size_t size : {65535u, 65536u, 65537u})
    {
        std::string chapter =
            Gbk(u"第") + std::to_string(fillers.size() + 1) + Gbk(u"章 题\r\n") + line;
        fillers.push_back(size - chapter.size() - 2);
        chapter += std::string(fillers.back(), 'x') + "\r\n";
        ASSERT_EQ(chapter.size(), size);
        novel += chapter;
    }
    novel += Gbk(u"第4章 末\r\n") + "end\xB5";
    SplitOptions options;
    options.epubOnly = true;
    options.keepFront = true;
    const SplitOutcome outcome = RunSplit(Settings(novel), options, m_host);
    ASSERT_EQ(outcome.status, SplitStatus::Completed) << Printable(m_host.messages[0].text);
    EXPECT_EQ(outcome.bookReplaced, 8); // 0x01; 0x07 and 0x81 three times; the last 0xB5

    const std::vector<Entry> entries = ReadBook(Book());
    EXPECT_EQ(Body(entries, "OEBPS/text/p00001.xhtml"), "<p>书名：凡人</p>\n<p></p>\n");
    for (std::size_t i = 0; i < fillers.size(); ++i)
    {
        char name[48];
        std::snprintf(name, sizeof name, "OEBPS/text/p%05zu.xhtml", i + 2);
        EXPECT_EQ(Body(entries, name), "<h1>第" + std::to_string(i + 1) +
                                           "章 题</h1>\n<p>a &amp; b \uFFFD</p>\n<p>" +
                                           std::string(fillers[i], 'x') + "</p>\n")
            << name;
    }
    EXPECT_EQ(Body(entries, "OEBPS/text/p00005.xhtml"), "<h1>第4章 末</h1>\n<p>end\uFFFD</p>\n");
}

// With the chapter files as well, they are byte for byte those of a split without the book.
// The same novel in UTF-16 with a byte order mark makes the same pages and the same front
// matter's name as in GBK. The pages were cut at every 0x0A byte, which in UTF-16 is as often
// half of a character as a line feed (上 is 0A 4E, 不 is 0D 4E), and the mark stood in chapter
// 0's name.
TEST_F(EpubTest, BookOfAUtf16NovelIsTheBookOfTheGbkNovel)
{
    const std::u16string text = u"书名：凡人\r\n作者：某人\r\n第一章 山村\r\n天刚亮，上不上？\r\n"
                                u"第二章 出门\r\n上路\r\n";
    std::string utf16le = "\xFF\xFE";
    for (const char16_t unit : text)
    {
        utf16le += static_cast<char>(unit & 0xFF);
        utf16le += static_cast<char>(unit >> 8);
    }
    SplitOptions options;
    options.epub = true;
    options.keepFront = true;
    const auto make = [&](const std::string& novel, SourceEncoding encoding)
    {
        options.sourceEncoding = encoding;
        fs::remove_all(Out());
        const SplitOutcome outcome = RunSplit(Settings(novel), options, m_host);
        EXPECT_EQ(outcome.status, SplitStatus::Completed) << Printable(m_host.messages.back().text);
        EXPECT_EQ(outcome.bookReplaced, 0);
        std::vector<std::string> pages;
        for (const Entry& entry : ReadBook(Book()))
        {
            if (entry.name.rfind("OEBPS/text/", 0) == 0)
            {
                pages.push_back(entry.name + "\n" + entry.data);
            }
        }
        EXPECT_EQ(pages.size(), 3u); // the front matter and two chapters
        return std::make_pair(pages, test::ChapterFileNames(Out()));
    };
    const auto gbk = make(Gbk(text), SourceEncoding::Gbk);
    const auto wide = make(utf16le, SourceEncoding::Utf16Le);
    EXPECT_EQ(wide.second, gbk.second);
    EXPECT_EQ(wide.first, gbk.first);
}

TEST_F(EpubTest, ChapterFilesBesideTheBookAreUnchanged)
{
    const SplitSettings settings = Settings(HostileNovel());
    ASSERT_EQ(RunSplit(settings, m_host).status, SplitStatus::Completed);
    std::vector<std::pair<std::string, std::string>> plain;
    for (const auto& entry : fs::directory_iterator(Out()))
    {
        plain.emplace_back(entry.path().filename().string(), ReadFileBytes(entry.path()));
    }
    fs::remove_all(Out());
    SplitOptions options;
    options.epub = true;
    options.bookTitle = u"别名";
    const SplitOutcome outcome = RunSplit(settings, options, m_host);
    ASSERT_EQ(outcome.status, SplitStatus::Completed);
    EXPECT_EQ(static_cast<std::size_t>(outcome.chaptersWritten), plain.size());
    for (const auto& [name, bytes] : plain)
    {
        EXPECT_EQ(ReadFileBytes(Out() / name), bytes) << name;
    }
    const std::vector<Entry> entries = ReadBook(Book());
    EXPECT_NE(Find(entries, "OEBPS/content.opf")->data.find("<dc:title>别名</dc:title>"),
              std::string::npos);
    EXPECT_NE(m_host.messages.back().text.find(u"\n电子书位于 " + m_folder.U16("凡人.epub")),
              std::u16string::npos);
}

// A cancelled run, or one that finds no heading, writes no book and leaves an older one as it
// was; its temporary file goes as well.
TEST_F(EpubTest, NoBookUnlessTheRunCompletes)
{
    WriteFileBytes(Book(), "older book");
    std::string big;
    for (int i = 0; i < 3000; ++i)
    {
        big += Gbk(u"第一章\r\n") + std::string(1000, 'x') + "\r\n";
    }
    SplitOptions options;
    options.epub = true;
    CancellingHost cancelling(2); // after the first block of 1 MiB
    EXPECT_EQ(RunSplit(Settings(big), options, cancelling).status, SplitStatus::Cancelled);
    EXPECT_EQ(ReadFileBytes(Book()), "older book");
    EXPECT_EQ(RunSplit(Settings("no heading\r\n"), options, m_host).status, SplitStatus::NoChapter);
    EXPECT_EQ(ReadFileBytes(Book()), "older book");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder.path()))
    {
        if (entry.path() != Out()) // the cancelled run's chapter files
        {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"凡人.epub", "凡人.txt"}));
}

TEST(XmlTextTest, EscapesAndReplacesAndCounts)
{
    struct Case
    {
        std::u16string_view text;
        std::string xml;
        std::int64_t replaced;
    };
    const Case cases[] = {
        {u"a&b<c>d\"e", "a&amp;b&lt;c&gt;d&quot;e", 0},
        {u"tab\tkept", "tab\tkept", 0},
        {std::u16string_view(u"\0\x1A\x7F\x9F\uFFFE\uFFFF", 6), "", 6},
        {u"\U0001F600", "\xF0\x9F\x98\x80", 0}, // a surrogate pair is one character
        {u"\xDC81x\xD800", "\uFFFDx\uFFFD", 2}, // an escaped byte, a lone high surrogate
        {u"凡人", "凡人", 0},
    };
    for (const Case& c : cases)
    {
        std::string out;
        EXPECT_EQ(epub::AppendXmlText(c.text, out), c.replaced) << c.xml;
        EXPECT_EQ(out, c.xml);
    }
}

// Whether a checking tool is there. Outside CI a missing one skips its test with a message;
// in CI (CI=true), where scripts/install-deps has installed it, its absence is a failure.
bool ToolPresent(const char* what, bool present)
{
    if (present)
    {
        return true;
    }
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true")
    {
        ADD_FAILURE() << what << " is not installed, and CI must check the books with it "
                      << "(scripts/install-deps test installs it)";
    }
    return false;
}

bool HaveEpubcheck()
{
    return ToolPresent("epubcheck (and java)",
                       fs::exists(kEpubcheckJar) &&
                           std::system("java -version >/dev/null 2>&1") == 0);
}

// epubcheck's report on `book`, and whether it found nothing at all to say.
bool EpubcheckPasses(const fs::path& book, std::string& report)
{
    const fs::path out = book.string() + ".epubcheck.txt";
    // epubcheck follows the reading order one call deeper a navigation entry: 20,000 chapters
    // overflow the default thread stack. Java reads file names in the locale's encoding, and
    // with none set (a fresh root, cron, env -i) turns a Chinese name into question marks: it
    // gets a UTF-8 locale of its own, which every Debian has.
    const std::string command = std::string("LC_ALL=C.UTF-8 java -Xss256m -jar ") + kEpubcheckJar +
                                " '" + book.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    report = ReadFileBytes(out);
    return status == 0 && report.find("No errors or warnings detected.") != std::string::npos &&
           report.find("WARNING") == std::string::npos;
}

// epubcheck (Debian's package) passes, without an error or a warning, the book of the hostile
// novel in volumes and the book of the sample novel.
TEST_F(EpubTest, EpubcheckPassesTheBooks)
{
    if (!HaveEpubcheck())
    {
        GTEST_SKIP() << "epubcheck is not installed: the books are not checked";
    }
    SplitOptions options;
    options.epubOnly = true;
    options.keepFront = true;
    options.volumeKeywords = u"第  卷";
    ASSERT_EQ(RunSplit(Settings(HostileNovel()), options, m_host).status, SplitStatus::Completed);
    std::string report;
    EXPECT_TRUE(EpubcheckPasses(Book(), report)) << report;

    const fs::path sample = m_folder.path() / "sample.txt";
    fs::copy_file(fs::path(VELLOC_SAMPLES_DIR) / "凡人修仙小记.txt", sample);
    SplitSettings settings = Settings("");
    settings.sourcePath = m_folder.U16("sample.txt");
    ASSERT_EQ(RunSplit(settings, options, m_host).status, SplitStatus::Completed);
    EXPECT_TRUE(EpubcheckPasses(m_folder.path() / "sample.epub", report)) << report;
}

// A book of 10,000 chapters in volumes passes epubcheck too. It has every structure of the
// benchmark's 20,000 (100 volumes nesting their pages in the navigation and the NCX, page names
// of five digits, an archive of ten thousand entries), and epubcheck 4.2.6's time grows faster
// than the square of the pages: 67 CPU seconds for 5,000 chapters, 178 for 10,000, about 1,470
// for 20,000. The 20,000-page book is read back whole below. CI runs this once, beside its other
// steps, and the suite runs it only when VELLOC_EPUBCHECK_LARGE=1 asks for it.
TEST_F(EpubTest, EpubcheckPassesABookOf10000Chapters)
{
    const char* asked = std::getenv("VELLOC_EPUBCHECK_LARGE");
    if (asked == nullptr || std::string(asked) != "1")
    {
        GTEST_SKIP()
            << "epubcheck on 10,000 chapters takes minutes: VELLOC_EPUBCHECK_LARGE=1 runs it";
    }
    if (!HaveEpubcheck())
    {
        GTEST_SKIP() << "epubcheck is not installed: the book is not checked";
    }
    SplitOptions options;
    options.epubOnly = true;
    options.volumeKeywords = u"第  卷";
    ASSERT_EQ(RunSplit(Settings(ManyChaptersNovel(10000)), options, m_host).status,
              SplitStatus::Completed);
    std::string report;
    EXPECT_TRUE(EpubcheckPasses(Book(), report)) << report;
}

// The book of 20,000 chapters read back whole: its pages and their titles in the navigation
// document, in order, every entry's crc right (what a reader needs of the archive, at the
// benchmark's number of pages).
TEST_F(EpubTest, BookOf20000ChaptersReadsBack)
{
    SplitOptions options;
    options.epubOnly = true;
    options.volumeKeywords = u"第  卷";
    ASSERT_EQ(RunSplit(Settings(ManyChaptersNovel()), options, m_host).status,
              SplitStatus::Completed);
    const std::vector<Entry> entries = ReadBook(Book());
    ASSERT_EQ(entries.size(), 5u + 20000u + 200u); // mimetype, container, opf, nav, ncx, pages
    const Entry* nav = Find(entries, "OEBPS/nav.xhtml");
    ASSERT_NE(nav, nullptr);
    std::size_t at = 0;
    for (int i = 1; i <= 20000; ++i)
    {
        const std::string title = "\">第" + std::to_string(i) + "章 题</a>";
        at = nav->data.find(title, at);
        ASSERT_NE(at, std::string::npos) << title;
    }
    const Entry* last = Find(entries, "OEBPS/text/p20200.xhtml");
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last->data.find("<h1>第20000章 题</h1>\n<p>正文。</p>"), std::string::npos)
        << last->data;
}

// pandoc, an EPUB reader of its own that Debian packages, opens the book through its package
// document and reads every page's heading as a heading, in the book's order.
TEST_F(EpubTest, PandocReadsTheChapterTitles)
{
    if (!ToolPresent("pandoc", std::system("pandoc --version >/dev/null 2>&1") == 0))
    {
        GTEST_SKIP() << "pandoc is not installed: the book is not read by another reader";
    }
    SplitOptions options;
    options.epubOnly = true;
    options.keepFront = true;
    options.volumeKeywords = u"第  卷";
    ASSERT_EQ(RunSplit(Settings(HostileNovel()), options, m_host).status, SplitStatus::Completed);
    const fs::path text = m_folder.path() / "pandoc.md";
    const fs::path errors = m_folder.path() / "pandoc.err";
    const std::string command = "pandoc -f epub -t markdown '" + Book().string() + "' -o '" +
                                text.string() + "' 2> '" + errors.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(errors);
    EXPECT_EQ(ReadFileBytes(errors), "");
    std::vector<std::string> headings;
    const std::string markdown = ReadFileBytes(text);
    for (std::size_t at = 0; at < markdown.size();)
    {
        std::size_t end = markdown.find('\n', at);
        end = end == std::string::npos ? markdown.size() : end;
        if (markdown.compare(at, 2, "# ") == 0)
        {
            headings.push_back(markdown.substr(at + 2, end - at - 2));
        }
        at = end + 1;
    }
    EXPECT_EQ(headings, (std::vector<std::string>{"第零章 序", "第一卷 起始", "第一章 山村",
                                                  "第二章 出门", "第二卷 远行", "第三章 城里"}))
        << markdown.substr(0, 2000);
    EXPECT_NE(markdown.find("天刚亮。"), std::string::npos);
}

} // namespace
} // namespace velloc
