// Paths and arguments survive UTF-8 -> UTF-16 -> UTF-8 whatever their bytes.
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

namespace velloc
{
namespace
{

TEST(Utf8Test, ValidTextConvertsBothWays)
{
    EXPECT_EQ(Utf8ToUtf16("第一章 a"), u"第一章 a");
    // A code point above U+FFFF takes four UTF-8 bytes and becomes a surrogate pair of two UTF-16
    // units.
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(Utf16ToUtf8(u"凡人\U0001F600"), "凡人\xF0\x9F\x98\x80");
}

TEST(Utf8Test, InvalidBytesRoundTripAsEscapes)
{
    // None of these byte strings is valid UTF-8, so each must be carried through as escapes.
    const std::string names[] = {"\xB5\xDA",
                                 "a\xFF"
                                 "b",
                                 "\xC0\x80",
                                 "\xED\xA0\x80",
                                 "\xE4\xB8",
                                 "\xF4\x90\x80\x80"};
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const std::u16string wide = Utf8ToUtf16(name);
        // The round trip must give back the exact bytes, not a replacement character.
        EXPECT_EQ(Utf16ToUtf8(wide), name);
        for (char16_t unit : wide)
        {
            // ASCII stays as it is, and invalid bytes may come out only as units in DC80–DCFF.
            EXPECT_TRUE(unit < 0x80 || (unit >= 0xDC80 && unit <= 0xDCFF));
        }
    }
}

} // namespace
} // namespace velloc
