// Choosing the encoding of a run and finding its byte order mark.
#include "engine/run/encoding_choice.h"

#include "engine/run/messages.h"
#include "engine/run/source_encoding.h"

namespace velloc
{

namespace
{

// Feeds `detector` from the novel's start while it wants more; with UpToSample, not past a
// sample that reads as UTF-8. True when it stopped there with more of the novel unread.
bool Feed(ChapterTextReader& reader, EncodingDetector& detector, EncodingProbe probe)
{
    // Each pass reads kSampleSize bytes from the novel's start onward and feeds exactly what was
    // read.
    std::vector<unsigned char> block(EncodingDetector::kSampleSize);
    std::uint64_t offset = 0;
    while (detector.WantsMore())
    {
        // The test comes before each read. A novel shorter than one block that reads as UTF-8 ends
        // with offset equal to its size, so the function returns false: the candidates decide and
        // the choice is not provisional.
        if (probe == EncodingProbe::UpToSample && detector.SampleIsUtf8())
        {
            return offset < reader.identity().size;
        }
        const std::size_t got = reader.ReadAt(offset, block.data(), block.size());
        // A read of zero bytes ends the feed even while the detector wants more, so detection
        // rests on what was read.
        if (got == 0)
        {
            break;
        }
        detector.Feed(block.data(), got);
        offset += got;
    }
    return false;
}

EncodingChoice ChoiceOf(const EncodingCandidate& best)
{
    // Only auto makes this choice, so detected is set. The basis and markIgnored come from the
    // winning candidate, for ReadAsText.
    EncodingChoice choice{best.encoding, true, best.basis};
    choice.markIgnored = best.markIgnored;
    return choice;
}

std::u16string_view BasisText(DetectionBasis basis)
{
    namespace m = messages;
    switch (basis)
    {
    case DetectionBasis::ByteOrderMark:
        return m::kDetectedByMark;
    case DetectionBasis::Utf16Units:
        return m::kDetectedByUnits;
    case DetectionBasis::ValidUtf8:
        return m::kDetectedValidUtf8;
    case DetectionBasis::CharacterFrequency:
        return m::kDetectedByFrequency;
    // These two bases share the fallback text. IsUtf32 turns a UTF-32 mark into a refusal before
    // this text matters.
    case DetectionBasis::Utf32Mark:
    case DetectionBasis::NothingToTell:
        break;
    }
    return m::kDetectedNothing;
}

} // namespace

std::u16string ReadAsText(const EncodingChoice& choice)
{
    namespace m = messages;
    const std::u16string_view name = DisplayName(choice.encoding);
    if (choice.detected)
    {
        std::u16string basis(BasisText(choice.basis));
        // The ignored-mark text goes before the basis, so the message says both why the mark was
        // passed over and how the encoding was found.
        if (choice.markIgnored)
        {
            basis = std::u16string(m::kDetectedMarkIgnored) + basis;
        }
        return m::FormatText(m::kReadAsDetected, name, basis);
    }
    if (choice.encoding != SourceEncoding::Gbk)
    {
        return m::FormatText(m::kReadAs, name);
    }
    return {};
}

std::vector<EncodingCandidate> DetectIn(ChapterTextReader& reader)
{
    EncodingDetector detector;
    (void)Feed(reader, detector, EncodingProbe::WholeNovel);
    return detector.Candidates();
}

EncodingChoice ChooseEncoding(ChapterTextReader& reader, SourceEncoding asked,
                              TargetEncoding target, EncodingProbe probe)
{
    // A named encoding is kept as asked, with detected false. Only Auto consults the detector.
    EncodingChoice choice{asked};
    if (asked == SourceEncoding::Auto)
    {
        EncodingDetector detector;
        // True means UTF-8 was taken from the sample with more unread, so the choice stays
        // provisional until ConfirmOrRetry sees the scan's bad-byte count.
        if (Feed(reader, detector, probe))
        {
            choice = EncodingChoice{SourceEncoding::Utf8, true, DetectionBasis::ValidUtf8};
            choice.provisional = true;
        }
        else
        {
            choice = ChoiceOf(detector.Candidates().front());
        }
    }
    choice.target = target;
    return choice;
}

EncodingChoice ConfirmEncoding(ChapterTextReader& reader, const EncodingChoice& provisional)
{
    // The full detection reads again from the start; only the target is carried over from the
    // provisional choice.
    EncodingChoice choice = ChoiceOf(DetectIn(reader).front());
    choice.target = provisional.target;
    return choice;
}

bool CountsBadBytes(const EncodingChoice& choice)
{
    // For example, GBK named by the user gives false, UTF-16 LE found by units gives true, and
    // UTF-8 found valid throughout gives false.
    return choice.provisional ||
           (choice.encoding != SourceEncoding::Gbk && choice.basis != DetectionBasis::ValidUtf8);
}

std::optional<EncodingChoice> ConfirmOrRetry(ChapterTextReader& reader, EncodingChoice& choice,
                                             const LineLoopResult& scanned)
{
    if (choice.provisional && !scanned.cancelled && scanned.badBytes > 0)
    {
        // Not UTF-8 throughout after all: the whole detection decides, as it would have.
        EncodingChoice confirmed = ConfirmEncoding(reader, choice);
        // Another encoding is returned for a rerun and leaves choice untouched. UTF-8 again
        // replaces choice with the confirmed one, which carries the whole detection's basis.
        if (confirmed.encoding != SourceEncoding::Utf8)
        {
            return confirmed;
        }
        choice = confirmed;
    }
    choice.provisional = false;
    return std::nullopt;
}

std::string_view MarkAtStart(ChapterTextReader& reader, SourceEncoding encoding)
{
    const std::string_view expected = ByteOrderMark(encoding);
    if (expected.empty())
    {
        return {};
    }
    // At most four bytes are read. A novel shorter than the mark gives fewer, and MarkLength
    // judges only those.
    char start[4] = {};
    const std::size_t got = reader.ReadAt(0, reinterpret_cast<unsigned char*>(start),
                                          std::min(expected.size(), sizeof start));
    // The result is the static mark, not a view of the local buffer, which would dangle after
    // return.
    return MarkLength(encoding, std::string_view(start, got)) > 0 ? expected : std::string_view();
}

} // namespace velloc
