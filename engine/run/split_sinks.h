// Where a split's chapters go: the chapter files through the line loop (with a journal that can
// take them back while the encoding is provisional), the book, and the suspects' watch beside
// them; and what becomes of them once the reading is kept or given up.
#pragma once

#include "engine/output/book_output.h"
#include "engine/output/folder_journal.h"
#include "engine/output/folder_split.h"
#include "engine/run/chapter_flags_sink.h"
#include "engine/run/open_novel.h"
#include "engine/run/run_folder.h"
#include "engine/run/run_host.h"
#include "engine/run/split_run_loop.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velloc
{

class SplitSinks
{
public:
    // With --epub or --epub-only the book is made by `makeBook` (not null then), titled
    // `fallbackTitle` when nothing else names it; a FileError from it leaves after the folder,
    // when this run made it, is removed again. The book gives itself up when `host` asks for a
    // cancel before it is complete. `novel`, `folder` and `host` outlive the sinks.
    // `cleaned`: --clean cleaned the folder, and each volume's sub-folder is cleaned too.
    SplitSinks(OpenNovel& novel, const SplitOptions& options, const RunFolder& folder, bool cleaned,
               BookOutputMaker makeBook, const std::u16string& fallbackTitle, RunHost& host);
    SplitSinks(const SplitSinks&) = delete;
    SplitSinks& operator=(const SplitSinks&) = delete;

    // The widths of the numbers first (a cancel there is a cancelled scan), then the chapters
    // into the sinks: with only the book into it and the watch, otherwise through `loop`.
    LineLoopResult Scan(LineLoop loop, RunHost& host);

    // The reading is given up (the novel is read again): the book goes unfinished and the files
    // the loop made in the folder go, the folder too when this run made it.
    void TakeBack();
    // The reading is kept: the files it replaced get their names and the book is put together,
    // a FileError when it cannot (noted with where the chapter files stopped when the book's
    // failure stopped them).
    void Keep(const ChapterTally& chapters);
    // A cancel came while the book was being finished: it was given up, not published.
    bool BookCancelled() const { return m_book && m_book->cancelled(); }

    const BookOutput* book() const { return m_book.get(); }
    SuspectChapters& suspects() { return m_suspects.chapters(); }
    // What --clean removed from the volumes' sub-folders as the loop first used them.
    std::int64_t cleanedInVolumes() const { return m_cleanedInVolumes; }

private:
    OpenNovel& m_novel;
    const SplitOptions& m_options;
    const RunFolder& m_folder;
    FolderSplitOptions m_folderOptions;
    std::optional<FolderJournal> m_journal; // while the encoding is provisional
    std::unique_ptr<BookOutput> m_book;
    // The chapters as the suspects' analysis sees them, kept while the scan goes on: 16 bytes a
    // chapter.
    SuspectSink m_suspects;
    std::int64_t m_cleanedInVolumes = 0;
};

} // namespace velloc
