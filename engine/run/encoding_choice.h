// Which encoding a run reads the open novel in, and the byte order mark it starts with: one
// answer for a split and for the chapter list, so that the list is what the split writes.
#pragma once

#include "engine/io/novel_reader.h"
#include "engine/run/split_settings.h"
#include "engine/scan/line_loop.h"
#include "engine/text/encoding_detection.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{

struct EncodingChoice
{
    SourceEncoding encoding = SourceEncoding::Gbk; // never Auto
    bool detected = false;                         // auto decided
    DetectionBasis basis = DetectionBasis::NothingToTell;
    TargetEncoding target = TargetEncoding::Same;
    // Auto took UTF-8 from the sample alone (see EncodingProbe::UpToSample): the run's own
    // check of the bytes tells whether the whole novel is UTF-8.
    bool provisional = false;
    // Auto found a UTF-8 byte order mark over bytes that are no UTF-8 and did not take it.
    bool markIgnored = false;
};

// Auto found the novel starting with a UTF-32 byte order mark: no reading of it makes sense,
// the run refuses it (messages::kUtf32Refused). An encoding the user names is read as asked:
// FF FE 00 00 is also UTF-16 LE's mark before a NUL.
inline bool IsUtf32(const EncodingChoice& choice)
{
    return choice.basis == DetectionBasis::Utf32Mark;
}

// The line of a run's message on the encoding read: with auto, which and why; otherwise which,
// unless it is the default GBK (then empty).
std::u16string ReadAsText(const EncodingChoice& choice);

// How far auto reads before a run starts.
enum class EncodingProbe
{
    WholeNovel, // as far as the detector wants: the whole novel when it is UTF-8
    // Stops at the sample when it reads as UTF-8 with characters beyond ASCII; the choice is
    // then provisional. A split checks every byte anyway, so it need not read the novel twice.
    UpToSample,
};

// Ranks the encodings of the open novel, feeding the detector block by block for as long as
// it wants more (the whole novel when it is valid UTF-8).
std::vector<EncodingCandidate> DetectIn(ChapterTextReader& reader);

// The encoding asked for, or with Auto the detector's first candidate; with UpToSample, maybe
// a provisional UTF-8.
EncodingChoice ChooseEncoding(ChapterTextReader& reader, SourceEncoding asked,
                              TargetEncoding target,
                              EncodingProbe probe = EncodingProbe::WholeNovel);

// What auto chooses once a provisional UTF-8 run found bytes that make no UTF-8 character: the
// whole detection's first candidate (UTF-8 again when its characters read as Chinese best).
EncodingChoice ConfirmEncoding(ChapterTextReader& reader, const EncodingChoice& provisional);

// Whether a run in `choice` counts the bytes that make no character: in every encoding but GBK
// (which reads as it always has), unless auto found the whole novel well-formed UTF-8; and
// always when only the sample was read, as that count is what tells.
bool CountsBadBytes(const EncodingChoice& choice);

// After the scan of a run read in `choice`: a provisional UTF-8 whose scan found bytes that
// make no UTF-8 character is settled by the whole detection. Returns the encoding to read the
// novel again in when that is another; otherwise `choice` is final (no longer provisional) and
// none is returned. A cancelled scan settles nothing and keeps the sample's word.
std::optional<EncodingChoice> ConfirmOrRetry(ChapterTextReader& reader, EncodingChoice& choice,
                                             const LineLoopResult& scanned);

// The byte order mark of `encoding` that the open novel starts with (static storage); empty
// when it starts with none.
std::string_view MarkAtStart(ChapterTextReader& reader, SourceEncoding encoding);

} // namespace velloc
