// Choosing the encoding of a run and finding its byte order mark.
#include "engine/run/encoding_choice.h"

#include "engine/run/source_encoding.h"

namespace velloc
{

std::vector<EncodingCandidate> DetectIn(ChapterTextReader& reader)
{
    EncodingDetector detector;
    std::vector<unsigned char> block(EncodingDetector::kSampleSize);
    std::uint64_t offset = 0;
    while (detector.WantsMore())
    {
        const std::size_t got = reader.ReadAt(offset, block.data(), block.size());
        if (got == 0)
        {
            break;
        }
        detector.Feed(block.data(), got);
        offset += got;
    }
    return detector.Candidates();
}

EncodingChoice ChooseEncoding(ChapterTextReader& reader, SourceEncoding asked,
                              TargetEncoding target)
{
    EncodingChoice choice{asked};
    if (asked == SourceEncoding::Auto)
    {
        const EncodingCandidate best = DetectIn(reader).front();
        choice = EncodingChoice{best.encoding, true, best.basis};
    }
    choice.target = target;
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
