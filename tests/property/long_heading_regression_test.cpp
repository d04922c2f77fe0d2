// Regression: a heading longer than the reader's window is measured in 64 KiB chunks read a
// second time; when its CR LF straddled two chunks, the CR was counted as one of its units.
#include "engine/run/split_run.h"
#include "tests/reference/decoding_split.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velloc
{
namespace
{

// Guards against the CR of a CR LF that ends a 64 KiB chunk being taken into the heading's length,
// which made a heading of exactly twice the limit too long by one.
TEST(LongHeadingRegressionTest, CrOfCrLfAtAChunkEdgeIsNotCountedInTheLength)
{
    constexpr std::size_t kChunk = 65536;
    // 第章一 and then ASCII up to 17 chunks less one byte, so that the CR is the last byte of
    // the 17th chunk counted from the line's start: 1114108 units.
    const std::string content = "\xB5\xDA\xD5\xC2\xD2\xBB" + std::string(17 * kChunk - 1 - 6, 'x');
    const std::int32_t exactLimit = static_cast<std::int32_t>((3 + content.size() - 6) / 2);
    test::TempFolder folder;
    test::WriteFileBytes(folder.path() / "n.txt", "pre\n" + content + "\r\nend\r\n");
    test::FakeHost host;
    const SplitOutcome outcome = RunSplit({u"第  章", folder.U16("n.txt"), exactLimit}, host);
    EXPECT_EQ(outcome.chaptersFound, 1);
    EXPECT_TRUE(test::ConcatenatedChapters(folder.path() / "n") == content + "\r\nend\r\n");
    // The reference path, which decodes the whole line, agrees.
    std::filesystem::remove_all(folder.path() / "n");
    EXPECT_EQ(
        reference::RunSplitDecodingEveryLine({u"第  章", folder.U16("n.txt"), exactLimit}, host)
            .chaptersFound,
        1);
}

} // namespace
} // namespace velloc
