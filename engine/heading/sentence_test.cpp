// The sentence test on heading lines.
#include "engine/heading/sentence_test.h"
#include "engine/text/blank_units.h"

namespace velloc
{
namespace
{
// Farther than this from the start, a keyword is more likely part of a sentence.
constexpr std::size_t kKeywordNearStart = 8;

bool EndsSentence(char16_t c)
{
    switch (c)
    {
    case u'。':
    case u'．': // the full-width full stop of texts typed on some input methods
    case u'！':
    case u'？':
    case u'…':
    case u'!':
    case u'?':
    case u'」':
    case u'”':
    case u'’':
    case u'』':
        return true;
    default:
        return false;
    }
}

bool OpensQuote(char16_t c)
{
    return c == u'「' || c == u'“' || c == u'‘';
}

// Words that start with a heading's last character but are no heading: 第三章节, 第五回合.
bool RunsOnIntoWord(char16_t last, char16_t next)
{
    switch (last)
    {
    case u'章':
        return next == u'节' || next == u'程';
    case u'回':
        return next == u'合' || next == u'答';
    case u'节':
        return next == u'目' || next == u'课';
    default:
        return false;
    }
}

} // namespace

bool ReadsLikeSentence(std::u16string_view line, const HeadingPattern& keywords)
{
    while (!line.empty() && IsBlankUnit(line.front()))
    {
        line.remove_prefix(1);
    }
    while (!line.empty() && IsBlankUnit(line.back()))
    {
        line.remove_suffix(1);
    }
    if (line.empty())
    {
        return false;
    }
    if (EndsSentence(line.back()) || OpensQuote(line.front()))
    {
        return true;
    }
    if (!keywords.pieces.empty())
    {
        const std::size_t first = line.find(keywords.pieces.front());
        if (first != std::u16string_view::npos && first > kKeywordNearStart)
        {
            return true;
        }
    }
    for (const std::u16string& piece : keywords.pieces)
    {
        for (std::size_t at = line.find(piece); at != std::u16string_view::npos;
             at = line.find(piece, at + 1))
        {
            const std::size_t after = at + piece.size();
            if (after < line.size() && RunsOnIntoWord(piece.back(), line[after]))
            {
                return true;
            }
        }
    }
    return false;
}

} // namespace velloc
