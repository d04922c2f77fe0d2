// The split's own output: one txt file a chapter in the output folder, "N <title> .txt", written
// by worker threads while the scan goes on. Optionally numbers with leading zeros, front matter
// as chapter 0, and volumes as sub-folders "N <volume heading>".
#pragma once

#include "engine/output/chapter_folder.h"
#include "engine/output/chapter_naming.h"
#include "engine/output/chapter_sink.h"
#include "engine/output/parallel_chapter_writer.h"

#include <cstdint>
#include <string>

namespace velloc
{

// How the files of a folder are named; the defaults name them as they always were.
struct TxtNaming
{
    std::int32_t chapterPadWidth = 0; // digits a chapter number has at least
    std::int32_t volumePadWidth = 0;  // the same for a volume's sub-folder
    bool numberPerVolume = false;     // chapters count from 1 again in each volume
};

class TxtFolderSink final : public ChapterSink
{
public:
    // `folder` outlives the sink. `writers` threads write the files (see ParallelChapterWriter).
    TxtFolderSink(const ChapterFolder& folder, std::size_t writers, TxtNaming naming = {})
        : m_folder(folder), m_writers(folder, writers), m_naming(naming)
    {
    }

    void StartChapter(const ChapterStart& start) override;
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous) override;
    void WriteStatic(const unsigned char* data, std::size_t size) override;
    void Flush() override { m_writers.Flush(); }
    bool Failed() const override { return m_writers.Failed(); }
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                        std::int64_t keepBelow) override;
    void Stop() noexcept override { m_writers.Stop(); }

    // How many writer threads there are (fewer than asked when the system would not start
    // them).
    std::size_t writers() const { return m_writers.workers(); }

    // A volume's text before its first chapter is held for that chapter's file up to this many
    // bytes; past them (or when the volume ends without a chapter) it stays with the chapter
    // before, as it would without volumes. The volume's chapters still go to its sub-folder.
    static constexpr std::size_t kHeldVolumeBytes = std::size_t{1} << 20;

private:
    void ReleaseHeld();

    // The writers number front matter 1 and chapter N as N + 1 when there is front matter (they
    // count from 1); m_shift is that 1.
    const ChapterFolder& m_folder;
    ParallelChapterWriter m_writers;
    TxtNaming m_naming;
    std::u16string m_name;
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
