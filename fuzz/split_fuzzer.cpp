// Whole runs on a fuzzed novel with fuzzed keywords and limit: a refusal exactly when the rules
// refuse, otherwise chapter files that hold the model's bytes under the model's names, both
// through RunSplit and through the byte loop with a small block size so that lines, pairs and
// CR LF fall across blocks.
//
// Input: [limit choice][block size][keyword length k][k keyword choices][the novel].
#include "engine/heading/heading_classifier.h"
#include "engine/heading/heading_pattern.h"
#include "engine/output/folder_split.h"
#include "engine/run/split_run.h"
#include "engine/scan/line_loop.h"
#include "engine/text/utf8.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/novel_generator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>

namespace
{

namespace fs = std::filesystem;
using velloc::fuzz::Broken;

// This host counts its messages, because each whole run must show exactly one.
class QuietHost final : public velloc::RunHost
{
public:
    void ShowMessage(velloc::MessageKind, const std::u16string&, const std::u16string&) override
    {
        ++shown;
    }
    int shown = 0;
};

// The table mixes common limits with edge values: 4, zero, negative numbers and the int32
// extremes. 15 appears three times, so it is chosen more often.
std::int32_t Limit(std::uint8_t choice)
{
    static const std::int32_t kLimits[] = {5,
                                           6,
                                           7,
                                           8,
                                           10,
                                           15,
                                           15,
                                           15,
                                           20,
                                           30,
                                           100,
                                           4,
                                           0,
                                           -1,
                                           std::numeric_limits<std::int32_t>::max(),
                                           std::numeric_limits<std::int32_t>::max() - 1,
                                           std::numeric_limits<std::int32_t>::min(),
                                           1 << 30};
    // The choice is taken modulo the table's 18 entries.
    return kLimits[choice % (sizeof kLimits / sizeof kLimits[0])];
}

// A choice of 0 modulo 4 gives a space. A choice of 1 modulo 4 gives one of nine ASCII units,
// indexed by choice / 4 % 9. For example, 9 gives 'x'. Choices of 2 or 3 modulo 4, half of all
// choices, pick from the test dictionary.
char16_t KeywordCharacter(std::uint8_t choice)
{
    const auto& dictionary = velloc::test::KeywordCharacters();
    if (choice % 4 == 0)
    {
        return u' ';
    }
    if (choice % 4 == 1)
    {
        static const char16_t kAscii[] = u"abx19:/\t\r";
        return kAscii[choice / 4 % 9];
    }
    return dictionary[choice / 4 % dictionary.size()].unit;
}

std::string Concatenated(const fs::path& folder, const velloc::test::ExpectedSplit& expected)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a folder that was never made yields no names instead of
    // throwing, and then the count check fails.
    for (const auto& entry : fs::directory_iterator(folder, error))
    {
        names.push_back(entry.path().filename().string());
    }
    if (names.size() != expected.chapters.size())
    {
        Broken("another number of chapter files than the model's");
    }
    std::string all;
    for (const auto& chapter : expected.chapters)
    {
        // A chapter with a name must have a file of exactly that name. Every chapter must have a
        // file whose name starts with its number and a space. The files are joined in the model's
        // order.
        const std::string name = chapter.name ? *chapter.name : std::string();
        if (chapter.name && std::find(names.begin(), names.end(), name) == names.end())
        {
            Broken("a chapter file is missing or misnamed: " + name);
        }
        const auto match = std::find_if(names.begin(), names.end(),
                                        [&](const std::string& n)
                                        { return n.rfind(chapter.number + " ", 0) == 0; });
        if (match == names.end())
        {
            Broken("no chapter file numbered " + chapter.number);
        }
        all += velloc::fuzz::ReadWhole(folder / *match);
    }
    return all;
}

// The byte loop on its own, in blocks of 16 to 781 bytes.
int RunByteLoop(std::uint8_t blockChoice, const std::u16string& keywords, std::int32_t limit,
                const velloc::test::ExpectedSplit& expected)
{
    // For example, data[1] = 8 gives blocks of 40 bytes.
    const std::size_t blockSize = 16 + std::size_t{blockChoice} * 3;
    const fs::path source = velloc::fuzz::ScratchFolder() / "n.txt";
    const fs::path out = velloc::fuzz::ScratchFolder() / "n";
    fs::remove_all(out);
    fs::create_directory(out);
    // This reads the n.txt that the entry point already wrote, into an output folder freshly
    // emptied above.
    velloc::ChapterTextReader reader;
    if (reader.Open(velloc::Utf8ToUtf16(source.string())))
    {
        Broken("cannot open the novel");
    }
    const velloc::HeadingPattern pattern = velloc::ParseHeadingPattern(keywords);
    velloc::HeadingClassifier classifier(pattern, limit);
    QuietHost host;
    const velloc::LineLoopResult result = velloc::SplitLinesByBytes(
        reader, classifier, velloc::Utf8ToUtf16(out.string()), host, blockSize);
    // The chapter count and the number of lines before the first heading must both match the
    // model.
    if (result.chapters.found != static_cast<std::int64_t>(expected.chapters.size()) ||
        result.linesBeforeFirstHeading != expected.linesBeforeFirstHeading)
    {
        Broken("the byte loop in small blocks counts otherwise than the model");
    }
    if (Concatenated(out, expected) != expected.allChapters)
    {
        Broken("the byte loop in small blocks does not keep the novel's bytes");
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Inputs need three control bytes and are capped at 64 KiB.
    if (size < 3 || size > (1 << 16))
    {
        return 0;
    }
    const std::int32_t limit = Limit(data[0]);
    // The keyword length is byte 2 modulo 32, capped by the bytes left after the header. For
    // example, size 5 with data[2] = 20 gives 2 keyword characters and an empty novel.
    const std::size_t keywordLength = std::min<std::size_t>(data[2] % 32, size - 3);
    std::u16string keywords;
    for (std::size_t i = 0; i < keywordLength; ++i)
    {
        keywords += KeywordCharacter(data[3 + i]);
    }
    const std::string novel(reinterpret_cast<const char*>(data) + 3 + keywordLength,
                            size - 3 - keywordLength);

    const fs::path source = velloc::fuzz::ScratchFolder() / "n.txt";
    const fs::path out = velloc::fuzz::ScratchFolder() / "n";
    velloc::fuzz::WriteWhole(source, novel);
    // No output folder may remain from the last input, so a refused run can be checked for leaving
    // none.
    fs::remove_all(out);
    // An empty optional means the rules refuse these keywords and this limit.
    const std::optional<velloc::test::ExpectedSplit> expected =
        velloc::test::ModelSplit(novel, keywords, limit);

    // A whole run sets up megabytes of buffers, which costs far more than the small novels
    // fuzzed here; so only refusals and one input in eight take it, and the rest go straight
    // to the byte loop below.
    if (expected && data[1] % 8 != 0)
    {
        return RunByteLoop(data[1], keywords, limit, *expected);
    }
    QuietHost host;
    const velloc::SplitOutcome outcome =
        velloc::RunSplit({keywords, velloc::Utf8ToUtf16(source.string()), limit}, host);
    // Refusals, runs with no chapters and completed runs must all show exactly one message.
    if (host.shown != 1)
    {
        Broken("a run did not show exactly one message");
    }
    if (!expected)
    {
        // A refusal must leave no output folder behind.
        if (outcome.status != velloc::SplitStatus::Refused || fs::exists(out))
        {
            Broken("settings the rules refuse were not refused");
        }
        return 0;
    }
    // A model with no chapters expects NoChapter, and any other model expects Completed.
    const velloc::SplitStatus status = expected->chapters.empty() ? velloc::SplitStatus::NoChapter
                                                                  : velloc::SplitStatus::Completed;
    if (outcome.status != status ||
        outcome.chaptersFound != static_cast<std::int64_t>(expected->chapters.size()) ||
        outcome.linesBeforeFirstHeading != expected->linesBeforeFirstHeading)
    {
        Broken("the run's outcome differs from the model's");
    }
    if (Concatenated(out, *expected) != expected->allChapters)
    {
        Broken("the chapter files do not hold the novel's bytes");
    }
    // After a whole run, the same novel also goes through the byte loop, which empties the folder
    // again before writing.
    return RunByteLoop(data[1], keywords, limit, *expected);
}
