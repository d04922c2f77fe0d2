// A last word on the headings a rule found, by where they stand in the novel: the corrections a
// user makes ("line 120 is not a heading").
#pragma once

#include <cstdint>
#include <string_view>

namespace velloc
{

class HeadingFilter
{
public:
    virtual ~HeadingFilter() = default;
    // False when the heading at line `line` (from 1) is to be ordinary text. `heading` is the
    // line's text (its first units when it is long).
    virtual bool Keeps(std::int64_t line, std::u16string_view heading) = 0;
};

} // namespace velloc
