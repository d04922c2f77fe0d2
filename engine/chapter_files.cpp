// Naming chapter files, and opening them in number order.
#include "engine/chapter_files.h"

#include "engine/chapter_naming.h"
#include "engine/platform_file.h"

namespace velloc
{

// The folder's full form is worked out once; each name then gets one path under the folder as
// given and one under its full form.
ChapterNamer::ChapterNamer(std::u16string outputFolder)
    : m_outputFolder(std::move(outputFolder)), m_fullFolder(platform::FullPath(m_outputFolder))
{
}

ChapterNamer::Name ChapterNamer::Next(std::u16string_view heading)
{
    const std::u16string title = MakeChapterFileTitle(heading);
    Name name{m_next, MakeChapterFilePath(m_outputFolder, m_next, title),
              MakeChapterFilePath(m_fullFolder, m_next, title)};
    // The number is used up even when the file cannot be opened, so a failed chapter leaves a gap
    // in the numbering.
    ++m_next;
    return name;
}

ChapterFiles::ChapterFiles(std::u16string outputFolder, ChapterTextWriter& writer)
    : m_namer(std::move(outputFolder)), m_writer(writer)
{
}

void ChapterFiles::StartChapter(std::u16string_view heading)
{
    m_writer.Close();
    const ChapterNamer::Name name = m_namer.Next(heading);
    if (const std::error_code error = m_writer.Open(name.path, name.fullPath))
    {
        // Only the first failure is kept; later ones only count against written.
        if (!m_tally.firstFailure)
        {
            m_tally.firstFailure = error;
            m_tally.firstFailedPath = name.path;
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
