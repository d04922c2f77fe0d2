// Google Benchmark targets for the parts of a split run that cost time: the line scan, the
// heading test, the code page 936 codec, and a whole run over the generated 10 MB novel.
#include "engine/heading/heading_classifier.h"
#include "engine/heading/heading_pattern.h"
#include "engine/run/run_host.h"
#include "engine/run/split_run.h"
#include "engine/scan/line_scan.h"
#include "engine/text/cp936.h"
#include "engine/text/decoder.h"
#include "engine/text/utf8.h"
#include "tests/reference/decoding_split.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

// GBK bytes of a text, through the engine's own encoder (every unit here is in the code page).
Bytes Gbk(std::u16string_view text)
{
    Bytes out;
    for (const char16_t unit : text)
    {
        unsigned char pair[2];
        const std::size_t count = velloc::cp936::EncodeUnit(unit, pair);
        out.insert(out.end(), pair, pair + count);
    }
    return out;
}

constexpr std::u16string_view kProse =
    u"只见远处云雾之中一道剑光落下，少年心中一动，连忙站起身来，向着山门的方向走去。"
    u"师兄皱眉看着他，沉默片刻之后才开口说道：“此事不必多说，明日随我去见长老。”";

// A paragraph of `units` characters, indented by two ideographic spaces like a novel's.
std::u16string Paragraph(std::size_t units, std::size_t start)
{
    std::u16string text = u"\u3000\u3000";
    while (text.size() < units)
    {
        text += kProse[(start + text.size()) % kProse.size()];
    }
    return text;
}

// About `size` bytes of body lines as a novel has them: paragraphs of 20-300 characters, some
// short dialogue lines, a blank line after half of them, CR LF line ends. Deterministic.
Bytes NovelLines(std::size_t size)
{
    std::mt19937 random(936);
    const Bytes dialogue = Gbk(u"“走吧。”");
    Bytes out;
    while (out.size() < size)
    {
        const Bytes line = random() % 100 < 12
                               ? dialogue
                               : Gbk(Paragraph(20 + random() % 281, random() % kProse.size()));
        out.insert(out.end(), line.begin(), line.end());
        out.push_back('\r');
        out.push_back('\n');
        if (random() % 2 == 0)
        {
            out.push_back('\r');
            out.push_back('\n');
        }
    }
    return out;
}

// One reader window's worth: what the byte path scans between two refills.
const Bytes& WindowOfLines()
{
    static const Bytes lines = NovelLines(std::size_t{1} << 20);
    return lines;
}

void BM_LineScan(benchmark::State& state)
{
    const Bytes& buffer = WindowOfLines();
    for (auto _ : state)
    {
        const unsigned char* at = buffer.data();
        const unsigned char* const end = at + buffer.size();
        std::size_t lines = 0;
        while (const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at)))
        {
            at = static_cast<const unsigned char*>(lf) + 1;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_LineScan);

// The same lines found by the engine's wide search, 64 bytes at a time.
void BM_LineFeedFinder(benchmark::State& state)
{
    const Bytes& buffer = WindowOfLines();
    for (auto _ : state)
    {
        velloc::LineFeedFinder lineFeeds(buffer.data(), buffer.size());
        std::size_t lines = 0;
        while (lineFeeds.Next() != nullptr)
        {
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_LineFeedFinder);

const velloc::HeadingPattern& DefaultPattern()
{
    static const velloc::HeadingPattern pattern = velloc::ParseHeadingPattern(u"第  章");
    return pattern;
}

struct HeadingCase
{
    const char* label;
    std::u16string text;
};

const std::vector<HeadingCase>& HeadingCases()
{
    static const std::vector<HeadingCase> cases = {
        {"heading", u"第一千二百三十四章\u3000风起"},
        {"dialogue", u"“走吧。”"},
        {"only-di", u"第二天清晨，他醒得很早。"},
        {"30-units", Paragraph(30, 0)},
        {"31-units", Paragraph(25, 0) + u"123456"}, // 56 bytes: decoded, then too long by units
        {"300-units", Paragraph(300, 0)},           // refused by its byte count alone
    };
    return cases;
}

void BM_HeadingTest(benchmark::State& state)
{
    const HeadingCase& c = HeadingCases()[static_cast<std::size_t>(state.range(0))];
    const Bytes line = Gbk(c.text);
    velloc::HeadingClassifier classifier(DefaultPattern(), 15);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(classifier.IsHeadingBytes(line.data(), line.size()));
    }
    state.SetLabel(c.label);
}
BENCHMARK(BM_HeadingTest)->DenseRange(0, 5);

// The heading test over every line of a window of ordinary body text: its cost per byte of novel.
void BM_HeadingTestOverBodyLines(benchmark::State& state)
{
    const Bytes& buffer = WindowOfLines();
    velloc::HeadingClassifier classifier(DefaultPattern(), 15);
    for (auto _ : state)
    {
        const unsigned char* at = buffer.data();
        const unsigned char* const end = at + buffer.size();
        std::size_t headings = 0;
        while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at)))
        {
            const auto* lf = static_cast<const unsigned char*>(found);
            const bool crLf = lf > at && lf[-1] == '\r';
            const auto size = static_cast<std::size_t>(lf - at) - (crLf ? 1u : 0u);
            headings += classifier.IsHeadingBytes(at, size) ? 1u : 0u;
            at = lf + 1;
        }
        benchmark::DoNotOptimize(headings);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_HeadingTestOverBodyLines);

void BM_Decode(benchmark::State& state)
{
    const Bytes paragraph = Gbk(Paragraph(200, 0));
    std::u16string units(paragraph.size(), u'\0');
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            velloc::cp936::Decode(paragraph.data(), paragraph.size(), units.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(paragraph.size()));
}
BENCHMARK(BM_Decode);

// The bad-byte check of each encoding over a paragraph of prose in that encoding (with its
// line feeds): what the read-ahead thread adds to a split with -e other than GBK.
void BM_Check(benchmark::State& state)
{
    const velloc::Decoder* decoders[] = {&velloc::Cp936Decoder(), &velloc::Gb18030Decoder(),
                                         &velloc::Big5Decoder(), &velloc::Utf8Decoder(),
                                         &velloc::Utf16LeDecoder()};
    const velloc::Decoder& decoder = *decoders[state.range(0)];
    std::u16string text;
    for (std::size_t line = 0; line < 64; ++line)
    {
        text += Paragraph(20 + line * 7 % 281, line * 131);
        text += u"\r\n";
    }
    if (&decoder == &velloc::Big5Decoder())
    {
        text = std::u16string(text.size() / 4, u'\u5927'); // Big5 has no simplified characters
    }
    std::string bytes;
    if (!decoder.Encode(text, bytes))
    {
        state.SkipWithError("the prose is not in this encoding");
        return;
    }
    for (auto _ : state)
    {
        velloc::DecodeReport report;
        decoder.Check(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), report);
        benchmark::DoNotOptimize(report);
    }
    state.SetLabel(state.range(0) == 0   ? "gbk"
                   : state.range(0) == 1 ? "gb18030"
                   : state.range(0) == 2 ? "big5"
                   : state.range(0) == 3 ? "utf-8"
                                         : "utf-16le");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Check)->DenseRange(0, 4);

void BM_EncodeUnit(benchmark::State& state)
{
    const std::u16string paragraph = Paragraph(200, 0);
    Bytes out(2 * paragraph.size());
    for (auto _ : state)
    {
        std::size_t used = 0;
        for (const char16_t unit : paragraph)
        {
            used += velloc::cp936::EncodeUnit(unit, out.data() + used);
        }
        benchmark::DoNotOptimize(used);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * static_cast<std::int64_t>(paragraph.size()));
}
BENCHMARK(BM_EncodeUnit);

class QuietHost final : public velloc::RunHost
{
public:
    void ShowMessage(velloc::MessageKind kind, const std::u16string&,
                     const std::u16string&) override
    {
        failed = failed || kind != velloc::MessageKind::Completion;
    }
    bool failed = false;
};

// A whole run over a copy of the generated novel in a temp folder; the chapter folder is removed
// between iterations, outside the timing.
template <velloc::SplitOutcome (*Run)(const velloc::SplitSettings&, velloc::RunHost&)>
void BM_WholeRun(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const char* fromEnvironment = std::getenv("VELLOC_BENCH_NOVEL");
    const fs::path novel =
        fromEnvironment != nullptr ? fromEnvironment : VELLOC_BENCH_DEFAULT_NOVEL;
    std::error_code error;
    if (!fs::is_regular_file(novel, error))
    {
        state.SkipWithError("no novel: run bench/make_novel.py first, or set VELLOC_BENCH_NOVEL");
        return;
    }
    const fs::path folder =
        fs::temp_directory_path() / ("velloc-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    const fs::path copy = folder / "novel.txt";
    fs::copy_file(novel, copy, fs::copy_options::overwrite_existing);
    const fs::path chapters = folder / "novel";

    velloc::SplitSettings settings;
    settings.keywordText = u"第  章";
    settings.sourcePath = velloc::Utf8ToUtf16(copy.string());
    settings.headingLimit = 15;
    std::int64_t found = 0;
    for (auto _ : state)
    {
        QuietHost host;
        const velloc::SplitOutcome outcome = Run(settings, host);
        found = outcome.chaptersWritten;
        if (host.failed || outcome.status != velloc::SplitStatus::Completed)
        {
            state.SkipWithError("the run did not complete");
            break;
        }
        state.PauseTiming();
        fs::remove_all(chapters);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(copy)));
    state.counters["chapters"] = static_cast<double>(found);
    fs::remove_all(folder);
}
// Wall time: the run may hand writing to other threads, whose CPU time the main thread's omits.
BENCHMARK_TEMPLATE(BM_WholeRun, velloc::RunSplit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_WholeRun, velloc::reference::RunSplitDecodingEveryLine)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
