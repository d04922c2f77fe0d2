// Listing the chapters of a scan: each chapter's file's name and size from the split's layout.
#include "engine/output/chapter_list_sink.h"

#include "engine/scan/line_scan.h"
#include "engine/text/line_ends.h"

#include <algorithm>

namespace velloc
{

std::uint64_t CountBareLineFeeds(const unsigned char* data, std::size_t size,
                                 unsigned char previous)
{
    // 64 bytes at a time: the LFs less those right after a CR (a CR at a chunk's end carries).
    std::uint64_t count = 0;
    // A CR just before the data acts as the bit below bit 0 of the shifted CR mask, so an LF at
    // data[0] after it is not counted.
    std::uint64_t crBefore = previous == '\r' ? 1 : 0;
    std::size_t i = 0;
    for (; i + kScanChunk <= size; i += kScanChunk)
    {
        const std::uint64_t lf = ByteMask(data + i, '\n');
        const std::uint64_t cr = ByteMask(data + i, '\r');
        // cr << 1 marks each byte after a CR. For the bytes CR, LF, LF, the LF mask 0b110 less
        // 0b010 leaves one bare LF.
        count += BitCount(lf & ~((cr << 1) | crBefore));
        // The top bit, the chunk's last byte, carries into the next chunk as its bit 0.
        crBefore = cr >> (kScanChunk - 1);
    }
    // The tail shorter than a chunk goes byte by byte, starting from the last byte of the last
    // full chunk, or `previous` when there was none.
    unsigned char before = i > 0 ? data[i - 1] : previous;
    for (; i < size; ++i)
    {
        count += data[i] == '\n' && before != '\r' ? 1 : 0;
        before = data[i];
    }
    return count;
}

namespace
{
// A chunk of the rows' texts: 64 Ki units.
constexpr std::size_t kTextChunk = std::size_t{1} << 16;
} // namespace

ChapterRow ChapterRows::operator[](std::size_t i) const
{
    const Stored& stored = m_rows[i];
    ChapterRow row;
    row.number = stored.number;
    row.line = stored.line;
    row.offset = stored.offset;
    row.size = stored.size;
    row.flags = stored.flags;
    row.volume = stored.volume;
    row.headingNumber = stored.headingNumber;
    // With no text stored yet, every view of the row stays empty. The title is taken from the
    // row's start; with noFile only the title is handed out.
    if (!m_text.empty())
    {
        const std::u16string_view text =
            std::u16string_view(m_text[stored.chunk]).substr(stored.at);
        row.title = text.substr(stored.titleAt, stored.titleSize);
        if (!stored.noFile)
        {
            row.file = text.substr(0, stored.fileSize);
            row.folder = row.file.substr(0, stored.folderUnits);
        }
    }
    if (stored.form > 0)
    {
        // Forms are indexed from 1, and 0 means the row has none.
        row.headingForm = m_forms[stored.form - 1];
    }
    return row;
}

char16_t* ChapterRows::Room(std::size_t units, Stored& row)
{
    // A new chunk is started whenever the last one cannot take `units` more without reallocating,
    // so views already handed out stay valid. A name longer than 64 Ki units gets a chunk of its
    // own size.
    if (m_text.empty() || m_text.back().size() + units > m_text.back().capacity())
    {
        m_text.emplace_back();
        m_text.back().reserve(std::max(kTextChunk, units));
    }
    std::u16string& chunk = m_text.back();
    row.chunk = static_cast<std::uint32_t>(m_text.size() - 1);
    row.at = static_cast<std::uint32_t>(chunk.size());
    chunk.resize(chunk.size() + units);
    return chunk.data() + row.at;
}

void ChapterRows::push_back(const ChapterRow& row)
{
    Stored stored;
    stored.number = row.number;
    stored.line = row.line;
    stored.offset = row.offset;
    stored.size = row.size;
    stored.headingNumber = row.headingNumber;
    stored.flags = static_cast<std::uint16_t>(row.flags);
    stored.volume = row.volume;
    // The title is kept after the file's name, unless the name holds it.
    const std::size_t inFile = row.title.empty() ? 0 : row.file.find(row.title);
    const bool titleInFile = inFile != std::u16string_view::npos;
    const std::size_t units = row.file.size() + (titleInFile ? 0 : row.title.size());
    std::copy(row.file.begin(), row.file.end(), Room(units, stored));
    stored.fileSize = static_cast<std::uint32_t>(row.file.size());
    stored.titleAt = static_cast<std::uint32_t>(titleInFile ? inFile : row.file.size());
    if (!titleInFile)
    {
        std::copy(row.title.begin(), row.title.end(),
                  m_text[stored.chunk].data() + stored.at + row.file.size());
    }
    stored.titleSize = static_cast<std::uint32_t>(row.title.size());
    // Clamped so the folder view never reaches past the file name.
    stored.folderUnits = static_cast<std::uint32_t>(std::min(row.folder.size(), row.file.size()));
    m_rows.push_back(stored);
    if (!row.headingForm.empty())
    {
        SetHeadingForm(m_rows.size() - 1, row.headingForm);
    }
}

void ChapterRows::Start(std::int64_t line, std::uint64_t offset, bool front)
{
    Stored stored;
    // Number, file and size are filled in later on this last row by SetFile and AddSize.
    stored.line = line;
    stored.offset = offset;
    stored.front = front;
    m_rows.push_back(stored);
}

void ChapterRows::SetFile(std::int64_t number, std::u16string_view name, std::size_t folderUnits)
{
    Stored& row = m_rows.back();
    row.number = number;
    std::copy(name.begin(), name.end(), Room(name.size(), row));
    row.fileSize = static_cast<std::uint32_t>(name.size());
    row.folderUnits = static_cast<std::uint32_t>(folderUnits);
    // The title: after the volume's folder and its separator, the number and a space, less the
    // " .txt" that ends the name.
    std::u16string_view title =
        name.substr(std::min(name.size(), folderUnits == 0 ? 0 : folderUnits + 1));
    title.remove_prefix(std::min(title.size(), title.find(u' ') + 1));
    constexpr std::u16string_view kSuffix = u" .txt";
    if (title.size() >= kSuffix.size() && title.substr(title.size() - kSuffix.size()) == kSuffix)
    {
        title.remove_suffix(kSuffix.size());
    }
    // The offset counts from the start of the name, which Room placed at `at`.
    row.titleAt = static_cast<std::uint32_t>(title.data() - name.data());
    row.titleSize = static_cast<std::uint32_t>(title.size());
}

void ChapterRows::Judge(std::size_t i, std::uint32_t flags, std::int64_t headingNumber, bool volume)
{
    Stored& row = m_rows[i];
    row.flags = static_cast<std::uint16_t>(flags);
    row.headingNumber = headingNumber;
    row.volume = volume;
}

void ChapterRows::SetHeadingForm(std::size_t i, std::u16string_view form)
{
    if (form.empty())
    {
        m_rows[i].form = 0;
        return;
    }
    // The index offered is the count before the push plus 1, so the first form gets 1. A form
    // already known keeps its index and is not stored again.
    const auto [found, added] =
        m_formIndex.emplace(std::u16string(form), static_cast<std::uint32_t>(m_forms.size() + 1));
    if (added)
    {
        m_forms.emplace_back(form);
    }
    m_rows[i].form = found->second;
}

void ChapterRows::DropFiles()
{
    for (Stored& row : m_rows)
    {
        row.noFile = true;
    }
}

void ChapterRows::Truncate(std::size_t count)
{
    // Only ever shrinks, and the text chunks of dropped rows are kept.
    if (count < m_rows.size())
    {
        m_rows.resize(count);
    }
}

void ChapterListSink::StartChapter(const ChapterStart& start)
{
    if (start.kind != HeadingKind::Volume)
    {
        // A volume line is no row of its own: the layout puts it into a chapter's file.
        m_rows.Start(start.line, start.offset, start.number == 0);
    }
    m_layout.StartChapter(start);
}

void ChapterListSink::Write(const BlockRef& block, const unsigned char* data, std::size_t size,
                            bool convertLineEnds, unsigned char previous)
{
    m_layout.Write(block, data, size, convertLineEnds, previous);
}

void ChapterListSink::WriteStatic(const unsigned char* data, std::size_t size)
{
    m_layout.WriteStatic(data, size);
}

void ChapterListSink::Measure::StartFile(const ChapterFile& file)
{
    m_sink.m_rows.SetFile(file.number, file.name, file.folderUnits);
    // The layout starts files only for chapters already given a row by StartChapter, so the file
    // goes to the last row.
    m_sink.m_anyFile = true;
}

void ChapterListSink::Measure::Write(const BlockRef&, const unsigned char* data, std::size_t size,
                                     bool convertLineEnds, unsigned char previous)
{
    // Bytes written before the layout starts a file have no row to count toward and are left out.
    if (m_sink.m_anyFile)
    {
        // When line ends are converted, each bare LF gains a CR, which adds one byte per bare LF
        // to the file.
        m_sink.m_rows.AddSize(size +
                              (convertLineEnds ? CountBareLineFeeds(data, size, previous) : 0));
    }
}

void ChapterListSink::Measure::WriteStatic(const unsigned char*, std::size_t size)
{
    if (m_sink.m_anyFile)
    {
        m_sink.m_rows.AddSize(size);
    }
}

ChapterTally ChapterListSink::Finish(std::int64_t found, std::optional<WriteFailure>&,
                                     std::int64_t keepBelow)
{
    const TxtLayout::FileCount files = m_layout.Finish(found, keepBelow);
    // Files are kept below the index keepBelow: with keepBelow 5, four rows stay, and `found`
    // stops before the chapter of file 5.
    if (files.keepBelow > 0)
    {
        // Files are indexed from 1 in the order of the chapters.
        m_rows.Truncate(static_cast<std::size_t>(files.keepBelow - 1));
        found = std::min(found, m_layout.ChapterOfIndex(files.keepBelow) - 1);
    }
    ChapterTally tally;
    tally.found = found;
    // Written counts the rows kept, one per file the split would write.
    tally.written = static_cast<std::int64_t>(m_rows.size());
    return tally;
}

} // namespace velloc
