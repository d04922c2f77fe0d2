// The chapter side of a run: numbering, naming and opening one chapter file after another, and
// keeping count of what could not be created.
#pragma once

#include "engine/chapter_text_io.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace velloc
{

class ChapterFiles
{
public:
    ChapterFiles(std::u16string outputFolder, ChapterTextWriter& writer);

    // A heading line starts the next chapter: the open file is closed, the next number is
    // used up and its file created. `heading` needs to hold only the line's first 30 units.
    void StartChapter(std::u16string_view heading);

    bool IsOpen() const { return m_writer.IsOpen(); }
    ChapterTextWriter& writer() { return m_writer; }

    // Closes the last chapter file.
    void Finish() { m_writer.Close(); }

    std::int64_t found() const { return m_found; }
    std::int64_t written() const { return m_written; }
    std::int64_t failed() const { return m_found - m_written; }
    const std::u16string& firstFailedPath() const { return m_firstFailedPath; }
    std::error_code firstFailure() const { return m_firstFailure; }

private:
    std::u16string m_outputFolder;
    ChapterTextWriter& m_writer;
    std::int64_t m_nextNumber = 1;
    std::int64_t m_found = 0;
    std::int64_t m_written = 0;
    std::u16string m_firstFailedPath;
    std::error_code m_firstFailure;
};

} // namespace velloc
