// The sinks of a split, set up, scanned into, and kept or taken back.
#include "engine/run/split_sinks.h"

#include "engine/io/file_error.h"
#include "engine/output/tee_sink.h"

namespace velloc
{

SplitSinks::SplitSinks(OpenNovel& novel, const SplitOptions& options, const RunFolder& folder,
                       bool cleaned, BookOutputMaker makeBook, const std::u16string& fallbackTitle,
                       RunHost& host)
    : m_novel(novel), m_options(options), m_folder(folder),
      m_suspects(novel.keywords(), novel.decoder().LineFeed())
{
    m_folderOptions.scan = novel.scan;
    if (cleaned && !options.volumeKeywords.empty())
    {
        m_folderOptions.cleanedInVolumes = &m_cleanedInVolumes;
    }
    if (novel.choice.provisional)
    {
        m_folderOptions.journal = &m_journal.emplace();
    }
    if (novel.decision)
    {
        m_suspects.SetMissedInside(&novel.decision->missedInside);
    }
    m_folderOptions.watch = &m_suspects;
    if (!options.epub && !options.epubOnly)
    {
        return;
    }
    BookRequest request;
    request.path = folder.path + u".epub";
    request.title = options.bookTitle;
    request.author = options.bookAuthor;
    request.fallbackTitle = fallbackTitle;
    request.decoder = &novel.decoder();
    request.novel = &novel.reader.identity();
    request.cancelRequested = [&host]
    {
        return host.CancelRequested();
    };
    try
    {
        m_book = makeBook(request);
    }
    catch (const FileError&)
    {
        folder.RemoveIfUnused(); // made for nothing
        throw;
    }
    m_folderOptions.alsoTo = m_book.get();
}

LineLoopResult SplitSinks::Scan(LineLoop loop, RunHost& host)
{
    LineLoopResult result;
    if (!NamingOf(m_options, m_novel, host, m_folderOptions.naming))
    {
        result.cancelled = true;
    }
    else if (m_options.epubOnly)
    {
        TeeSink watched(*m_book, m_suspects);
        result = ScanChapters(m_novel.reader, *m_novel.classifier, watched, host, kDefaultBlockSize,
                              m_folderOptions.scan);
    }
    else
    {
        result = loop(m_novel.reader, *m_novel.classifier, m_folder.path, host, m_folderOptions);
    }
    return result;
}

void SplitSinks::TakeBack()
{
    m_book.reset(); // never completed: no book under its name
    if (m_journal)
    {
        m_journal->TakeBack(m_folder.path);
    }
    m_folder.RemoveIfUnused();
}

void SplitSinks::Keep(const ChapterTally& chapters)
{
    if (m_journal)
    {
        m_journal->Publish(m_folder.path); // kept: the files it replaced get their names
    }
    if (!m_book)
    {
        return;
    }
    // A book that failed during the scan stopped it: the chapter files end before the chapter
    // in progress then.
    const bool stoppedChapters = m_book->Failed() && !m_options.epubOnly;
    try
    {
        m_book->Complete(); // the scan's blocks are gone: the book has their room
    }
    catch (FileError& error)
    {
        if (stoppedChapters)
        {
            error.AddNote(TeeSink::StoppedNote(chapters.found + 1, chapters.written));
        }
        throw;
    }
}

} // namespace velloc
