// The split options as the settings store keeps them, under [Options]. A missing or unknown
// value gives the option's default, so a hand-edited file never changes a split by surprise.
#pragma once

#include "engine/run/split_settings.h"

#include <wx/string.h>

#include <optional>

class wxConfigBase;

namespace velloc::app
{

// Keys, under [Options]:
//   Clean            0 or 1: remove an earlier split's chapter files first
//   SourceEncoding   gbk (default), auto, gb18030, utf-8, utf-16le, utf-16be, big5
//   OutputEncoding   same (default), utf-8, gbk, gb18030, utf-16le
//   Sections, Strict, AutoHeadings, KeepFront, NumberPerVolume   0 or 1
//   HeadingExpression, RulesFile, RuleName, VolumeKeywords, BookTitle, BookAuthor   text
//   Pad              0 (default, no padding), -1 (the digits of the chapter count), or a width
//   Epub             none (default), also, only
inline constexpr wchar_t kCleanOptionKey[] = L"/Options/Clean";
inline constexpr wchar_t kSourceEncodingKey[] = L"/Options/SourceEncoding";
inline constexpr wchar_t kOutputEncodingKey[] = L"/Options/OutputEncoding";
inline constexpr wchar_t kSectionsKey[] = L"/Options/Sections";
inline constexpr wchar_t kStrictKey[] = L"/Options/Strict";
inline constexpr wchar_t kAutoHeadingsKey[] = L"/Options/AutoHeadings";
inline constexpr wchar_t kHeadingExpressionKey[] = L"/Options/HeadingExpression";
inline constexpr wchar_t kRulesFileKey[] = L"/Options/RulesFile";
inline constexpr wchar_t kRuleNameKey[] = L"/Options/RuleName";
inline constexpr wchar_t kKeepFrontKey[] = L"/Options/KeepFront";
inline constexpr wchar_t kPadKey[] = L"/Options/Pad";
inline constexpr wchar_t kVolumeKeywordsKey[] = L"/Options/VolumeKeywords";
inline constexpr wchar_t kNumberPerVolumeKey[] = L"/Options/NumberPerVolume";
inline constexpr wchar_t kEpubKey[] = L"/Options/Epub";
inline constexpr wchar_t kBookTitleKey[] = L"/Options/BookTitle";
inline constexpr wchar_t kBookAuthorKey[] = L"/Options/BookAuthor";

// The widest padding the window offers; the store takes no wider one either.
inline constexpr int kMaxPadWidth = 18;

// The lines the preview turned into ordinary text belong to one novel and one split: they are
// neither read nor written here.
velloc::SplitOptions ReadSplitOptions(const wxConfigBase& config);
void WriteSplitOptions(wxConfigBase& config, const velloc::SplitOptions& options);

// The names the store (and the command line) use for the encodings.
wxString SourceEncodingName(velloc::SourceEncoding encoding);
std::optional<velloc::SourceEncoding> SourceEncodingFromName(const wxString& name);
wxString TargetEncodingName(velloc::TargetEncoding encoding);
std::optional<velloc::TargetEncoding> TargetEncodingFromName(const wxString& name);

// How an encoding is named to the user ("UTF-16 LE", "GBK").
wxString SourceEncodingLabel(velloc::SourceEncoding encoding);

} // namespace velloc::app
