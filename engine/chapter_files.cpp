// Opening chapter files in number order.
#include "engine/chapter_files.h"

#include "engine/chapter_naming.h"

namespace velloc
{

ChapterFiles::ChapterFiles(std::u16string outputFolder, ChapterTextWriter& writer)
    : m_outputFolder(std::move(outputFolder)), m_writer(writer)
{
}

void ChapterFiles::StartChapter(std::u16string_view heading)
{
    m_writer.Close();
    const std::u16string path =
        MakeChapterFilePath(m_outputFolder, m_nextNumber, MakeChapterFileTitle(heading));
    ++m_nextNumber; // used up even when the file cannot be created
    ++m_found;
    if (const std::error_code error = m_writer.Open(path))
    {
        if (!m_firstFailure)
        {
            m_firstFailure = error;
            m_firstFailedPath = path;
        }
        return;
    }
    ++m_written;
}

} // namespace velloc
