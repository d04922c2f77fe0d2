// The split's own output: one txt file a chapter in the output folder, "N <title> .txt", written
// by worker threads while the scan goes on, named and laid out by TxtLayout.
#pragma once

#include "engine/output/chapter_folder.h"
#include "engine/output/chapter_naming.h"
#include "engine/output/parallel_chapter_writer.h"
#include "engine/output/txt_layout.h"
#include "engine/scan/chapter_sink.h"

#include <cstdint>
#include <string>

namespace velloc
{

class TxtFolderSink final : public ChapterSink
{
public:
    // `folder` outlives the sink. `writers` threads write the files (see ParallelChapterWriter).
    TxtFolderSink(const ChapterFolder& folder, std::size_t writers, TxtNaming naming = {})
        : m_writers(folder, writers), m_target(folder, m_writers), m_layout(m_target, naming)
    {
    }

    void StartChapter(const ChapterStart& start) override { m_layout.StartChapter(start); }
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous) override
    {
        m_layout.Write(block, data, size, convertLineEnds, previous);
    }
    void WriteStatic(const unsigned char* data, std::size_t size) override
    {
        m_layout.WriteStatic(data, size);
    }
    void Flush() override { m_writers.Flush(); }
    bool Failed() const override { return m_writers.Failed(); }
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                        std::int64_t keepBelow) override;
    void Stop() noexcept override { m_writers.Stop(); }
    void CutShort() override { m_writers.CutShort(); }

    // How many writer threads there are (fewer than asked when the system would not start
    // them).
    std::size_t writers() const { return m_writers.workers(); }

    static constexpr std::size_t kHeldVolumeBytes = TxtLayout::kHeldVolumeBytes;

private:
    // The layout's files go to the writers, which number them by the file's index.
    class WriterTarget final : public ChapterFileTarget
    {
    public:
        WriterTarget(const ChapterFolder& folder, ParallelChapterWriter& writers)
            : m_folder(folder), m_writers(writers)
        {
        }
        void AddVolumeFolder(std::u16string_view name) override;
        void StartFile(const ChapterFile& file) override
        {
            m_writers.StartChapter(file.index, file.name, file.offset);
        }
        void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
                   bool convertLineEnds, unsigned char previous) override
        {
            m_writers.Write(block, data, size, convertLineEnds, previous);
        }
        void WriteStatic(const unsigned char* data, std::size_t size) override
        {
            m_writers.WriteStatic(data, size);
        }

    private:
        const ChapterFolder& m_folder;
        ParallelChapterWriter& m_writers;
    };

    ParallelChapterWriter m_writers;
    WriterTarget m_target;
    TxtLayout m_layout;
};

} // namespace velloc
