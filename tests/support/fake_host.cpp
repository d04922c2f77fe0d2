// Recording host.
#include "tests/support/fake_host.h"

#include "engine/text/utf8.h"

namespace velloc::test
{

void FakeHost::ShowMessage(MessageKind kind, const std::u16string& text,
                           const std::u16string& caption)
{
    // Nothing here clears the vector, so a host reused across runs holds all of their messages in
    // call order.
    messages.push_back({kind, text, caption});
}

std::string Printable(std::u16string_view text)
{
    return Utf16ToUtf8(text);
}

} // namespace velloc::test
