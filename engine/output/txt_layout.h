// How a folder of txt files is laid out: the name of each chapter's file (padded numbers, front
// matter as chapter 0, volumes as sub-folders "N <volume heading>") and which file each byte
// goes to (a volume line is held back for its first chapter's file). The split's sink writes
// the files and the chapter list only measures them: one layout for both, so that the list
// names and sizes exactly the files a split writes.
#pragma once

#include "engine/scan/chapter_sink.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velloc
{

// How the files of a folder are named; the defaults name them as they always were.
struct TxtNaming
{
    std::int32_t chapterPadWidth = 0; // digits a chapter number has at least
    std::int32_t volumePadWidth = 0;  // the same for a volume's sub-folder
    bool numberPerVolume = false;     // chapters count from 1 again in each volume
};

// One chapter's file, as the layout names it.
struct ChapterFile
{
    // From 1 in the order of the files: front matter, when kept, is 1 and chapter N is N + 1.
    std::int64_t index = 0;
    std::int64_t number = 0;     // as in the name (from 1 in each volume with numberPerVolume)
    std::int32_t padWidth = 0;   // the digits the name gives the number at least
    std::u16string_view name;    // inside the output folder: [volume folder, separator] number,
                                 // space, title, " .txt"; valid during the call
    std::size_t folderUnits = 0; // the units of `name` that are the volume's folder; 0: none
    std::uint64_t offset = 0;    // of the chapter's heading line in the novel
};

// Where the layout sends the files.
class ChapterFileTarget
{
public:
    virtual ~ChapterFileTarget() = default;
    // Before the first file in a volume's sub-folder (`name`, inside the output folder).
    virtual void AddVolumeFolder(std::u16string_view name) = 0;
    // The bytes from now on go to `file`; bytes before the first file go nowhere.
    virtual void StartFile(const ChapterFile& file) = 0;
    // As ChapterSink::Write and WriteStatic.
    virtual void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
                       bool convertLineEnds, unsigned char previous) = 0;
    virtual void WriteStatic(const unsigned char* data, std::size_t size) = 0;
};

class TxtLayout
{
public:
    // `target` outlives the layout.
    TxtLayout(ChapterFileTarget& target, TxtNaming naming) : m_target(target), m_naming(naming) {}

    // As a sink is told them.
    void StartChapter(const ChapterStart& start);
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous);
    void WriteStatic(const unsigned char* data, std::size_t size);

    // What a sink's Finish(found, …, keepBelow) means for the files: how many there are, and
    // from which index on they are void (0: none). Held bytes go out first.
    struct FileCount
    {
        std::int64_t found = 0;
        std::int64_t keepBelow = 0;
    };
    FileCount Finish(std::int64_t found, std::int64_t keepBelow);

    // The chapter number of the file at `index`.
    std::int64_t ChapterOfIndex(std::int64_t index) const { return index - m_shift; }

    // A volume's text before its first chapter is held for that chapter's file up to this many
    // bytes; past them (or when the volume ends without a chapter) it stays with the chapter
    // before, as it would without volumes. The volume's chapters still go to its sub-folder.
    static constexpr std::size_t kHeldVolumeBytes = std::size_t{1} << 20;

private:
    void ReleaseHeld();

    ChapterFileTarget& m_target;
    TxtNaming m_naming;
    std::u16string m_name;
    // Files are indexed from 1; with front matter chapter N is file N + 1: m_shift is that 1.
    std::int64_t m_shift = 0;
    std::int64_t m_volumeFirst = 1; // the first chapter number of the current volume
    std::u16string m_volumeFolder;  // the current volume's sub-folder; empty before the first
    bool m_volumeMade = false;      // m_volumeFolder has been made
    // A volume has begun, its first chapter not yet.
    bool m_volumePending = false;
    // The volume line and what follows it are held for that chapter (until too many).
    bool m_holding = false;
    std::string m_held;
    std::u16string m_heldHeading;
    std::int64_t m_heldNumber = 0;
};

} // namespace velloc
