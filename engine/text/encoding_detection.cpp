// The encoding detector: marks, zero bytes, UTF-8 validity and character frequency.
#include "engine/text/encoding_detection.h"

#include "engine/text/byte_escape.h"
#include "engine/text/decoder.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace velloc
{
namespace
{

#include "engine/text/common_hanzi.inc"

const std::bitset<65536>& CommonHanzi()
{
    static const std::bitset<65536> set = []
    {
        std::bitset<65536> s;
        for (const char16_t c : kCommonSimplified)
        {
            s.set(c);
        }
        for (const char16_t c : kCommonTraditional)
        {
            s.set(c);
        }
        return s;
    }();
    return set;
}

// How well a decoding of the sample reads as Chinese: frequent characters count for it, bytes
// that make no character count four times against it, per character beyond ASCII. Decoded a
// piece at a time into a small buffer, which stays in the cache.
double FrequencyScore(const Decoder& decoder, const std::string& sample)
{
    constexpr std::size_t kPiece = std::size_t{32} << 10;
    const auto* bytes = reinterpret_cast<const unsigned char*>(sample.data());
    std::size_t size = sample.size();
    size -= decoder.OpenTail(bytes, size); // the sample's end may cut a character
    std::vector<char16_t> units(kPiece + 1);
    const std::bitset<65536>& common = CommonHanzi();
    std::int64_t frequent = 0;
    std::int64_t bad = 0;
    std::int64_t beyondAscii = 0;
    char16_t previous = 0;
    std::size_t at = 0;
    while (at < size)
    {
        std::size_t piece = std::min(kPiece, size - at);
        if (at + piece < size)
        {
            // A piece ends before a character it would cut, which the next one then starts
            // with; a piece of a whole character's length always has room for one.
            const std::size_t open = decoder.OpenTail(bytes + at, piece);
            piece -= open < piece ? open : 0;
        }
        const std::size_t count = decoder.Decode(bytes + at, piece, units.data());
        for (std::size_t i = 0; i < count; ++i)
        {
            const char16_t unit = units[i];
            if (unit >= 0x80)
            {
                ++beyondAscii;
                if (IsByteEscapeAfter(previous, unit))
                {
                    ++bad;
                }
                else if (common.test(unit))
                {
                    ++frequent;
                }
            }
            previous = unit;
        }
        at += piece;
    }
    return beyondAscii == 0
               ? 0
               : static_cast<double>(frequent - 4 * bad) / static_cast<double>(beyondAscii);
}

// Scores every candidate's reading of the sample, each on a thread of its own where there are
// threads to be had: four decodings of a mebibyte are most of what auto adds to a run.
void ScoreEach(std::vector<EncodingCandidate>& candidates, const std::string& sample)
{
    const auto score = [&sample](EncodingCandidate& candidate)
    {
        const Decoder& decoder = candidate.encoding == SourceEncoding::Gb18030 ? Gb18030Decoder()
                                 : candidate.encoding == SourceEncoding::Big5  ? Big5Decoder()
                                 : candidate.encoding == SourceEncoding::Utf8  ? Utf8Decoder()
                                                                               : Cp936Decoder();
        candidate.score = FrequencyScore(decoder, sample);
    };
    std::vector<std::thread> threads;
    std::size_t inlineFrom = 1;
    try
    {
        for (; inlineFrom < candidates.size(); ++inlineFrom)
        {
            threads.emplace_back(score, std::ref(candidates[inlineFrom]));
        }
    }
    catch (const std::system_error&)
    {
        // No more threads: the rest are scored here.
    }
    score(candidates[0]);
    for (std::size_t i = inlineFrom; i < candidates.size(); ++i)
    {
        score(candidates[i]);
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
}

// The share of the sample's units, read in one byte order, that look like text; 0 for a sample
// of fewer than four units.
double Utf16TextShare(const std::string& sample, bool bigEndian)
{
    const std::size_t units = sample.size() / 2;
    if (units < 4)
    {
        return 0;
    }
    std::size_t text = 0;
    for (std::size_t i = 0; i + 1 < sample.size(); i += 2)
    {
        const auto first = static_cast<unsigned char>(sample[i]);
        const auto second = static_cast<unsigned char>(sample[i + 1]);
        const unsigned unit = bigEndian ? static_cast<unsigned>((first << 8) | second)
                                        : static_cast<unsigned>((second << 8) | first);
        const bool looksLikeText =
            (unit >= 0x09 && unit < 0x80) || (unit >= 0x4E00 && unit <= 0x9FFF) ||
            (unit >= 0x3000 && unit <= 0x303F) || (unit >= 0x2000 && unit <= 0x206F) ||
            (unit >= 0xFF00 && unit <= 0xFFEF);
        text += looksLikeText ? std::size_t{1} : std::size_t{0};
    }
    return static_cast<double>(text) / static_cast<double>(units);
}

// No zero byte, and three bytes in four are ASCII letters, digits, punctuation or white space:
// Latin-script text in ASCII, Latin-1 or UTF-8. UTF-16 of Chinese without a single ASCII
// character (so without a zero byte) has about half its bytes in that range.
bool LooksLikeAsciiText(const std::string& sample)
{
    if (sample.empty() || sample.find('\0') != std::string::npos)
    {
        return false;
    }
    std::size_t ascii = 0;
    for (const char c : sample)
    {
        const auto byte = static_cast<unsigned char>(c);
        ascii += (byte >= 0x20 && byte < 0x7F) || (byte >= 0x09 && byte <= 0x0D) ? 1 : 0;
    }
    return 4 * ascii >= 3 * sample.size();
}

} // namespace

bool StartsWithUtf32Mark(std::string_view start)
{
    return start.substr(0, 4) == std::string_view("\xFF\xFE\0\0", 4) ||
           start.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4);
}

void EncodingDetector::Feed(const unsigned char* bytes, std::size_t size)
{
    if (m_sample.size() < kSampleSize)
    {
        const std::size_t take = std::min(size, kSampleSize - m_sample.size());
        m_sample.append(reinterpret_cast<const char*>(bytes), take);
    }
    m_fed += size;
    m_utf8.Feed(bytes, size);
}

bool EncodingDetector::WantsMore() const
{
    return m_sample.size() < kSampleSize || m_utf8.valid();
}

std::vector<EncodingCandidate> EncodingDetector::Candidates() const
{
    using E = SourceEncoding;
    using B = DetectionBasis;
    std::string_view start(m_sample);
    if (StartsWithUtf32Mark(start))
    {
        return {{E::Gbk, 1.0, B::Utf32Mark}};
    }
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    bool markIgnored = false;
    if (start.substr(0, kUtf8Mark.size()) == kUtf8Mark)
    {
        if (m_utf8.valid())
        {
            return {{E::Utf8, 1.0, B::ByteOrderMark}};
        }
        // A mark over bytes that are no UTF-8 (a GBK novel saved behind one by some editor):
        // the bytes after it decide.
        markIgnored = true;
        start.remove_prefix(kUtf8Mark.size());
    }
    else
    {
        for (const auto& [mark, encoding] :
             {std::pair<std::string_view, E>{std::string_view("\x84\x31\x95\x33", 4), E::Gb18030},
              {"\xFF\xFE", E::Utf16Le},
              {"\xFE\xFF", E::Utf16Be}})
        {
            if (start.substr(0, mark.size()) == mark)
            {
                return {{encoding, 1.0, B::ByteOrderMark}};
            }
        }
    }
    std::vector<EncodingCandidate> ranked = Rank(start);
    for (EncodingCandidate& candidate : ranked)
    {
        candidate.markIgnored = markIgnored;
    }
    return ranked;
}

std::vector<EncodingCandidate> EncodingDetector::Rank(std::string_view start) const
{
    using E = SourceEncoding;
    using B = DetectionBasis;
    const std::string sample(start);
    // UTF-16 without a mark: nine units in ten of one byte order read as text (ASCII, CJK,
    // CJK and general punctuation, full-width forms). Byte encodings of Chinese never do:
    // their lead bytes from 0x81 make no such unit in either order. Latin-script text does
    // (two letters make a unit among the CJK ideographs), but in UTF-16 every character of
    // it has a zero byte: text of ASCII bytes without one is no UTF-16.
    const double littleEndian = Utf16TextShare(sample, false);
    const double bigEndian = Utf16TextShare(sample, true);
    if (std::max(littleEndian, bigEndian) >= 0.9 && !LooksLikeAsciiText(sample))
    {
        const bool little = littleEndian >= bigEndian;
        return {
            {little ? E::Utf16Le : E::Utf16Be, std::max(littleEndian, bigEndian), B::Utf16Units},
            {little ? E::Utf16Be : E::Utf16Le, std::min(littleEndian, bigEndian), B::Utf16Units}};
    }

    // A cut sequence at the very end counts against UTF-8: the file ends there.
    if (m_utf8.valid() && !m_utf8.open() && m_utf8.sawMultiByte())
    {
        return {{E::Utf8, 1.0, B::ValidUtf8}};
    }
    if (m_utf8.valid() && !m_utf8.sawMultiByte())
    {
        return {{E::Gbk, 1.0, B::NothingToTell}};
    }

    // Ties keep this order: GBK, the default, before the encodings that read its bytes alike.
    std::vector<EncodingCandidate> ranked = {
        {E::Gbk, 0, B::CharacterFrequency},
        {E::Gb18030, 0, B::CharacterFrequency},
        {E::Big5, 0, B::CharacterFrequency},
        {E::Utf8, 0, B::CharacterFrequency},
    };
    ScoreEach(ranked, sample);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const EncodingCandidate& a, const EncodingCandidate& b)
                     { return a.score > b.score; });
    return ranked;
}

std::vector<EncodingCandidate> DetectEncoding(std::string_view bytes)
{
    EncodingDetector detector;
    detector.Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return detector.Candidates();
}

} // namespace velloc
