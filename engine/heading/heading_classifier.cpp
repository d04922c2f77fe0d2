// The heading test on bytes, on decoded lines and on lines handed over in pieces.
#include "engine/heading/heading_classifier.h"

#include "engine/heading/keyword_heading_rule.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{
namespace
{

bool ContainsBytes(const unsigned char* bytes, std::size_t size, const std::string& needle)
{
#if defined(__GLIBC__)
    return ::memmem(bytes, size, needle.data(), needle.size()) != nullptr;
#else
    return std::string_view(reinterpret_cast<const char*>(bytes), size).find(needle) !=
           std::string_view::npos;
#endif
}

constexpr std::size_t kShownUnits = 30; // of a line named in a message or a title

} // namespace

HeadingClassifier::HeadingClassifier(HeadingRule& rule, const Decoder& decoder,
                                     std::int32_t headingLimit)
    : m_rule(rule), m_decoder(decoder), m_maxUnits(2 * static_cast<std::int64_t>(headingLimit))
{
    Prepare();
}

HeadingClassifier::HeadingClassifier(const HeadingPattern& pattern, std::int32_t headingLimit)
    : m_ownRule(std::make_unique<KeywordHeadingRule>(pattern)), m_rule(*m_ownRule),
      m_decoder(Cp936Decoder()), m_maxUnits(2 * static_cast<std::int64_t>(headingLimit))
{
    Prepare();
}

void HeadingClassifier::Prepare()
{
    m_canMatch = m_rule.CanMatchWithin(m_maxUnits);
    m_maxBytes = m_canMatch ? static_cast<std::uint64_t>(m_maxUnits) * m_decoder.MaxCharBytes() : 0;
    if (!m_canMatch || !m_decoder.HasSingleByteForms())
    {
        return;
    }
    for (const std::u16string& piece : m_rule.RequiredTexts())
    {
        std::string bytes;
        if (m_decoder.Encode(piece, bytes)) // a piece that no line can hold filters nothing
        {
            m_pieceBytes.push_back(std::move(bytes));
        }
    }
}

void HeadingClassifier::NoteUndecided(std::u16string_view text, std::int64_t line,
                                      bool beyondWindow)
{
    std::int64_t& count = beyondWindow ? m_undecided.beyondWindow : m_undecided.count;
    if (count++ == 0)
    {
        (beyondWindow ? m_undecided.firstBeyondLine : m_undecided.firstLine) = line;
        (beyondWindow ? m_undecided.firstBeyondText : m_undecided.firstText) =
            text.substr(0, kShownUnits);
    }
}

HeadingKind HeadingClassifier::Classify(std::u16string_view text, std::int64_t line)
{
    const HeadingKind kind = m_rule.Classify(text);
    if (kind == HeadingKind::None && m_rule.LastUndecided())
    {
        NoteUndecided(text, line, false);
    }
    return kind;
}

HeadingKind HeadingClassifier::Judge(std::u16string_view text, bool cut, std::int64_t line)
{
    if (!cut && text.size() <= kRuleWindowUnits)
    {
        return Classify(text, line);
    }
    // A rule that streams sees any line whole at no cost; the others are handed no more than
    // the window, whichever way the line came, so that the answer does not depend on it.
    if (!m_streamingAsked)
    {
        m_streaming = m_rule.StreamingMatcher();
        m_streamingAsked = true;
    }
    if (m_streaming)
    {
        return Classify(text, line); // decoded whole already (in one block)
    }
    const std::optional<HeadingKind> kind = m_rule.ClassifyStart(text.substr(0, kRuleWindowUnits));
    if (!kind)
    {
        NoteUndecided(text, line, true);
    }
    return kind.value_or(HeadingKind::None);
}

bool HeadingClassifier::IsHeading(std::u16string_view text, std::int64_t line)
{
    if (!m_canMatch || static_cast<std::int64_t>(text.size()) > m_maxUnits)
    {
        return false;
    }
    m_kind = Judge(text, false, line);
    return m_kind != HeadingKind::None;
}

bool HeadingClassifier::IsHeadingBytes(const unsigned char* bytes, std::size_t size,
                                       std::int64_t line)
{
    if (!MayBeHeadingByBytes(size))
    {
        return false;
    }
    for (const std::string& piece : m_pieceBytes)
    {
        if (!ContainsBytes(bytes, size, piece))
        {
            return false;
        }
    }
    if (size > m_decodedCapacity)
    {
        m_decodedCapacity = std::max(size, 2 * m_decodedCapacity);
        m_decoded.reset(new char16_t[m_decodedCapacity]);
    }
    m_decodedSize = m_decoder.Decode(bytes, size, m_decoded.get());
    return IsHeading(decoded(), line);
}

void HeadingClassifier::BeginLine(std::int64_t line)
{
    if (!m_streamingAsked)
    {
        m_streaming = m_rule.StreamingMatcher();
        m_streamingAsked = true;
    }
    if (m_streaming)
    {
        m_streaming->Reset();
    }
    m_line = line;
    m_lineUnits = 0;
    m_lineStart.clear();
    m_window.clear();
    m_windowCut = false;
}

bool HeadingClassifier::FeedLine(std::u16string_view units)
{
    m_lineUnits += static_cast<std::int64_t>(units.size());
    if (!m_canMatch || m_lineUnits > m_maxUnits)
    {
        return false;
    }
    if (m_lineStart.size() < kShownUnits)
    {
        m_lineStart.append(units.substr(0, kShownUnits - m_lineStart.size()));
    }
    if (m_streaming)
    {
        m_streaming->Feed(units);
    }
    else if (!m_windowCut)
    {
        if (m_window.empty())
        {
            // The room at once, not grown by doubling past the window.
            m_window.reserve(static_cast<std::size_t>(
                std::min<std::int64_t>(m_maxUnits, static_cast<std::int64_t>(kRuleWindowUnits))));
        }
        // One unit past the window tells that the line goes on after it.
        const std::size_t room = kRuleWindowUnits - m_window.size();
        m_windowCut = units.size() > room;
        m_window.append(units.substr(0, room));
    }
    return true;
}

bool HeadingClassifier::FinishLine()
{
    if (!m_canMatch || m_lineUnits > m_maxUnits)
    {
        return false;
    }
    m_kind = m_streaming ? m_streaming->Result() : Judge(m_window, m_windowCut, m_line);
    if (m_window.capacity() > kShownUnits)
    {
        std::u16string().swap(m_window); // a long line's window is not kept for the next
    }
    return m_kind != HeadingKind::None;
}

} // namespace velloc
