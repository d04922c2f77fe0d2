// Telling a novel's encoding from its bytes: a pure function of the bytes, fed in order, that
// ranks the candidates and leaves the choice to the caller.
//
// The evidence, strongest first: a byte order mark (UTF-8's only over bytes that are UTF-8);
// whether the units of one byte order read as
// text (UTF-16 without a mark); whether the whole novel is valid UTF-8 with some multi-byte
// characters; and last, which decoding of a sample reads as ordinary Chinese: the share of its
// characters that the national standards name as the frequently used ones, less the bytes that
// make no character. docs/encoding-detection.md gives the method's accuracy.
#pragma once

#include "engine/text/encodings.h"
#include "engine/text/utf8_validation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{

enum class DetectionBasis
{
    ByteOrderMark,
    Utf16Units,         // UTF-16 without a mark: its units read as text
    ValidUtf8,          // the whole novel is valid UTF-8, with characters beyond ASCII
    CharacterFrequency, // which decoding of the sample reads as ordinary Chinese
    NothingToTell,      // ASCII only (or nothing): every candidate reads it alike
    // A UTF-32 byte order mark (FF FE 00 00, 00 00 FE FF): no encoding Velloc reads. The
    // candidate's encoding means nothing; a run refuses the novel.
    Utf32Mark,
};

struct EncodingCandidate
{
    SourceEncoding encoding = SourceEncoding::Gbk;
    double score = 0; // higher is likelier; comparable within one ranking only
    DetectionBasis basis = DetectionBasis::NothingToTell;
    // The novel starts with a UTF-8 byte order mark, but the bytes after it are no UTF-8: the
    // mark was not taken, the ranking is that of the bytes after it.
    bool markIgnored = false;
};

// The novel's first bytes start with a UTF-32 byte order mark.
bool StartsWithUtf32Mark(std::string_view start);

class EncodingDetector
{
public:
    // The sample the frequencies are read from: the novel's first bytes. A novel keeps one
    // encoding, and a mebibyte of Chinese holds hundreds of thousands of characters, far more
    // than the scores need to part; decoding the whole novel four times would cost more than
    // the split.
    static constexpr std::size_t kSampleSize = std::size_t{1} << 20;

    // The novel's bytes, in order from its first.
    void Feed(const unsigned char* bytes, std::size_t size);

    // Whether more bytes may still change the ranking: only UTF-8 validity reads the whole
    // novel, and once the sample is full and the novel is not UTF-8, nothing more counts.
    bool WantsMore() const;

    // Best first; never empty.
    std::vector<EncodingCandidate> Candidates() const;

    // The sample is full, well-formed UTF-8 and holds characters beyond ASCII: unless the rest
    // of the novel turns out otherwise, the ranking will be UTF-8.
    bool SampleIsUtf8() const
    {
        return m_sample.size() == kSampleSize && m_utf8.valid() && m_utf8.sawMultiByte();
    }

private:
    // The ranking by everything but a mark, of the sample from `start` on.
    std::vector<EncodingCandidate> Rank(std::string_view start) const;

    std::string m_sample;
    std::uint64_t m_fed = 0;
    Utf8Validation m_utf8;
};

// The same over bytes at hand.
std::vector<EncodingCandidate> DetectEncoding(std::string_view bytes);

} // namespace velloc
