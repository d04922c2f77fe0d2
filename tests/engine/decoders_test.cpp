// The decoders of every input encoding: their tables against ICU, totality (any bytes decode
// and encode back to themselves), chunked decoding with the open tail, and hostile sequences.
#include "engine/run/source_encoding.h"
#include "engine/text/byte_escape.h"
#include "engine/text/decoder.h"
#include "engine/text/utf8_validation.h"
#include "tests/support/novel_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef VELLOC_HAVE_ICU
#include <unicode/ucnv.h>
#endif

namespace velloc
{
namespace
{

std::u16string Decode(const Decoder& decoder, const std::string& bytes,
                      DecodeReport* report = nullptr)
{
    std::u16string out(bytes.size(), u'\0');
    out.resize(decoder.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                              out.data(), report));
    return out;
}

using Random = test::SeededRandom;

struct NamedDecoder
{
    const char* name;
    const Decoder& decoder;
};

const std::vector<NamedDecoder>& AllDecoders()
{
    static const std::vector<NamedDecoder> all = {
        {"gbk", Cp936Decoder()},  {"gb18030", Gb18030Decoder()},  {"big5", Big5Decoder()},
        {"utf-8", Utf8Decoder()}, {"utf-16le", Utf16LeDecoder()}, {"utf-16be", Utf16BeDecoder()},
    };
    return all;
}

// Random bytes biased towards each encoding's own shapes: lead bytes, digits, continuation
// bytes, zeros and surrogate halves.
std::string HostileBytes(Random& random, std::size_t size)
{
    static const unsigned char kShapes[] = {0x81, 0x84, 0x90, 0xA1, 0xB5, 0xDA, 0xFE, 0xFF, 0x30,
                                            0x39, 0x0A, 0x0D, 0x00, 0xC0, 0xE0, 0xED, 0xF0, 0xF4,
                                            0x80, 0xBF, 0xD8, 0xDC, 0xDB, 0x1A, 0x40, 0x7F};
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
    {
        bytes += static_cast<char>(random.OneIn(2) ? kShapes[random.Below(sizeof kShapes)]
                                                   : random.Below(256));
    }
    return bytes;
}

// Whatever the bytes, decoding is total and loses nothing, the unit count respects
// MaxCharBytes, the report counts every escape, and decoding in chunks that carry the open
// tail gives the units of one decoding.
TEST(DecodersTest, AnyBytesDecodeTotallyAndInChunksAlike)
{
    Random random(12);
    for (const NamedDecoder& d : AllDecoders())
    {
        SCOPED_TRACE(d.name);
        for (int round = 0; round < 300; ++round)
        {
            const std::string bytes = HostileBytes(random, 1 + random.Below(64));
            DecodeReport report;
            const std::u16string units = Decode(d.decoder, bytes, &report);
            std::string back;
            ASSERT_TRUE(d.decoder.Encode(units, back));
            // Code page 950's characters of two forms come back in their first form.
            if (d.decoder.HasSingleByteForms())
            {
                ASSERT_EQ(back, bytes);
            }
            ASSERT_EQ(Decode(d.decoder, back), units);
            EXPECT_GE(units.size() * d.decoder.MaxCharBytes(), bytes.size());
            std::size_t escapes = 0;
            for (std::size_t i = 0; i < units.size(); ++i)
            {
                escapes += IsByteEscapeAfter(i > 0 ? units[i - 1] : 0, units[i]) ? 1u : 0u;
            }
            EXPECT_EQ(report.escaped, escapes);
            DecodeReport checked;
            d.decoder.Check(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            checked);
            EXPECT_EQ(checked.escaped, report.escaped);
            EXPECT_EQ(checked.firstEscaped, report.firstEscaped);
            if (&d.decoder == &Utf8Decoder())
            {
                const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
                EXPECT_EQ(IsWellFormedUtf8(p, bytes.size()), report.escaped == 0);
                // Fed in two pieces, cut anywhere: the same answer.
                Utf8Validation pieces;
                const std::size_t cut = random.Below(bytes.size() + 1);
                pieces.Feed(p, cut);
                pieces.Feed(p + cut, bytes.size() - cut);
                EXPECT_EQ(pieces.valid() && !pieces.open(), report.escaped == 0);
            }

            std::u16string chunked;
            std::string carried;
            std::size_t at = 0;
            while (at < bytes.size())
            {
                const std::size_t take = std::min(bytes.size() - at, 1 + random.Below(7));
                std::string chunk = carried + bytes.substr(at, take);
                at += take;
                const bool last = at == bytes.size();
                const std::size_t tail =
                    last ? 0
                         : d.decoder.OpenTail(reinterpret_cast<const unsigned char*>(chunk.data()),
                                              chunk.size());
                carried = chunk.substr(chunk.size() - tail);
                chunk.resize(chunk.size() - tail);
                chunked += Decode(d.decoder, chunk);
            }
            ASSERT_EQ(chunked, units) << "round " << round;
        }
    }
}

// The check of a novel's bytes goes through them in pieces and fast paths of its own: on long
// text with a bad byte here and there, it finds what decoding finds, wherever the bad byte is.
TEST(DecodersTest, CheckFindsTheBytesDecodingEscapes)
{
    Random random(7);
    const std::u16string text = u"第一章 风起\r\n他说：“走吧。”abc 123\r\n𠀀龘\r\n";
    for (const NamedDecoder& d : AllDecoders())
    {
        SCOPED_TRACE(d.name);
        std::string clean;
        while (clean.size() < 20000)
        {
            std::string piece;
            if (!d.decoder.Encode(text, piece)) // code page 936 and Big5 lack some of it
            {
                piece.clear();
                ASSERT_TRUE(d.decoder.Encode(u"第一章 abc 123\r\n“走吧。”\r\n", piece));
            }
            clean += piece;
        }
        for (int round = 0; round < 20; ++round)
        {
            std::string bytes = clean.substr(0, clean.size() - random.Below(5));
            for (std::uint64_t bad = random.Below(3); bad > 0; --bad)
            {
                bytes[random.Below(bytes.size())] = static_cast<char>(0x80 + random.Below(128));
            }
            DecodeReport decoded;
            Decode(d.decoder, bytes, &decoded);
            DecodeReport checked;
            d.decoder.Check(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            checked);
            EXPECT_EQ(checked.escaped, decoded.escaped) << "round " << round;
            EXPECT_EQ(checked.firstEscaped, decoded.firstEscaped) << "round " << round;
        }
    }
}

// Long text is checked as four stretches at once, each after the first starting where a
// character starts: a byte changed anywhere near a cut, or a cut sequence at the end, is found
// as the decoder finds it.
TEST(DecodersTest, Utf8FormTestAgreesWithTheDecoderAroundItsCuts)
{
    std::string text;
    while (text.size() < 9000)
    {
        text += "第一章 风起云涌\r\n他说：“走吧。”😀\r\n";
    }
    for (const std::size_t size : {text.size(), text.size() - 1, text.size() - 2})
    {
        const std::string whole = text.substr(0, size);
        for (std::size_t at = 0; at < size; ++at)
        {
            const std::size_t quarter = size / 4;
            const std::size_t fromCut = std::min(at % quarter, quarter - at % quarter);
            if (fromCut > 8)
            {
                continue;
            }
            for (const char changed : {'\x80', '\xE4', 'a', '\xF0', '\xC0'})
            {
                std::string bytes = whole;
                bytes[at] = changed;
                DecodeReport report;
                Decode(Utf8Decoder(), bytes, &report);
                EXPECT_EQ(IsWellFormedUtf8(reinterpret_cast<const unsigned char*>(bytes.data()),
                                           bytes.size()),
                          report.escaped == 0)
                    << "size " << size << ", byte " << at << " = " << int(changed & 0xFF);
            }
        }
    }
}

// The check of GB 18030 skips eight bytes of 0x81..0xFE at once as four characters: true only
// while every such pair is one.
TEST(DecodersTest, EveryHighPairOfGb18030IsACharacter)
{
    for (int lead = 0x81; lead <= 0xFE; ++lead)
    {
        for (int trail = 0x81; trail <= 0xFE; ++trail)
        {
            const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string units = Decode(Gb18030Decoder(), pair);
            ASSERT_EQ(units.size(), 1u) << lead << " " << trail;
            ASSERT_FALSE(IsByteEscape(units[0])) << lead << " " << trail;
        }
    }
}

TEST(DecodersTest, KnownCharactersInEachEncoding)
{
    const struct
    {
        const Decoder& decoder;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {Gb18030Decoder(), "\xB5\xDA\xD2\xBB\xD5\xC2", u"第一章"},
        {Gb18030Decoder(), "\x81\x30\x81\x30", u"\u0080"},     // first four-byte form
        {Gb18030Decoder(), "\x84\x31\xA4\x39", u"\uFFFF"},     // last BMP form
        {Gb18030Decoder(), "\x90\x30\x81\x30", u"\U00010000"}, // first supplementary
        {Gb18030Decoder(), "\x95\x32\x82\x36", u"\U00020000"}, // CJK extension B
        {Gb18030Decoder(), "\xE3\x32\x9A\x35", u"\U0010FFFF"}, // the last one
        {Gb18030Decoder(), "\x84\x31\x95\x33", u"\uFEFF"},     // its byte order mark
        {Big5Decoder(), "\xB2\xC4\xA4\x40\xB3\xB9", u"第一章"},
        {Utf8Decoder(), "\xE7\xAC\xAC\xF0\x9F\x98\x80", u"第\U0001F600"},
        {Utf16LeDecoder(), std::string("\x2C\x7B\x3D\xD8\x00\xDE", 6), u"第\U0001F600"},
        {Utf16BeDecoder(), std::string("\x7B\x2C\xD8\x3D\xDE\x00", 6), u"第\U0001F600"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(Decode(c.decoder, c.bytes), c.text);
        std::string back;
        EXPECT_TRUE(c.decoder.Encode(c.text, back));
        EXPECT_EQ(back, c.bytes);
    }
}

// Sequences that are no characters become one escape a byte, and the first place is reported;
// a shorter reading of the same character never passes for it.
TEST(DecodersTest, HostileSequencesAreEscapedByteByByte)
{
    const struct
    {
        const char* what;
        const Decoder& decoder;
        std::string bytes;
        std::size_t escaped;
        std::size_t firstEscaped;
    } cases[] = {
        {"overlong slash", Utf8Decoder(), "a\xC0\xAF", 2, 1},
        {"overlong three bytes", Utf8Decoder(), "\xE0\x80\xAF", 3, 0},
        {"encoded surrogate", Utf8Decoder(), "\xED\xA0\x80", 3, 0},
        {"beyond U+10FFFF", Utf8Decoder(), "\xF4\x90\x80\x80", 4, 0},
        {"cut sequence", Utf8Decoder(), "ab\xE7\xAC", 2, 2},
        {"lone continuation", Utf8Decoder(), "\x80x", 1, 0},
        {"lone high surrogate", Utf16LeDecoder(),
         std::string("a\0\x3D\xD8"
                     "b\0",
                     6),
         2, 2},
        {"lone low surrogate", Utf16BeDecoder(), std::string("\xDE\x00\0a", 4), 2, 0},
        {"odd last byte", Utf16LeDecoder(), std::string("a\0b", 3), 1, 2},
        {"four bytes beyond the planes", Gb18030Decoder(), "\xFE\x39\xFE\x39", 2, 0},
        {"four bytes cut", Gb18030Decoder(), "\x81\x30\x81", 2, 0},
        {"single 0x80", Gb18030Decoder(), "\x80", 1, 0},
        {"Big5 lead before a bad trail", Big5Decoder(), "\xA4\x0A", 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DecodeReport report;
        const std::u16string units = Decode(c.decoder, c.bytes, &report);
        EXPECT_EQ(report.escaped, c.escaped);
        EXPECT_EQ(report.firstEscaped, c.firstEscaped);
        std::string back;
        EXPECT_TRUE(c.decoder.Encode(units, back));
        EXPECT_EQ(back, c.bytes);
    }
}

// A byte prefilter needs one byte form a character: code page 950 has characters with two
// (F9F9 and A2A4 are both U+2550), which read alike and are written in their first form.
TEST(DecodersTest, OnlyBig5HasCharactersWithSeveralByteForms)
{
    for (const NamedDecoder& d : AllDecoders())
    {
        EXPECT_EQ(d.decoder.HasSingleByteForms(), std::string(d.name) != "big5") << d.name;
    }
    EXPECT_EQ(Decode(Big5Decoder(), "\xF9\xF9"), Decode(Big5Decoder(), "\xA2\xA4"));
    std::string first;
    EXPECT_TRUE(Big5Decoder().Encode(Decode(Big5Decoder(), "\xF9\xF9"), first));
    EXPECT_EQ(first, "\xA2\xA4");
}

TEST(DecodersTest, NamesAndMarks)
{
    EXPECT_EQ(ParseSourceEncoding("CP936"), SourceEncoding::Gbk);
    EXPECT_EQ(ParseSourceEncoding("utf-16LE"), SourceEncoding::Utf16Le);
    EXPECT_EQ(ParseSourceEncoding("auto"), SourceEncoding::Auto);
    EXPECT_EQ(ParseSourceEncoding("latin1"), std::nullopt);
    EXPECT_EQ(ParseTargetEncoding("same"), TargetEncoding::Same);
    EXPECT_EQ(ParseTargetEncoding("auto"), std::nullopt);
    EXPECT_EQ(MarkLength(SourceEncoding::Utf8, "\xEF\xBB\xBFx"), 3u);
    EXPECT_EQ(MarkLength(SourceEncoding::Utf8, "\xEF\xBB"), 0u);
    EXPECT_EQ(MarkLength(SourceEncoding::Gbk, "\xEF\xBB\xBF"), 0u); // GBK reads it as text
    EXPECT_EQ(MarkLength(SourceEncoding::Gb18030, "\x84\x31\x95\x33"), 4u);
}

#ifdef VELLOC_HAVE_ICU
// ICU's decoding of `bytes` as one whole input, or nothing when it finds any error.
std::optional<std::u16string> IcuDecode(UConverter* converter, const std::string& bytes)
{
    UChar out[8];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(converter);
    const int32_t n =
        ucnv_toUChars(converter, out, 8, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
    {
        return std::nullopt;
    }
    return std::u16string(reinterpret_cast<const char16_t*>(out), static_cast<std::size_t>(n));
}

UConverter* OpenStrict(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << name;
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return converter;
}

// Every pair, and for GB 18030 every four-byte BMP form and the planes' edges, reads as ICU
// reads it; what ICU refuses is escaped.
TEST(DecodersTest, TablesAgreeWithIcu)
{
    const struct
    {
        const char* icuName;
        const Decoder& decoder;
    } tables[] = {{"windows-950-2000", Big5Decoder()}, {"gb18030", Gb18030Decoder()}};
    for (const auto& t : tables)
    {
        SCOPED_TRACE(t.icuName);
        UConverter* converter = OpenStrict(t.icuName);
        std::vector<std::string> forms;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
        {
            for (int trail = 0x40; trail <= 0xFE; ++trail)
            {
                forms.push_back({static_cast<char>(lead), static_cast<char>(trail)});
            }
        }
        if (&t.decoder == &Gb18030Decoder())
        {
            for (int n = 0; n < 39420; ++n)
            {
                forms.push_back(
                    {static_cast<char>(0x81 + n / 12600), static_cast<char>(0x30 + n / 1260 % 10),
                     static_cast<char>(0x81 + n / 10 % 126), static_cast<char>(0x30 + n % 10)});
            }
            forms.push_back("\x90\x30\x81\x30");
            forms.push_back("\xE3\x32\x9A\x35");
            forms.push_back("\xE3\x32\x9A\x36"); // beyond the planes
        }
        int disagreements = 0;
        for (const std::string& form : forms)
        {
            const std::optional<std::u16string> icu = IcuDecode(converter, form);
            const std::u16string ours = Decode(t.decoder, form);
            const bool ourCharacter = ours.size() <= 2 && !IsByteEscape(ours[0]);
            const bool icuCharacter = icu && !icu->empty() && icu->size() <= 2 &&
                                      ((*icu)[0] != 0xFFFD || form.size() == 4) &&
                                      (*icu)[0] != 0x1A &&
                                      (form.size() == 2 || icu->size() == 1 || (*icu)[0] >= 0xD800);
            if (ourCharacter != icuCharacter || (ourCharacter && ours != *icu))
            {
                if (++disagreements < 5)
                {
                    ADD_FAILURE() << testing::PrintToString(form);
                }
            }
        }
        EXPECT_EQ(disagreements, 0);
        ucnv_close(converter);
    }
}

// GB 18030 encodes every BMP character (and the planes) as ICU does.
TEST(DecodersTest, Gb18030EncodesEveryCharacterAsIcuDoes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("gb18030", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    int disagreements = 0;
    for (char32_t c = 1; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 97))
    {
        if (c >= 0xD800 && c <= 0xDFFF)
        {
            continue;
        }
        std::u16string text;
        if (c < 0x10000)
        {
            text += static_cast<char16_t>(c);
        }
        else
        {
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        std::string ours;
        Gb18030Decoder().Encode(text, ours);
        char icu[8];
        status = U_ZERO_ERROR;
        const int32_t n =
            ucnv_fromUChars(converter, icu, 8, reinterpret_cast<const UChar*>(text.data()),
                            static_cast<int32_t>(text.size()), &status);
        if (U_FAILURE(status) || ours != std::string(icu, static_cast<std::size_t>(n)))
        {
            if (++disagreements < 5)
            {
                ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
    ucnv_close(converter);
}
#endif

} // namespace
} // namespace velloc
