// The chapter list as velloc-split prints it: aligned text for people, TSV and JSON for
// programs.
#pragma once

#include "engine/run/chapter_listing.h"

#include <string>

namespace velloc::cli
{

enum class ListFormat
{
    Text,
    Tsv,
    Json,
};

// The rows of `listing` in `format`, UTF-8, each line ending in LF. Text and TSV start with a
// header row (TSV's names are JSON's field names); JSON is one array of objects with the fields
// number, line, offset, size, title, flags (an array of codes), headingNumber (null when the
// heading holds no number), volume, folder (the volume's sub-folder, empty when none) and file
// (the chapter file's path inside the output folder). Text, for people, has Chinese heads and
// shows the flags by Chinese labels, the number as the file's name writes it and the title after
// its volume's folder.
std::string FormatListing(const ChapterListing& listing, ListFormat format);

} // namespace velloc::cli
