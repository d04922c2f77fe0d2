// What a split run needs from its surroundings: a place to show messages, a way to make one
// folder, a listener for progress that may also cancel, the name of its chapter list and the
// writer of its book. The window and the command line each provide one; tests provide fakes.
#pragma once

#include "engine/output/book_output.h"
#include "engine/scan/scan_host.h"

#include <cstdint>
#include <string>
#include <system_error>

namespace velloc
{

// How a message should be presented. The text and caption are fixed by the run; the kind only
// chooses the channel (stdout or stderr) or the icon.
enum class MessageKind
{
    Completion, // the run finished; no icon
    Refusal,    // a setting was refused; no icon, caption "错了"
    Failure,    // the run could not start or could not write its folder; stop icon
};

// Progress and cancelling come from ScanHost, which the scan of the novel reports to.
class RunHost : public ScanHost
{
public:
    // Shows one message. `caption` empty means "the application's title" (Velloc). Lines of the
    // text are separated by U+000A.
    virtual void ShowMessage(MessageKind kind, const std::u16string& text,
                             const std::u16string& caption) = 0;

    // Makes the one folder `path` (its parent must exist). Succeeds, returning no error, when a
    // folder stands at `path` afterwards, also one that existed before; otherwise returns the
    // system's reason.
    virtual std::error_code CreateFolder(const std::u16string& path);

    // How the user lists a novel's chapters here (the command line's option, the window's
    // command), as a split's completion message names it when some chapters look wrong. Empty
    // by default: the message then names none.
    virtual std::u16string ChapterListCommand() const;

    // The writer of the run's EPUB book: this build's own (EpubOutputMaker) unless a host has
    // reasons of its own (a test's fake book). Null refuses a run asked for a book.
    virtual BookOutputMaker BookMaker() const;
};

} // namespace velloc
