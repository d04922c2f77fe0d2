// Naming the chapter files, and holding a volume line back for its first chapter's file.
#include "engine/output/txt_folder_sink.h"
#include "engine/text/line_ends.h"

namespace velloc
{

void TxtFolderSink::StartChapter(const ChapterStart& start)
{
    if (start.kind == HeadingKind::Volume)
    {
        ReleaseHeld(); // the volume before ended without a chapter
        m_volumePending = true;
        m_holding = true;
        m_held.clear();
        m_heldHeading.assign(start.heading);
        m_heldNumber = start.number;
        return;
    }
    if (start.number == 0)
    {
        m_shift = 1;
    }
    std::int64_t shown = start.number;
    m_name.clear(); // keeps its room: naming a chapter allocates nothing once it has grown
    if (m_volumePending)
    {
        m_volumePending = false;
        m_volumeFolder.clear();
        AppendVolumeFolderName(m_volumeFolder, m_heldNumber, m_heldHeading,
                               m_naming.volumePadWidth);
        m_volumeMade = false;
        m_volumeFirst = start.number;
    }
    if (!m_volumeFolder.empty())
    {
        if (!m_volumeMade)
        {
            // A folder that cannot be made fails each chapter file in it, counted as lost.
            (void)m_folder.AddSubfolder(m_volumeFolder);
            m_volumeMade = true;
        }
        m_name = m_volumeFolder;
        m_name += kPathSeparator;
        if (m_naming.numberPerVolume)
        {
            shown = start.number - m_volumeFirst + 1;
        }
    }
    AppendChapterFileName(m_name, shown, start.heading,
                          start.number == 0 ? 0 : m_naming.chapterPadWidth);
    m_writers.StartChapter(start.number + m_shift, m_name, start.offset);
    if (m_holding)
    {
        m_holding = false;
        if (!m_held.empty())
        {
            const auto* bytes = reinterpret_cast<const unsigned char*>(m_held.data());
            const BlockRef held = MakeOwnedBlock(bytes, m_held.size());
            m_writers.Write(held, held.data(), m_held.size(), false, 0);
        }
    }
}

void TxtFolderSink::Write(const BlockRef& block, const unsigned char* data, std::size_t size,
                          bool convertLineEnds, unsigned char previous)
{
    if (!m_holding)
    {
        m_writers.Write(block, data, size, convertLineEnds, previous);
        return;
    }
    for (std::size_t i = 0; i < size; ++i)
    {
        if (convertLineEnds && IsBareLf(data, i, previous))
        {
            m_held += '\r';
        }
        m_held += static_cast<char>(data[i]);
    }
    if (m_held.size() > kHeldVolumeBytes)
    {
        ReleaseHeld();
    }
}

void TxtFolderSink::WriteStatic(const unsigned char* data, std::size_t size)
{
    if (!m_holding)
    {
        m_writers.WriteStatic(data, size);
        return;
    }
    m_held.append(reinterpret_cast<const char*>(data), size);
}

void TxtFolderSink::ReleaseHeld()
{
    if (!m_holding)
    {
        return;
    }
    m_holding = false;
    if (!m_held.empty())
    {
        const BlockRef held =
            MakeOwnedBlock(reinterpret_cast<const unsigned char*>(m_held.data()), m_held.size());
        m_writers.Write(held, held.data(), m_held.size(), false, 0);
    }
    m_held.clear();
}

ChapterTally TxtFolderSink::Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                                   std::int64_t keepBelow)
{
    ReleaseHeld();
    // Front matter without any heading after it is no split: its file goes again, whether the
    // novel ended or the run was cancelled while it was being written.
    if (m_shift > 0 && found == 0)
    {
        keepBelow = 1;
    }
    else if (keepBelow > 0)
    {
        keepBelow += m_shift;
    }
    ChapterTally tally = m_writers.Finish(found + m_shift, failure, keepBelow);
    if (failure)
    {
        failure->number -= m_shift;
    }
    return tally;
}

} // namespace velloc
