// The three values that the user gives a split run, their defaults, and the options beside them.
#pragma once

#include "engine/text/encodings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{

// The defaults of the form and of the command line: 第…章 with the number between, and a
// heading of at most 30 units.
inline constexpr std::u16string_view kDefaultKeywordText = u"第  章";
inline constexpr std::int32_t kDefaultHeadingLimit = 15;
// The widest chapter number --pad writes: 18 digits hold every chapter number, and more would
// only make names longer than paths allow.
inline constexpr std::int32_t kMaxPadWidth = 18;

struct SplitSettings
{
    std::u16string keywordText; // the fixed words of a heading, pieces separated by U+0020
    std::u16string sourcePath;  // path of the novel text file, as the user gave it
    std::int32_t headingLimit =
        0; // heading length limit in UTF-16 units; a heading has at most twice this
};

// What a run may do beyond the three settings. Every default leaves the run as it has always
// been.
struct SplitOptions
{
    // Remove, before the run writes anything, the chapter files of an earlier split that stand
    // in the output folder (numbered names of the chapter pattern, regular files only), and with
    // volumes those in the sub-folders this run's volumes name, before it writes in each. Never
    // through a link: an output folder whose name is a link is not cleaned.
    bool clean = false;

    // Reading and writing.
    SourceEncoding sourceEncoding = SourceEncoding::Gbk;
    TargetEncoding targetEncoding = TargetEncoding::Same;

    // Which lines are headings, beyond the keywords.
    bool sections = false;            // 序章, 楔子, 番外 … are headings too
    std::u16string headingExpression; // a regular expression a heading matches; empty: none
    std::u16string rulesFile;         // a JSON file of named rules; empty: none
    std::u16string ruleName;          // the rule of rulesFile to use
    std::vector<std::int64_t> notHeadingLines; // line numbers (from 1) that are ordinary text
    bool strict = false;                       // lines that read like sentences are ordinary text
    bool autoHeadings = false; // the heading form decided from the novel, not the keywords

    // What is written.
    bool keepFront = false;        // the lines before the first heading become chapter 0
    std::int32_t padWidth = 0;     // 0: no padding; -1: the digits of the chapter count
    std::u16string volumeKeywords; // fixed words of a volume heading; empty: no volumes
    bool numberPerVolume = false;  // chapter numbers start at 1 in each volume
    bool epub = false;             // also write <output folder>.epub
    bool epubOnly = false;         // write only the book
    std::u16string bookTitle;      // empty: from the front matter or the file name
    std::u16string bookAuthor;     // empty: from the front matter
};

} // namespace velloc
