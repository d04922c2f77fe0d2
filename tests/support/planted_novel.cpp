// The planted novels.
#include "tests/support/planted_novel.h"

#include "engine/run/chapter_listing.h"
#include "tests/support/novel_generator.h"

namespace velloc::test
{
namespace
{

// Body characters: none of them is 第, 章, 回, 节 or a numeral, so no body line is a heading.
const std::u16string kBodyCharacters = u"天地人山水风云他她走看说想来去上下大小月日光树草花门路心手"
                                       u"年时城家里外好长远近春秋夜雨雪江河石木";

using Random = test::SeededRandom;

// Widens each ASCII character of the decimal text to one UTF-16 unit, so 42 becomes u"42".
std::u16string Digits(std::int64_t value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Builds the novel text and its expected flag list side by side. Each Heading call and each
// Sentence call appends exactly one flag word, in the same order as the rows appear in the text.
// All choices come from the one m_random, so reordering any draw changes every novel made from a
// seed.
class Planter
{
public:
    explicit Planter(std::uint64_t seed) : m_random(seed) {}

    PlantedNovel Make(int chapters)
    {
        m_novel.text = u"书名：种下的书\n作者：某人\n\n";
        // A contents page of 3 to 10 entries comes first half the time; every entry is a heading
        // row flagged kSuspectContents.
        if (m_random.OneIn(2))
        {
            m_novel.text += u"目录\n";
            const int entries = 3 + static_cast<int>(m_random.Below(8));
            for (int i = 1; i <= entries; ++i)
            {
                Heading(i, Title(i), kSuspectContents);
            }
            m_novel.text += u"\n";
        }
        // `number` is the true chapter number; `shown` is what the heading prints.
        std::int64_t number = 1;
        for (int made = 0; made < chapters; ++made)
        {
            std::uint32_t flags = 0;
            std::int64_t shown = number;
            // A roll in 0..199 picks at most one fault. When a branch's condition on `number`
            // fails, the same roll is tried against the later branches: roll 5 with number 4 fails
            // the step-back test (number > 5) but can still take the huge-chapter branch.
            const std::uint64_t roll = m_random.Below(200);
            if (roll < 3 && number > 3)
            {
                // Jumps ahead 1 to 3: with number 7 and a draw of 1, the heading shows 9, and
                // later chapters continue from there.
                number += 1 + static_cast<std::int64_t>(m_random.Below(3)); // numbers skipped
                shown = number;
                flags = kSuspectNumberGap;
            }
            else if (roll < 5 && number > 3)
            {
                shown = number - 1; // the number before, again
                flags = kSuspectNumberRepeat;
            }
            else if (roll < 7 && number > 5)
            {
                // Shows a number 2 to 4 below the current one; number > 5 keeps it at least 2.
                shown = number - 2 - static_cast<std::int64_t>(m_random.Below(3));
                flags = kSuspectNumberBack;
            }
            else if (roll < 9 && number > 3 && made + 12 < chapters)
            {
                // The headings of several chapters lost: one huge chapter, then a gap.
                Heading(number, Title(number), kSuspectHuge);
                // 10 to 15 blocks of body text stand for chapters whose headings are missing.
                const int lost = 10 + static_cast<int>(m_random.Below(6));
                for (int i = 0; i < lost; ++i)
                {
                    Body(20, 40);
                }
                // Example: heading 8 flagged huge, lost 12, so the next heading is 21, flagged as
                // a gap over 9..20.
                number += lost + 1;
                Heading(number, Title(number), kSuspectNumberGap);
                Body(10, 40);
                ++number;
                // The whole fault counts as one made chapter, and skipping the rest of the loop
                // avoids writing a second heading.
                continue;
            }
            else if (roll < 10 && number > 20)
            {
                // A 卷 line is not a 章 row, so it adds no flag entry. Numbering restarts at 1, and
                // the restarted heading carries no flag. Number 73 gives 第二卷.
                m_novel.text += u"第" + ChineseNumeral(1 + number / 50, false) + u"卷 风起\n";
                Body(2, 4);
                number = 1;
                shown = 1;
            }
            const std::u16string title = Title(shown);
            Heading(shown, title, flags);
            if (m_random.OneIn(100))
            {
                // sameForm writes the previous heading line exactly and leaves the numeral form
                // unchanged.
                Heading(shown, title, kSuspectRepeatedTitle, /*sameForm=*/true);
            }
            if (m_random.OneIn(100))
            {
                m_novel.text += u"有\n"; // almost no text
                // Marks whichever row was pushed last, the repeat if one was just written.
                m_novel.expected.back() |= kSuspectTiny;
            }
            else
            {
                Body(10, 40);
                if (m_random.OneIn(40))
                {
                    Sentence();
                    Body(10, 40);
                }
            }
            ++number;
        }
        // Moves the novel out, so each Planter makes one novel.
        return std::move(m_novel);
    }

private:
    std::u16string Title(std::int64_t number)
    {
        static const char16_t* const kTitles[] = {u"山村", u"出门", u"青云", u"风起", u"夜雨",
                                                  u"归途", u"旧事", u"对手", u"离开", u"远行"};
        // The title follows the number mod 10, so a repeated or backward number repeats an earlier
        // title.
        return kTitles[static_cast<std::size_t>(number) % 10];
    }

    std::u16string Numeral(std::int64_t value)
    {
        // Form by m_formBase mod 5: Arabic, full-width (12 → １２), zero-padded to four places (7 →
        // 0007), Chinese, or financial.
        switch (m_formBase % 5)
        {
        case 0:
            return Digits(value);
        case 1:
        {
            std::u16string wide;
            for (const char16_t c : Digits(value))
            {
                wide += static_cast<char16_t>(c - u'0' + u'０');
            }
            return wide;
        }
        case 2:
        {
            std::u16string padded = Digits(value);
            return std::u16string(padded.size() < 4 ? 4 - padded.size() : 0, u'0') + padded;
        }
        case 3:
            return ChineseNumeral(value, false);
        default:
            return ChineseNumeral(value, true);
        }
    }

    void Heading(std::int64_t number, const std::u16string& title, std::uint32_t flags,
                 bool sameForm = false)
    {
        if (!sameForm && m_random.OneIn(30))
        {
            // Runs before the heading text is built, so the new form applies to this heading.
            ++m_formBase; // the numeral form changes now and then, as in real novels
        }
        m_lastHeading = u"第" + Numeral(number) + u"章 " + title;
        // With sameForm, m_lastHeading is still rebuilt, but the text gets m_previousHeading,
        // which only a non-repeat updates.
        m_novel.text += (sameForm ? m_previousHeading : m_lastHeading) + u"\n";
        if (!sameForm)
        {
            m_previousHeading = m_lastHeading;
        }
        m_novel.expected.push_back(flags);
    }

    void Body(int minLines, int maxLines)
    {
        // Draws a line count uniform over minLines..maxLines inclusive.
        const int lines =
            minLines +
            static_cast<int>(m_random.Below(static_cast<std::uint64_t>(maxLines - minLines + 1)));
        for (int i = 0; i < lines; ++i)
        {
            // Each line is two ideographic spaces, 15 to 59 body characters, and 。.
            std::u16string line = u"　　";
            for (std::uint64_t j = 0, n = 15 + m_random.Below(45); j < n; ++j)
            {
                line += kBodyCharacters[m_random.Below(kBodyCharacters.size())];
            }
            m_novel.text += line + u"。\n";
        }
    }

    void Sentence()
    {
        const std::u16string n =
            ChineseNumeral(1 + static_cast<std::int64_t>(m_random.Below(90)), false);
        switch (m_random.Below(4))
        {
        case 0:
            m_novel.text += u"他翻到第" + n + u"章，停住了。\n";
            break;
        case 1:
            m_novel.text += u"“你看到第" + n + u"章了吗？”\n";
            break;
        case 2:
            m_novel.text += u"第" + n + u"章节选自他的日记\n";
            break;
        default:
            m_novel.text += u"她说昨天晚上已经看完第" + n + u"章\n";
            break;
        }
        // Each form holds 第…章, case 2 as 第…章节, so the line matches the heading pattern and gets
        // its own row.
        m_novel.expected.push_back(kSuspectSentence);
    }

    Random m_random;
    PlantedNovel m_novel;
    int m_formBase = 0;
    std::u16string m_lastHeading;
    std::u16string m_previousHeading;
};

} // namespace

// Covers place values from thousands down to ones. `zero` is raised only after a digit has been
// written, so trailing zeros add nothing and a run of inner zeros adds one 零. For 105: 一百, then
// zero is set at the tens, then 零五. For 1001 the result is 一千零一.
std::u16string ChineseNumeral(std::int64_t value, bool financial)
{
    const std::u16string digits = financial ? u"零壹贰叁肆伍陆柒捌玖" : u"零一二三四五六七八九";
    const std::u16string units = financial ? u"拾佰仟" : u"十百千";
    if (value == 0)
    {
        return digits.substr(0, 1);
    }
    std::u16string out;
    bool zero = false;
    const std::int64_t places[] = {1000, 100, 10, 1};
    bool started = false;
    for (int i = 0; i < 4; ++i)
    {
        const std::int64_t d = value / places[i] % 10;
        if (d == 0)
        {
            zero = started;
            continue;
        }
        if (zero)
        {
            out += digits[0];
            zero = false;
        }
        if (!(d == 1 && i == 2 && !started)) // 十二, not 一十二
        {
            out += digits[static_cast<std::size_t>(d)];
        }
        if (i < 3)
        {
            // Unit index 2 - i maps thousands to 千, hundreds to 百 and tens to 十; the ones place
            // gets no unit.
            out += units[static_cast<std::size_t>(2 - i)];
        }
        started = true;
    }
    return out;
}

PlantedNovel GeneratePlantedNovel(std::uint64_t seed, int chapters)
{
    // A fresh Planter per call, so the same seed and count give the same novel.
    return Planter(seed).Make(chapters);
}

} // namespace velloc::test
