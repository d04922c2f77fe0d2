// Hostile GBK novels made from a seed, and what a split run must make of any novel, worked out
// by a small model of the rules (lines, line ends, the heading rule, file names) that shares no
// code with the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velloc::test
{

// What a run over `source` must leave behind. Chapters are listed in number order.
struct ExpectedSplit
{
    struct Chapter
    {
        std::string bytes; // the whole chapter file
        // The file name in UTF-8 ("3 第三章 .txt"), or nothing when the heading holds a
        // character the model cannot name (a pair outside its small dictionary).
        std::optional<std::string> name;
        std::string number; // the decimal prefix of the name, always known
    };
    std::vector<Chapter> chapters;
    std::string allChapters; // the chapters concatenated
    std::int64_t linesBeforeFirstHeading = 0;
};

// Works out the run's result from first principles: the final 0x1A dropped, lines cut at LF, the
// CR of CR LF dropped, each line written back with CR LF; a line is a heading when its code page
// 936 length is at most 2 × `headingLimit` and it holds every piece of `keywordText`. Keyword
// characters must be ASCII or in the model's dictionary (KeywordCharacters()); nothing when
// they are not, or when the settings would be refused.
std::optional<ExpectedSplit>
ModelSplit(const std::string& source, const std::u16string& keywordText, std::int32_t headingLimit);

// The lines of `source` as a reader must deliver them: the final 0x1A dropped, cut at LF, the CR
// of CR LF dropped; a last line needs no line end.
std::vector<std::string> ModelLines(const std::string& source);

// How many characters (UTF-16 units) code page 936 makes of `bytes`: a lead byte 0x81..0xFE and
// a byte 0x40..0x7E or 0x80..0xFE after it are one; every other byte is one on its own.
std::size_t ModelUnitCount(const std::string& bytes);

// The non-ASCII characters the model knows, with their code page 936 bytes.
struct DictionaryCharacter
{
    char16_t unit;
    const char* gbk; // two bytes
};
const std::vector<DictionaryCharacter>& KeywordCharacters();

struct GeneratedNovel
{
    std::uint64_t seed = 0;
    std::string bytes;
    std::u16string keywordText;
    std::int32_t headingLimit = 15;
    ExpectedSplit expected;
};

// A novel of a few kilobytes with every kind of damage the reader must survive: CR LF, LF and
// lone CR line ends, NUL, 0x1A inside and last, undecodable and lone lead bytes (before a line
// end and at the end of the file), indented headings, Chinese and Arabic numerals, decoy
// sentences, headings too long to count, headings first and last, sometimes no heading at all
// or no text at all. The same seed always gives the same novel.
GeneratedNovel GenerateNovel(std::uint64_t seed);

// A small deterministic pseudo-random source (splitmix64), so that a seed means the same novel
// on every platform and standard library.
class SeededRandom
{
public:
    explicit SeededRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound); bound > 0.
    std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }
    bool OneIn(std::uint64_t n) { return Below(n) == 0; }

private:
    std::uint64_t m_state;
};

} // namespace velloc::test
