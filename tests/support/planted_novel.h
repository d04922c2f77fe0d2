// Novels of ordinary chapters with known faults planted among them, for measuring how well the
// suspect flags find them: each heading row comes with the flags it ought to carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velloc::test
{

struct PlantedNovel
{
    std::u16string text;                 // LF line ends; headings match 第  章 within limit 15
    std::vector<std::uint32_t> expected; // per heading row, in order: the SuspectFlag bits
};

// About `chapters` chapters numbered in mixed numeral forms (Arabic, full-width, leading zeros,
// Chinese, financial), bodies of varied size, and, now and then: a contents page, a skipped
// number, a repeated number, a step back, a title repeated right after itself, a sentence or
// dialogue that names a chapter, 第…章节, a volume line with numbering restarting at 1, a chapter
// with almost no text, and runs of chapters whose headings are lost (one huge chapter). The same
// seed always gives the same novel.
PlantedNovel GeneratePlantedNovel(std::uint64_t seed, int chapters);

// The numeral of `value` in Chinese (十二, 一百零五, 两千), or in the financial forms.
std::u16string ChineseNumeral(std::int64_t value, bool financial);

} // namespace velloc::test
