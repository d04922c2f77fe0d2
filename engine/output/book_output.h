// A book of the whole novel written beside the chapter files (or instead of them), by a writer
// in a target of its own (output/epub/): the engine holds only this interface, so that it builds
// without the writer's libraries.
#pragma once

#include "engine/scan/chapter_sink.h"
#include "engine/text/decoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velloc
{

struct BookRequest
{
    std::u16string path;   // the book's file; written under this name only when complete
    std::u16string title;  // empty: the front matter's 书名 line, or `fallbackTitle`
    std::u16string author; // empty: the front matter's 作者 line, or none
    std::u16string fallbackTitle;
    const Decoder* decoder = nullptr;              // the novel's encoding; outlives the book
    const platform::FileIdentity* novel = nullptr; // never written to
    // Asked while Complete puts the book together: true gives the book up (not published).
    std::function<bool()> cancelRequested;
};

class BookOutput : public ChapterSink
{
public:
    // Finish ends the pages, or gives the book up when the run was cancelled, failed, or found
    // no heading. Then, once the scan and its blocks are gone, Complete puts the book together
    // (a FileError when it cannot); it does nothing for a book given up.
    virtual void Complete() = 0;

    // Characters of the novel that could not go into the book as they are (control characters
    // left out, bytes of no character shown as U+FFFD).
    virtual std::int64_t replacedCharacters() const = 0;
    // Whether Complete wrote the book; whether it gave it up for a cancel.
    virtual bool written() const = 0;
    virtual bool cancelled() const { return false; }
};

using BookOutputMaker = std::unique_ptr<BookOutput> (*)(const BookRequest& request);

// This build's EPUB writer, chosen when the engine is linked (engine/CMakeLists.txt): the one in
// output/epub/ when the build has its libraries, otherwise the stand-in in no_epub_output.cpp,
// which has none and returns null, so that a run asked for a book is refused with
// messages::kEpubUnavailable. A run takes it through RunHost::BookMaker.
BookOutputMaker EpubOutputMaker();

} // namespace velloc
