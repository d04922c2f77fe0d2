// What a split run needs from its surroundings: a place to show messages, a way to make one
// folder, a listener for progress that may also cancel, and the name of its chapter list. The
// window and the command line each provide one; tests provide fakes.
#pragma once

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

class RunHost
{
public:
    virtual ~RunHost() = default;

    // Shows one message. `caption` empty means "the application's title" (Velloc). Lines of the
    // text are separated by U+000A.
    virtual void ShowMessage(MessageKind kind, const std::u16string& text,
                             const std::u16string& caption) = 0;

    // Makes the one folder `path` (its parent must exist). Succeeds, returning no error, when a
    // folder stands at `path` afterwards, also one that existed before; otherwise returns the
    // system's reason.
    virtual std::error_code CreateFolder(const std::u16string& path);

    // Called on the run's thread once a block of the novel has been scanned, and once at the
    // end: `done` bytes of `total` (the novel's size when it was opened; `done` may pass it when
    // the novel grows during the run). Does nothing by default.
    virtual void ReportProgress(std::uint64_t done, std::uint64_t total);

    // Asked on the run's thread once a block; true stops the run there. The chapters finished
    // so far are kept, the chapter in progress and every later one are not written, and the
    // run ends as SplitStatus::Cancelled. Never cancels by default. May be called from a thread
    // other than the one that asks the host to cancel: make it thread-safe.
    virtual bool CancelRequested();

    // How the user lists a novel's chapters here (the command line's option, the window's
    // command), as a split's completion message names it when some chapters look wrong. Empty
    // by default: the message then names none.
    virtual std::u16string ChapterListCommand() const;
};

} // namespace velloc
