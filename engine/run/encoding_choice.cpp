// Choosing the encoding of a run and finding its byte order mark.
#include "engine/run/encoding_choice.h"

#include "engine/run/source_encoding.h"

namespace velloc
{

namespace
{

// Feeds `detector` from the novel's start while it wants more; with UpToSample, not past a
// sample that reads as UTF-8. True when it stopped there with more of the novel unread.
bool Feed(ChapterTextReader& reader, EncodingDetector& detector, EncodingProbe probe)
{
    std::vector<unsigned char> block(EncodingDetector::kSampleSize);
    std::uint64_t offset = 0;
    while (detector.WantsMore())
    {
        if (probe == EncodingProbe::UpToSample && detector.SampleIsUtf8())
        {
            return offset < reader.identity().size;
        }
        const std::size_t got = reader.ReadAt(offset, block.data(), block.size());
        if (got == 0)
        {
            break;
        }
        detector.Feed(block.data(), got);
        offset += got;
    }
    return false;
}

} // namespace

std::vector<EncodingCandidate> DetectIn(ChapterTextReader& reader)
{
    EncodingDetector detector;
    (void)Feed(reader, detector, EncodingProbe::WholeNovel);
    return detector.Candidates();
}

EncodingChoice ChooseEncoding(ChapterTextReader& reader, SourceEncoding asked,
                              TargetEncoding target, EncodingProbe probe)
{
    EncodingChoice choice{asked};
    if (asked == SourceEncoding::Auto)
    {
        EncodingDetector detector;
        if (Feed(reader, detector, probe))
        {
            choice = EncodingChoice{SourceEncoding::Utf8, true, DetectionBasis::ValidUtf8};
            choice.provisional = true;
        }
        else
        {
            const EncodingCandidate best = detector.Candidates().front();
            choice = EncodingChoice{best.encoding, true, best.basis};
        }
    }
    choice.target = target;
    return choice;
}

EncodingChoice ConfirmEncoding(ChapterTextReader& reader, const EncodingChoice& provisional)
{
    const EncodingCandidate best = DetectIn(reader).front();
    EncodingChoice choice{best.encoding, true, best.basis};
    choice.target = provisional.target;
    return choice;
}

std::string_view MarkAtStart(ChapterTextReader& reader, SourceEncoding encoding)
{
    const std::string_view expected = ByteOrderMark(encoding);
    if (expected.empty())
    {
        return {};
    }
    char start[4] = {};
    const std::size_t got = reader.ReadAt(0, reinterpret_cast<unsigned char*>(start),
                                          std::min(expected.size(), sizeof start));
    return MarkLength(encoding, std::string_view(start, got)) > 0 ? expected : std::string_view();
}

} // namespace velloc
