// Pages into the spool while the scan goes on; the book from the spool at the end.
#include "engine/output/epub/epub_sink.h"

#include "engine/io/file_error.h"
#include "engine/output/epub/xml_text.h"
#include "engine/text/utf8.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace velloc::epub
{
namespace
{

constexpr std::size_t kSpoolBuffer = std::size_t{256} << 10;
// A line longer than this goes to its page in parts, so that memory stays bounded.
constexpr std::size_t kLinePart = std::size_t{64} << 10;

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

bool IsBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\u3000';
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back()))
    {
        text.remove_suffix(1);
    }
    return text;
}

// The value of a front matter line "书名：凡人" for `key` 书名, without 《》; empty when the line
// is not of that key.
std::u16string_view ValueOf(std::u16string_view line, std::u16string_view key)
{
    line = Trimmed(line);
    if (line.substr(0, key.size()) != key)
    {
        return {};
    }
    line.remove_prefix(key.size());
    while (!line.empty() &&
           (IsBlank(line.front()) || line.front() == u'：' || line.front() == u':'))
    {
        line.remove_prefix(1);
    }
    if (!line.empty() && line.front() == u'《')
    {
        line.remove_prefix(1);
        const std::size_t close = line.find(u'》');
        line = line.substr(0, close);
    }
    return Trimmed(line);
}

std::string PageName(std::size_t index)
{
    char name[48];
    std::snprintf(name, sizeof name, "text/p%05zu.xhtml", index + 1);
    return name;
}

std::string Xml(std::u16string_view text)
{
    std::string out;
    (void)AppendXmlText(text, out);
    return out;
}

} // namespace

EpubSink::EpubSink(const BookRequest& request)
    : m_path(request.path), m_spoolPath(request.path + u".spool"), m_decoder(*request.decoder),
      m_novel(request.novel), m_title(request.title), m_author(request.author),
      m_titleGiven(!request.title.empty()), m_authorGiven(!request.author.empty()),
      m_fallbackTitle(request.fallbackTitle)
{
    if (const std::error_code error = platform::CreateChapterFile(m_spoolPath, m_novel, m_spool))
    {
        throw FileError(FileErrorCause::Generic, error.value(), platform::FullPath(m_spoolPath));
    }
}

EpubSink::~EpubSink()
{
    Discard();
}

void EpubSink::Discard() noexcept
{
    if (m_spool != platform::kNoFile)
    {
        (void)platform::Close(m_spool);
        m_spool = platform::kNoFile;
        platform::RemoveFile(m_spoolPath);
    }
}

void EpubSink::StartChapter(const ChapterStart& start)
{
    DrainPending();
    if (!m_line.empty())
    {
        EndLine();
    }
    EndPage();
    Page page;
    page.kind = start.kind == HeadingKind::Volume ? PageKind::Volume
                : start.number == 0               ? PageKind::Front
                                                  : PageKind::Chapter;
    if (page.kind != PageKind::Front)
    {
        m_beforeHeading = false;
    }
    page.start = m_spoolSize + m_buffer.size();
    page.titleAt = m_titles.size();
    (void)AppendXmlText(Trimmed(start.heading), m_titles);
    page.titleSize = m_titles.size() - page.titleAt;
    m_pages.push_back(page);
    Out(kXhtmlStart);
    Out(page.titleSize > 0 ? std::string_view(m_titles).substr(page.titleAt, page.titleSize)
                           : std::string_view("-"));
    Out("</title>\n</head>\n<body>\n");
    m_inPage = true;
    m_firstLine = page.kind != PageKind::Front;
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
    // Lines are found in decoded text: in UTF-16 a 0x0A byte is as often half of a character as
    // a line feed. Only a character cut at the end of the bytes waits for the next ones.
    while (size > 0)
    {
        const std::size_t part = std::min(size, kLinePart);
        m_pending.append(reinterpret_cast<const char*>(data), part);
        data += part;
        size -= part;
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_pending.data());
        const std::size_t whole = m_pending.size() - m_decoder.OpenTail(bytes, m_pending.size());
        Units(Decoded(bytes, whole));
        m_pending.erase(0, whole);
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
    for (const char16_t unit : units)
    {
        if (unit == u'\n')
        {
            EndLine();
        }
        else if (unit != u'\uFEFF') // a byte order mark that starts a chapter is no text
        {
            m_line += unit;
        }
    }
    if (m_line.size() > kLinePart)
    {
        FlushLinePart();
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

void EpubSink::EndLine()
{
    std::size_t size = m_line.size();
    while (size > 0 && (m_line[size - 1] == u'\r' || m_line[size - 1] == u'\x1A'))
    {
        --size; // the line end's CR, and the end mark of the file
    }
    const std::u16string_view units = std::u16string_view(m_line).substr(0, size);
    if (m_beforeHeading)
    {
        MetadataLine(units);
    }
    if (m_inPage)
    {
        Text(units);
        CloseParagraph();
    }
    m_line.clear();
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
    m_xml.clear();
    m_replaced += AppendXmlText(units, m_xml);
    Out(m_xml);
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
    CloseParagraph();
    Out("</body>\n</html>\n");
    Page& page = m_pages.back();
    page.size = m_spoolSize + m_buffer.size() - page.start;
    m_inPage = false;
}

void EpubSink::Out(std::string_view text)
{
    m_buffer += text;
    if (m_buffer.size() >= kSpoolBuffer)
    {
        FlushSpool();
    }
}

void EpubSink::FlushSpool()
{
    if (m_buffer.empty())
    {
        return;
    }
    if (const std::error_code error = platform::WriteAll(m_spool, m_buffer.data(), m_buffer.size()))
    {
        throw FileError(CauseOfWriteError(error.value()), error.value(),
                        platform::FullPath(m_spoolPath));
    }
    m_spoolSize += m_buffer.size();
    m_buffer.clear();
}

ChapterTally EpubSink::Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                              std::int64_t keepBelow)
{
    const bool front = !m_pages.empty() && m_pages.front().kind == PageKind::Front;
    ChapterTally tally;
    tally.found = found + (front ? 1 : 0);
    if (failure || keepBelow > 0 || found == 0)
    {
        // A run cut short, or nothing to make a book of: no book, and the spool goes.
        Discard();
        tally.found = keepBelow > 0 ? keepBelow - 1 : found;
        return tally;
    }
    DrainPending();
    if (!m_line.empty())
    {
        EndLine();
    }
    EndPage();
    m_ready = true;
    tally.written = tally.found;
    return tally;
}

void EpubSink::Complete()
{
    if (m_ready)
    {
        m_ready = false;
        Assemble();
    }
}

zip_int64_t EpubSink::ReadRegion(void* state, void* data, zip_uint64_t size,
                                 zip_source_cmd_t command)
{
    Region& region = *static_cast<Region*>(state);
    switch (command)
    {
    case ZIP_SOURCE_OPEN:
        region.done = 0;
        return 0;
    case ZIP_SOURCE_READ:
    {
        const std::uint64_t want = std::min(size, region.size - region.done);
        std::error_code error;
        const std::size_t got = platform::ReadAt(
            *region.spool, data, static_cast<std::size_t>(want), region.start + region.done, error);
        if (error || got != want)
        {
            zip_error_set(&region.error, ZIP_ER_READ, error ? error.value() : EIO);
            return -1;
        }
        region.done += got;
        return static_cast<zip_int64_t>(got);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT:
    {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = region.size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&region.error, data, size);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        zip_error_set(&region.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

std::u16string EpubSink::PageTitle(std::size_t index) const
{
    return Utf8ToUtf16(
        std::string_view(m_titles).substr(m_pages[index].titleAt, m_pages[index].titleSize));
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
    mix(m_titles);
    mix(std::to_string(m_spoolSize + m_buffer.size()));
    char uuid[48];
    std::snprintf(uuid, sizeof uuid, "urn:uuid:%08x-%04x-5%03x-%04x-%012llx",
                  static_cast<unsigned>(hash[0] >> 32),
                  static_cast<unsigned>(hash[0] >> 16 & 0xFFFF),
                  static_cast<unsigned>(hash[0] & 0xFFF),
                  static_cast<unsigned>(0x8000 | (hash[1] >> 48 & 0x3FFF)),
                  static_cast<unsigned long long>(hash[1] & 0xFFFFFFFFFFFFull));
    char modified[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(modified, sizeof modified, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));

    struct Span
    {
        std::uint64_t start;
        std::uint64_t size;
    };
    auto begin = [this]
    {
        return m_spoolSize + m_buffer.size();
    };
    auto label = [this](std::size_t i)
    {
        const Page& page = m_pages[i];
        return page.titleSize > 0 ? std::string_view(m_titles).substr(page.titleAt, page.titleSize)
                                  : std::string_view("-");
    };

    // The package document.
    const std::uint64_t opfStart = begin();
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
    for (std::size_t i = 0; i < m_pages.size(); ++i)
    {
        Out("<item id=\"p" + std::to_string(i + 1) + "\" href=\"" + PageName(i) +
            "\" media-type=\"application/xhtml+xml\"/>\n");
    }
    Out("</manifest>\n<spine toc=\"ncx\">\n");
    for (std::size_t i = 0; i < m_pages.size(); ++i)
    {
        Out("<itemref idref=\"p" + std::to_string(i + 1) + "\"/>\n");
    }
    Out("</spine>\n</package>\n");
    const Span opf{opfStart, begin() - opfStart};

    // The navigation document: volumes first, their chapters below.
    const std::uint64_t navStart = begin();
    Out(kXhtmlStart);
    Out(title);
    Out("</title>\n</head>\n<body>\n<nav epub:type=\"toc\" id=\"toc\">\n<h1>目录</h1>\n<ol>\n");
    bool inVolume = false;
    bool volumeChildren = false;
    for (std::size_t i = 0; i < m_pages.size(); ++i)
    {
        const std::string link =
            "<a href=\"" + PageName(i) + "\">" + std::string(label(i)) + "</a>";
        if (m_pages[i].kind == PageKind::Volume)
        {
            if (inVolume)
            {
                Out(volumeChildren ? "</ol></li>\n" : "</li>\n");
            }
            Out("<li>" + link);
            inVolume = true;
            volumeChildren = false;
            continue;
        }
        if (inVolume && !volumeChildren)
        {
            Out("<ol>\n");
            volumeChildren = true;
        }
        Out("<li>" + link + "</li>\n");
    }
    if (inVolume)
    {
        Out(volumeChildren ? "</ol></li>\n" : "</li>\n");
    }
    Out("</ol>\n</nav>\n</body>\n</html>\n");
    const Span nav{navStart, begin() - navStart};

    // The NCX, for readers of EPUB 2.
    const std::uint64_t ncxStart = begin();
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
    for (std::size_t i = 0; i < m_pages.size(); ++i)
    {
        const bool volume = m_pages[i].kind == PageKind::Volume;
        if (volume && inVolume)
        {
            Out("</navPoint>\n");
        }
        const std::string order = std::to_string(i + 1);
        Out("<navPoint id=\"n" + order + "\" playOrder=\"" + order + "\"><navLabel><text>" +
            std::string(label(i)) + "</text></navLabel><content src=\"" + PageName(i) + "\"/>");
        if (volume)
        {
            Out("\n");
            inVolume = true;
        }
        else
        {
            Out("</navPoint>\n");
        }
    }
    if (inVolume)
    {
        Out("</navPoint>\n");
    }
    Out("</navMap>\n</ncx>\n");
    const Span ncx{ncxStart, begin() - ncxStart};
    FlushSpool();
    if (const std::error_code error = platform::Close(m_spool))
    {
        m_spool = platform::kNoFile;
        platform::RemoveFile(m_spoolPath);
        throw FileError(CauseOfWriteError(error.value()), error.value(),
                        platform::FullPath(m_spoolPath));
    }
    m_spool = platform::kNoFile;

    // The book: libzip writes it under a temporary name and renames it when it is complete.
    // Its entries are read from the spool by position, one small state each.
    platform::FileHandle spool = platform::kNoFile;
    if (const std::error_code error = platform::OpenForReading(m_spoolPath, spool))
    {
        platform::RemoveFile(m_spoolPath);
        throw FileError(FileErrorCause::Generic, error.value(), platform::FullPath(m_spoolPath));
    }
    int openError = 0;
    zip_t* zip = zip_open(Utf16ToUtf8(m_path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    auto fail = [&](zip_error_t* error)
    {
        const int system = zip_error_code_system(error);
        if (zip != nullptr)
        {
            zip_discard(zip);
        }
        (void)platform::Close(spool);
        platform::RemoveFile(m_spoolPath);
        throw FileError(system != 0 ? CauseOfWriteError(system) : FileErrorCause::Generic, system,
                        platform::FullPath(m_path));
    };
    if (zip == nullptr)
    {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        fail(&error);
    }
    auto add = [&](const char* name, zip_source_t* source, bool store)
    {
        if (source == nullptr)
        {
            fail(zip_get_error(zip));
        }
        const zip_int64_t index = zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
        {
            zip_source_free(source);
            fail(zip_get_error(zip));
        }
        const zip_uint64_t at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(zip, at, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     store ? 0 : 1) != 0)
        {
            fail(zip_get_error(zip));
        }
    };
    m_regions.clear();
    m_regions.reserve(3 + m_pages.size()); // never moves: libzip holds pointers into it
    auto fromSpool = [&](const Span& span)
    {
        Region region{&spool, span.start, span.size, 0, {}};
        zip_error_init(&region.error);
        m_regions.push_back(region);
        return zip_source_function(zip, &EpubSink::ReadRegion, &m_regions.back());
    };
    add("mimetype", zip_source_buffer(zip, kMimetype.data(), kMimetype.size(), 0), true);
    add("META-INF/container.xml", zip_source_buffer(zip, kContainer.data(), kContainer.size(), 0),
        false);
    add("OEBPS/content.opf", fromSpool(opf), false);
    add("OEBPS/nav.xhtml", fromSpool(nav), false);
    add("OEBPS/toc.ncx", fromSpool(ncx), false);
    for (std::size_t i = 0; i < m_pages.size(); ++i)
    {
        add(("OEBPS/" + PageName(i)).c_str(), fromSpool({m_pages[i].start, m_pages[i].size}),
            false);
    }
    if (zip_close(zip) != 0)
    {
        fail(zip_get_error(zip));
    }
    zip = nullptr;
    (void)platform::Close(spool);
    platform::RemoveFile(m_spoolPath);
    m_regions = {};
    m_written = true;
}

std::unique_ptr<BookOutput> MakeEpubOutput(const BookRequest& request)
{
    return std::make_unique<EpubSink>(request);
}

} // namespace velloc::epub
