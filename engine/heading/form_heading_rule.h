// The heading rule of a novel whose heading form the run decided: a line of one of the chosen
// forms is a candidate, and the decision's own list of lines says which candidates are headings
// (a contents page and lines out of sequence are not).
#pragma once

#include "engine/heading/heading_filter.h"
#include "engine/heading/heading_form.h"
#include "engine/heading/heading_rule.h"

#include <cstdint>
#include <vector>

namespace velloc
{

// Every line of any form (forms empty), or of the form families given (HeadingFormKey::Family).
class FormHeadingRule final : public HeadingRule
{
public:
    explicit FormHeadingRule(std::vector<std::uint16_t> forms = {});

    HeadingKind Classify(std::u16string_view line) override;
    const std::vector<std::u16string>& RequiredTexts() const override { return m_required; }
    bool CanMatchWithin(std::int64_t maxUnits) const override { return maxUnits > 0; }
    // The forms are read from a line's first units, but for a bracket closed beyond the start
    // and for spaces the start may end in (the line's own end is trimmed).
    std::optional<HeadingKind> ClassifyStart(std::u16string_view start) override;

private:
    std::vector<std::uint16_t> m_forms;     // packed keys
    std::vector<std::u16string> m_required; // the texts every line of every form holds
};

// Keeps the headings of the decided forms at the decided lines, and the headings of other
// rules beside them (volume lines); then asks `next` (null: nothing more).
class DecidedLines final : public HeadingFilter
{
public:
    DecidedLines(std::vector<std::int64_t> lines, std::vector<std::uint16_t> forms,
                 HeadingFilter* next)
        : m_lines(std::move(lines)), m_forms(std::move(forms)), m_next(next)
    {
    }
    bool Keeps(std::int64_t line, std::u16string_view heading) override;

private:
    std::vector<std::int64_t> m_lines;  // sorted
    std::vector<std::uint16_t> m_forms; // families
    HeadingFilter* m_next;
};

} // namespace velloc
