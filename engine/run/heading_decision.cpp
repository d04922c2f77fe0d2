// Deciding the heading form of a novel from its lines.
#include "engine/run/heading_decision.h"

#include "engine/heading/form_heading_rule.h"
#include "engine/heading/heading_form.h"
#include "engine/heading/sentence_test.h"
#include "engine/run/messages.h"
#include "engine/scan/chapter_sink.h"
#include "engine/scan/line_loop.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace velloc
{
namespace
{

// Two lines of forms this close stand on a contents page, not at the heads of chapters.
constexpr std::int64_t kContentsLines = 2;
constexpr std::uint64_t kContentsBytes = 192;
// A contents page lists at least this many.
constexpr std::size_t kContentsRun = 3;
// A chapter shorter than this is no chapter for the numbering's evidence.
constexpr std::uint64_t kPlausibleChapterBytes = 192;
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
    // Which lines are listed again later, and which were listed before: the same number in a
    // form of the same family, or the same section word.
    std::vector<bool> later(n, false);
    std::vector<bool> earlier(n, false);
    const auto idOf = [](const FormLine& line) -> std::optional<std::uint64_t>
    {
        const HeadingFormKey key = HeadingFormKey::Unpacked(line.form);
        if (line.number < 0 && key.kind != FormKind::Section)
        {
            return std::nullopt;
        }
        return std::uint64_t{key.Family()} << 48 |
               (static_cast<std::uint64_t>(line.number + 1) & 0xFFFFFFFFFFFFull);
    };
    std::unordered_set<std::uint64_t> seen;
    for (std::size_t i = n; i-- > 0;)
    {
        if (const std::optional<std::uint64_t> id = idOf(lines[i]))
        {
            later[i] = !seen.insert(*id).second;
        }
    }
    seen.clear();
    for (std::size_t i = 0; i < n; ++i)
    {
        if (const std::optional<std::uint64_t> id = idOf(lines[i]))
        {
            earlier[i] = !seen.insert(*id).second;
        }
    }
    // A run of close lines is a contents page when at least half of it is listed elsewhere:
    // later (a page at the start) or before (a page at the end). All its lines are on the page,
    // even those the text lost or numbers otherwise, except the one at the text's side that
    // breaks the page: where the text begins (第1章 right after 第50章; a section word not
    // listed again, such as 緣起) or ends.
    std::vector<bool> contents(n, false);
    std::size_t runStart = 0;
    for (std::size_t i = 1; i <= n; ++i)
    {
        if (i < n && Close(lines[i - 1], lines[i]))
        {
            continue;
        }
        const std::size_t size = i - runStart;
        std::size_t listedLater = 0;
        std::size_t listedBefore = 0;
        for (std::size_t j = runStart; j < i; ++j)
        {
            listedLater += later[j] ? 1u : 0u;
            listedBefore += earlier[j] ? 1u : 0u;
        }
        if (size >= kContentsRun && 2 * std::max(listedLater, listedBefore) >= size)
        {
            std::fill(contents.begin() + static_cast<std::ptrdiff_t>(runStart),
                      contents.begin() + static_cast<std::ptrdiff_t>(i), true);
            const bool atStart = listedLater >= listedBefore;
            const std::size_t edge = atStart ? i - 1 : runStart;
            const std::size_t inner = atStart ? i - 2 : runStart + 1;
            const FormLine& line = lines[edge];
            const std::int64_t other = lines[inner].number;
            const bool breaks = HeadingFormKey::Unpacked(line.form).kind == FormKind::Section
                                    ? !(atStart ? later[edge] : earlier[edge])
                                    : line.number >= 0 && other >= 0 &&
                                          (atStart ? line.number <= other : line.number >= other);
            contents[edge] = !breaks;
        }
        runStart = i;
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

// Where a heading was likely missed: a chapter at least twice the mean of its neighbours that
// holds a line of a chosen numbered form's family that is no heading.
void FindMissedInside(const std::vector<FormLine>& lines, const std::vector<bool>& contents,
                      HeadingDecision& decision)
{
    std::vector<std::uint16_t> families;
    for (const std::uint16_t form : decision.forms)
    {
        if (IsNumberedForm(form))
        {
            families.push_back(HeadingFormKey::Unpacked(form).Family());
        }
    }
    // The decided headings with their offsets, and the lines of those families that are not.
    std::vector<std::uint64_t> offsets;
    std::vector<std::int64_t> strays;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const FormLine& line = lines[i];
        if (std::binary_search(decision.lines.begin(), decision.lines.end(), line.line))
        {
            offsets.push_back(line.offset);
        }
        else if (!contents[i] &&
                 std::find(families.begin(), families.end(),
                           HeadingFormKey::Unpacked(line.form).Family()) != families.end())
        {
            strays.push_back(line.line);
        }
    }
    if (strays.empty() || offsets.size() != decision.lines.size() || offsets.size() < 3)
    {
        return;
    }
    // The last chapter's end is not known here: it is judged by the median as any other.
    for (std::size_t i = 1; i + 2 < offsets.size(); ++i)
    {
        const std::uint64_t size = offsets[i + 1] - offsets[i];
        const std::uint64_t neighbours =
            (offsets[i] - offsets[i - 1]) + (offsets[i + 2] - offsets[i + 1]);
        const auto stray = std::upper_bound(strays.begin(), strays.end(), decision.lines[i]);
        // About twice their mean: at least 0.9 of the two together.
        if (size * 10 >= neighbours * 9 && stray != strays.end() && *stray < decision.lines[i + 1])
        {
            decision.missedInside.push_back(decision.lines[i]);
        }
    }
}

using FormScores = std::unordered_map<std::uint16_t, FormScore>;

// Each numbered form along its own lines (outside the contents pages).
FormScores ScoreForms(const std::vector<FormLine>& lines, const std::vector<bool>& contents)
{
    FormScores scores;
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
    return scores;
}

// The form with the most evidence (null when there is no numbered form), after weighing each;
// the form with the most lines in sequence goes into the decision as its best, for the
// suggestion made when none is decided.
const FormScore* MainForm(FormScores& scores, HeadingDecision& decision)
{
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
    return main;
}

// Other forms in sequence of their own, each numbered once through (Letter 1–4 before Chapter
// 1–24), in the order of their keys: numbers that start again at 1 are sections inside
// chapters.
std::vector<std::uint16_t> OtherForms(const FormScores& scores, std::uint16_t mainForm)
{
    std::vector<std::uint16_t> others;
    for (const auto& [form, score] : scores)
    {
        if (form != mainForm && score.inSequence >= 2 && score.restarts == 0 &&
            static_cast<double>(score.inSequence) >= kJoinShare * static_cast<double>(score.lines))
        {
            others.push_back(form);
        }
    }
    std::sort(others.begin(), others.end());
    return others;
}

// The heading lines kept so far (line, form), and where the first stands.
struct KeptHeadings
{
    std::vector<std::pair<std::int64_t, std::uint16_t>> lines;
    std::int64_t firstHeadingLine = 0;
    std::int64_t lastContentsBefore = 0; // the last contents line before the first heading
};

// The main form's heading counted into the decision: how many, its numbers and how many are in
// sequence.
void CountMainHeading(const FormLine& line, std::int64_t last, HeadingDecision& decision)
{
    ++decision.mainHeadings;
    if (line.number >= 0)
    {
        if (decision.mainHeadings == 1 || decision.firstNumber <= 0)
        {
            decision.firstNumber = line.number;
        }
        // Numbers that start again at 1 (in each volume) are in sequence too.
        if (line.number == last + 1 || line.number == 1)
        {
            ++decision.inSequence;
        }
        decision.lastNumber = line.number;
    }
}

// The headings of the decided numbered forms; a long line only in sequence.
KeptHeadings KeepNumberedHeadings(const std::vector<FormLine>& lines,
                                  const std::vector<bool>& contents, std::int64_t shortUnits,
                                  HeadingDecision& decision)
{
    const auto chosen = [&](std::uint16_t form)
    {
        return std::find(decision.forms.begin(), decision.forms.end(), form) !=
               decision.forms.end();
    };
    KeptHeadings kept;
    std::unordered_map<std::uint16_t, std::int64_t> lastKept;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const FormLine& line = lines[i];
        if (contents[i])
        {
            if (kept.firstHeadingLine == 0)
            {
                kept.lastContentsBefore = line.line;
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
        // Out of sequence and punctuated as a sentence: a line of the story (“第三章写完了。”).
        if (line.sentence && line.number >= 0 && line.number != last + 1 && line.number != 1)
        {
            continue;
        }
        // A heading written twice, right below itself, starts one chapter.
        if (line.number >= 0 && line.number == last && !kept.lines.empty() &&
            HeadingFormKey::Unpacked(kept.lines.back().second).Family() == line.form &&
            line.line - kept.lines.back().first <= kContentsLines)
        {
            continue;
        }
        kept.lines.emplace_back(line.line, line.form);
        decision.longestUnits = std::max<std::int64_t>(decision.longestUnits, line.rawUnits);
        if (line.number >= 0)
        {
            lastKept[line.form] = line.number;
        }
        if (kept.firstHeadingLine == 0)
        {
            kept.firstHeadingLine = line.line;
        }
        if (line.form == decision.forms.front())
        {
            CountMainHeading(line, last, decision);
        }
    }
    return kept;
}

// Section words: an opening one after the contents page and before the first heading, a
// closing one after it; at most as long as a heading. Their forms join the decision's.
void KeepSections(const std::vector<FormLine>& lines, const std::vector<bool>& contents,
                  std::int64_t shortUnits, KeptHeadings& kept, HeadingDecision& decision)
{
    std::vector<std::uint16_t> sections;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const FormLine& line = lines[i];
        if (contents[i] || IsNumberedForm(line.form) || line.units > shortUnits)
        {
            continue;
        }
        const bool opens = OpensNovel(HeadingFormKey::Unpacked(line.form));
        const bool placed =
            opens ? line.line < kept.firstHeadingLine && line.line > kept.lastContentsBefore
                  : line.line > kept.firstHeadingLine;
        if (!placed)
        {
            continue;
        }
        kept.lines.emplace_back(line.line, line.form);
        decision.longestUnits = std::max<std::int64_t>(decision.longestUnits, line.rawUnits);
        if (std::find(sections.begin(), sections.end(), line.form) == sections.end())
        {
            sections.push_back(line.form);
        }
    }
    decision.forms.insert(decision.forms.end(), sections.begin(), sections.end());
}

} // namespace

HeadingDecision DecideHeadings(const std::vector<FormLine>& lines, std::int64_t shortUnits)
{
    HeadingDecision decision;
    const std::vector<bool> contents = ContentsLines(lines);
    FormScores scores = ScoreForms(lines, contents);
    const FormScore* main = MainForm(scores, decision);
    if (main == nullptr || main->inSequence < 2)
    {
        return decision;
    }
    decision.decided = true;
    decision.forms.push_back(main->form);
    const std::vector<std::uint16_t> others = OtherForms(scores, main->form);
    decision.forms.insert(decision.forms.end(), others.begin(), others.end());
    KeptHeadings kept = KeepNumberedHeadings(lines, contents, shortUnits, decision);
    KeepSections(lines, contents, shortUnits, kept, decision);
    std::sort(kept.lines.begin(), kept.lines.end());
    for (const auto& [at, form] : kept.lines)
    {
        decision.lines.push_back(at);
        decision.lineForms.push_back(form);
    }
    FindMissedInside(lines, contents, decision);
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
        Add(start.line, start.offset, start.heading);
    }

    void Add(std::int64_t lineNumber, std::uint64_t offset, std::u16string_view text)
    {
        const std::optional<HeadingFormMatch> match = MatchHeadingForm(text);
        if (!match)
        {
            return;
        }
        // Counted by family: 第1章 and 第二章, 【第3章】 and 第3章 number the same chapters.
        const std::uint16_t form = match->key.Family();
        if (std::find(m_flooded.begin(), m_flooded.end(), form) != m_flooded.end())
        {
            return;
        }
        FormLine line;
        line.line = lineNumber;
        line.offset = offset;
        line.number = match->number;
        line.form = form;
        line.units = static_cast<std::uint16_t>(std::min<std::size_t>(match->units, 0xFFFF));
        line.rawUnits = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
        static const HeadingPattern kPunctuationOnly;
        line.sentence = ReadsLikeSentence(text, kPunctuationOnly);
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

// The pass in an encoding of bytes, where a line feed is the byte 0x0A and nothing else: lines
// counted as the scan counts them, and only those decoded whose first character after the
// blanks may start a heading form, which is what keeps the pass cheap beside the split.
class BytePass
{
public:
    BytePass(const Decoder& decoder, FormLineSink& sink)
        : m_decoder(decoder), m_sink(sink),
          m_maxBytes(static_cast<std::size_t>(kLongHeadingUnits) * decoder.MaxCharBytes()),
          m_units(m_maxBytes)
    {
        for (const char16_t c : std::u16string_view(u"第【0123456789０１２３４５６７８９"
                                                    u"CcPpLlBbVvAaEe楔序引缘緣尾终終后後番正"))
        {
            std::string bytes;
            if (!m_decoder.Encode(std::u16string_view(&c, 1), bytes) || bytes.empty())
            {
                continue;
            }
            if (bytes.size() == 1)
            {
                m_singleStarts[static_cast<unsigned char>(bytes[0])] = true;
            }
            else
            {
                m_pairStarts[PairOf(reinterpret_cast<const unsigned char*>(bytes.data()))] = true;
                m_starts.push_back(std::move(bytes));
            }
        }
        for (const char16_t c : std::u16string_view(u"　 ﻿"))
        {
            std::string bytes;
            if (m_decoder.Encode(std::u16string_view(&c, 1), bytes) && bytes.size() > 1)
            {
                m_blankFirst[static_cast<unsigned char>(bytes[0])] = true;
                m_blanks.push_back(std::move(bytes));
            }
        }
    }

    // False when the host cancelled.
    bool Run(ChapterTextReader& reader, std::uint64_t start, RunHost& host)
    {
        constexpr std::size_t kChunk = std::size_t{1} << 20;
        std::vector<unsigned char> buffer(kChunk);
        std::string carry;         // the start of a line that goes on past the chunk
        bool carryLong = false;    // that line is too long to be a heading
        std::uint64_t carryAt = 0; // where it starts
        std::int64_t line = 1;
        std::uint64_t offset = start;
        for (;;)
        {
            if (host.CancelRequested())
            {
                return false;
            }
            const std::size_t got = reader.ReadAt(offset, buffer.data(), buffer.size());
            if (got == 0)
            {
                break;
            }
            const unsigned char* p = buffer.data();
            const unsigned char* const end = p + got;
            while (const auto* lf = static_cast<const unsigned char*>(
                       std::memchr(p, '\n', static_cast<std::size_t>(end - p))))
            {
                const auto size = static_cast<std::size_t>(lf - p);
                if (carryLong || !carry.empty())
                {
                    if (!carryLong && carry.size() + size <= m_maxBytes + 1)
                    {
                        carry.append(reinterpret_cast<const char*>(p), size);
                        Consider(reinterpret_cast<const unsigned char*>(carry.data()), carry.size(),
                                 carryAt, line);
                    }
                    carry.clear();
                    carryLong = false;
                }
                else
                {
                    Consider(p, size, offset + static_cast<std::uint64_t>(p - buffer.data()), line);
                }
                ++line;
                p = lf + 1;
            }
            if (p < end)
            {
                if (carry.empty() && !carryLong)
                {
                    carryAt = offset + static_cast<std::uint64_t>(p - buffer.data());
                }
                const auto size = static_cast<std::size_t>(end - p);
                if (!carryLong && carry.size() + size <= m_maxBytes + 2)
                {
                    carry.append(reinterpret_cast<const char*>(p), size);
                }
                else
                {
                    carry.clear();
                    carryLong = true;
                }
            }
            offset += got;
        }
        if (!carry.empty())
        {
            if (carry.back() == '\x1A')
            {
                carry.pop_back(); // an end mark, no part of the last line
            }
            Consider(reinterpret_cast<const unsigned char*>(carry.data()), carry.size(), carryAt,
                     line);
        }
        return true;
    }

private:
    void Consider(const unsigned char* bytes, std::size_t size, std::uint64_t offset,
                  std::int64_t line)
    {
        if (size > 0 && bytes[size - 1] == '\r')
        {
            --size;
        }
        if (size == 0 || size > m_maxBytes)
        {
            return;
        }
        std::size_t i = 0;
        for (bool blank = true; blank && i < size;)
        {
            blank = bytes[i] == ' ' || bytes[i] == '\t';
            if (blank)
            {
                ++i;
                continue;
            }
            if (!m_blankFirst[bytes[i]])
            {
                break;
            }
            for (const std::string& b : m_blanks)
            {
                if (size - i >= b.size() && std::memcmp(bytes + i, b.data(), b.size()) == 0)
                {
                    i += b.size();
                    blank = true;
                    break;
                }
            }
        }
        if (i >= size)
        {
            return;
        }
        if (!m_singleStarts[bytes[i]])
        {
            if (size - i < 2 || !m_pairStarts[PairOf(bytes + i)])
            {
                return;
            }
            bool starts = false;
            for (const std::string& s : m_starts)
            {
                starts = starts ||
                         (size - i >= s.size() && std::memcmp(bytes + i, s.data(), s.size()) == 0);
            }
            if (!starts)
            {
                return;
            }
        }
        const std::size_t units = m_decoder.Decode(bytes, size, m_units.data());
        if (units <= static_cast<std::size_t>(kLongHeadingUnits))
        {
            m_sink.Add(line, offset, std::u16string_view(m_units.data(), units));
        }
    }

    const Decoder& m_decoder;
    FormLineSink& m_sink;
    std::size_t m_maxBytes;
    std::vector<char16_t> m_units;
    static std::size_t PairOf(const unsigned char* bytes)
    {
        return std::size_t{bytes[0]} << 8 | bytes[1];
    }

    // The characters a form may start with: those of one byte, and the first two bytes of the
    // others, then their whole bytes.
    bool m_singleStarts[256] = {};
    std::bitset<65536> m_pairStarts;
    std::vector<std::string> m_starts;
    bool m_blankFirst[256] = {};
    std::vector<std::string> m_blanks;
};

} // namespace

HeadingDecision FindHeadingForm(ChapterTextReader& reader, const Decoder& decoder,
                                std::string_view byteOrderMark, std::int64_t shortUnits,
                                RunHost& host)
{
    FormLineSink sink;
    if (decoder.LineFeed().size() == 1)
    {
        BytePass pass(decoder, sink);
        if (!pass.Run(reader, byteOrderMark.size(), host))
        {
            return {};
        }
        return DecideHeadings(sink.lines(), shortUnits);
    }
    // UTF-16: the scan's own reading, which knows its line feeds.
    FormHeadingRule anyForm;
    HeadingClassifier classifier(anyForm, decoder, kLongHeadingUnits / 2);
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

std::u16string SuggestedForm(const HeadingDecision& decision)
{
    if (decision.bestCount < 2)
    {
        return {};
    }
    return u"“" + FormName(HeadingFormKey::Unpacked(decision.bestForm)) + u"”";
}

std::u16string SuggestionText(const HeadingDecision& decision)
{
    namespace m = messages;
    if (decision.bestCount < 2)
    {
        return {};
    }
    const HeadingFormKey key = HeadingFormKey::Unpacked(decision.bestForm);
    const std::u16string name = SuggestedForm(decision);
    const std::u16string keywords = FormKeywords(key);
    return keywords.empty()
               ? m::FormatText(m::kSuggestAutoHeadings, m::GroupedDecimal(decision.bestCount), name)
               : m::FormatText(m::kSuggestKeywords, m::GroupedDecimal(decision.bestCount), name,
                               keywords);
}

} // namespace velloc
