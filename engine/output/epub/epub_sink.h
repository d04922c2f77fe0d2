// The novel as one EPUB 3 book: one XHTML page a chapter (and one for each volume line and the
// front matter), a navigation document with the volumes as its first level and an NCX. Pages
// are written to a spool file beside the book while the scan goes on, so that memory stays
// bounded; the book is assembled from it at the end, under a temporary name that becomes the
// book's only when it is complete.
#pragma once

#include "engine/io/platform_file.h"
#include "engine/output/book_output.h"

#include <zip.h>

#include <cstdint>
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

    void Complete() override;
    std::int64_t replacedCharacters() const override { return m_replaced; }
    bool written() const override { return m_written; }

    // The title and author the book carries (known once the front matter has been read).
    const std::u16string& title() const { return m_title; }
    const std::u16string& author() const { return m_author; }

private:
    enum class PageKind : std::uint8_t
    {
        Front,
        Chapter,
        Volume,
    };
    struct Page
    {
        std::uint64_t start = 0; // in the spool
        std::uint64_t size = 0;
        std::size_t titleAt = 0; // in m_titles, as XML text
        std::size_t titleSize = 0;
        PageKind kind = PageKind::Chapter;
    };

    void Bytes(const unsigned char* data, std::size_t size);
    void EndLine();
    void FlushLinePart();
    void DrainPending();
    // Decoded text of the chapter, line by line.
    void Units(std::u16string_view units);
    void Text(std::u16string_view units);
    void CloseParagraph();
    void EndPage();
    std::u16string_view Decoded(const unsigned char* bytes, std::size_t size);
    void MetadataLine(std::u16string_view line);
    void Out(std::string_view text);
    void FlushSpool();
    void Discard() noexcept;
    void Assemble();
    std::u16string PageTitle(std::size_t index) const;

    std::u16string m_path;
    std::u16string m_spoolPath;
    const Decoder& m_decoder;
    const platform::FileIdentity* m_novel;
    std::u16string m_title;
    std::u16string m_author;
    bool m_titleGiven;
    bool m_authorGiven;
    std::u16string m_fallbackTitle;

    platform::FileHandle m_spool = platform::kNoFile;
    std::uint64_t m_spoolSize = 0; // bytes written to the spool file
    std::string m_buffer;          // bytes for the spool not yet written
    std::vector<Page> m_pages;
    std::string m_titles;
    bool m_inPage = false;
    bool m_firstLine = true;  // the page's next line is its first (the heading)
    bool m_paragraph = false; // a paragraph is open
    bool m_beforeHeading = true;
    std::string m_pending;  // bytes of a character cut at the end of the last ones
    std::u16string m_line;  // decoded units of the line in progress
    std::u16string m_units; // decoded lines; only grows
    std::string m_xml;
    std::int64_t m_replaced = 0;
    bool m_written = false;
    bool m_ready = false; // Finish ended the pages; Complete may write the book
    // Where each entry of the book is in the spool, for the reads of libzip.
    struct Region
    {
        const platform::FileHandle* spool;
        std::uint64_t start;
        std::uint64_t size;
        std::uint64_t done;
        zip_error error;
    };
    std::vector<Region> m_regions;
    static zip_int64_t ReadRegion(void* region, void* data, zip_uint64_t size,
                                  zip_source_cmd_t command);
};

// The maker to register with RegisterEpubOutput.
std::unique_ptr<BookOutput> MakeEpubOutput(const BookRequest& request);

} // namespace velloc::epub
