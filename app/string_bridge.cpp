// The one conversion between wx's strings and the engine's UTF-16 strings.
#include "app/string_bridge.h"

#include <cstdint>

namespace velloc::app
{
namespace
{

constexpr std::uint32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

wxString ToWx(std::u16string_view text)
{
    wxString result;
    // The count of UTF-16 units bounds the count of characters from above.
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        std::uint32_t unit = text[i];
        // A valid pair makes one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        {
            const std::uint32_t low = text[++i];
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        else if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
        {
            // A lone surrogate becomes U+FFFD and the loop goes on, so the rest of the text is
            // kept.
            unit = kReplacement;
        }
        result += wxUniChar(unit);
    }
    return result;
}

std::u16string ToU16(const wxString& text)
{
    std::u16string result;
    result.reserve(text.length());
    for (const wxUniChar ch : text)
    {
        const std::uint32_t code = ch.GetValue();
        // Split into a pair: 0x1F600 has offset 0xF600, giving D800 + 0x3D = D83D and DC00 + 0x200
        // = DE00.
        if (code >= 0x10000 && code <= 0x10FFFF)
        {
            const std::uint32_t offset = code - 0x10000;
            result += static_cast<char16_t>(0xD800 + (offset >> 10));
            result += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        }
        else if (code > 0x10FFFF)
        {
            result += static_cast<char16_t>(kReplacement);
        }
        else
        {
            // Values up to 0xFFFF, surrogate code points included, go through as one unit.
            result += static_cast<char16_t>(code);
        }
    }
    return result;
}

} // namespace velloc::app
