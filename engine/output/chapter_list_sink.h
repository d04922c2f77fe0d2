// A sink that writes nothing and lists the chapters: the files a split with the same settings
// would write, named and laid out as the split's own sink does (TxtLayout), with their sizes.
#pragma once

#include "engine/output/txt_layout.h"
#include "engine/scan/chapter_sink.h"

#include <cstdint>
#include <deque>
#include <string>

namespace velloc
{

struct ListedChapter
{
    std::int64_t number = 0;   // as in the file's name
    std::int32_t padWidth = 0; // the digits the name gives the number at least
    std::u16string
        fileName; // inside the output folder, as the split names it (volume folder first)
    std::size_t folderUnits = 0; // the units of `fileName` that are its volume's folder; 0: none
    std::int64_t line = 0;       // of the heading, from 1
    std::uint64_t offset = 0;
    std::uint64_t size = 0; // bytes of the chapter's file, line ends as CR LF
    bool front = false;     // the front matter, chapter 0
};

class ChapterListSink final : public ChapterSink
{
public:
    explicit ChapterListSink(TxtNaming naming = {}) : m_measure(*this), m_layout(m_measure, naming)
    {
    }
    ChapterListSink(const ChapterListSink&) = delete;
    ChapterListSink& operator=(const ChapterListSink&) = delete;

    void StartChapter(const ChapterStart& start) override;
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous) override;
    void WriteStatic(const unsigned char* data, std::size_t size) override;
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                        std::int64_t keepBelow) override;

    // The chapters in number order. Grows with their number: about 150 bytes a chapter, in a
    // deque, which grows without moving the chapters already listed.
    const std::deque<ListedChapter>& chapters() const { return m_chapters; }
    // The same, handed over once the scan is done; the sink is empty then.
    std::deque<ListedChapter> TakeChapters() { return std::move(m_chapters); }

private:
    // The layout's files: each is the chapter started last, whose size it counts.
    class Measure final : public ChapterFileTarget
    {
    public:
        explicit Measure(ChapterListSink& sink) : m_sink(sink) {}
        void AddVolumeFolder(std::u16string_view) override {}
        void StartFile(const ChapterFile& file) override;
        void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
                   bool convertLineEnds, unsigned char previous) override;
        void WriteStatic(const unsigned char* data, std::size_t size) override;

    private:
        ChapterListSink& m_sink;
    };

    std::deque<ListedChapter> m_chapters;
    Measure m_measure;
    TxtLayout m_layout;
    bool m_anyFile = false; // the layout has started a file
};

// The LFs of `data` that the writer gives a CR: those without a CR before them (`previous` is
// the byte before data[0]).
std::uint64_t CountBareLineFeeds(const unsigned char* data, std::size_t size,
                                 unsigned char previous);

} // namespace velloc
