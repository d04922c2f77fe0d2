// The encodings a novel is read in, by name: their decoders, byte order marks and the names the
// user gives and reads.
#pragma once

#include "engine/run/split_settings.h"
#include "engine/text/encodings.h"

#include <optional>
#include <string_view>

namespace velloc
{

// The byte order mark of an encoding, in static storage; empty for GBK and Big5, which have
// none (GB 18030's is U+FEFF in four bytes).
std::string_view ByteOrderMark(SourceEncoding encoding);

// The length of the mark of `encoding` that `start` (the novel's first bytes) begins with, 0
// when it begins with none.
std::size_t MarkLength(SourceEncoding encoding, std::string_view start);

// "gbk" (also "cp936"), "gb18030", "big5", "utf-8", "utf-16le", "utf-16be", "auto", in any
// case; "utf8", "utf16le" and "utf16be" too.
std::optional<SourceEncoding> ParseSourceEncoding(std::string_view name);
// The source encoding of the same name (never Auto); Same has none and gives Gbk.
SourceEncoding AsSourceEncoding(TargetEncoding encoding);

// "same" and the names above but auto.
std::optional<TargetEncoding> ParseTargetEncoding(std::string_view name);

// The name to give -e: "gbk", "gb18030", "big5", "utf-8", "utf-16le", "utf-16be", "auto".
std::string_view OptionName(SourceEncoding encoding);

// The name in messages: "GBK", "GB18030", "Big5", "UTF-8", "UTF-16 LE", "UTF-16 BE".
std::u16string_view DisplayName(SourceEncoding encoding);

} // namespace velloc
