// Numbers in the run's texts.
#include "engine/run/messages.h"

namespace velloc::messages
{

std::u16string Decimal(std::int64_t value)
{
    // to_string gives only ASCII digits and '-', so each char widens to one UTF-16 unit.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string GroupedDecimal(std::int64_t value)
{
    const std::u16string digits = Decimal(value);
    const std::size_t sign = !digits.empty() && digits[0] == u'-' ? 1 : 0;
    std::u16string out = digits.substr(0, sign);
    for (std::size_t i = sign; i < digits.size(); ++i)
    {
        // A comma goes before each digit after the first whose remaining digit count is a multiple
        // of three: -1234567 gives -1,234,567.
        if (i > sign && (digits.size() - i) % 3 == 0)
        {
            out += u',';
        }
        out += digits[i];
    }
    return out;
}

} // namespace velloc::messages
