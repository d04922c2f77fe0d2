// Code page 936 (the Windows table for Simplified Chinese), one UTF-16 unit per character.
//
// Decoding is total: a byte that starts no character of the code page (a lead byte before a byte
// that makes no pair with it, or at the end) becomes the escape unit U+DC00 + byte, a lone
// surrogate that no character decodes to, and encoding turns it back into the same byte. So any
// byte string decodes and encodes back to itself.
#pragma once

#include "engine/text/byte_escape.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velloc::cp936
{

inline bool IsLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

using velloc::ByteEscape;
using velloc::IsByteEscape;

// The character of a lead byte and the byte after it, or 0 when the pair is no character.
char16_t DecodePair(unsigned char lead, unsigned char trail);

// The character of a byte that is not a lead byte (ASCII, 0x80 and 0xFF).
char16_t DecodeSingle(unsigned char byte);

// Decodes `size` bytes into `out`, which has room for `size` units; returns the units written.
// A lead byte that ends the bytes counts as undecodable (the caller passes whole lines).
std::size_t Decode(const unsigned char* bytes, std::size_t size, char16_t* out);

// Appends the decoded form of `size` bytes to `out`.
void DecodeAppend(const unsigned char* bytes, std::size_t size, std::u16string& out);

// Encodes one unit into `out` (room for two bytes); returns the bytes written, 0 when the code
// page has no such character (other surrogates, characters outside the table).
std::size_t EncodeUnit(char16_t unit, unsigned char out[2]);

} // namespace velloc::cp936
