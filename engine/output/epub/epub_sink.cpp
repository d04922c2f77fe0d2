// The pages into the book while the scan goes on; the package, navigation and NCX at the end.
#include "engine/output/epub/epub_sink.h"
#include "engine/text/blank_units.h"

#include "engine/io/file_error.h"
#include "engine/output/epub/xml_text.h"
#include "engine/text/utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace velloc::epub
{
namespace
{
// A line longer than this goes to its page in parts, so that memory stays bounded.
constexpr std::size_t kLinePart = std::size_t{64} << 10;
// An entry's XHTML is handed to the deflater in parts of about this size: a page up to it goes
// whole, a longer one in parts.
constexpr std::size_t kEntryPart = std::size_t{128} << 10;
constexpr std::size_t kTitleChunk = std::size_t{64} << 10;
// A chapter of at most this many bytes goes to a worker as its bytes (about a dozen times a
// usual chapter); a longer one is decoded here and goes in parts. Its units are no more than
// its bytes, so that no line of it is as long as a line part.
constexpr std::size_t kSourcePage = std::size_t{64} << 10;
static_assert(kSourcePage <= kLinePart);
// The most XHTML bytes one byte of the novel becomes ("\"" is "&quot;"), and what a page adds.
constexpr std::uint64_t kXhtmlPerByte = 6;
constexpr std::uint64_t kPageFrame = 4096;
constexpr std::uint64_t kUnder4GiB = 0xFFFFFFFFu;

constexpr std::string_view kMimetype = "application/epub+zip";
constexpr std::string_view kContainer =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
    "media-type=\"application/oebps-package+xml\"/></rootfiles>\n"
    "</container>\n";
constexpr std::string_view kXhtmlStart =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
    "xml:lang=\"zh\" lang=\"zh\">\n<head>\n<title>";
constexpr std::string_view kXhtmlEnd = "</body>\n</html>\n";

// The value of a front matter line "书名：凡人" for `key` 书名, without 《》; empty when the line
// is not of that key.
std::u16string_view ValueOf(std::u16string_view line, std::u16string_view key)
{
    line = TrimBlanks(line);
    if (line.substr(0, key.size()) != key)
    {
        return {};
    }
    line.remove_prefix(key.size());
    while (!line.empty() &&
           (IsBlankUnit(line.front()) || line.front() == u'：' || line.front() == u':'))
    {
        line.remove_prefix(1);
    }
    if (!line.empty() && line.front() == u'《')
    {
        line.remove_prefix(1);
        const std::size_t close = line.find(u'》');
        line = line.substr(0, close);
    }
    return TrimBlanks(line);
}

// Deflating is most of a book's work: a thread a core, from two (the scan and the chapter files'
// writers need cores too) to four (past that the scan cannot keep them fed).
std::size_t DeflatingThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores, 2, 3);
}

std::string PageName(std::size_t index)
{
    char name[48];
    std::snprintf(name, sizeof name, "text/p%05zu.xhtml", index + 1);
    return name;
}

// Where the first line feed or byte order mark is; the size when there is neither.
std::size_t LineFeedOrMark(std::u16string_view units)
{
    std::size_t i = 0;
    while (i < units.size() && units[i] != u'\n' && units[i] != u'\uFEFF')
    {
        ++i;
    }
    return i;
}

// `units` less every byte order mark (one that starts a chapter is no text).
void AppendWithoutMarks(std::u16string_view units, std::u16string& out)
{
    for (const char16_t unit : units)
    {
        if (unit != u'\uFEFF')
        {
            out += unit;
        }
    }
}

// A page's title as the book shows it: an empty one as "-".
std::string_view Shown(std::string_view title)
{
    return title.empty() ? std::string_view("-") : title;
}

std::string Xml(std::u16string_view text)
{
    std::string out;
    (void)AppendXmlText(text, out);
    return out;
}

} // namespace

EpubSink::EpubSink(const BookRequest& request)
    : m_path(request.path), m_decoder(*request.decoder), m_novel(request.novel),
      m_title(request.title), m_author(request.author), m_titleGiven(!request.title.empty()),
      m_authorGiven(!request.author.empty()), m_fallbackTitle(request.fallbackTitle),
      m_now(std::time(nullptr)), m_cancelRequested(request.cancelRequested), m_pageText(m_decoder)
{
    // The name is never the novel's nor a folder's; the bytes go to a file of this run's own,
    // which gets the name once the book is complete.
    CheckBookName();
    if (const std::error_code error =
            platform::CreateTemporaryIn(platform::kNoFolder, m_path, m_tempPath, m_file))
    {
        throw FileError(error.category() == std::generic_category() ? FileErrorCause::NotMade
                                                                    : FileErrorCause::Generic,
                        error.value(), platform::FullPath(m_path));
    }
    try
    {
        m_zip = std::make_unique<ZipWriter>(m_file, m_path, m_now);
        m_zip->AddStored("mimetype", kMimetype); // first and stored, as readers look for it
        m_deflater = std::make_unique<PageDeflater>(*m_zip, DeflatingThreads(), &m_pageText);
        BeginEntry("META-INF/container.xml", 0);
        Out(kContainer);
        EndEntry();
    }
    catch (...)
    {
        Discard();
        throw;
    }
}

EpubSink::~EpubSink()
{
    Discard();
}

void EpubSink::Discard() noexcept
{
    if (m_deflater)
    {
        m_deflater->Stop();
    }
    m_job = nullptr;
    if (m_file != platform::kNoFile)
    {
        (void)platform::Close(m_file);
        m_file = platform::kNoFile;
        platform::RemoveFile(m_tempPath);
    }
}

std::int64_t EpubSink::replacedCharacters() const
{
    return m_replaced + (m_deflater ? m_deflater->replaced() : 0);
}

bool EpubSink::Failed() const
{
    return m_deflater && m_deflater->Failed();
}

void EpubSink::BeginEntry(std::string_view name, std::uint64_t mostBytes)
{
    m_job = m_deflater->Take();
    m_entryName = name;
    m_entryInParts = false;
    m_entryMayReach4GiB = mostBytes >= kUnder4GiB;
}

void EpubSink::Out(std::string_view text)
{
    m_job->text += text;
    if (m_job->text.size() >= kEntryPart)
    {
        SubmitPart(false);
    }
}

void EpubSink::EndEntry()
{
    SubmitPart(true);
}

void EpubSink::SubmitPart(bool last)
{
    PageDeflater::Job* job = m_job;
    if (!m_entryInParts)
    {
        job->name = m_entryName;
        job->part = last ? PageDeflater::Part::Whole : PageDeflater::Part::First;
        job->mayReach4GiB = m_entryMayReach4GiB;
        m_entryInParts = !last;
    }
    else
    {
        job->part = last ? PageDeflater::Part::Last : PageDeflater::Part::Middle;
    }
    m_job = last ? nullptr : m_deflater->Take();
    m_deflater->Submit(job);
}

std::string_view EpubSink::AddPage(PageKind kind, std::u16string_view heading)
{
    m_title8.clear();
    (void)AppendXmlText(heading, m_title8);
    const std::size_t most = 2 + 8 + m_title8.size();
    if (m_pageChunks.empty() || m_pageChunks.back().size() + most > m_pageChunks.back().capacity())
    {
        m_pageChunks.emplace_back();
        m_pageChunks.back().reserve(std::max(kTitleChunk, most));
    }
    std::string& chunk = m_pageChunks.back();
    chunk += static_cast<char>(kind);
    std::size_t size = m_title8.size();
    do
    {
        chunk += static_cast<char>((size & 0x7F) | (size > 0x7F ? 0x80 : 0));
        size >>= 7;
    } while (size > 0);
    chunk += m_title8;
    if (m_pageCount == 0)
    {
        m_frontPage = kind == PageKind::Front;
    }
    ++m_pageCount;
    m_titleBytes += m_title8.size();
    return Shown(m_title8);
}

template <class Each> void EpubSink::ForEachPage(const Each& each) const
{
    std::size_t index = 0;
    for (const std::string& chunk : m_pageChunks)
    {
        std::size_t at = 0;
        while (at < chunk.size())
        {
            const auto kind = static_cast<PageKind>(chunk[at++]);
            std::size_t size = 0;
            for (int shift = 0;; shift += 7)
            {
                const auto byte = static_cast<unsigned char>(chunk[at++]);
                size |= std::size_t{byte & 0x7Fu} << shift;
                if ((byte & 0x80) == 0)
                {
                    break;
                }
            }
            const std::string_view title(chunk.data() + at, size);
            at += size;
            each(index++, kind, title);
        }
    }
}

void EpubSink::StartChapter(const ChapterStart& start)
{
    DrainPending();
    if (!m_line.empty())
    {
        EndLine(m_line);
        m_line.clear();
    }
    EndPage();
    const PageKind kind = start.kind == HeadingKind::Volume ? PageKind::Volume
                          : start.number == 0               ? PageKind::Front
                                                            : PageKind::Chapter;
    if (kind != PageKind::Front)
    {
        m_beforeHeading = false;
    }
    const std::string_view label = AddPage(kind, TrimBlanks(start.heading));
    m_pageOffset = start.offset;
    const std::uint64_t novel = m_novel != nullptr ? m_novel->size : UINT64_MAX / kXhtmlPerByte;
    const std::uint64_t rest = novel > start.offset ? novel - start.offset : 0;
    BeginEntry("OEBPS/" + PageName(m_pageCount - 1), rest * kXhtmlPerByte + kPageFrame);
    Out(kXhtmlStart);
    Out(label);
    Out("</title>\n</head>\n<body>\n");
    m_inPage = true;
    m_firstLine = kind != PageKind::Front;
    // The front matter's lines are read here for the title and the author.
    m_fromSource = !m_beforeHeading;
}

void EpubSink::Write(const BlockRef&, const unsigned char* data, std::size_t size, bool,
                     unsigned char)
{
    Bytes(data, size);
}

void EpubSink::WriteStatic(const unsigned char* data, std::size_t size)
{
    Bytes(data, size);
}

void EpubSink::Bytes(const unsigned char* data, std::size_t size)
{
    if (m_fromSource)
    {
        std::string& source = m_job->source;
        if (size <= kSourcePage - source.size())
        {
            source.append(reinterpret_cast<const char*>(data), size);
            return;
        }
        // Too long for one job: the page is made here after all, from its first bytes on.
        m_fromSource = false;
        m_gathered.swap(source);
        Feed(reinterpret_cast<const unsigned char*>(m_gathered.data()), m_gathered.size());
        m_gathered.clear();
    }
    Feed(data, size);
}

void EpubSink::Feed(const unsigned char* data, std::size_t size)
{
    // Lines are found in decoded text: in UTF-16 a 0x0A byte is as often half of a character as
    // a line feed. The bytes are decoded where they are; only a character cut at their end
    // waits for the next ones.
    if (!m_pending.empty())
    {
        const std::size_t held = m_pending.size();
        const std::size_t take = std::min(size, 2 * m_decoder.MaxCharBytes());
        m_pending.append(reinterpret_cast<const char*>(data), take);
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_pending.data());
        const std::size_t whole = m_pending.size() - m_decoder.OpenTail(bytes, m_pending.size());
        if (whole < held)
        {
            return; // still cut short: every byte there was is held (take was all of them)
        }
        Units(Decoded(bytes, whole));
        m_pending.clear();
        data += whole - held;
        size -= whole - held;
    }
    while (size > 0)
    {
        const std::size_t part = std::min(size, kLinePart);
        const std::size_t tail = m_decoder.OpenTail(data, part);
        if (tail == size)
        {
            m_pending.assign(reinterpret_cast<const char*>(data), size);
            return;
        }
        // A part of kLinePart bytes always holds whole characters before its cut one.
        const std::size_t whole = part - tail;
        Units(Decoded(data, whole));
        data += whole;
        size -= whole;
    }
}

void EpubSink::DrainPending()
{
    if (!m_pending.empty())
    {
        // A character cut short by the chapter's end: its bytes decode as they are.
        Units(Decoded(reinterpret_cast<const unsigned char*>(m_pending.data()), m_pending.size()));
        m_pending.clear();
    }
}

void EpubSink::Units(std::u16string_view units)
{
    while (!units.empty())
    {
        std::size_t end = LineFeedOrMark(units);
        if (end < units.size() && units[end] == u'\n' && m_line.empty())
        {
            EndLine(units.substr(0, end)); // the usual line: straight from the decoded units
            units.remove_prefix(end + 1);
            continue;
        }
        end = units.find(u'\n');
        if (end == std::u16string_view::npos)
        {
            AppendWithoutMarks(units, m_line);
            if (m_line.size() > kLinePart)
            {
                FlushLinePart();
            }
            return;
        }
        AppendWithoutMarks(units.substr(0, end), m_line);
        EndLine(m_line);
        m_line.clear();
        units.remove_prefix(end + 1);
    }
}

void EpubSink::FlushLinePart()
{
    std::size_t whole = m_line.size();
    if (m_line.back() == u'\r')
    {
        --whole; // it may be the CR of a CR LF
    }
    if (m_inPage)
    {
        Text(std::u16string_view(m_line).substr(0, whole));
    }
    m_line.erase(0, whole);
}

void EpubSink::EndLine(std::u16string_view line)
{
    while (!line.empty() && (line.back() == u'\r' || line.back() == u'\x1A'))
    {
        line.remove_suffix(1); // the line end's CR, and the end mark of the file
    }
    if (m_beforeHeading)
    {
        MetadataLine(line);
    }
    if (m_inPage)
    {
        Text(line);
        CloseParagraph();
    }
}

std::u16string_view EpubSink::Decoded(const unsigned char* bytes, std::size_t size)
{
    if (m_units.size() < size) // grows only: no line pays for clearing the room
    {
        m_units.resize(std::max(size, 2 * m_units.size()));
    }
    return {m_units.data(), m_decoder.Decode(bytes, size, m_units.data())};
}

void EpubSink::MetadataLine(std::u16string_view line)
{
    if (!m_titleGiven && m_title.empty())
    {
        m_title.assign(ValueOf(line, u"书名"));
    }
    if (!m_authorGiven && m_author.empty())
    {
        m_author.assign(ValueOf(line, u"作者"));
    }
}

void EpubSink::Text(std::u16string_view units)
{
    if (units.empty())
    {
        return;
    }
    if (!m_paragraph)
    {
        Out(m_firstLine ? "<h1>" : "<p>");
        m_paragraph = true;
    }
    m_replaced += AppendXmlText(units, m_job->text);
    if (m_job->text.size() >= kEntryPart)
    {
        SubmitPart(false);
    }
}

void EpubSink::CloseParagraph()
{
    if (m_paragraph)
    {
        Out(m_firstLine ? "</h1>\n" : "</p>\n");
        m_paragraph = false;
        m_firstLine = false;
    }
}

void EpubSink::EndPage()
{
    if (!m_inPage)
    {
        return;
    }
    m_inPage = false;
    if (m_fromSource)
    {
        m_fromSource = false;
        m_job->fromSource = true;
        m_job->heading = m_firstLine;
        m_job->after = kXhtmlEnd;
        EndEntry();
        return;
    }
    CloseParagraph();
    Out(kXhtmlEnd);
    EndEntry();
}

ChapterTally EpubSink::Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                              std::int64_t keepBelow)
{
    const bool front = m_pageCount > 0 && m_frontPage;
    ChapterTally tally;
    tally.found = found + (front ? 1 : 0);
    if (failure || keepBelow > 0 || found == 0)
    {
        // A run cut short, or nothing to make a book of: no book, and no temporary file.
        Discard();
        tally.found = keepBelow > 0 ? keepBelow - 1 : found;
        return tally;
    }
    try
    {
        DrainPending();
        if (!m_line.empty())
        {
            EndLine(m_line);
            m_line.clear();
        }
        EndPage();
    }
    catch (...)
    {
        m_finishError = std::current_exception(); // Complete's to report
    }
    m_ready = true;
    tally.written = tally.found;
    return tally;
}

void EpubSink::Complete()
{
    if (m_ready)
    {
        m_ready = false;
        try
        {
            if (m_finishError)
            {
                std::rethrow_exception(m_finishError);
            }
            if (CancelSeen())
            {
                return;
            }
            Assemble();
        }
        catch (...)
        {
            Discard();
            throw;
        }
    }
}

void EpubSink::Assemble()
{
    if (m_title.empty())
    {
        m_title = m_fallbackTitle;
    }
    const std::string title = Xml(m_title).empty() ? "-" : Xml(m_title);
    const std::string author = Xml(m_author);
    // A name of the book that stays the same for the same book: a hash of what it holds.
    std::uint64_t hash[2] = {0xcbf29ce484222325u, 0x84222325cbf29ce4u};
    auto mix = [&hash](std::string_view bytes)
    {
        for (const char c : bytes)
        {
            for (std::uint64_t& h : hash)
            {
                h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
            }
            hash[1] = (hash[1] << 1) | (hash[1] >> 63);
        }
    };
    mix(title);
    mix(author);
    ForEachPage([&mix](std::size_t, PageKind, std::string_view page) { mix(page); });
    mix(std::to_string(m_pageCount));
    char uuid[48];
    std::snprintf(uuid, sizeof uuid, "urn:uuid:%08x-%04x-5%03x-%04x-%012llx",
                  static_cast<unsigned>(hash[0] >> 32),
                  static_cast<unsigned>(hash[0] >> 16 & 0xFFFF),
                  static_cast<unsigned>(hash[0] & 0xFFF),
                  static_cast<unsigned>(0x8000 | (hash[1] >> 48 & 0x3FFF)),
                  static_cast<unsigned long long>(hash[1] & 0xFFFFFFFFFFFFull));
    char modified[32];
    std::strftime(modified, sizeof modified, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&m_now));

    // The package, navigation and NCX grow with the pages: at most this many bytes each.
    const std::uint64_t mostBytes = 256 * m_pageCount + m_titleBytes + kPageFrame + title.size();

    // The package document.
    BeginEntry("OEBPS/content.opf", mostBytes);
    Out("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"bookid\" xml:lang=\"zh\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n<dc:identifier id=\"bookid\">");
    Out(uuid);
    Out("</dc:identifier>\n<dc:title>");
    Out(title);
    Out("</dc:title>\n");
    if (!author.empty())
    {
        Out("<dc:creator>");
        Out(author);
        Out("</dc:creator>\n");
    }
    Out("<dc:language>zh</dc:language>\n<meta property=\"dcterms:modified\">");
    Out(modified);
    Out("</meta>\n</metadata>\n<manifest>\n"
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
        "properties=\"nav\"/>\n"
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n");
    for (std::size_t i = 0; i < m_pageCount; ++i)
    {
        Out("<item id=\"p" + std::to_string(i + 1) + "\" href=\"" + PageName(i) +
            "\" media-type=\"application/xhtml+xml\"/>\n");
    }
    Out("</manifest>\n<spine toc=\"ncx\">\n");
    for (std::size_t i = 0; i < m_pageCount; ++i)
    {
        Out("<itemref idref=\"p" + std::to_string(i + 1) + "\"/>\n");
    }
    Out("</spine>\n</package>\n");
    EndEntry();
    if (CancelSeen())
    {
        return;
    }

    // The navigation document: volumes first, their chapters below.
    BeginEntry("OEBPS/nav.xhtml", mostBytes);
    Out(kXhtmlStart);
    Out(title);
    Out("</title>\n</head>\n<body>\n<nav epub:type=\"toc\" id=\"toc\">\n<h1>目录</h1>\n<ol>\n");
    bool inVolume = false;
    bool volumeChildren = false;
    ForEachPage(
        [&](std::size_t i, PageKind kind, std::string_view pageTitle)
        {
            const std::string link =
                "<a href=\"" + PageName(i) + "\">" + std::string(Shown(pageTitle)) + "</a>";
            if (kind == PageKind::Volume)
            {
                if (inVolume)
                {
                    Out(volumeChildren ? "</ol></li>\n" : "</li>\n");
                }
                Out("<li>" + link);
                inVolume = true;
                volumeChildren = false;
                return;
            }
            if (inVolume && !volumeChildren)
            {
                Out("<ol>\n");
                volumeChildren = true;
            }
            Out("<li>" + link + "</li>\n");
        });
    if (inVolume)
    {
        Out(volumeChildren ? "</ol></li>\n" : "</li>\n");
    }
    Out("</ol>\n</nav>\n</body>\n</html>\n");
    EndEntry();

    // The NCX, for readers of EPUB 2.
    BeginEntry("OEBPS/toc.ncx", mostBytes);
    Out("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"zh\">\n"
        "<head>\n<meta name=\"dtb:uid\" content=\"");
    Out(uuid);
    Out("\"/>\n<meta name=\"dtb:depth\" content=\"2\"/>\n"
        "<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
        "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n<docTitle><text>");
    Out(title);
    Out("</text></docTitle>\n<navMap>\n");
    inVolume = false;
    ForEachPage(
        [&](std::size_t i, PageKind kind, std::string_view pageTitle)
        {
            const bool volume = kind == PageKind::Volume;
            if (volume && inVolume)
            {
                Out("</navPoint>\n");
            }
            const std::string order = std::to_string(i + 1);
            Out("<navPoint id=\"n" + order + "\" playOrder=\"" + order + "\"><navLabel><text>" +
                std::string(Shown(pageTitle)) + "</text></navLabel><content src=\"" + PageName(i) +
                "\"/>");
            if (volume)
            {
                Out("\n");
                inVolume = true;
            }
            else
            {
                Out("</navPoint>\n");
            }
        });
    if (inVolume)
    {
        Out("</navPoint>\n");
    }
    Out("</navMap>\n</ncx>\n");
    EndEntry();

    // Everything written, the archive ends; the book gets its name only then.
    m_deflater->Finish();
    m_zip->Finish();
    const std::error_code closed = platform::Close(m_file);
    m_file = platform::kNoFile;
    if (closed)
    {
        platform::RemoveFile(m_tempPath);
        throw FileError(CauseOfWriteError(closed.value()), closed.value(),
                        platform::FullPath(m_path));
    }
    try
    {
        CheckBookName(); // the novel may have been put under the name meanwhile
    }
    catch (...)
    {
        platform::RemoveFile(m_tempPath);
        throw;
    }
    // The last moment a cancel can take the book back: after the rename it is published.
    if (CancelSeen())
    {
        platform::RemoveFile(m_tempPath);
        return;
    }
    if (const std::error_code error = platform::RenameOver(m_tempPath, m_path))
    {
        platform::RemoveFile(m_tempPath);
        throw FileError(error.category() == std::generic_category() ? FileErrorCause::NotMade
                                                                    : FileErrorCause::Generic,
                        error.value(), platform::FullPath(m_path));
    }
    m_written = true;
}

bool EpubSink::CancelSeen()
{
    if (m_cancelRequested && m_cancelRequested())
    {
        Discard();
        m_cancelled = true;
    }
    return m_cancelled;
}

void EpubSink::CheckBookName() const
{
    if (const std::error_code refused =
            platform::CheckReplaceableIn(platform::kNoFolder, m_path, m_novel))
    {
        throw FileError(refused.category() == std::generic_category() ? FileErrorCause::NotMade
                                                                      : FileErrorCause::Generic,
                        refused.value(), platform::FullPath(m_path));
    }
}

std::unique_ptr<BookOutput> MakeEpubOutput(const BookRequest& request)
{
    return std::make_unique<EpubSink>(request);
}

} // namespace velloc::epub

namespace velloc
{

BookOutputMaker EpubOutputMaker()
{
    return &epub::MakeEpubOutput;
}

} // namespace velloc
