// A run host that records the messages it is given.
#pragma once

#include "engine/run/run_host.h"

#include <string>
#include <vector>

namespace velloc::test
{

struct ShownMessage
{
    MessageKind kind;
    std::u16string text;
    std::u16string caption;
};

class FakeHost : public RunHost
{
public:
    void ShowMessage(MessageKind kind, const std::u16string& text,
                     const std::u16string& caption) override;
    BookOutputMaker BookMaker() const override { return bookMaker; }

    std::vector<ShownMessage> messages;
    // The run's book writer: the build's own unless a test gives another, or null for a host
    // that has none.
    BookOutputMaker bookMaker = EpubOutputMaker();
};

// Prints UTF-16 text readably in assertion failures.
std::string Printable(std::u16string_view text);

} // namespace velloc::test
