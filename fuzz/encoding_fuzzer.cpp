// Fuzzed novels in every input encoding: the decoders are total and decode alike in chunks, the
// detector answers, and the scan in small blocks keeps every byte from the first heading on,
// with CR LF of the encoding and the byte order mark before each chapter.
#include "engine/heading/heading_classifier.h"
#include "engine/heading/heading_pattern.h"
#include "engine/heading/keyword_heading_rule.h"
#include "engine/io/novel_reader.h"
#include "engine/output/chapter_list_sink.h"
#include "engine/output/converting_sink.h"
#include "engine/output/folder_split.h"
#include "engine/run/run_host.h"
#include "engine/run/source_encoding.h"
#include "engine/scan/line_loop.h"
#include "engine/text/encoding_detection.h"
#include "engine/text/utf8.h"
#include "fuzz/fuzz_support.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace
{

namespace fs = std::filesystem;
using velloc::fuzz::Broken;

// A host that drops every message, so the scans report nothing while they run.
class QuietHost final : public velloc::RunHost
{
public:
    void ShowMessage(velloc::MessageKind, const std::u16string&, const std::u16string&) override {}
};

// Six entries: byte 0 of the input, taken modulo 6, picks the encoding the novel is read in, and
// byte 1 modulo 6 picks the encoding the converting scan writes, which may be the same one.
constexpr velloc::SourceEncoding kEncodings[] = {
    velloc::SourceEncoding::Gbk,  velloc::SourceEncoding::Gb18030, velloc::SourceEncoding::Big5,
    velloc::SourceEncoding::Utf8, velloc::SourceEncoding::Utf16Le, velloc::SourceEncoding::Utf16Be};

// Three checks on one decoder: a whole decoding encodes back, decoding that again gives the same
// bytes or text, and decoding in pieces of `chunk` bytes gives the same units as decoding
// everything at once.
void CheckDecoder(const velloc::Decoder& decoder, const std::string& bytes, std::size_t chunk)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The buffer holds one unit per input byte and is then cut to the count that Decode returns.
    std::u16string whole(bytes.size(), u'\0');
    whole.resize(decoder.Decode(data, bytes.size(), whole.data()));
    std::string back;
    if (!decoder.Encode(whole, back))
    {
        Broken("a decoded text does not encode back");
    }
    // Where characters have several forms (code page 950) the text, not the bytes, comes back.
    std::u16string again(back.size(), u'\0');
    again.resize(decoder.Decode(reinterpret_cast<const unsigned char*>(back.data()), back.size(),
                                again.data()));
    // When the decoder has single byte forms, the bytes themselves must come back. Otherwise only
    // the text must come back, which means the second decoding must equal the first.
    if (decoder.HasSingleByteForms() ? back != bytes : again != whole)
    {
        Broken("decoding and encoding back changed the bytes");
    }
    std::u16string chunked;
    std::string carried;
    // Each piece is the bytes held back from the last piece plus the next `chunk` bytes. For
    // example, with chunk 3 and 7 bytes, `at` runs 3, 6, 9, so only the piece read when `at`
    // reaches 9 skips OpenTail and is decoded whole, open tail included.
    for (std::size_t at = 0; at < bytes.size();)
    {
        std::string piece = carried + bytes.substr(at, chunk);
        at += chunk;
        const std::size_t open =
            at >= bytes.size()
                ? 0
                : decoder.OpenTail(reinterpret_cast<const unsigned char*>(piece.data()),
                                   piece.size());
        // This has to run before the resize below. The last `open` bytes begin a sequence that has
        // not ended yet, so they are carried to the front of the next piece instead of being
        // decoded now.
        carried = piece.substr(piece.size() - open);
        piece.resize(piece.size() - open);
        std::u16string units(piece.size(), u'\0');
        units.resize(decoder.Decode(reinterpret_cast<const unsigned char*>(piece.data()),
                                    piece.size(), units.data()));
        chunked += units;
    }
    if (chunked != whole)
    {
        Broken("decoding in chunks differs from decoding at once");
    }
}

// The bytes from `from` on with every line end as CR LF of the encoding whose line feed is
// `lf` and CR `cr`; the byte encodings drop a last 0x1A.
std::string Normalized(std::string bytes, std::size_t from, const std::string& lf,
                       const std::string& cr)
{
    const std::size_t width = lf.size();
    // Only the one-byte line-feed encodings drop a final 0x1A, matching how the scan reads the
    // file.
    if (width == 1 && !bytes.empty() && bytes.back() == '\x1A')
    {
        bytes.pop_back();
    }
    std::string out;
    std::size_t start = from;
    std::size_t i = from;
    // The scan moves in whole units, so in a two-byte encoding a line feed is matched only at even
    // offsets from `from`. A byte pair that straddles two units is not a line feed.
    while (i + width <= bytes.size())
    {
        if (bytes.compare(i, width, lf) == 0)
        {
            std::size_t end = i;
            // A CR just before the LF is cut so that it is not written twice. The length test
            // keeps the CR from being looked for before `start`.
            if (end - start >= width && bytes.compare(end - width, width, cr) == 0)
            {
                end -= width;
            }
            // For example, with one-byte units, "a\nb\r\nc" from 0 gives "a\r\nb\r\nc\r\n".
            out += bytes.substr(start, end - start) + cr + lf;
            start = i + width;
        }
        i += width;
    }
    // A last line with no line feed still gets CR LF, as each chapter file's last line does.
    if (start < bytes.size())
    {
        out += bytes.substr(start) + cr + lf;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Inputs shorter than the two control bytes are skipped, and so are inputs over 16 KiB.
    if (size < 2 || size > (1 << 14))
    {
        return 0;
    }
    const velloc::SourceEncoding encoding = kEncodings[data[0] % 6];
    const bool marked = (data[0] & 0x80) != 0;
    // The block size runs from 3 to 63 bytes. For example, data[1] = 200 gives 3 + 200 % 61 = 20.
    const std::size_t blockSize = 3 + std::size_t{data[1]} % 61;
    // Bit 7 of byte 0 adds the encoding's byte order mark, both in front of the novel and in the
    // scan options, so each chapter file must start with it.
    const std::string_view mark = marked ? velloc::ByteOrderMark(encoding) : std::string_view();
    const std::string novel =
        std::string(mark) + std::string(reinterpret_cast<const char*>(data) + 2, size - 2);
    const velloc::Decoder& decoder = velloc::DecoderFor(encoding);

    CheckDecoder(decoder, novel, blockSize);
    if (velloc::DetectEncoding(novel).empty())
    {
        Broken("the detector gave no candidate");
    }

    const fs::path source = velloc::fuzz::ScratchFolder() / "n.txt";
    const fs::path out = velloc::fuzz::ScratchFolder() / "n";
    velloc::fuzz::WriteWhole(source, novel);
    // All runs in a process share one scratch folder, so the output folder is emptied before each
    // input.
    fs::remove_all(out);
    fs::create_directory(out);
    velloc::KeywordHeadingRule rule(velloc::ParseHeadingPattern(u"第  章"));
    velloc::ScanOptions scan;
    scan.byteOrderMark = mark;
    scan.countBadBytes = true;
    QuietHost host;

    // The scan in the default block size is the reference. The converting scan and the small-block
    // split are checked against its rows.
    velloc::ChapterListSink list;
    {
        velloc::ChapterTextReader reader;
        // A true result from Open is treated as a failure to open, and the run stops as broken.
        if (reader.Open(velloc::Utf8ToUtf16(source.string())))
        {
            Broken("cannot open the novel");
        }
        velloc::HeadingClassifier classifier(rule, decoder, 15);
        velloc::ScanChapters(reader, classifier, list, host, velloc::kDefaultBlockSize, scan);
    }
    {
        // The same chapters converted into another encoding, in small blocks: no oracle but the
        // sanitizers and the chapter count.
        velloc::ChapterListSink converted;
        // The converting scan writes the same chapters through a second encoding chosen by byte 1,
        // with U+FFFD given as the replacement.
        velloc::ConvertingSink converting(
            converted, decoder, velloc::DecoderFor(kEncodings[data[1] % 6]), {}, u"\uFFFD");
        velloc::ChapterTextReader reader;
        if (reader.Open(velloc::Utf8ToUtf16(source.string())))
        {
            Broken("cannot open the novel");
        }
        velloc::HeadingClassifier classifier(rule, decoder, 15);
        velloc::ScanChapters(reader, classifier, converting, host, blockSize, scan);
        if (converted.rows().size() != list.rows().size())
        {
            Broken("a conversion changed the chapters");
        }
    }
    velloc::ChapterTextReader reader;
    if (reader.Open(velloc::Utf8ToUtf16(source.string())))
    {
        Broken("cannot open the novel");
    }
    velloc::HeadingClassifier classifier(rule, decoder, 15);
    // The same novel is split into files in `blockSize` blocks, so lines, pairs of bytes and CR LF
    // can fall across block edges.
    const velloc::LineLoopResult result = velloc::SplitLinesByBytes(
        reader, classifier, velloc::Utf8ToUtf16(out.string()), host, blockSize, scan);
    if (result.chapters.found != static_cast<std::int64_t>(list.rows().size()))
    {
        Broken("small blocks find other headings than one block");
    }

    // Each file is keyed by the number before the first space in its name, so the files are joined
    // in chapter order, not in directory order. Two files with the same number fall into one entry
    // and fail the count check below.
    std::map<long, std::string> files;
    for (const auto& entry : fs::directory_iterator(out))
    {
        const std::string name = entry.path().filename().string();
        files[std::stol(name.substr(0, name.find(' ')))] = velloc::fuzz::ReadWhole(entry.path());
    }
    if (files.size() != list.rows().size())
    {
        Broken("not every chapter has its file");
    }
    // With no chapters there is nothing to compare, and this return also keeps `front()` below
    // from being reached on an empty list.
    if (files.empty())
    {
        return 0;
    }
    std::string lf(decoder.LineFeed());
    std::string cr = lf;
    // The carriage return is made from the line feed: its byte that is not zero becomes '\r'. A
    // one-byte "\n" gives "\r", and a two-byte feed that starts with zero has its second byte
    // replaced.
    cr[lf.size() == 2 && lf[0] == '\0' ? 1 : 0] = '\r';
    std::string all;
    for (const auto& [number, bytes] : files)
    {
        // An empty mark matches every file. The mark is stripped before joining, so that the
        // joined text can be compared with the novel's bytes alone.
        if (bytes.compare(0, mark.size(), mark) != 0)
        {
            Broken("a chapter file does not start with the mark");
        }
        all += bytes.substr(mark.size());
    }
    // The novel is compared from the reference list's first heading offset on, so the lines before
    // the first heading are left out.
    if (all != Normalized(novel, list.rows().front().offset, lf, cr))
    {
        Broken("the chapter files do not hold the novel's bytes from the first heading on");
    }
    return 0;
}
