// The chapter list as velloc-split prints it: aligned text for people, TSV and JSON for
// programs.
#pragma once

#include "engine/run/chapter_listing.h"

#include <functional>
#include <string>
#include <string_view>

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
// its volume's folder. TSV writes a TAB, CR, LF and backslash in a field as \t, \r, \n and \\;
// text shows those the same way and every other control character as \u001b and the like (C0,
// DEL, C1); JSON escapes as JSON does.
std::string FormatListing(const ChapterListing& listing, ListFormat format);

// The same, handed to `output` in pieces of about 64 KiB as they are made, in order; the whole
// list is never held as one string.
using ListingOutput = std::function<void(std::string_view piece)>;
void WriteListing(const ChapterListing& listing, ListFormat format, const ListingOutput& output);

} // namespace velloc::cli
