// The forms a heading line takes in novels, read from a line: 第十二回, 第12章, 【第12章】,
// Chapter XII, Letter 1, 12、标题, 【12】, 48|【48】, 楔子, 尾 声 … with the number the line
// gives itself. The run decides from these which form a novel's headings have.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velloc
{

enum class FormKind : std::uint8_t
{
    Ordinal,   // 第 + numeral + a heading word (章 回 节 幕 集 话 卷 部 篇)
    Word,      // Chapter, Part, Letter, Book, Volume, Act + Arabic or Roman numeral
    Numbered,  // a number, a separator and a title: 12 标题, 012 标题, 12、标题, 12. 标题
    Bracketed, // 【12】 标题, and 48|【48】 标题
    Section, // 楔子 序章 引子 缘起 尾声 终章 后记 番外 Prologue Epilogue, spaces allowed inside
};

// A form, small enough to count lines by: the kind, which word or separator, whether the
// numeral is Arabic, whether the line is wrapped in 【】. Two lines of one form have equal keys.
struct HeadingFormKey
{
    FormKind kind = FormKind::Ordinal;
    std::uint8_t word = 0; // the heading word, the English word, the separator or section word
    bool arabic = false;   // the numeral is written in digits
    bool bracketed = false;

    std::uint16_t Packed() const
    {
        return static_cast<std::uint16_t>(static_cast<unsigned>(kind) << 8 |
                                          static_cast<unsigned>(word) << 2 | (arabic ? 2u : 0u) |
                                          (bracketed ? 1u : 0u));
    }
    static HeadingFormKey Unpacked(std::uint16_t packed);
    // Forms whose numbers count the same chapters: the numeral's script and the brackets
    // aside (a contents page in 第001回 lists the chapters of the body's 第一回).
    std::uint16_t Family() const { return static_cast<std::uint16_t>(Packed() & ~3u); }
};

struct HeadingFormMatch
{
    HeadingFormKey key;
    // The number the line gives itself; -1 for a numeral that does not read (第三五十六章,
    // 第八十—回) and for the section words, which have none.
    std::int64_t number = -1;
    bool unreadable = false; // a numeral was there and did not read
    std::size_t units = 0;   // the line without its surrounding spaces
};

// The form of `line` (no line end), when it has one.
std::optional<HeadingFormMatch> MatchHeadingForm(std::u16string_view line);

// How the messages name a form: “第…回”, “Chapter …”, “12、…”, “【12】…”, “尾声”.
std::u16string FormName(HeadingFormKey key);

// The keywords (-k) that find the form's headings with the default rule; empty when no
// keywords do (English words, numbered lines, section words).
std::u16string FormKeywords(HeadingFormKey key);

// True for the section words that open a novel (楔子 序章 引子 缘起 Prologue) rather than
// close it (尾声 终章 后记 番外 Epilogue).
bool OpensNovel(HeadingFormKey key);

} // namespace velloc
