// The novel as one EPUB 3 book: one XHTML page a chapter (and one for each volume line and the
// front matter), a navigation document with the volumes as its first level and an NCX. The
// book is written while the scan goes on, under a temporary name beside it that becomes the
// book's only when it is complete: the pages are deflated on worker threads and go into the
// archive as they are done, so that memory stays bounded. A chapter's page that fits one job
// is handed over as the chapter's bytes, which the worker makes into XHTML (PageText), so that
// the scanning thread only gathers them; the front matter (whose lines give the title and the
// author) and longer pages are made into XHTML here, line by line, and go over in parts.
#pragma once

#include "engine/io/platform_file.h"
#include "engine/output/book_output.h"
#include "engine/output/epub/page_deflater.h"
#include "engine/output/epub/zip_writer.h"

#include <cstdint>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velloc::epub
{

class EpubSink final : public BookOutput
{
public:
    explicit EpubSink(const BookRequest& request);
    ~EpubSink() override;
    EpubSink(const EpubSink&) = delete;
    EpubSink& operator=(const EpubSink&) = delete;

    void StartChapter(const ChapterStart& start) override;
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous) override;
    void WriteStatic(const unsigned char* data, std::size_t size) override;
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                        std::int64_t keepBelow) override;
    // A page could not be written: the scan should stop (Complete then throws why).
    bool Failed() const override;

    void Complete() override;
    std::int64_t replacedCharacters() const override;
    bool written() const override { return m_written; }
    bool cancelled() const override { return m_cancelled; }

    // The title and author the book carries (known once the front matter has been read).
    const std::u16string& title() const { return m_title; }
    const std::u16string& author() const { return m_author; }

private:
    // Throws the FileError of a name the book may not take: the novel's, or a folder's.
    void CheckBookName() const;
    // Whether the run was cancelled: then the book is given up (Discard).
    bool CancelSeen();

    enum class PageKind : std::uint8_t
    {
        Front,
        Chapter,
        Volume,
    };

    void Bytes(const unsigned char* data, std::size_t size);
    // The bytes decoded here.
    void Feed(const unsigned char* data, std::size_t size);
    void EndLine(std::u16string_view line);
    void FlushLinePart();
    void DrainPending();
    // Decoded text of the chapter, line by line.
    void Units(std::u16string_view units);
    void Text(std::u16string_view units);
    void CloseParagraph();
    void EndPage();
    std::u16string_view Decoded(const unsigned char* bytes, std::size_t size);
    void MetadataLine(std::u16string_view line);
    // The entry being written: BeginEntry, Out as often as needed, EndEntry.
    void BeginEntry(std::string_view name, std::uint64_t mostBytes);
    void Out(std::string_view text);
    void EndEntry();
    void SubmitPart(bool last);
    // Keeps the page's kind and title (its XML text), and gives the title as the book shows it.
    std::string_view AddPage(PageKind kind, std::u16string_view heading);
    // Calls each(index, kind, title) for the pages in order: the title as XML text, empty when
    // the heading has none (the book shows "-" then).
    template <class Each> void ForEachPage(const Each& each) const;
    void Discard() noexcept;
    // The book's last entries (the package document, the navigation document and the NCX, in
    // the archive's order) and then the archive's end and the book's name. Kept as one function
    // on purpose: each document is a straight run of text over the same pages, title and
    // identifier, and it reads best as the file it writes.
    void Assemble();

    std::u16string m_path;
    std::u16string m_tempPath; // the run's own (see platform::CreateTemporaryIn)
    const Decoder& m_decoder;
    const platform::FileIdentity* m_novel;
    std::u16string m_title;
    std::u16string m_author;
    bool m_titleGiven;
    bool m_authorGiven;
    std::u16string m_fallbackTitle;
    std::time_t m_now;
    std::function<bool()> m_cancelRequested;

    platform::FileHandle m_file = platform::kNoFile;
    std::unique_ptr<ZipWriter> m_zip;
    PageText m_pageText;
    std::unique_ptr<PageDeflater> m_deflater; // after m_zip and m_pageText: it uses them
    PageDeflater::Job* m_job = nullptr;       // the entry being written; null between entries
    std::string m_entryName;
    bool m_entryInParts = false; // its first part has been handed over
    bool m_entryMayReach4GiB = false;

    // The pages: each its kind (a byte), the size of its title (a varint) and the title as XML
    // text, in chunks that never move; 2 bytes and the title a page.
    std::vector<std::string> m_pageChunks;
    std::size_t m_pageCount = 0;
    bool m_frontPage = false;       // the first page is the front matter
    std::uint64_t m_titleBytes = 0; // of every title
    std::string m_title8;           // AddPage's room
    bool m_inPage = false;
    bool m_fromSource = false; // the page's bytes gather in m_job->source for the worker
    std::string m_gathered;    // a page's gathered bytes when it turns out too long for that
    bool m_firstLine = true;   // the page's next line is its first (the heading)
    bool m_paragraph = false;  // a paragraph is open
    bool m_beforeHeading = true;
    std::uint64_t m_pageOffset = 0; // where the page's text starts in the novel
    std::string m_pending;          // bytes of a character cut at the end of the last ones
    std::u16string m_line;          // decoded units of the line in progress, when it spans a cut
    std::u16string m_units;         // decoded lines; only grows
    std::int64_t m_replaced = 0;
    bool m_written = false;
    bool m_cancelled = false;
    bool m_ready = false;             // Finish ended the pages; Complete may write the book
    std::exception_ptr m_finishError; // what stopped Finish from ending the pages
};

// The writer's maker, which velloc::EpubOutputMaker gives in a build with this target.
std::unique_ptr<BookOutput> MakeEpubOutput(const BookRequest& request);

} // namespace velloc::epub
