// Reading the form of a heading line.
#include "engine/heading/heading_form.h"

#include "engine/heading/chapter_number.h"

namespace velloc
{
namespace
{

// The heading words after 第 …, the first of each pair being how the form is named.
constexpr std::u16string_view kOrdinalWords = u"章回节幕集话卷部篇";

// The traditional 節 and 話 map to the indexes of 节 (2) and 话 (5), so both scripts give one key. Any
// other unit gives its index in kOrdinalWords, or -1 when it is no heading word.
int OrdinalWord(char16_t c)
{
    switch (c)
    {
    case u'節':
        return 2;
    case u'話':
        return 5;
    default:
        break;
    }
    const std::size_t at = kOrdinalWords.find(c);
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

// A heading word run on into a longer word of the text: 回合, 章节, 部分, 集团 …
bool RunsOn(char16_t word, char16_t next)
{
    // Each pair is a heading word and the unit after it. A match means the word is part of a
    // longer word, as in 第三回合, and the line is refused.
    constexpr std::u16string_view kPairs[] = {
        u"回合", u"回答", u"回来", u"回去", u"回头", u"章节", u"章程", u"节目", u"节课",
        u"集团", u"集合", u"集体", u"部分", u"部队", u"部长", u"部门", u"篇幅", u"卷入",
    };
    for (const std::u16string_view pair : kPairs)
    {
        if (pair[0] == word && pair[1] == next)
        {
            return true;
        }
    }
    return false;
}

// The index in this table is stored as key.word for Word forms. FormName takes it modulo 6, which
// is the count of entries here.
constexpr std::u16string_view kEnglishWords[] = {u"Chapter", u"Part",   u"Letter",
                                                 u"Book",    u"Volume", u"Act"};

struct SectionWord
{
    std::u16string_view text;
    bool opens;
};
// The index is stored as key.word for Section forms. Simplified and traditional spellings are both
// listed because MatchSection compares Chinese units exactly.
constexpr SectionWord kSectionWords[] = {
    {u"楔子", true},  {u"序章", true},  {u"序幕", true},  {u"引子", true},     {u"缘起", true},
    {u"緣起", true},  {u"尾声", false}, {u"尾聲", false}, {u"终章", false},    {u"終章", false},
    {u"后记", false}, {u"後記", false}, {u"番外", false}, {u"Prologue", true}, {u"Epilogue", false},
};
constexpr std::size_t kSectionCount = sizeof(kSectionWords) / sizeof(kSectionWords[0]);

// Includes the ideographic space, the no-break space and U+FEFF, so a byte order mark at the start
// of a line is trimmed like a space.
bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\u00A0' || c == u'\uFEFF';
}

bool IsDigit(char16_t c)
{
    // Both ASCII and fullwidth digits count.
    return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９');
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back()))
    {
        text.remove_suffix(1);
    }
    return text;
}

std::size_t SkipSpaces(std::u16string_view text, std::size_t i)
{
    while (i < text.size() && IsSpace(text[i]))
    {
        ++i;
    }
    return i;
}

// Returns the length of the run, not its end index.
std::size_t DigitRun(std::u16string_view text, std::size_t i)
{
    std::size_t end = i;
    while (end < text.size() && IsDigit(text[end]))
    {
        ++end;
    }
    return end - i;
}

// 第 + numeral + heading word at the start of `text`.
std::optional<HeadingFormMatch> MatchOrdinal(std::u16string_view text)
{
    if (text.empty() || text[0] != u'第')
    {
        return std::nullopt;
    }
    // Spaces may stand between 第 and the numeral, as in 第 十二 章.
    std::size_t start = SkipSpaces(text, 1);
    // The numeral, with the dashes and marks that typing errors put in its place.
    std::size_t end = start;
    bool odd = false;
    // A unit counts as part of the numeral when NumeralLength reads it as one unit long. The scan
    // stops after 16 units.
    while (end < text.size() && end - start < 16)
    {
        const char16_t c = text[end];
        if (NumeralLength(text.substr(end, 1)) == 1)
        {
            ++end;
        }
        else if (c == u'—' || c == u'－' || c == u'-' || c == u'─')
        {
            // A dash inside the numeral still gives a match, as in 第八十—回, but the number is not
            // parsed: it stays -1 and the match is marked unreadable.
            odd = true;
            ++end;
        }
        else
        {
            break;
        }
    }
    if (end == start)
    {
        return std::nullopt;
    }
    const std::u16string_view numeral = text.substr(start, end - start);
    std::size_t after = SkipSpaces(text, end);
    // A numeral with nothing after it is no heading.
    if (after >= text.size())
    {
        return std::nullopt;
    }
    const int word = OrdinalWord(text[after]);
    if (word < 0 || (after + 1 < text.size() && RunsOn(text[after], text[after + 1])))
    {
        return std::nullopt;
    }
    // 第一卷 第三章 …: the chapter's form and number, the volume's name before them.
    if (text[after] == u'卷' || text[after] == u'部' || text[after] == u'篇')
    {
        const std::size_t next = SkipSpaces(text, after + 1);
        if (next < text.size() && text[next] == u'第')
        {
            if (std::optional<HeadingFormMatch> inner = MatchOrdinal(text.substr(next)))
            {
                return inner;
            }
        }
    }
    HeadingFormMatch match;
    match.key.kind = FormKind::Ordinal;
    match.key.word = static_cast<std::uint8_t>(word);
    // Whether the numeral is Arabic is decided by its first unit alone.
    match.key.arabic = IsDigit(numeral[0]);
    const std::optional<std::int64_t> value = odd ? std::nullopt : ParseNumeral(numeral);
    match.number = value.value_or(-1);
    match.unreadable = !value;
    return match;
}

int RomanValue(char16_t c)
{
    switch (AsciiLower(c))
    {
    case u'i':
        return 1;
    case u'v':
        return 5;
    case u'x':
        return 10;
    case u'l':
        return 50;
    case u'c':
        return 100;
    case u'd':
        return 500;
    case u'm':
        return 1000;
    default:
        return 0;
    }
}

// A Roman numeral in one case, written the usual way (IV, not IIII); 0 when it is none.
std::int64_t ReadRoman(std::u16string_view text)
{
    // Subtractive sum: a value is subtracted when the next one is larger. For "xiv", x adds 10, i
    // subtracts 1 because v follows, and v adds 5, giving 14.
    std::int64_t value = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const int v = RomanValue(text[i]);
        const int next = i + 1 < text.size() ? RomanValue(text[i + 1]) : 0;
        value += next > v ? -v : v;
    }
    // Written back, it must be the same text.
    static constexpr struct
    {
        int value;
        const char* text;
    } kParts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                  {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                  {5, "v"},    {4, "iv"},   {1, "i"}};
    // Only 1 to 3999 can be written back with these parts. Anything outside that range reads as
    // none.
    if (value <= 0 || value > 3999)
    {
        return 0;
    }
    std::u16string written;
    std::int64_t rest = value;
    for (const auto& part : kParts)
    {
        while (rest >= part.value)
        {
            for (const char* p = part.text; *p != 0; ++p)
            {
                written += static_cast<char16_t>(*p);
            }
            rest -= part.value;
        }
    }
    // This canonical check refuses non-standard spellings. "iiii" sums to 4, but 4 is written
    // "iv", so the sizes differ and the result is 0.
    if (written.size() != text.size())
    {
        return 0;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (AsciiLower(text[i]) != written[i])
        {
            return 0;
        }
    }
    return value;
}

// Chapter 12, CHAPTER XII., Letter 1, Part 3 …
std::optional<HeadingFormMatch> MatchWord(std::u16string_view text)
{
    for (std::size_t w = 0; w < sizeof(kEnglishWords) / sizeof(kEnglishWords[0]); ++w)
    {
        const std::u16string_view word = kEnglishWords[w];
        // The text needs the word, a space after it, and at least one more unit.
        if (text.size() < word.size() + 2)
        {
            continue;
        }
        // Capitalised, upper case or lower case, as headings are written.
        bool same = true;
        bool upper = true;
        bool lower = true;
        for (std::size_t i = 0; i < word.size(); ++i)
        {
            // `same` is a case-blind comparison. `upper` holds while the word's units include no
            // lowercase ASCII letter, and `lower` while they include no uppercase one. So
            // "Chapter", "CHAPTER" and "chapter" pass, but "ChApter" fails.
            same = same && AsciiLower(text[i]) == AsciiLower(word[i]);
            upper = upper && (text[i] < u'a' || text[i] > u'z');
            lower = lower && (text[i] < u'A' || text[i] > u'Z');
        }
        const bool capitalised = text.substr(0, word.size()) == word;
        if (!same || !(capitalised || upper || lower) || !IsSpace(text[word.size()]))
        {
            continue;
        }
        const std::size_t start = SkipSpaces(text, word.size());
        std::size_t end = start;
        std::int64_t value = 0;
        bool arabic = false;
        // One to six digits read as an Arabic number. Otherwise the run of Roman letters is read.
        if (const std::size_t digits = DigitRun(text, start); digits > 0 && digits <= 6)
        {
            end = start + digits;
            value = ParseNumeral(text.substr(start, digits)).value_or(-1);
            arabic = true;
        }
        else
        {
            while (end < text.size() && RomanValue(text[end]) > 0)
            {
                ++end;
            }
            value = ReadRoman(text.substr(start, end - start));
        }
        // Refuses a number of 0, an invalid Roman numeral, and a numeral that runs on into a
        // letter or digit. For "Chapter Ivan", "Iv" would read 4, but the 'a' after it rejects the
        // line.
        if (end == start || value <= 0 ||
            (end < text.size() && (IsAsciiLetter(text[end]) || IsDigit(text[end]))))
        {
            continue;
        }
        HeadingFormMatch match;
        match.key.kind = FormKind::Word;
        match.key.word = static_cast<std::uint8_t>(w);
        match.key.arabic = arabic;
        match.number = value;
        return match;
    }
    return std::nullopt;
}

// 12 标题, 012 标题, 12、标题, 12. 标题, 12：标题
std::optional<HeadingFormMatch> MatchNumbered(std::u16string_view text)
{
    const std::size_t digits = DigitRun(text, 0);
    // The number needs one to five digits and something after them.
    if (digits == 0 || digits > 5 || digits >= text.size())
    {
        return std::nullopt;
    }
    int separator = -1;
    switch (text[digits])
    {
    case u' ':
    case u'\t':
    case u'\u3000':
        separator = 0;
        break;
    case u'、':
        separator = 1;
        break;
    case u'.':
    case u'．':
        separator = 2;
        break;
    case u':':
    case u'：':
        separator = 3;
        break;
    default:
        return std::nullopt;
    }
    const std::size_t title = SkipSpaces(text, digits + 1);
    // The title must not begin with a digit or another separator. "12.5" splits into 12, '.', then
    // '5', and is refused.
    if (title >= text.size() || IsDigit(text[title]) || text[title] == u'.' ||
        text[title] == u'、' || text[title] == u':' || text[title] == u'：')
    {
        return std::nullopt;
    }
    HeadingFormMatch match;
    match.key.kind = FormKind::Numbered;
    match.key.word = static_cast<std::uint8_t>(separator);
    match.key.arabic = true;
    match.number = ParseNumeral(text.substr(0, digits)).value_or(-1);
    return match;
}

// 【第12章】, 【12】, 48|【48】
std::optional<HeadingFormMatch> MatchBracketed(std::u16string_view text)
{
    std::size_t i = 0;
    bool piped = false;
    // A prefix like "48|" before the bracket marks the piped form.
    if (const std::size_t digits = DigitRun(text, 0);
        digits > 0 && digits <= 6 && digits < text.size() &&
        (text[digits] == u'|' || text[digits] == u'｜'))
    {
        i = SkipSpaces(text, digits + 1);
        piped = true;
    }
    if (i >= text.size() || text[i] != u'【')
    {
        return std::nullopt;
    }
    const std::size_t close = text.find(u'】', i);
    if (close == std::u16string_view::npos)
    {
        return std::nullopt;
    }
    const std::u16string_view inside = Trimmed(text.substr(i + 1, close - i - 1));
    // An ordinal inside the brackets, as in 【第12章】, gives an Ordinal key marked bracketed. After a
    // pipe it does not; the inside must then be digits only.
    if (std::optional<HeadingFormMatch> ordinal = MatchOrdinal(inside); ordinal && !piped)
    {
        ordinal->key.bracketed = true;
        return ordinal;
    }
    const std::size_t digits = DigitRun(inside, 0);
    // The inside must be one to six digits and nothing else.
    if (digits == 0 || digits != inside.size() || digits > 6)
    {
        return std::nullopt;
    }
    HeadingFormMatch match;
    match.key.kind = FormKind::Bracketed;
    match.key.word = piped ? 1 : 0;
    match.key.arabic = true;
    match.number = ParseNumeral(inside).value_or(-1);
    return match;
}

// A section word at the start, its characters perhaps spaced apart (尾 声, 序 章).
std::optional<HeadingFormMatch> MatchSection(std::u16string_view text)
{
    // This quick refusal by first unit relies on `text` being non-empty. MatchHeadingForm checks
    // for that before calling here.
    constexpr std::u16string_view kFirst = u"楔序引缘緣尾终終后後番PpEe";
    if (kFirst.find(text[0]) == std::u16string_view::npos)
    {
        return std::nullopt;
    }
    for (std::size_t w = 0; w < kSectionCount; ++w)
    {
        const std::u16string_view word = kSectionWords[w].text;
        std::size_t at = 0;
        bool matched = true;
        const bool english = IsAsciiLetter(word[0]);
        for (std::size_t c = 0; c < word.size() && matched; ++c)
        {
            // Spaces are skipped before each Chinese character after the first, as in 尾 声. English
            // words must be contiguous.
            if (c > 0 && !english)
            {
                at = SkipSpaces(text, at);
            }
            matched = at < text.size() &&
                      (english ? AsciiLower(text[at]) == AsciiLower(word[c]) : text[at] == word[c]);
            ++at;
        }
        // An English word must not run on into a letter, so "Prologues" is refused.
        if (!matched || (english && at < text.size() && IsAsciiLetter(text[at])))
        {
            continue;
        }
        // A line of the story that happens to start with the word reads on: a comma or a
        // full stop gives it away, and so does its length.
        if (text.size() > 30 || text.find_first_of(u"，。,；;") != std::u16string_view::npos)
        {
            return std::nullopt;
        }
        HeadingFormMatch match;
        match.key.kind = FormKind::Section;
        match.key.word = static_cast<std::uint8_t>(w);
        return match;
    }
    return std::nullopt;
}

} // namespace

// Reverses Packed: the kind is the high byte, word is bits 2 to 7, arabic is bit 1 and bracketed
// is bit 0. For example, an Ordinal key with word 1 and arabic set packs to 6, and Unpacked(6)
// gives word 1 with arabic set.
HeadingFormKey HeadingFormKey::Unpacked(std::uint16_t packed)
{
    HeadingFormKey key;
    key.kind = static_cast<FormKind>(packed >> 8);
    key.word = static_cast<std::uint8_t>((packed >> 2) & 0x3F);
    key.arabic = (packed & 2u) != 0;
    key.bracketed = (packed & 1u) != 0;
    return key;
}

std::optional<HeadingFormMatch> MatchHeadingForm(std::u16string_view line)
{
    // "正文" is dropped only when a space or 第 follows it, so "正文 第一章" is read as 第一章.
    std::u16string_view text = Trimmed(line);
    // Download sites put 正文 before the headings of the text proper.
    if (text.substr(0, 2) == u"正文" && text.size() > 2 && (IsSpace(text[2]) || text[2] == u'第'))
    {
        text = Trimmed(text.substr(2));
    }
    if (text.empty())
    {
        return std::nullopt;
    }
    std::optional<HeadingFormMatch> match;
    const char16_t first = text[0];
    // The first unit chooses the matcher. A leading digit tries the bracketed form first, for
    // 48|【48】, and then the numbered form.
    if (first == u'第')
    {
        match = MatchOrdinal(text);
    }
    else if (first == u'【' || IsDigit(first))
    {
        match = MatchBracketed(text);
        if (!match && first != u'【')
        {
            match = MatchNumbered(text);
        }
    }
    else if (IsAsciiLetter(first))
    {
        match = MatchWord(text);
        if (!match)
        {
            match = MatchSection(text);
        }
    }
    else
    {
        match = MatchSection(text);
    }
    if (match)
    {
        // `units` counts the trimmed text, after any 正文 has been removed.
        match->units = text.size();
    }
    return match;
}

std::u16string FormName(HeadingFormKey key)
{
    std::u16string name;
    switch (key.kind)
    {
    case FormKind::Ordinal:
        name = u"第…";
        // The modulo keeps any stored word in range. For example, word 1 gives "第…回".
        name += kOrdinalWords[key.word % kOrdinalWords.size()];
        return key.bracketed ? u"【" + name + u"】" : name;
    case FormKind::Word:
        return std::u16string(kEnglishWords[key.word % 6]) + u" …";
    case FormKind::Numbered:
        // Maps the separator index from MatchNumbered to a sample of the form.
        return std::u16string(key.word == 0   ? u"12 …"
                              : key.word == 1 ? u"12、…"
                              : key.word == 2 ? u"12. …"
                                              : u"12：…");
    case FormKind::Bracketed:
        return key.word == 1 ? u"12|【12】…" : u"【12】…";
    case FormKind::Section:
        return std::u16string(kSectionWords[key.word % kSectionCount].text);
    }
    // Reached only for a kind outside the enumerators handled above.
    return name;
}

std::u16string FormKeywords(HeadingFormKey key)
{
    if (key.kind != FormKind::Ordinal)
    {
        return {};
    }
    // Gives 第, a space, then the heading word, for example "第 回".
    std::u16string keywords = u"第 ";
    keywords += kOrdinalWords[key.word % kOrdinalWords.size()];
    return keywords;
}

bool OpensNovel(HeadingFormKey key)
{
    return key.kind == FormKind::Section && kSectionWords[key.word % kSectionCount].opens;
}

} // namespace velloc
