// A sink that writes nothing and lists the chapters: the files a split with the same settings
// would write, named and laid out as the split's own sink does (TxtLayout), with their sizes.
#pragma once

#include "engine/output/txt_layout.h"
#include "engine/scan/chapter_sink.h"

#include <cstdint>
#include <deque>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velloc
{

// One chapter of a list. Its texts are views into the ChapterRows that gave it, valid while
// those live and are not changed.
struct ChapterRow
{
    std::int64_t number = 0;   // as in the chapter's file name (0 for front matter)
    std::int64_t line = 0;     // the heading's line number in the novel, from 1 (front matter:
                               // its first line)
    std::uint64_t offset = 0;  // where the heading starts in the novel, in bytes
    std::uint64_t size = 0;    // bytes of the chapter's file
    std::u16string_view title; // as the chapter's file would be named, without number and .txt
    std::uint32_t flags = 0;   // SuspectFlag bits; none for front matter, which has no heading
    bool volume = false;       // the heading names a volume (第二卷 …)
    std::int64_t headingNumber = -1; // the number the heading gives itself; -1 when none
    // The chapter file's path inside the output folder, exactly as the split names it: with
    // volume keywords its volume's sub-folder and a separator first, then the number (with the
    // leading zeros of --pad), a space, the title and " .txt". Empty with --epub-only, whose run
    // writes no chapter file.
    std::u16string_view file;
    std::u16string_view folder; // the volume's sub-folder the file is in; empty: none
    // With --auto-headings: the decided form the heading has (第…回, 楔子); empty otherwise.
    std::u16string_view headingForm;
};

// The rows of a list, in number order, kept small: about 72 bytes a row and its file name (the
// title and the folder are parts of it), in chunks that never move; a heading form is kept once
// for all the rows that have it. A row is handed out as a ChapterRow made on the spot.
class ChapterRows
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ChapterRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ChapterRow;

        const_iterator(const ChapterRows& rows, std::size_t at) : m_rows(&rows), m_at(at) {}
        ChapterRow operator*() const { return (*m_rows)[m_at]; }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

    private:
        const ChapterRows* m_rows;
        std::size_t m_at;
    };

    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    ChapterRow operator[](std::size_t i) const;
    ChapterRow at(std::size_t i) const
    {
        if (i >= m_rows.size())
        {
            throw std::out_of_range("no such chapter row");
        }
        return (*this)[i];
    }
    ChapterRow front() const { return (*this)[0]; }
    ChapterRow back() const { return (*this)[m_rows.size() - 1]; }
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, m_rows.size()}; }

    // A row with copies of `row`'s texts. Its folder, when it has one, is the start of its file.
    void push_back(const ChapterRow& row);

    // The list being made: a row, its file, its bytes, the suspects' judgement, the form.
    void Start(std::int64_t line, std::uint64_t offset, bool front);
    void SetFile(std::int64_t number, std::u16string_view name, std::size_t folderUnits);
    void AddSize(std::uint64_t bytes) { m_rows.back().size += bytes; }
    void Judge(std::size_t i, std::uint32_t flags, std::int64_t headingNumber, bool volume);
    void SetHeadingForm(std::size_t i, std::u16string_view form);
    // The rows name no file (their titles stay).
    void DropFiles();
    void Truncate(std::size_t count);
    bool frontMatter(std::size_t i) const { return m_rows[i].front; }
    std::int64_t line(std::size_t i) const { return m_rows[i].line; }

private:
    struct Stored
    {
        std::int64_t number = 0;
        std::int64_t line = 0;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        std::int64_t headingNumber = -1;
        std::uint32_t chunk = 0; // the texts: the file's name, at `at` of m_text[chunk]
        std::uint32_t at = 0;
        std::uint32_t fileSize = 0;
        std::uint32_t titleAt = 0; // from `at`; the title may come after the file's name
        std::uint32_t titleSize = 0;
        std::uint32_t folderUnits = 0;
        std::uint32_t form = 0; // in m_forms, from 1; 0: none
        std::uint16_t flags = 0;
        bool volume : 1;
        bool front : 1;
        bool noFile : 1; // the name is kept for its title only
        Stored() : volume(false), front(false), noFile(false) {}
    };
    static_assert(sizeof(Stored) <= 72);

    // Room for `units` more units in the last chunk; where they go.
    char16_t* Room(std::size_t units, Stored& row);

    std::deque<Stored> m_rows;
    std::vector<std::u16string> m_text; // each reserved once, never grown past that
    std::deque<std::u16string> m_forms;
    std::unordered_map<std::u16string, std::uint32_t> m_formIndex;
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

    // The chapters in number order, as rows (their flags not yet judged); handed over once the
    // scan is done, the sink is empty then.
    ChapterRows TakeRows() { return std::move(m_rows); }
    // The rows so far, left in the sink.
    const ChapterRows& rows() const { return m_rows; }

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

    ChapterRows m_rows;
    Measure m_measure;
    TxtLayout m_layout;
    bool m_anyFile = false; // the layout has started a file
};

// The LFs of `data` that the writer gives a CR: those without a CR before them (`previous` is
// the byte before data[0]).
std::uint64_t CountBareLineFeeds(const unsigned char* data, std::size_t size,
                                 unsigned char previous);

} // namespace velloc
