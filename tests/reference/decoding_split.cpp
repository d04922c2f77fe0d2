// The reference split's naming, files and line loop.
#include "tests/reference/decoding_split.h"

#include "engine/output/chapter_naming.h"
#include "engine/output/folder_split.h"
#include "engine/run/split_run_loop.h"
#include "tests/reference/text_lines.h"

namespace velloc::reference
{

// The name is rebuilt in the one member buffer, so the view handed out by the previous call now
// shows the new name. The number is returned and then advanced: with the default start, the first
// call gives 1 and found() becomes 1.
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
    // Closing before opening means a failed Open leaves no file open. The body lines that follow
    // are then dropped until the next heading.
    m_writer.Close();
    const ChapterNamer::Name name = m_namer.Next(heading);
    if (const std::error_code error = m_writer.Open(m_folder, name.fileName))
    {
        // Only the first failure and its path are kept; later failures show only as written
        // falling short of found.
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
    // found comes from the namer, so it counts every heading, including those whose file could not
    // be created.
    m_tally.found = m_namer.found();
    return m_tally;
}

LineLoopResult SplitLinesByDecoding(ChapterTextReader& reader, HeadingClassifier& classifier,
                                    const std::u16string& outputFolder)
{
    const ChapterFolder folder(outputFolder, &reader.identity());
    ChapterTextWriter writer;
    ChapterFiles chapters(folder, writer);
    LineLoopResult result;
    std::u16string line;
    while (ReadDecodedLine(reader, line))
    {
        // The heading starts its chapter before the count and the write. The heading line is
        // therefore the first line of its own file and is not counted among the lines before the
        // first heading.
        if (classifier.IsHeading(line))
        {
            chapters.StartChapter(line);
        }
        if (chapters.found() == 0)
        {
            ++result.linesBeforeFirstHeading;
        }
        if (chapters.IsOpen())
        {
            // This LF becomes CR LF in WriteEncodedText, so every written line ends in CR LF
            // whatever its ending in the novel, a last line with none included.
            line += u'\n';
            WriteEncodedText(chapters.writer(), line);
        }
    }
    result.chapters = chapters.Finish();
    return result;
}

SplitOutcome RunSplitDecodingEveryLine(const SplitSettings& settings, RunHost& host)
{
    // Only the loop is replaced. Default SplitOptions are passed, and the lambda ignores the host
    // and folder options it is handed.
    return RunSplitWithLoop(settings, SplitOptions{}, host,
                            [](ChapterTextReader& reader, HeadingClassifier& classifier,
                               const std::u16string& outputFolder, RunHost&,
                               const FolderSplitOptions&) { // the default options only
                                return SplitLinesByDecoding(reader, classifier, outputFolder);
                            });
}

} // namespace velloc::reference
