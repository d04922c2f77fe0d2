// Naming chapter files, and opening them in number order.
#include "engine/output/chapter_files.h"

#include "engine/io/platform_file.h"
#include "engine/output/chapter_naming.h"

namespace velloc
{

// Numbers count up from m_next, one per call. The returned name views m_fileName, so it stays
// valid only until the next call.
ChapterNamer::Name ChapterNamer::Next(std::u16string_view heading)
{
    m_fileName.clear();
    AppendChapterFileName(m_fileName, m_next, heading);
    return Name{m_next++, m_fileName};
}

ChapterFiles::ChapterFiles(const ChapterFolder& folder, ChapterTextWriter& writer)
    : m_folder(folder), m_writer(writer)
{
}

void ChapterFiles::StartChapter(std::u16string_view heading)
{
    // The previous chapter's file is closed before the next is named and opened, so at most one
    // file is open at a time.
    m_writer.Close();
    const ChapterNamer::Name name = m_namer.Next(heading);
    if (const std::error_code error = m_writer.Open(m_folder, name.fileName))
    {
        // Only the first failure and its path are kept. A chapter that cannot be opened is not
        // counted as written, and the scan goes on.
        if (!m_tally.firstFailure)
        {
            m_tally.firstFailure = error;
            m_tally.firstFailedPath = m_folder.PathOf(name.fileName);
        }
        return;
    }
    ++m_tally.written;
}

ChapterTally ChapterFiles::Finish()
{
    m_writer.Close();
    m_tally.found = m_namer.found();
    return m_tally;
}

} // namespace velloc
