// Reading the limit text like "%d".
#include "engine/heading/heading_limit.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <limits>

namespace velloc
{
namespace
{

TEST(HeadingLimitTest, ReadsLeadingIntegerLikePercentD)
{
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    const struct
    {
        std::u16string text;
        std::optional<std::int32_t> limit;
    } cases[] = {
        {u"15", 15},
        {u"15abc", 15},
        {u" 15", 15},
        {u"\t\n+7", 7},
        {u"-3", -3},
        {u"0", 0},
        {u"2147483647", kMax},
        {u"-2147483648", kMin},
        {u"99999999999999999999", kMax},
        {u"-99999999999999999999", kMin},
        {u"", std::nullopt},
        {u"abc", std::nullopt},
        {u"-", std::nullopt},
        {u"+ 5", std::nullopt},
        {u"\u3000"
         u"15",
         std::nullopt},                  // only the white space of the C locale is skipped
        {u"\uFF11\uFF15", std::nullopt}, // full-width digits are no digits
        {std::u16string(63, u' ') + u"5", std::nullopt}, // the 64th character is not read
        {std::u16string(62, u' ') + u"5", 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(test::Printable(c.text));
        EXPECT_EQ(ParseHeadingLimit(c.text), c.limit);
    }
}

} // namespace
} // namespace velloc
