// The code page 936 table against ICU's windows-936-2000, and the byte round trip.
#include "engine/text/cp936.h"

#include <gtest/gtest.h>

#include <string>

#ifdef VELLOC_HAVE_ICU
#include <unicode/ucnv.h>
#endif

namespace velloc
{
namespace
{

std::u16string Decoded(std::initializer_list<unsigned char> bytes)
{
    const std::basic_string<unsigned char> b(bytes);
    std::u16string out;
    cp936::DecodeAppend(b.data(), b.size(), out);
    return out;
}

std::string Encoded(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text)
    {
        unsigned char bytes[2];
        const std::size_t n = cp936::EncodeUnit(unit, bytes);
        EXPECT_NE(n, 0u) << "unit " << std::hex << unit;
        out.append(reinterpret_cast<const char*>(bytes), n);
    }
    return out;
}

TEST(Cp936Test, KnownCharacters)
{
    EXPECT_EQ(Decoded({0xB5, 0xDA, 0xD2, 0xBB, 0xD5, 0xC2}), u"第一章");
    EXPECT_EQ(Decoded({0x80}), u"\u20AC");
    EXPECT_EQ(Decoded({0xFF}), u"\uF8F5");
    EXPECT_EQ(Decoded({0xA1, 0xA1}), u"\u3000");
    // The explicit length of 3 keeps the leading zero unit, which the literal alone would end at;
    // bytes 0x00, 0x1A and 0x7F each decode to the same value.
    EXPECT_EQ(Decoded({0x00, 0x1A, 0x7F}), std::u16string(u"\0\x1A\x7F", 3));
}

// Every lead byte that makes no pair stands alone as an escape, and the byte after it is read
// afresh: a lead byte never swallows a line end.
TEST(Cp936Test, UndecodableBytesBecomeEscapesAndTheNextByteIsReadAfresh)
{
    // An escape is 0xDC00 plus the byte: 0xB5 before 0x0A makes no pair, so it becomes U+DCB5 and
    // the 0x0A is still read as a line end.
    EXPECT_EQ(Decoded({0xB5, 0x0A}), u"\xDCB5\n");
    EXPECT_EQ(Decoded({0xB5, 0x00, 0x62}), std::u16string(u"\xDCB5\0b", 3));
    EXPECT_EQ(Decoded({0x61, 0xB5}), u"a\xDCB5");
    EXPECT_EQ(Decoded({0xB5, 0xFF}), u"\xDCB5\uF8F5");
    // 0xB5 0x7F is no pair, so 0xB5 is escaped and 0x7F stands alone; the second 0xB5 then pairs
    // with 0xDA to make 第.
    EXPECT_EQ(Decoded({0xB5, 0x7F, 0xB5, 0xDA}), u"\xDCB5\x7F第");
}

// Any byte string decodes and encodes back to itself.
TEST(Cp936Test, EveryPairAndEveryByteRoundTrips)
{
    // All 65536 two-byte strings are tried, so each escape and each decoded pair must encode back
    // to its bytes; ASSERT stops at the first mismatch.
    for (int lead = 0; lead <= 0xFF; ++lead)
    {
        for (int trail = 0; trail <= 0xFF; ++trail)
        {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            std::u16string text;
            cp936::DecodeAppend(reinterpret_cast<const unsigned char*>(bytes.data()), 2, text);
            ASSERT_EQ(Encoded(text), bytes) << std::hex << lead << " " << trail;
        }
    }
}

#ifdef VELLOC_HAVE_ICU
// Wraps an ICU windows-936-2000 converter, which can be neither copied nor assigned; ok() reports
// whether it opened.
class IcuConverter
{
public:
    IcuConverter()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_converter = ucnv_open("windows-936-2000", &status);
        if (U_FAILURE(status))
        {
            m_converter = nullptr;
            return;
        }
        // The stop callback makes bytes ICU cannot map fail the call instead of being substituted,
        // so Single returns 0 for them.
        ucnv_setToUCallBack(m_converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &status);
    }
    ~IcuConverter() { ucnv_close(m_converter); }
    IcuConverter(const IcuConverter&) = delete;
    IcuConverter& operator=(const IcuConverter&) = delete;
    bool ok() const { return m_converter != nullptr; }

    // The one unit ICU makes of exactly these bytes, or 0 when it makes anything else.
    char16_t Single(const std::string& bytes)
    {
        UChar out[4];
        UErrorCode status = U_ZERO_ERROR;
        // Reset so that state from the previous input cannot change how these bytes read.
        ucnv_reset(m_converter);
        const int32_t n = ucnv_toUChars(m_converter, out, 4, bytes.data(),
                                        static_cast<int32_t>(bytes.size()), &status);
        return U_SUCCESS(status) && n == 1 ? out[0] : 0;
    }

private:
    UConverter* m_converter = nullptr;
};

TEST(Cp936Test, TableMatchesIcuWindows936)
{
    IcuConverter icu;
    ASSERT_TRUE(icu.ok()) << "ICU has no windows-936-2000 converter";
    for (int byte = 0; byte <= 0xFF; ++byte)
    {
        // A lead byte alone is an incomplete pair; lead bytes are compared as pairs in the loop
        // below.
        if (cp936::IsLeadByte(static_cast<unsigned char>(byte)))
        {
            continue;
        }
        const std::string bytes(1, static_cast<char>(byte));
        EXPECT_EQ(cp936::DecodeSingle(static_cast<unsigned char>(byte)), icu.Single(bytes))
            << std::hex << byte;
    }
    int pairs = 0;
    // All 126 × 256 = 32256 pairs are compared, and DecodePair must give 0 wherever ICU refuses
    // the pair.
    for (int lead = 0x81; lead <= 0xFE; ++lead)
    {
        for (int trail = 0; trail <= 0xFF; ++trail)
        {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const char16_t expected = icu.Single(bytes);
            const char16_t actual = cp936::DecodePair(static_cast<unsigned char>(lead),
                                                      static_cast<unsigned char>(trail));
            ASSERT_EQ(actual, expected) << std::hex << lead << " " << trail;
            // Only pairs that decode to a nonzero unit are counted, so the total checks how many
            // pairs the table maps.
            pairs += actual != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(pairs, 23940);
}
#endif

} // namespace
} // namespace velloc
