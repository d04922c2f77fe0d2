// The second look at a novel in which no heading was found.
#include "engine/run/no_heading.h"

#include "engine/run/encoding_choice.h"
#include "engine/run/heading_decision.h"
#include "engine/run/messages.h"
#include "engine/run/source_encoding.h"

namespace velloc
{

NoHeadingFindings LookWhyNoHeading(OpenNovel& novel, const LineLoopResult& scanned,
                                   std::int32_t headingLimit, RunHost& host)
{
    NoHeadingFindings findings;
    if (scanned.chapters.found > 0)
    {
        return findings;
    }
    const EncodingChoice& choice = novel.choice;
    if (choice.encoding == SourceEncoding::Gbk && !choice.detected)
    {
        // One ranking, the one auto would have chosen by.
        const EncodingCandidate best = DetectIn(novel.reader).front();
        findings.guess = GuessOtherEncoding(best);
        if (best.encoding != SourceEncoding::Gbk)
        {
            findings.looksLike = best.encoding;
        }
    }
    if (!scanned.cancelled)
    {
        // One more pass over the novel for the heading forms it has: what would find them.
        const HeadingDecision forms =
            novel.decision
                ? *novel.decision
                : FindHeadingForm(novel.reader, novel.decoder(), novel.scan.byteOrderMark,
                                  2 * std::int64_t{headingLimit}, host);
        findings.suggestion = SuggestionText(forms);
        findings.suggestedForm = SuggestedForm(forms);
        findings.suggestedLines = findings.suggestedForm.empty() ? 0 : forms.bestCount;
    }
    return findings;
}

std::u16string NoHeadingText(const NoHeadingFindings& findings)
{
    namespace m = messages;
    std::u16string text(m::kNoHeadingFound.substr(1)); // not a success: what went wrong first
    switch (findings.guess)
    {
    case EncodingGuess::Utf8:
        return text + std::u16string(m::kLooksLikeUtf8);
    case EncodingGuess::Utf16:
        return text + std::u16string(m::kLooksLikeUtf16);
    case EncodingGuess::Utf32:
        return text + std::u16string(m::kLooksLikeUtf32);
    case EncodingGuess::Other:
        return text + m::FormatText(m::kLooksLikeEncoding,
                                    DisplayName(findings.looksLike.value_or(SourceEncoding::Gbk)));
    case EncodingGuess::Gbk:
        break;
    }
    return text;
}

} // namespace velloc
