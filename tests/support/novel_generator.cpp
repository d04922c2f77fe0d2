// The novel generator and the model of a split run. The model reads code page 936 by its
// structure alone (which bytes lead, which may follow) and never needs the character table:
// each character is identified by its bytes, which is enough for lengths and piece searches
// because the code page maps bytes to characters one to one.
#include "tests/support/novel_generator.h"

#include <algorithm>

namespace velloc::test
{
namespace
{

// One character as the model sees it: the byte of a single-byte character, kPair | lead << 8 |
// trail for a two-byte one, kLoneByte | byte for a byte that starts no character.
using Unit = std::uint32_t;
// Both flags sit above bit 15, so neither kind can equal a single byte below 0x100 or the 16 bits
// of a lead and trail pair.
constexpr Unit kPair = 0x10000;
constexpr Unit kLoneByte = 0x20000;

bool IsLead(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}
bool IsTrail(unsigned char byte)
{
    // 0x7F is no trail byte: a lead followed by 0x7F becomes a lone byte, and the 0x7F becomes its
    // own character.
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
}

// Bytes are taken greedily from left to right. A lead byte takes the next byte only when that byte
// is a trail; otherwise it stands alone and the next byte is read afresh, which also makes a lead
// at the very end a lone byte. Example: B5 30 gives two units, kLoneByte | 0xB5 and 0x30.
std::vector<Unit> Characters(const std::string& bytes)
{
    std::vector<Unit> units;
    for (std::size_t i = 0; i < bytes.size();)
    {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!IsLead(byte))
        {
            units.push_back(byte);
            ++i;
        }
        else if (i + 1 < bytes.size() && IsTrail(static_cast<unsigned char>(bytes[i + 1])))
        {
            units.push_back(kPair | Unit{byte} << 8 | static_cast<unsigned char>(bytes[i + 1]));
            i += 2;
        }
        else
        {
            units.push_back(kLoneByte | byte);
            ++i;
        }
    }
    return units;
}

// Takes the first two bytes of a table entry.
Unit PairOf(const char* gbk)
{
    return kPair | Unit{static_cast<unsigned char>(gbk[0])} << 8 |
           static_cast<unsigned char>(gbk[1]);
}

// Only code points that need at most three bytes are handled, which covers every value UnicodeOf
// returns.
void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The Unicode character of a unit, where the model knows it.
std::optional<char32_t> UnicodeOf(Unit unit)
{
    // Characters yields single-byte units only below 0x81 or equal to 0xFF, so the first three
    // checks cover every single-byte unit.
    if (unit < 0x80)
    {
        return unit;
    }
    if (unit == 0x80)
    {
        return U'\u20AC'; // the euro sign of the Windows table
    }
    if (unit == 0xFF)
    {
        return U'\uF8F5'; // a private-use position of the Windows table
    }
    if ((unit & kLoneByte) != 0)
    {
        return U'\uFFFD'; // how a byte that starts no character shows in a file name
    }
    // A pair missing from the table gives nullopt, which leaves the whole chapter name unknown.
    for (const DictionaryCharacter& c : KeywordCharacters())
    {
        if (PairOf(c.gbk) == unit)
        {
            return c.unit;
        }
    }
    return std::nullopt;
}

// The name is the number, a space, the first 30 units with NUL and the listed characters dropped,
// then " .txt". A dropped character still uses up one of the 30 places, because i counts units,
// not appended characters.
std::optional<std::string> ChapterFileName(const std::string& number,
                                           const std::vector<Unit>& heading)
{
    const std::u32string removed = U":/\\*?\"<>|\u3001";
    std::string name = number + " ";
    for (std::size_t i = 0; i < heading.size() && i < 30; ++i)
    {
        const std::optional<char32_t> c = UnicodeOf(heading[i]);
        if (!c)
        {
            // One unknown unit among the first 30 makes the whole name unknown, even if the rest
            // are known.
            return std::nullopt;
        }
        if (*c != 0 && removed.find(*c) == std::u32string::npos)
        {
            AppendUtf8(*c, name);
        }
    }
    return name + " .txt";
}

// Lines and pieces are compared unit by unit, so a piece cannot match starting at the trail byte
// of a two-byte character.
bool Contains(const std::vector<Unit>& line, const std::vector<Unit>& piece)
{
    return std::search(line.begin(), line.end(), piece.begin(), piece.end()) != line.end();
}

} // namespace

const std::vector<DictionaryCharacter>& KeywordCharacters()
{
    // Built once, on the first call. These are the only non-ASCII characters the model can read in
    // keyword text, write with Gbk, or turn back into file names.
    static const std::vector<DictionaryCharacter> characters = {
        {u'第', "\xB5\xDA"}, {u'章', "\xD5\xC2"},     {u'回', "\xBB\xD8"}, {u'卷', "\xBE\xED"},
        {u'节', "\xBD\xDA"}, {u'一', "\xD2\xBB"},     {u'二', "\xB6\xFE"}, {u'三', "\xC8\xFD"},
        {u'四', "\xCB\xC4"}, {u'五', "\xCE\xE5"},     {u'六', "\xC1\xF9"}, {u'七', "\xC6\xDF"},
        {u'八', "\xB0\xCB"}, {u'九', "\xBE\xC5"},     {u'十', "\xCA\xAE"}, {u'百', "\xB0\xD9"},
        {u'千', "\xC7\xA7"}, {u'零', "\xC1\xE3"},     {u'山', "\xC9\xBD"}, {u'村', "\xB4\xE5"},
        {u'出', "\xB3\xF6"}, {u'门', "\xC3\xC5"},     {u'天', "\xCC\xEC"}, {u'他', "\xCB\xFB"},
        {u'走', "\xD7\xDF"}, {u'了', "\xC1\xCB"},     {u'文', "\xCE\xC4"}, {u'看', "\xBF\xB4"},
        {u'遍', "\xB1\xE9"}, {u'青', "\xC7\xE0"},     {u'云', "\xD4\xC6"}, {u'风', "\xB7\xE7"},
        {u'起', "\xC6\xF0"}, {u'\u3000', "\xA1\xA1"}, {u'。', "\xA1\xA3"}, {u'、', "\xA1\xA2"},
        {u'：', "\xA3\xBA"}, {u'？', "\xA3\xBF"},     {u'，', "\xA3\xAC"}, {u'的', "\xB5\xC4"},
        {u'是', "\xCA\xC7"},
    };
    return characters;
}

// Only one final 0x1A is dropped; of two, the first stays as text. Only a CR right before an LF is
// removed, so a lone CR, or a CR ending an unterminated last line, stays. A final LF adds no empty
// line. Example: "a\r\nb\n" gives "a" and "b", while "a\n\rb" gives "a" and "\rb".
std::vector<std::string> ModelLines(const std::string& source)
{
    std::string text = source;
    if (!text.empty() && text.back() == '\x1A')
    {
        text.pop_back();
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string::npos ? text.size() : lf;
        std::string line = text.substr(start, end - start);
        if (lf != std::string::npos && !line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = lf == std::string::npos ? text.size() : lf + 1;
    }
    return lines;
}

std::size_t ModelUnitCount(const std::string& bytes)
{
    return Characters(bytes).size();
}

std::optional<ExpectedSplit>
ModelSplit(const std::string& source, const std::u16string& keywordText, std::int32_t headingLimit)
{
    // There is no prediction for empty keyword text, a limit under 5, keyword text without a
    // space, only spaces, or a non-ASCII keyword character missing from the table.
    if (keywordText.empty() || headingLimit < 5)
    {
        return std::nullopt;
    }
    // The pieces: maximal runs of characters other than U+0020, none without a space at all.
    std::vector<std::vector<Unit>> pieces;
    if (keywordText.find(u' ') != std::u16string::npos)
    {
        std::vector<Unit> piece;
        // Running i up to size() inclusive flushes the last piece. Runs of spaces give no empty
        // pieces, so " 第 章 " and "第  章" both give the same two pieces.
        for (std::size_t i = 0; i <= keywordText.size(); ++i)
        {
            if (i == keywordText.size() || keywordText[i] == u' ')
            {
                if (!piece.empty())
                {
                    pieces.push_back(piece);
                }
                piece.clear();
                continue;
            }
            const char16_t c = keywordText[i];
            if (c < 0x80)
            {
                // An ASCII character is stored as its own value, just as Characters stores a
                // single byte.
                piece.push_back(c);
                continue;
            }
            const auto& dictionary = KeywordCharacters();
            const auto known =
                std::find_if(dictionary.begin(), dictionary.end(),
                             [c](const DictionaryCharacter& d) { return d.unit == c; });
            if (known == dictionary.end())
            {
                return std::nullopt;
            }
            piece.push_back(PairOf(known->gbk));
        }
    }
    if (pieces.empty())
    {
        return std::nullopt;
    }
    // Twice the limit is computed in 64 bits, so a limit of 2147483647 gives 4294967294 without
    // overflow. A line of exactly twice the limit still counts as a heading.
    const std::int64_t maxUnits = 2 * std::int64_t{headingLimit};

    ExpectedSplit expected;
    ExpectedSplit::Chapter* current = nullptr;
    for (const std::string& line : ModelLines(source))
    {
        const std::vector<Unit> units = Characters(line);
        bool heading = static_cast<std::int64_t>(units.size()) <= maxUnits;
        // Every piece must occur somewhere in the line, in any order. Pieces may overlap, and
        // repeated pieces are each just found again. The length test comes first and skips the
        // searches for long lines.
        for (std::size_t p = 0; heading && p < pieces.size(); ++p)
        {
            heading = Contains(units, pieces[p]);
        }
        if (heading)
        {
            ExpectedSplit::Chapter chapter;
            chapter.number = std::to_string(expected.chapters.size() + 1);
            // The name may be nullopt when a heading unit is unknown to the model.
            chapter.name = ChapterFileName(chapter.number, units);
            expected.chapters.push_back(chapter);
            // current is reset after every push_back, which may reallocate, so it never points
            // into freed storage.
            current = &expected.chapters.back();
        }
        // Lines before the first heading are only counted and go into no chapter.
        if (current == nullptr)
        {
            ++expected.linesBeforeFirstHeading;
            continue;
        }
        // Each line is stored with CR LF whatever its ending in the source, a last line with none
        // included.
        current->bytes += line + "\r\n";
        expected.allChapters += line + "\r\n";
    }
    return expected;
}

namespace
{

class NovelWriter
{
public:
    explicit NovelWriter(std::uint64_t seed) : m_random(seed) {}

    std::string Gbk(const std::u16string& text) const
    {
        std::string bytes;
        // A non-ASCII character missing from the table adds no bytes at all.
        for (const char16_t c : text)
        {
            if (c < 0x80)
            {
                bytes += static_cast<char>(c);
                continue;
            }
            for (const DictionaryCharacter& d : KeywordCharacters())
            {
                if (d.unit == c)
                {
                    bytes += d.gbk;
                }
            }
        }
        return bytes;
    }

    std::string Pick(std::initializer_list<const char16_t*> choices)
    {
        const auto* it = choices.begin() + m_random.Below(choices.size());
        return Gbk(*it);
    }

    std::string Number()
    {
        // One number in three is ASCII digits below 2000. The others are one to four characters
        // from the digit string, each written through the table.
        if (m_random.OneIn(3))
        {
            return std::to_string(m_random.Below(2000));
        }
        static const std::u16string digits = u"一二三四五六七八九十百千零";
        std::u16string n;
        for (std::uint64_t i = 0, count = 1 + m_random.Below(4); i < count; ++i)
        {
            n += digits[m_random.Below(digits.size())];
        }
        return Gbk(n);
    }

    // Bytes that a reader could trip over, none of which is a line end.
    std::string Damage()
    {
        switch (m_random.Below(10))
        {
        case 0:
            return std::string(1, '\0');
        case 1:
            return "\x1A";
        case 2:
            return "\r"; // a lone CR stays inside its line
        case 3:
            return "\x80\xFF";
        case 4:
            return "\xB5"; // a lead byte, which may pair with whatever follows
        case 5:
            return "\xB5\x30"; // a lead byte before a byte that makes no pair
        case 6:
            return "\xFE\xFE";
        case 7:
            return "\t";
        case 8:
            return ":/?";
        default:
            return std::string(1, static_cast<char>(m_random.Below(256)));
        }
    }

    std::string Heading()
    {
        // After an optional indent, a heading always holds 第, a number and one of 章, 回 or 节.
        // Whether the model counts it depends on the keyword text and limit drawn in Make, and on
        // whether damage or a run of x's pushes it past the limit.
        std::string line;
        if (m_random.OneIn(4))
        {
            line += m_random.OneIn(2) ? Gbk(u"\u3000\u3000") : "  ";
        }
        line += Gbk(u"第") + Number() + Pick({u"章", u"章", u"章", u"回", u"节"});
        if (m_random.OneIn(2))
        {
            line += Pick({u"\u3000", u" ", u"：", u"、", u":"}) +
                    Pick({u"山村", u"出门", u"青云", u"风起云", u"看天"});
        }
        if (m_random.OneIn(6))
        {
            line += Damage();
        }
        if (m_random.OneIn(10))
        {
            line += std::string(20 + m_random.Below(20), 'x'); // likely beyond the limit
        }
        return line;
    }

    std::string Body()
    {
        switch (m_random.Below(9))
        {
        case 0:
            return "";
        case 1:
            return Gbk(u"他看了第二遍文章。"); // a decoy that holds both pieces
        case 2:
            return Gbk(u"\u3000\u3000天刚亮，他走出了山村的门。");
        case 3:
            return "ascii text, numbers 12345 and punctuation!";
        case 4:
        {
            std::string bytes;
            for (std::uint64_t i = 0, n = m_random.Below(60); i < n; ++i)
            {
                const auto byte = static_cast<char>(m_random.Below(256));
                // LF is skipped so the random bytes stay on one line. CR, NUL and 0x1A can still
                // occur inside it.
                if (byte != '\n')
                {
                    bytes += byte;
                }
            }
            return bytes;
        }
        case 5:
            return Gbk(u"他走了") + Damage() + Gbk(u"文章");
        case 6:
            return std::string(100 + m_random.Below(400), 'b');
        case 7:
            return Gbk(u"第一") + Damage() + Gbk(u"章");
        default:
            return Gbk(u"青云") + Damage();
        }
    }

    std::string LineEnd()
    {
        switch (m_random.Below(6))
        {
        case 0:
        case 1:
            return "\r\n";
        case 2:
        case 3:
            return "\n";
        case 4:
            // This leaves one CR at the end of the line, since only the CR right before the LF is
            // removed.
            return "\r\r\n";
        default:
            return "\n\r"; // the CR then starts the next line
        }
    }

    // The sequence of draws on m_random fixes the novel for a seed. Adding, removing or reordering
    // a draw changes every later part of every novel.
    GeneratedNovel Make(std::uint64_t seed)
    {
        GeneratedNovel novel;
        novel.seed = seed;
        // Shape 0 gives an empty file and shape 1 a file without headings; each has a chance of
        // one in twenty.
        const std::uint64_t shape = m_random.Below(20);
        if (shape == 0)
        {
            novel.bytes = ""; // an empty file
        }
        else
        {
            const bool noHeadings = shape == 1;
            const bool headingFirst = m_random.OneIn(3);
            std::string& bytes = novel.bytes;
            if (!headingFirst)
            {
                for (std::uint64_t i = 0, n = 1 + m_random.Below(3); i < n; ++i)
                {
                    bytes += Body() + LineEnd();
                }
            }
            for (std::uint64_t i = 0, n = m_random.Below(40); i < n; ++i)
            {
                // Unless shape is 1, the first line of this loop is a heading. When headingFirst
                // is drawn, the file therefore opens with one. n may be 0, leaving only the lines
                // written before this loop.
                const bool heading = !noHeadings && (i == 0 || m_random.OneIn(5));
                bytes += (heading ? Heading() : Body()) + LineEnd();
            }
            if (!noHeadings && m_random.OneIn(3))
            {
                bytes += Heading(); // a heading as the last line, maybe without a line end
                if (m_random.OneIn(2))
                {
                    bytes += LineEnd();
                }
            }
            switch (m_random.Below(6))
            {
            case 0:
                bytes += "\x1A";
                break; // the end mark
            case 1:
                bytes += "\xB5";
                break; // a lead byte that ends the file
            case 2:
                bytes += "\xB5\x1A";
                break; // ... and before the end mark
            case 3:
                bytes += "\x1A\x1A";
                break; // only the last one is the mark
            default:
                break;
            }
        }
        switch (m_random.Below(8))
        {
        case 0:
            novel.keywordText = u"第 回";
            break;
        case 1:
            novel.keywordText = u" 第 章 ";
            break;
        case 2:
            novel.keywordText = u"章 第";
            break;
        default:
            novel.keywordText = u"第  章";
            break;
        }
        // One limit in eight is the largest int32; the others run from 5 to 24.
        novel.headingLimit =
            m_random.OneIn(8) ? 2147483647 : static_cast<std::int32_t>(5 + m_random.Below(20));
        // The dereference relies on every keyword text above holding a space and only table
        // characters, and on every limit being at least 5, so ModelSplit returns a value here.
        novel.expected = *ModelSplit(novel.bytes, novel.keywordText, novel.headingLimit);
        return novel;
    }

private:
    SeededRandom m_random;
};

} // namespace

GeneratedNovel GenerateNovel(std::uint64_t seed)
{
    // The seed drives the writer's random source and is also kept in the novel.
    return NovelWriter(seed).Make(seed);
}

} // namespace velloc::test
