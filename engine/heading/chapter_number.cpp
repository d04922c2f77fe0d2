// Reading chapter numbers.
#include "engine/heading/chapter_number.h"
#include "engine/text/blank_units.h"

#include <string>

namespace velloc
{
namespace
{
// Upper bound on a numeral's value (10^15); both parsers refuse a value that passes it.
constexpr std::int64_t kMaxValue = 1'000'000'000'000'000;

// 0..9 for a digit of any form, -1 otherwise.
int DigitValue(char16_t c)
{
    // ASCII and full-width digits each form a contiguous range, so the offset from zero is the
    // value.
    if (c >= u'0' && c <= u'9')
    {
        return c - u'0';
    }
    if (c >= u'０' && c <= u'９')
    {
        return c - u'０';
    }
    switch (c)
    {
    case u'零':
    case u'〇':
    case u'○':
        return 0;
    case u'一':
    case u'壹':
        return 1;
    case u'二':
    case u'两':
    case u'贰':
    case u'貳':
        return 2;
    case u'三':
    case u'叁':
    case u'參':
        return 3;
    case u'四':
    case u'肆':
        return 4;
    case u'五':
    case u'伍':
        return 5;
    case u'六':
    case u'陆':
    case u'陸':
        return 6;
    case u'七':
    case u'柒':
        return 7;
    case u'八':
    case u'捌':
        return 8;
    case u'九':
    case u'玖':
        return 9;
    default:
        return -1;
    }
}

// The multiplier of a unit below 万, 0 otherwise.
std::int64_t SmallUnit(char16_t c)
{
    switch (c)
    {
    case u'十':
    case u'拾':
        return 10;
    case u'百':
    case u'佰':
        return 100;
    case u'千':
    case u'仟':
        return 1000;
    default:
        return 0;
    }
}

// The multiplier of 万 or 亿 in either form, 0 for anything else.
std::int64_t BigUnit(char16_t c)
{
    switch (c)
    {
    case u'万':
    case u'萬':
        return 10'000;
    case u'亿':
    case u'億':
        return 100'000'000;
    default:
        return 0;
    }
}

bool IsNumeralUnit(char16_t c)
{
    return DigitValue(c) >= 0 || SmallUnit(c) > 0 || BigUnit(c) > 0;
}

std::optional<std::int64_t> PlaceByPlace(std::u16string_view text)
{
    // Called only when every character is a digit, so each shifts the value one place: 一〇二 gives
    // 1, 10, 102, and 012 gives 12.
    std::int64_t value = 0;
    for (const char16_t c : text)
    {
        value = value * 10 + DigitValue(c);
        // A value of at most 10^15, times ten plus nine, still fits in 64 bits, so the step before
        // this check cannot overflow.
        if (value > kMaxValue)
        {
            return std::nullopt;
        }
    }
    return value;
}

// 三千零二十, 十二, 两万五千, 一亿零五百万 …
std::optional<std::int64_t> WithUnits(std::u16string_view text)
{
    std::int64_t total = 0;   // finished parts above the current big unit
    std::int64_t section = 0; // below the current big unit
    std::int64_t digit = -1;  // a digit waiting for its unit
    // Starts above 千 so any small unit may come first; each later one in the same section must be
    // smaller.
    std::int64_t lastSmall = 100'000;
    for (const char16_t c : text)
    {
        if (const int d = DigitValue(c); d >= 0)
        {
            // Only a nonzero digit blocks the next, so 零 may stand before a digit (三千零二) but no
            // digit may follow 二.
            if (digit > 0)
            {
                return std::nullopt; // two digits in a row: 三四十 is no numeral
            }
            digit = d;
            continue;
        }
        if (const std::int64_t unit = SmallUnit(c); unit > 0)
        {
            if (unit >= lastSmall)
            {
                return std::nullopt; // 十百, 百百
            }
            section += (digit < 0 ? 1 : digit) * unit; // 十二: a bare 十 is one ten
            lastSmall = unit;
            digit = -1;
            continue;
        }
        // ParseNumeral passes only numeral characters, so one that is neither a digit nor a small
        // unit is 万 or 亿.
        const std::int64_t big = BigUnit(c);
        if (digit > 0)
        {
            section += digit;
        }
        if (section == 0 && total == 0)
        {
            return std::nullopt; // 万 alone
        }
        // Trace of 两万五千: 两 waits as 2, 万 makes total 20000, 五千 makes section 5000, and the end
        // adds it for 25000.
        total = (total + section) * big;
        if (total > kMaxValue)
        {
            return std::nullopt;
        }
        section = 0;
        digit = -1;
        lastSmall = 100'000;
    }
    // A digit left without a unit counts as ones: in 三千零二十 the 零 is dropped and 二 is taken by 十,
    // giving 3020.
    if (digit > 0)
    {
        section += digit;
    }
    const std::int64_t value = total + section;
    return value <= kMaxValue ? std::optional<std::int64_t>(value) : std::nullopt;
}

// Typed in a numeral's place by mistake (第八十—回): the numeral does not read.
bool IsDash(char16_t c)
{
    return c == u'—' || c == u'－' || c == u'-' || c == u'─';
}

bool IsVolumeWord(char16_t c)
{
    return c == u'卷' || c == u'部' || c == u'篇';
}

// Where each 第 of `heading` is followed by a numeral: the numeral and the unit after it.
struct Ordinal
{
    std::u16string_view numeral;
    char16_t after = 0;
    std::size_t start = 0; // of the 第
    std::size_t end = 0;   // after the character that follows the numeral
};

// Finds each 第, skips blanks after it and measures the numeral; a 第 without one is passed over,
// and a visitor returning true stops the walk.
template <typename Visit> void ForEachOrdinal(std::u16string_view heading, Visit visit)
{
    for (std::size_t i = heading.find(u'第'); i != std::u16string_view::npos;
         i = heading.find(u'第', i + 1))
    {
        std::size_t start = i + 1;
        while (start < heading.size() && IsBlankUnit(heading[start]))
        {
            ++start;
        }
        const std::size_t length = NumeralLength(heading.substr(start));
        if (length == 0)
        {
            continue;
        }
        std::size_t next = start + length;
        while (next < heading.size() && IsBlankUnit(heading[next]))
        {
            ++next;
        }
        if (visit(Ordinal{heading.substr(start, length),
                          next < heading.size() ? heading[next] : char16_t{0}, i,
                          std::min(next + 1, heading.size())}))
        {
            return;
        }
    }
}

bool IsOpening(char16_t c)
{
    return IsBlankUnit(c) || c == u'【' || c == u'[' || c == u'(' || c == u'（' || c == u'〔' ||
           c == u'《' || c == u'<' || c == u'#';
}

} // namespace

// Checks no order, so 三五十六 has length 4 though ParseNumeral refuses it.
std::size_t NumeralLength(std::u16string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && IsNumeralUnit(text[n]))
    {
        ++n;
    }
    return n;
}

std::optional<std::int64_t> ParseNumeral(std::u16string_view text)
{
    if (text.empty() || NumeralLength(text) != text.size())
    {
        return std::nullopt;
    }
    // Any unit sends the whole text to WithUnits; only text of digits alone reads place by place.
    for (const char16_t c : text)
    {
        if (DigitValue(c) < 0)
        {
            return WithUnits(text);
        }
    }
    return PlaceByPlace(text);
}

std::optional<std::int64_t> ReadChapterNumber(std::u16string_view heading)
{
    // The first 第 decides, or the one right after a volume's (第二卷 第三章); a later 第 stands
    // in the title (第三五十六章 …（第三更）) and is never the chapter's number. A numeral that
    // does not read gives no number.
    std::optional<std::int64_t> number;
    bool decided = false;
    bool first = true;
    std::size_t volumeEnd = std::u16string_view::npos;
    ForEachOrdinal(heading,
                   [&](const Ordinal& ordinal)
                   {
                       // A later 第 counts only at or past the volume's end with only blank units
                       // between: in 第二卷 第三章 the second 第 follows the space after 卷, so 3 is read.
                       if (!first)
                       {
                           if (volumeEnd == std::u16string_view::npos || ordinal.start < volumeEnd)
                           {
                               return true;
                           }
                           for (std::size_t i = volumeEnd; i < ordinal.start; ++i)
                           {
                               if (!IsBlankUnit(heading[i]))
                               {
                                   return true;
                               }
                           }
                       }
                       first = false;
                       // A volume ordinal decides nothing; false keeps the walk going to the 第
                       // that may follow it.
                       if (IsVolumeWord(ordinal.after))
                       {
                           volumeEnd = ordinal.end;
                           return false;
                       }
                       decided = true;
                       // A dash still decides, with no number, so 第八十—回 gives nothing rather than
                       // a numeral from the line's start.
                       if (!IsDash(ordinal.after))
                       {
                           number = ParseNumeral(ordinal.numeral);
                       }
                       return true;
                   });
    if (decided)
    {
        return number;
    }
    // A numeral at the start: "12 xx", "【12】", "Chapter 12", "chapter12".
    std::size_t i = 0;
    // Skips blanks, opening brackets and #, so 【12】 reaches its digits.
    while (i < heading.size() && IsOpening(heading[i]))
    {
        ++i;
    }
    std::u16string_view rest = heading.substr(i);
    // Only these exact spellings are dropped, then the blanks after them: Chapter 12 and chapter12
    // both leave 12.
    constexpr std::u16string_view kWords[] = {u"Chapter", u"chapter", u"CHAPTER", u"Ch.", u"ch."};
    for (const std::u16string_view word : kWords)
    {
        if (rest.substr(0, word.size()) == word)
        {
            rest.remove_prefix(word.size());
            while (!rest.empty() && IsBlankUnit(rest.front()))
            {
                rest.remove_prefix(1);
            }
            break;
        }
    }
    std::size_t digits = 0;
    // Only Arabic and full-width digits count here; a Chinese numeral without 第 gives no number.
    while (digits < rest.size() && ((rest[digits] >= u'0' && rest[digits] <= u'9') ||
                                    (rest[digits] >= u'０' && rest[digits] <= u'９')))
    {
        ++digits;
    }
    if (digits == 0)
    {
        return std::nullopt;
    }
    return ParseNumeral(rest.substr(0, digits));
}

bool NamesVolume(std::u16string_view heading)
{
    bool found = false;
    ForEachOrdinal(heading,
                   [&](const Ordinal& ordinal)
                   {
                       // 第…篇 counts as no volume here though ReadChapterNumber takes 篇 as a volume
                       // word; the walk stops at the first 卷 or 部 ordinal.
                       found = IsVolumeWord(ordinal.after) && ordinal.after != u'篇';
                       return found;
                   });
    if (found)
    {
        return true;
    }
    // A 卷 directly followed by a numeral, as in 卷三, also names a volume; substr at i + 1 stays
    // valid when 卷 ends the line.
    for (std::size_t i = heading.find(u'卷'); i != std::u16string_view::npos;
         i = heading.find(u'卷', i + 1))
    {
        if (NumeralLength(heading.substr(i + 1)) > 0)
        {
            return true;
        }
    }
    return false;
}

} // namespace velloc
