// Naming the chapter files, and holding a volume line back for its first chapter's file.
#include "engine/output/txt_layout.h"

#include "engine/output/chapter_naming.h"
#include "engine/text/line_ends.h"

namespace velloc
{

void TxtLayout::StartChapter(const ChapterStart& start)
{
    // A volume heading starts no file: its line and the text after it are held, and its sub-folder
    // is only named and made when the volume's first chapter starts.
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
        // Front matter arrives as chapter 0, and from then on each file's index is one above its
        // chapter number: front matter is file 1 and chapter 3 is file 4.
        m_shift = 1;
    }
    ChapterFile file;
    file.index = start.number + m_shift;
    file.number = start.number;
    file.offset = start.offset;
    m_name.clear(); // keeps its room: naming a chapter allocates nothing once it has grown
    // The folder is named here from the held volume and made below, once, so a volume that ends
    // before any chapter leaves no empty folder behind.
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
            m_target.AddVolumeFolder(m_volumeFolder);
            m_volumeMade = true;
        }
        m_name = m_volumeFolder;
        m_name += kPathSeparator;
        file.folderUnits = m_volumeFolder.size();
        if (m_naming.numberPerVolume)
        {
            // With numberPerVolume, a volume whose first chapter is 11 names chapter 13 as 3; its
            // index stays 13 + m_shift.
            file.number = start.number - m_volumeFirst + 1;
        }
    }
    file.padWidth = start.number == 0 ? 0 : m_naming.chapterPadWidth;
    AppendChapterFileName(m_name, file.number, start.heading, file.padWidth);
    file.name = m_name;
    m_target.StartFile(file);
    // The held volume text opens this chapter's file; its line ends were already converted while
    // it was held, so it goes out with conversion off.
    if (m_holding)
    {
        m_holding = false;
        if (!m_held.empty())
        {
            const auto* bytes = reinterpret_cast<const unsigned char*>(m_held.data());
            const BlockRef held = MakeOwnedBlock(bytes, m_held.size());
            m_target.Write(held, held.data(), m_held.size(), false, 0);
        }
    }
}

void TxtLayout::Write(const BlockRef& block, const unsigned char* data, std::size_t size,
                      bool convertLineEnds, unsigned char previous)
{
    if (!m_holding)
    {
        m_target.Write(block, data, size, convertLineEnds, previous);
        return;
    }
    // A bare LF gets its CR here, because the held bytes are later written unconverted.
    for (std::size_t i = 0; i < size; ++i)
    {
        if (convertLineEnds && IsBareLf(data, i, previous))
        {
            m_held += '\r';
        }
        m_held += static_cast<char>(data[i]);
    }
    // Past 1 MiB the held text goes to the file before the volume and later bytes flow straight
    // through; the volume's chapters still go to its folder.
    if (m_held.size() > kHeldVolumeBytes)
    {
        ReleaseHeld();
    }
}

void TxtLayout::WriteStatic(const unsigned char* data, std::size_t size)
{
    if (!m_holding)
    {
        m_target.WriteStatic(data, size);
        return;
    }
    m_held.append(reinterpret_cast<const char*>(data), size);
}

void TxtLayout::ReleaseHeld()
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
        m_target.Write(held, held.data(), m_held.size(), false, 0);
    }
    m_held.clear();
}

TxtLayout::FileCount TxtLayout::Finish(std::int64_t found, std::int64_t keepBelow)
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
        // Chapter numbers become file indexes: keepBelow 5 with front matter becomes 6, so chapter
        // 5's file (index 6) and later ones are void while front matter and chapters 1 to 4 stay.
        keepBelow += m_shift;
    }
    return FileCount{found + m_shift, keepBelow};
}

} // namespace velloc
