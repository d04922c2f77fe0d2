// The split options as the settings store keeps them.
#include "app/options_store.h"

#include "app/string_bridge.h"

#include <wx/config.h>

#include <iterator>

namespace velloc::app
{
namespace
{

// One row per source encoding: the name written to and read from the store, and the label shown to
// the user.
struct SourceName
{
    velloc::SourceEncoding encoding;
    const wchar_t* name;
    const wchar_t* label;
};

// The first row is what both the name and the label lookup fall back to. ReadSplitOptions also
// takes Gbk when the stored name is missing or unknown.
const SourceName kSourceNames[] = {
    {velloc::SourceEncoding::Gbk, L"gbk", L"GBK"},
    {velloc::SourceEncoding::Auto, L"auto", L"自动识别"},
    {velloc::SourceEncoding::Gb18030, L"gb18030", L"GB18030"},
    {velloc::SourceEncoding::Utf8, L"utf-8", L"UTF-8"},
    {velloc::SourceEncoding::Utf16Le, L"utf-16le", L"UTF-16 LE"},
    {velloc::SourceEncoding::Utf16Be, L"utf-16be", L"UTF-16 BE"},
    {velloc::SourceEncoding::Big5, L"big5", L"Big5"},
};

// One row per target encoding with its name in the store; the target encodings have no label here.
struct TargetName
{
    velloc::TargetEncoding encoding;
    const wchar_t* name;
};

// Only the targets the window offers: another one in the store is taken for a mistake.
const TargetName kTargetNames[] = {
    {velloc::TargetEncoding::Same, L"same"},        {velloc::TargetEncoding::Utf8, L"utf-8"},
    {velloc::TargetEncoding::Gbk, L"gbk"},          {velloc::TargetEncoding::Gb18030, L"gb18030"},
    {velloc::TargetEncoding::Utf16Le, L"utf-16le"},
};

// Indexed as the book choice is: 0 none, 1 also, 2 only. Names are compared without regard to case
// when read.
const wchar_t* const kEpubNames[] = {L"none", L"also", L"only"};

// A missing key reads as an empty string.
std::u16string ReadText(const wxConfigBase& config, const wchar_t* key)
{
    return ToU16(config.Read(key, wxString()));
}

} // namespace

// An encoding missing from the table is written under the first row's name, so the stored value is
// never empty.
wxString SourceEncodingName(velloc::SourceEncoding encoding)
{
    for (const SourceName& entry : kSourceNames)
    {
        if (entry.encoding == encoding)
        {
            return entry.name;
        }
    }
    return kSourceNames[0].name;
}

// An encoding missing from the table gets the first row's label.
wxString SourceEncodingLabel(velloc::SourceEncoding encoding)
{
    for (const SourceName& entry : kSourceNames)
    {
        if (entry.encoding == encoding)
        {
            return entry.label;
        }
    }
    return kSourceNames[0].label;
}

// Case-insensitive, so "UTF-8" and "utf-8" both match; an empty or unknown name gives nullopt,
// leaving the default to the caller.
std::optional<velloc::SourceEncoding> SourceEncodingFromName(const wxString& name)
{
    for (const SourceName& entry : kSourceNames)
    {
        if (name.IsSameAs(entry.name, false))
        {
            return entry.encoding;
        }
    }
    return std::nullopt;
}

// An encoding missing from the table is written as "same".
wxString TargetEncodingName(velloc::TargetEncoding encoding)
{
    for (const TargetName& entry : kTargetNames)
    {
        if (entry.encoding == encoding)
        {
            return entry.name;
        }
    }
    return kTargetNames[0].name;
}

// Only the names in kTargetNames are accepted, without regard to case; any other gives nullopt.
std::optional<velloc::TargetEncoding> TargetEncodingFromName(const wxString& name)
{
    for (const TargetName& entry : kTargetNames)
    {
        if (name.IsSameAs(entry.name, false))
        {
            return entry.encoding;
        }
    }
    return std::nullopt;
}

// Every key that is missing gives its default: ticks off, texts empty, Gbk in, Same out, no
// padding, no book. Stored values out of range are replaced by these defaults rather than refused.
velloc::SplitOptions ReadSplitOptions(const wxConfigBase& config)
{
    velloc::SplitOptions options;
    options.clean = config.ReadBool(kCleanOptionKey, false);
    options.sourceEncoding = SourceEncodingFromName(config.Read(kSourceEncodingKey, wxString()))
                                 .value_or(velloc::SourceEncoding::Gbk);
    options.targetEncoding = TargetEncodingFromName(config.Read(kOutputEncodingKey, wxString()))
                                 .value_or(velloc::TargetEncoding::Same);
    options.sections = config.ReadBool(kSectionsKey, false);
    options.strict = config.ReadBool(kStrictKey, false);
    options.autoHeadings = config.ReadBool(kAutoHeadingsKey, false);
    options.headingExpression = ReadText(config, kHeadingExpressionKey);
    options.rulesFile = ReadText(config, kRulesFileKey);
    options.ruleName = ReadText(config, kRuleNameKey);
    options.keepFront = config.ReadBool(kKeepFrontKey, false);
    const long pad = config.ReadLong(kPadKey, 0);
    // Only -1 (automatic) and 1 to kMaxPadWidth pass; any other value, for example -2 or 0, turns
    // padding off.
    options.padWidth = pad == -1 || (pad > 0 && pad <= kMaxPadWidth) ? static_cast<int>(pad) : 0;
    options.volumeKeywords = ReadText(config, kVolumeKeywordsKey);
    options.numberPerVolume = config.ReadBool(kNumberPerVolumeKey, false);
    const wxString epub = config.Read(kEpubKey, wxString());
    // A missing or unknown value reads as none; "only" sets both flags, "also" sets epub alone.
    options.epub = epub.IsSameAs(kEpubNames[1], false) || epub.IsSameAs(kEpubNames[2], false);
    options.epubOnly = epub.IsSameAs(kEpubNames[2], false);
    options.bookTitle = ReadText(config, kBookTitleKey);
    options.bookAuthor = ReadText(config, kBookAuthorKey);
    return options;
}

// Every key is written each time, so the store matches `options` in full; encodings go through the
// name tables and the book setting is stored as one of three names.
void WriteSplitOptions(wxConfigBase& config, const velloc::SplitOptions& options)
{
    config.Write(kCleanOptionKey, options.clean);
    config.Write(kSourceEncodingKey, SourceEncodingName(options.sourceEncoding));
    config.Write(kOutputEncodingKey, TargetEncodingName(options.targetEncoding));
    config.Write(kSectionsKey, options.sections);
    config.Write(kStrictKey, options.strict);
    config.Write(kAutoHeadingsKey, options.autoHeadings);
    config.Write(kHeadingExpressionKey, ToWx(options.headingExpression));
    config.Write(kRulesFileKey, ToWx(options.rulesFile));
    config.Write(kRuleNameKey, ToWx(options.ruleName));
    config.Write(kKeepFrontKey, options.keepFront);
    config.Write(kPadKey, static_cast<long>(options.padWidth));
    config.Write(kVolumeKeywordsKey, ToWx(options.volumeKeywords));
    config.Write(kNumberPerVolumeKey, options.numberPerVolume);
    // epubOnly is tested first, as on the output page, so both flags set are stored as only.
    config.Write(kEpubKey, wxString(options.epubOnly ? kEpubNames[2]
                                    : options.epub   ? kEpubNames[1]
                                                     : kEpubNames[0]));
    config.Write(kBookTitleKey, ToWx(options.bookTitle));
    config.Write(kBookAuthorKey, ToWx(options.bookAuthor));
}

} // namespace velloc::app
