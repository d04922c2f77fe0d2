// The keyword rule.
#include "engine/heading/keyword_heading_rule.h"

namespace velloc
{
namespace
{

// Up to this many pieces, each is found one by one and also handed out as RequiredTexts; above it,
// one trie pass replaces them and RequiredTexts stays empty.
constexpr std::size_t kPiecesSearchedOneByOne = 8;

// Uses the rule's own all-pieces matcher when it has one (a large pattern is not built twice),
// otherwise one of its own.
class KeywordLineMatcher final : public LineMatcher
{
public:
    // m_own is declared before m_matcher, so it is built first and *m_own is valid when the
    // reference binds.
    KeywordLineMatcher(const HeadingPattern& pattern, StreamingHeadingMatcher* shared)
        : m_own(shared == nullptr ? std::make_unique<StreamingHeadingMatcher>(pattern) : nullptr),
          m_matcher(shared != nullptr ? *shared : *m_own)
    {
    }
    void Reset() override { m_matcher.Reset(); }
    void Feed(std::u16string_view units) override { m_matcher.Feed(units); }
    HeadingKind Result() const override
    {
        return m_matcher.AllFound() ? HeadingKind::Chapter : HeadingKind::None;
    }

private:
    std::unique_ptr<StreamingHeadingMatcher> m_own;
    StreamingHeadingMatcher& m_matcher;
};

} // namespace

KeywordHeadingRule::KeywordHeadingRule(HeadingPattern pattern) : m_pattern(std::move(pattern))
{
    if (m_pattern.pieces.size() > kPiecesSearchedOneByOne)
    {
        m_matcher = std::make_unique<StreamingHeadingMatcher>(m_pattern);
    }
    else
    {
        m_required = m_pattern.pieces;
    }
}

HeadingKind KeywordHeadingRule::Classify(std::u16string_view line)
{
    // Matches resets m_matcher first, so a line being fed to a shared streaming matcher loses its
    // progress if Classify runs in between.
    const bool found = m_matcher ? m_matcher->Matches(line) : IsHeadingLine(m_pattern, line);
    return found ? HeadingKind::Chapter : HeadingKind::None;
}

bool KeywordHeadingRule::CanMatchWithin(std::int64_t maxUnits) const
{
    if (maxUnits < 0)
    {
        return false;
    }
    for (const std::u16string& piece : m_pattern.pieces)
    {
        // Every piece must fit in the line: a 5-unit piece with maxUnits 4 gives false.
        if (static_cast<std::int64_t>(piece.size()) > maxUnits)
        {
            return false;
        }
    }
    return true;
}

std::unique_ptr<LineMatcher> KeywordHeadingRule::StreamingMatcher() const
{
    return std::make_unique<KeywordLineMatcher>(m_pattern, m_matcher.get());
}

} // namespace velloc
