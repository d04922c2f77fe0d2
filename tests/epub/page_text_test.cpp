// The paragraphs a deflating thread writes straight from a chapter's bytes, against the lines
// the scanning thread writes from the decoded chapter: the same bytes and the same count, in
// every encoding, whatever the bytes (a line of anything but pairs, ASCII and well-formed UTF-8
// goes the general way, and each way must agree with the other).
#include "engine/output/epub/page_text.h"
#include "engine/output/epub/xml_text.h"
#include "engine/text/decoder.h"
#include "tests/support/novel_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velloc::epub
{
namespace
{

using Random = test::SeededRandom;

struct NamedDecoder
{
    const char* name;
    const Decoder& decoder;
};

// The page as EpubSink writes it on the scanning thread: the chapter decoded, cut at its line
// feeds, each line less its byte order marks and then its CR and 0x1A at the end; a line with
// units left is a paragraph, the first a heading.
std::string Reference(const Decoder& decoder, const std::string& bytes, bool heading,
                      std::int64_t& replaced)
{
    std::u16string units(bytes.size(), u'\0');
    units.resize(decoder.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                units.data()));
    std::string page;
    std::size_t from = 0;
    while (from <= units.size())
    {
        std::size_t end = units.find(u'\n', from);
        end = end == std::u16string::npos ? units.size() : end;
        std::u16string line;
        for (std::size_t i = from; i < end; ++i)
        {
            if (units[i] != u'\uFEFF')
            {
                line += units[i];
            }
        }
        while (!line.empty() && (line.back() == u'\r' || line.back() == u'\x1A'))
        {
            line.pop_back();
        }
        if (!line.empty())
        {
            page += heading ? "<h1>" : "<p>";
            replaced += AppendXmlText(line, page);
            page += heading ? "</h1>\n" : "</p>\n";
            heading = false;
        }
        from = end + 1;
    }
    return page;
}

std::string Written(const PageText& pages, const std::string& bytes, bool heading,
                    std::int64_t& replaced)
{
    // Exactly the room promised: a write past it is the sanitizers' to find.
    std::vector<char> room(PageText::MostBytes(bytes.size()));
    std::u16string units;
    char* const end = pages.Write(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size(), heading, room.data(), units, replaced);
    return std::string(room.data(), static_cast<std::size_t>(end - room.data()));
}

// Characters of every kind that XML and the lines treat apart: CJK, full-width space, ASCII to
// escape, control characters (C0, DEL, C1), the line's end, byte order marks, noncharacters,
// Latin-1, the euro sign, characters outside the BMP.
constexpr char16_t kCharacters[] = {u'天',  u'地',  u'　',   u'“',   u'a',   u' ',    u'&',
                                    u'<',   u'>',   u'"',    u'\t',  u'\0',  u'\x07', u'\x1A',
                                    u'\r',  u'\n',  u'\x7F', 0x0085, 0x009F, 0x00A0,  0x00E9,
                                    0x20AC, 0xFEFF, 0xFFFE,  0xFFFF, 0xFFFD, 0xE000,  0x0100};
constexpr const char16_t* kPairs[] = {u"\U0001F600", u"\U00020000"};

// A chapter's bytes: characters in the encoding (where it has them), now and then raw bytes
// of the shapes that make no character (cut sequences, lone leads and continuations, halves of
// surrogates), line ends of every kind.
std::string HostileChapter(const Decoder& decoder, Random& random, std::size_t pieces)
{
    static const unsigned char kBytes[] = {0x81, 0x84, 0x31, 0x95, 0x33, 0xA1, 0xB5, 0xFE,
                                           0xFF, 0x80, 0xC2, 0xE4, 0xB8, 0xED, 0xA0, 0xEF,
                                           0xBB, 0xBF, 0xF0, 0xF4, 0x90, 0xD8, 0xDC, 0x0A};
    std::string bytes;
    for (std::size_t i = 0; i < pieces; ++i)
    {
        const std::uint64_t kind = random.Below(16);
        if (kind == 0)
        {
            bytes += static_cast<char>(kBytes[random.Below(sizeof kBytes)]);
            continue;
        }
        std::u16string text;
        if (kind == 1)
        {
            text = kPairs[random.Below(2)];
        }
        else if (kind < 6)
        {
            text = kCharacters[random.Below(sizeof kCharacters / sizeof kCharacters[0])];
        }
        else
        {
            text = static_cast<char16_t>(0x4E00 + random.Below(0x5000)); // mostly CJK
        }
        (void)decoder.Encode(text, bytes); // a character the encoding lacks is left out
    }
    return bytes;
}

TEST(PageTextTest, WritesWhatTheDecodedLinesWrite)
{
    const NamedDecoder decoders[] = {
        {"gbk", Cp936Decoder()},  {"gb18030", Gb18030Decoder()},  {"big5", Big5Decoder()},
        {"utf-8", Utf8Decoder()}, {"utf-16le", Utf16LeDecoder()}, {"utf-16be", Utf16BeDecoder()},
    };
    Random random(2026);
    for (const NamedDecoder& d : decoders)
    {
        SCOPED_TRACE(d.name);
        const PageText pages(d.decoder);
        for (int round = 0; round < 3000; ++round)
        {
            const std::string bytes = HostileChapter(d.decoder, random, random.Below(120));
            const bool heading = random.Below(4) != 0;
            std::int64_t expected = 0;
            std::int64_t replaced = 0;
            const std::string reference = Reference(d.decoder, bytes, heading, expected);
            ASSERT_EQ(Written(pages, bytes, heading, replaced), reference)
                << ::testing::PrintToString(bytes);
            ASSERT_EQ(replaced, expected) << ::testing::PrintToString(bytes);
        }
    }
}

// The lines that give the most XHTML a byte: quotes alone on their lines, and the lines' end
// marks, left out, that make nothing.
TEST(PageTextTest, LongestPagesFitTheirRoom)
{
    const PageText pages(Cp936Decoder());
    for (const std::string& line : {std::string("\"\n"), std::string("\""), std::string("\r\n"),
                                    std::string("&\x01\r\n"), std::string("\x81\n")})
    {
        std::string bytes;
        for (int i = 0; i < 1000; ++i)
        {
            bytes += line;
        }
        std::int64_t expected = 0;
        std::int64_t replaced = 0;
        EXPECT_EQ(Written(pages, bytes, true, replaced),
                  Reference(Cp936Decoder(), bytes, true, expected));
        EXPECT_EQ(replaced, expected);
    }
}

} // namespace
} // namespace velloc::epub
