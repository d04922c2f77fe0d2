// The number a heading gives its chapter, read from its text: 第十二章, 第012章, 第１２章,
// 第壹佰零贰回, Chapter 12, 12. …
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velloc
{

// The value of a numeral: Arabic or full-width digits (leading zeros allowed), or Chinese
// numerals with 零 〇 两 十 百 千 万 (and 亿) or their financial forms 壹 贰 叁 … 拾 佰 仟 萬.
// Digits without units read place by place (一〇二 is 102). Nothing when `text` is not one
// numeral, or its value passes 10^15.
std::optional<std::int64_t> ParseNumeral(std::u16string_view text);

// The length of the run of numeral characters (digits of any form, Chinese and financial
// numerals with their units) that starts `text`.
std::size_t NumeralLength(std::u16string_view text);

// The chapter number of a heading: the numeral of its first 第 that no volume word (卷 部 篇)
// follows, or of the 第 right after such a volume's (第二卷 第三章); a later 第 stands in the
// title and is never the number. Without a 第, a numeral that starts the line (after spaces,
// brackets or a word such as "Chapter"). Nothing when the heading holds none (序章, 番外) or
// its numeral does not read (第三五十六章, 第八十—回).
std::optional<std::int64_t> ReadChapterNumber(std::u16string_view heading);

// True when the heading names a volume: 第…卷, 第…部, 卷… with a numeral.
bool NamesVolume(std::u16string_view heading);

} // namespace velloc
