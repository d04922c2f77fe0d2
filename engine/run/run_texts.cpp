// The shared lines of a run's message.
#include "engine/run/run_texts.h"

#include "engine/run/heading_setup.h"
#include "engine/run/messages.h"
#include "engine/run/source_encoding.h"
#include "engine/scan/byte_check.h"

namespace velloc
{

// The line of the first bad byte is looked up only when the scan counted any; LineOfOffset is
// given the decoder's line feed and the byte order mark's length with the offset. With no bad
// bytes both fields stay 0.
BadBytes BadBytesOf(OpenNovel& novel, const LineLoopResult& scanned)
{
    BadBytes bad;
    if (scanned.badBytes > 0)
    {
        bad.count = static_cast<std::int64_t>(scanned.badBytes);
        bad.firstLine = LineOfOffset(novel.reader, novel.decoder().LineFeed(),
                                     novel.scan.byteOrderMark.size(), scanned.firstBadByte);
    }
    return bad;
}

std::u16string EncodingLines(const EncodingChoice& choice, const BadBytes& bad)
{
    namespace m = messages;
    // Begins with how the novel was read; the bad-bytes line follows only when some were counted.
    std::u16string text = ReadAsText(choice);
    if (bad.count > 0)
    {
        text += m::FormatText(m::kBadBytes, m::Decimal(bad.count), DisplayName(choice.encoding),
                              m::Decimal(bad.firstLine));
    }
    return text;
}

std::u16string ClosingNotes(const OpenNovel& novel)
{
    const HeadingClassifier::Undecided& undecided = novel.classifier->undecided();
    // The undecided headings come first, then the heading set-up's note; either may add nothing.
    return UndecidedText(undecided) + novel.plan.headings.note;
}

} // namespace velloc
