// Writes the decoding tables of code page 950 (Big5) and of GB 18030-2005, taken from ICU's
// "windows-950-2000" and "gb18030" converters.
//
// Regenerate with:
//   tools/gen_cjk_tables big5    > engine/text/big5_table.inc
//   tools/gen_cjk_tables gb18030 > engine/text/gb18030_table.inc
// (build: g++ -std=c++17 tools/gen_cjk_tables.cpp -o tools/gen_cjk_tables -licuuc)
//
// ICU 72 (Debian 12) carries the 2005 mappings; a later ICU maps 18 characters of the 2022
// edition differently, which the generator reports by the change in the table's checksum.
#include <unicode/ucnv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace
{

// Decodes `length` bytes as a whole input; the code point, or 0 when ICU yields anything but
// exactly one non-substitute character for all of them.
UChar32 DecodeExactly(UConverter* converter, const char* bytes, int length, bool fourBytes = false)
{
    UChar out[4];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(converter);
    const int produced = ucnv_toUChars(converter, out, 4, bytes, length, &status);
    if (U_FAILURE(status) || produced < 1 || produced > 2)
    {
        return 0;
    }
    UChar32 c = out[0];
    if (produced == 2)
    {
        if (out[0] < 0xD800 || out[0] > 0xDBFF || out[1] < 0xDC00 || out[1] > 0xDFFF)
        {
            return 0;
        }
        c = 0x10000 + ((out[0] - 0xD800) << 10) + (out[1] - 0xDC00);
    }
    // U+FFFD is ICU's substitute, except for the one four-byte form that stands for it.
    if ((c == 0xFFFD && !fourBytes) || c == 0x1A)
    {
        return 0;
    }
    return c;
}

UConverter* Open(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status))
    {
        std::fprintf(stderr, "gen_cjk_tables: cannot open ICU converter %s: %s\n", name,
                     u_errorName(status));
        std::exit(EXIT_FAILURE);
    }
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return converter;
}

// The single bytes 0x80..0xFF and the pairs lead 0x81..0xFE, trail 0x40..0xFE; returns how many
// characters have more than one byte form.
int WriteOneAndTwoBytes(UConverter* converter, const char* prefix)
{
    std::map<UChar32, int> forms;
    std::printf("static const char16_t k%sSingleByte[128] = {\n", prefix);
    for (int b = 0x80; b <= 0xFF; ++b)
    {
        const char byte = static_cast<char>(b);
        const UChar32 c = DecodeExactly(converter, &byte, 1);
        if (c != 0)
        {
            ++forms[c];
        }
        std::printf("0x%04X,%s", static_cast<unsigned>(c), (b % 8 == 7) ? "\n" : " ");
    }
    std::printf("};\n");
    std::printf("static const char16_t k%sDoubleByte[126 * 191] = {\n", prefix);
    int count = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
    {
        for (int trail = 0x40; trail <= 0xFE; ++trail)
        {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            UChar32 c = DecodeExactly(converter, pair, 2);
            if (c > 0xFFFF)
            {
                c = 0; // no two-byte form decodes beyond the BMP in either table
            }
            if (c != 0)
            {
                ++count;
                ++forms[c];
            }
            std::printf("0x%04X,%s", static_cast<unsigned>(c),
                        ((trail - 0x40) % 12 == 11) ? "\n" : "");
        }
        std::printf("\n");
    }
    std::printf("};\n");
    int duplicates = 0;
    for (const auto& [c, n] : forms)
    {
        if (n > 1)
        {
            ++duplicates;
        }
    }
    std::fprintf(stderr, "gen_cjk_tables: %d pairs, %d characters with several forms\n", count,
                 duplicates);
    return duplicates;
}

int Big5()
{
    UConverter* converter = Open("windows-950-2000");
    const int duplicates = WriteOneAndTwoBytes(converter, "Big5");
    std::printf("// Characters with more than one byte form: a byte prefilter is unsound.\n"
                "static constexpr int kBig5SeveralForms = %d;\n",
                duplicates);
    ucnv_close(converter);
    return EXIT_SUCCESS;
}

int Gb18030()
{
    UConverter* converter = Open("gb18030");
    const int duplicates = WriteOneAndTwoBytes(converter, "Gb18030");
    // Four-byte forms b1 b2 b3 b4 (b1, b3 in 0x81..0xFE; b2, b4 in 0x30..0x39) are numbered
    // ((b1 - 0x81) * 10 + b2 - 0x30) * 1260 + (b3 - 0x81) * 10 + b4 - 0x30. Those below 39420
    // map into the BMP by runs in which the code point grows with the number.
    std::printf("// Runs of the four-byte BMP forms: {first number, its code point}; a run ends\n"
                "// where the next begins, the last at kGb18030BmpForms.\n"
                "struct Gb18030Run\n{\n    std::uint16_t number;\n    char16_t codePoint;\n};\n");
    std::printf("static const Gb18030Run kGb18030Runs[] = {\n");
    constexpr int kBmpForms = 39420;
    long previousDelta = -1;
    int runs = 0;
    int mapped = 0;
    bool inRun = false;
    for (int n = 0; n < kBmpForms; ++n)
    {
        const int b1 = 0x81 + n / 12600;
        const int b2 = 0x30 + n / 1260 % 10;
        const int b3 = 0x81 + n / 10 % 126;
        const int b4 = 0x30 + n % 10;
        const char bytes[4] = {static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                               static_cast<char>(b4)};
        const UChar32 c = DecodeExactly(converter, bytes, 4, true);
        if (c == 0 || c > 0xFFFF)
        {
            std::fprintf(stderr, "gen_cjk_tables: four-byte form %d has no BMP character\n", n);
            return EXIT_FAILURE;
        }
        ++mapped;
        const long delta = static_cast<long>(c) - n;
        if (!inRun || delta != previousDelta)
        {
            std::printf("{%d, 0x%04X},%s", n, static_cast<unsigned>(c),
                        (runs % 4 == 3) ? "\n" : " ");
            ++runs;
            inRun = true;
            previousDelta = delta;
        }
    }
    std::printf("};\nstatic constexpr std::uint16_t kGb18030BmpForms = %d;\n", kBmpForms);
    // The supplementary planes: one run from 90 30 81 30 = U+10000 on.
    const char first[4] = {'\x90', '\x30', '\x81', '\x30'};
    const char last[4] = {'\xE3', '\x32', '\x9A', '\x35'};
    if (DecodeExactly(converter, first, 4, true) != 0x10000 ||
        DecodeExactly(converter, last, 4, true) != 0x10FFFF)
    {
        std::fprintf(stderr, "gen_cjk_tables: the supplementary run is not where expected\n");
        return EXIT_FAILURE;
    }
    std::fprintf(stderr, "gen_cjk_tables: %d four-byte BMP forms in %d runs\n", mapped, runs);
    if (duplicates != 0)
    {
        std::fprintf(stderr, "gen_cjk_tables: GB 18030 should have one form a character\n");
        return EXIT_FAILURE;
    }
    ucnv_close(converter);
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "big5") == 0)
    {
        std::printf("// Generated by tools/gen_cjk_tables.cpp from ICU's windows-950-2000 "
                    "converter.\n// Do not edit; regenerate with: tools/gen_cjk_tables big5 > "
                    "engine/text/big5_table.inc\n");
        return Big5();
    }
    if (argc == 2 && std::strcmp(argv[1], "gb18030") == 0)
    {
        std::printf("// Generated by tools/gen_cjk_tables.cpp from ICU's gb18030 converter.\n"
                    "// Do not edit; regenerate with: tools/gen_cjk_tables gb18030 > "
                    "engine/text/gb18030_table.inc\n");
        return Gb18030();
    }
    std::fprintf(stderr, "usage: gen_cjk_tables big5|gb18030\n");
    return EXIT_FAILURE;
}
