// Deciding the heading form of a novel from its lines.
#include "engine/run/heading_decision.h"

#include "engine/heading/form_heading_rule.h"
#include "engine/heading/heading_form.h"
#include "engine/output/chapter_sink.h"
#include "engine/run/messages.h"
#include "engine/scan/split_lines.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace velloc
{
namespace
{

// Two lines of forms this close stand on a contents page, not at the heads of chapters.
constexpr std::int64_t kContentsLines = 2;
constexpr std::uint64_t kContentsBytes = 256;
// A contents page lists at least this many.
constexpr std::size_t kContentsRun = 3;
// A chapter shorter than this is no chapter for the numbering's evidence.
constexpr std::uint64_t kPlausibleChapterBytes = 256;
// Forms the pass stops counting beyond: far more lines than a novel has headings (a form on
// every line of a list is no heading form), 32 bytes each.
constexpr std::size_t kMaxFormLines = std::size_t{1} << 17;
// A form joins the main one when at least this share of its lines is in sequence.
constexpr double kJoinShare = 0.6;

bool Close(const FormLine& a, const FormLine& b)
{
    return b.line - a.line <= kContentsLines || b.offset - a.offset <= kContentsBytes;
}

// The lines of a contents page: in a run of close lines, and listed again later (the same
// number in a form of the same family, or the same section word).
std::vector<bool> ContentsLines(const std::vector<FormLine>& lines)
{
    const std::size_t n = lines.size();
    std::vector<bool> inRun(n, false);
    std::size_t runStart = 0;
    for (std::size_t i = 1; i <= n; ++i)
    {
        if (i < n && Close(lines[i - 1], lines[i]))
        {
            continue;
        }
        if (i - runStart >= kContentsRun)
        {
            std::fill(inRun.begin() + static_cast<std::ptrdiff_t>(runStart),
                      inRun.begin() + static_cast<std::ptrdiff_t>(i), true);
        }
        runStart = i;
    }
    std::vector<bool> contents(n, false);
    std::unordered_set<std::uint64_t> later; // family << 48 | number + 1
    for (std::size_t i = n; i-- > 0;)
    {
        const FormLine& line = lines[i];
        const HeadingFormKey key = HeadingFormKey::Unpacked(line.form);
        const std::uint64_t id = std::uint64_t{key.Family()} << 48 |
                                 (static_cast<std::uint64_t>(line.number + 1) & 0xFFFFFFFFFFFFull);
        const bool named = line.number >= 0 || key.kind == FormKind::Section;
        if (inRun[i] && named && later.count(id) > 0)
        {
            contents[i] = true;
        }
        if (named)
        {
            later.insert(id);
        }
    }
    return contents;
}

struct FormScore
{
    std::uint16_t form = 0;
    std::int64_t lines = 0;      // outside contents pages
    std::int64_t inSequence = 0; // numbered one after the one before, in a chapter of its own
    std::int64_t restarts = 0;   // back to 1 after a higher number
    double weight = 1.0;
};

bool IsNumberedForm(std::uint16_t form)
{
    return HeadingFormKey::Unpacked(form).kind != FormKind::Section;
}

} // namespace

HeadingDecision DecideHeadings(const std::vector<FormLine>& lines, std::int64_t shortUnits)
{
    HeadingDecision decision;
    const std::vector<bool> contents = ContentsLines(lines);

    // Each numbered form along its own lines.
    std::unordered_map<std::uint16_t, FormScore> scores;
    std::unordered_map<std::uint16_t, const FormLine*> previous;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const FormLine& line = lines[i];
        if (contents[i] || !IsNumberedForm(line.form))
        {
            continue;
        }
        FormScore& score = scores[line.form];
        score.form = line.form;
        ++score.lines;
        const FormLine*& before = previous[line.form];
        const bool sized =
            before == nullptr || line.offset - before->offset >= kPlausibleChapterBytes;
        const std::int64_t last = before == nullptr ? -1 : before->number;
        if (line.number >= 0)
        {
            const bool next = line.number == last + 1 || (line.number == 1 && last < 0);
            if (next && sized)
            {
                ++score.inSequence;
            }
            if (line.number == 1 && last > 1)
            {
                ++score.restarts;
            }
            before = &line;
        }
    }
    const FormScore* main = nullptr;
    for (auto& [form, score] : scores)
    {
        const FormKind kind = HeadingFormKey::Unpacked(form).kind;
        // A bare number is weaker evidence than a heading word.
        score.weight = kind == FormKind::Numbered || kind == FormKind::Bracketed ? 0.8 : 1.0;
        // Numbers that start again at 1 often are sections inside chapters: the evidence is
        // the runs' length, not their sum.
        const auto value = [](const FormScore& s)
        {
            return s.weight * static_cast<double>(s.inSequence) /
                   static_cast<double>(1 + s.restarts);
        };
        if (main == nullptr || value(score) > value(*main) ||
            (value(score) == value(*main) && form < main->form))
        {
            main = &score;
        }
        if (score.inSequence > decision.bestCount ||
            (score.inSequence == decision.bestCount && form < decision.bestForm))
        {
            decision.bestCount = score.inSequence;
            decision.bestForm = form;
        }
    }
    if (main == nullptr || main->inSequence < 2)
    {
        return decision;
    }
    decision.decided = true;
    decision.forms.push_back(main->form);
    // Other forms in sequence of their own, each numbered once through (Letter 1–4 before
    // Chapter 1–24): numbers that start again at 1 are sections inside chapters.
    std::vector<std::uint16_t> others;
    for (const auto& [form, score] : scores)
    {
        if (form != main->form && score.inSequence >= 2 && score.restarts == 0 &&
            static_cast<double>(score.inSequence) >= kJoinShare * static_cast<double>(score.lines))
        {
            others.push_back(form);
        }
    }
    std::sort(others.begin(), others.end());
    decision.forms.insert(decision.forms.end(), others.begin(), others.end());
    const auto chosen = [&](std::uint16_t form)
    {
        return std::find(decision.forms.begin(), decision.forms.end(), form) !=
               decision.forms.end();
    };

    // The headings of the chosen forms; a long line only in sequence.
    std::vector<std::pair<std::int64_t, std::uint16_t>> kept;
    std::unordered_map<std::uint16_t, std::int64_t> lastKept;
    std::int64_t firstHeadingLine = 0;
    std::int64_t lastContentsBefore = 0; // the last contents line before the first heading
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const FormLine& line = lines[i];
        if (contents[i])
        {
            if (firstHeadingLine == 0)
            {
                lastContentsBefore = line.line;
            }
            continue;
        }
        if (!IsNumberedForm(line.form) || !chosen(line.form))
        {
            continue;
        }
        auto found = lastKept.find(line.form);
        const std::int64_t last = found == lastKept.end() ? 0 : found->second;
        if (line.units > shortUnits && !(line.number >= 0 && line.number == last + 1))
        {
            continue;
        }
        kept.emplace_back(line.line, line.form);
        if (line.number >= 0)
        {
            lastKept[line.form] = line.number;
        }
        if (firstHeadingLine == 0)
        {
            firstHeadingLine = line.line;
        }
        if (line.form == main->form)
        {
            ++decision.mainHeadings;
            if (line.number >= 0)
            {
                if (decision.mainHeadings == 1 || decision.firstNumber <= 0)
                {
                    decision.firstNumber = line.number;
                }
                if (line.number == last + 1 || (line.number == 1 && decision.inSequence == 0))
                {
                    ++decision.inSequence;
                }
                decision.lastNumber = line.number;
            }
        }
    }
    // Section words: an opening one after the contents page and before the first heading, a
    // closing one after it; at most as long as a heading.
    std::vector<std::uint16_t> sections;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const FormLine& line = lines[i];
        if (contents[i] || IsNumberedForm(line.form) || line.units > shortUnits)
        {
            continue;
        }
        const bool opens = OpensNovel(HeadingFormKey::Unpacked(line.form));
        const bool placed = opens ? line.line < firstHeadingLine && line.line > lastContentsBefore
                                  : line.line > firstHeadingLine;
        if (!placed)
        {
            continue;
        }
        kept.emplace_back(line.line, line.form);
        if (std::find(sections.begin(), sections.end(), line.form) == sections.end())
        {
            sections.push_back(line.form);
        }
    }
    decision.forms.insert(decision.forms.end(), sections.begin(), sections.end());
    std::sort(kept.begin(), kept.end());
    for (const auto& [at, form] : kept)
    {
        decision.lines.push_back(at);
        decision.lineForms.push_back(form);
    }
    return decision;
}

namespace
{

// The pass's sink: every candidate line, by its form.
class FormLineSink final : public ChapterSink
{
public:
    void StartChapter(const ChapterStart& start) override
    {
        const std::optional<HeadingFormMatch> match = MatchHeadingForm(start.heading);
        if (!match)
        {
            return;
        }
        const std::uint16_t form = match->key.Packed();
        if (std::find(m_flooded.begin(), m_flooded.end(), form) != m_flooded.end())
        {
            return;
        }
        FormLine line;
        line.line = start.line;
        line.offset = start.offset;
        line.number = match->number;
        line.form = form;
        line.units = static_cast<std::uint16_t>(std::min<std::size_t>(match->units, 0xFFFF));
        m_lines.push_back(line);
        if (m_lines.size() >= kMaxFormLines)
        {
            DropCommonestForm();
        }
    }
    void Write(const BlockRef&, const unsigned char*, std::size_t, bool, unsigned char) override {}
    void WriteStatic(const unsigned char*, std::size_t) override {}
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>&, std::int64_t) override
    {
        ChapterTally tally;
        tally.found = found;
        return tally;
    }

    const std::vector<FormLine>& lines() const { return m_lines; }

private:
    void DropCommonestForm()
    {
        std::unordered_map<std::uint16_t, std::size_t> counts;
        for (const FormLine& line : m_lines)
        {
            ++counts[line.form];
        }
        auto commonest =
            std::max_element(counts.begin(), counts.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
        const std::uint16_t form = commonest->first;
        m_flooded.push_back(form);
        m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(),
                                     [form](const FormLine& line) { return line.form == form; }),
                      m_lines.end());
    }

    std::vector<FormLine> m_lines;
    std::vector<std::uint16_t> m_flooded;
};

} // namespace

HeadingDecision FindHeadingForm(ChapterTextReader& reader, const Decoder& decoder,
                                std::string_view byteOrderMark, std::int64_t shortUnits,
                                RunHost& host)
{
    FormHeadingRule anyForm;
    HeadingClassifier classifier(anyForm, decoder, kLongHeadingUnits / 2);
    FormLineSink sink;
    ScanOptions scan;
    scan.byteOrderMark = byteOrderMark;
    if (ScanChapters(reader, classifier, sink, host, kDefaultBlockSize, scan).cancelled)
    {
        return {};
    }
    return DecideHeadings(sink.lines(), shortUnits);
}

std::u16string FormOfLine(const HeadingDecision& decision, std::int64_t line)
{
    const auto at = std::lower_bound(decision.lines.begin(), decision.lines.end(), line);
    if (at == decision.lines.end() || *at != line)
    {
        return {};
    }
    return FormName(HeadingFormKey::Unpacked(
        decision.lineForms[static_cast<std::size_t>(at - decision.lines.begin())]));
}

std::u16string DecisionForms(const HeadingDecision& decision)
{
    std::u16string text;
    for (const std::uint16_t form : decision.forms)
    {
        if (!text.empty())
        {
            text += u"、";
        }
        text += u"“" + FormName(HeadingFormKey::Unpacked(form)) + u"”";
    }
    return text;
}

std::u16string DecisionText(const HeadingDecision& decision)
{
    namespace m = messages;
    if (!decision.decided)
    {
        return std::u16string(m::kAutoHeadingsNone);
    }
    const std::u16string range =
        m::Decimal(decision.firstNumber) + u"–" + m::Decimal(decision.lastNumber);
    if (decision.inSequence == decision.mainHeadings)
    {
        return m::FormatText(m::kAutoHeadingsDecided, DecisionForms(decision),
                             m::GroupedDecimal(decision.mainHeadings), range);
    }
    return m::FormatText(m::kAutoHeadingsDecidedGaps, DecisionForms(decision),
                         m::GroupedDecimal(decision.mainHeadings), range);
}

std::u16string SuggestionText(const HeadingDecision& decision)
{
    namespace m = messages;
    if (decision.bestCount < 2)
    {
        return {};
    }
    const HeadingFormKey key = HeadingFormKey::Unpacked(decision.bestForm);
    const std::u16string name = u"“" + FormName(key) + u"”";
    const std::u16string keywords = FormKeywords(key);
    return keywords.empty()
               ? m::FormatText(m::kSuggestAutoHeadings, m::GroupedDecimal(decision.bestCount), name)
               : m::FormatText(m::kSuggestKeywords, m::GroupedDecimal(decision.bestCount), name,
                               keywords);
}

} // namespace velloc
