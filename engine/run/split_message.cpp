// The lines of a split's message.
#include "engine/run/split_message.h"

#include "engine/io/system_reason.h"
#include "engine/run/messages.h"
#include "engine/run/run_texts.h"
#include "engine/run/source_encoding.h"

namespace velloc
{
namespace
{

// The lines on the encoding: which was read (unless it is the default, chosen), the bytes that
// made no character in it, and what the chapters were written in.
std::u16string EncodingText(const SplitOutcome& outcome, const EncodingChoice& choice)
{
    namespace m = messages;
    // The outcome's two bad-byte tallies are put back into a BadBytes so that this message and the
    // chapter list's summary word them through the same EncodingLines.
    std::u16string text = EncodingLines(choice, {outcome.badBytes, outcome.firstBadByteLine});
    if (choice.target != TargetEncoding::Same)
    {
        // The target is mapped to its source encoding only to reuse DisplayName; Same never
        // reaches here.
        text += m::FormatText(m::kWrittenAs, DisplayName(AsSourceEncoding(choice.target)));
    }
    if (outcome.unconverted > 0)
    {
        // The first unconverted character is named by its chapter file and line.
        text +=
            m::FormatText(m::kUnconverted, m::Decimal(outcome.unconverted),
                          outcome.firstUnconvertedFile, m::Decimal(outcome.firstUnconvertedLine));
    }
    return text;
}

// The line on the suspects among `chapters` (the list's rows: the front matter counts), which
// names how the host lists them; none when no chapter looks wrong.
std::u16string SuspectsText(std::int64_t chapters, std::int64_t suspects,
                            const std::u16string& listCommand)
{
    namespace m = messages;
    if (suspects == 0)
    {
        // An empty result appends nothing, so a run with no suspects gets no line.
        return {};
    }
    if (listCommand.empty())
    {
        // A host with no list command gets the line without the pointer to a listing.
        return m::FormatText(m::kSuspectsInSplit, m::GroupedDecimal(chapters),
                             m::GroupedDecimal(suspects));
    }
    return m::FormatText(m::kSuspectsInSplitSeeList, m::GroupedDecimal(chapters),
                         m::GroupedDecimal(suspects), listCommand);
}

// Where the chapters and the book went.
std::u16string WrittenText(const SplitOutcome& outcome, bool bookOnly)
{
    namespace m = messages;
    // The book-only wording needs a book that was written. If epubOnly produced no book, the
    // folder line is used instead.
    std::u16string text = bookOnly && !outcome.bookPath.empty()
                              ? m::FormatText(m::kCompletedBookOnly, outcome.bookPath)
                              : m::FormatText(m::kCompleted, outcome.outputFolder);
    if (!outcome.bookPath.empty())
    {
        // In book-only mode the book's path is already in the first line, so it is not repeated.
        if (!bookOnly)
        {
            text += m::FormatText(m::kBookWritten, outcome.bookPath);
        }
        if (outcome.bookReplaced > 0)
        {
            text += m::FormatText(m::kBookReplaced, m::Decimal(outcome.bookReplaced));
        }
    }
    return text;
}

} // namespace

std::u16string CompletionText(const SplitOutcome& outcome, const ChapterTally& chapters,
                              const NoHeadingFindings& findings, const EncodingChoice& choice,
                              bool bookOnly, const std::u16string& listCommand)
{
    namespace m = messages;
    if (chapters.found == 0)
    {
        // With no heading found, the written, loss, leftover and suspect lines are all skipped.
        // The no-heading findings lead, then the heading decision and the encoding lines.
        return NoHeadingText(findings) + outcome.headingDecision + EncodingText(outcome, choice);
    }
    std::u16string text = WrittenText(outcome, bookOnly);
    if (chapters.failed() > 0)
    {
        // Only the first failed path and its system reason are named, with the count of all that
        // failed.
        text += m::FormatText(m::kChaptersLost, m::Decimal(chapters.failed()),
                              chapters.firstFailedPath, SystemReason(chapters.firstFailure));
    }
    if (outcome.leftovers > 0)
    {
        // The same count reads as removed when the folder was cleaned first, otherwise as found
        // and left.
        text += m::FormatText(outcome.cleaned ? m::kLeftoversRemoved : m::kLeftoversFound,
                              m::Decimal(outcome.leftovers));
    }
    if (outcome.cleanRefused)
    {
        text += m::kCleanRefusedLink;
    }
    if (outcome.linesBeforeFirstHeading > 0)
    {
        text +=
            m::FormatText(m::kLinesBeforeFirstHeading, m::Decimal(outcome.linesBeforeFirstHeading));
    }
    // The order is fixed: the outcome lines, the heading decision, the suspects, then the
    // encoding. The caller appends ClosingNotes after all of these.
    return text + outcome.headingDecision +
           SuspectsText(chapters.found, outcome.suspects, listCommand) +
           EncodingText(outcome, choice);
}

std::u16string CancelledText(const SplitOutcome& outcome, const ChapterTally& chapters,
                             const RunFolder& folder, const SplitOptions& options,
                             bool bookCancelled)
{
    namespace m = messages;
    std::u16string text;
    if (options.epubOnly)
    {
        // Book-only runs take this wording whatever was written, since no chapter files are made.
        text = m::kCancelledBookOnly;
    }
    else if (chapters.written == 0 && !folder.wasThere)
    {
        // With nothing written in a folder the run made itself, no folder is named; split_run
        // removes such a folder before this message.
        text = m::kCancelledNothingWritten;
    }
    else
    {
        // Both wordings carry the chapters written and the folder; bookCancelled picks the one for
        // a cancel that came while the book was being finished.
        text = m::FormatText(bookCancelled ? m::kCancelledAfterChapters : m::kCancelled,
                             m::Decimal(chapters.written), outcome.outputFolder);
    }
    if (options.epub && !options.epubOnly)
    {
        // When a book was asked for beside the chapters, a line adds that it was not written;
        // book-only runs already said so above.
        text += m::kCancelledNoBook;
    }
    return text;
}

} // namespace velloc
