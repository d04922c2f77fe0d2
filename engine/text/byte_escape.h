// How a byte that makes no character is held in decoded text: the escape unit U+DC00 + byte, a
// lone low surrogate that no character decodes to, which the writer turns back into the same
// byte. Every decoder uses it, so that decoding is total and text keeps every byte. Bytes below
// 0x80 are escaped only where they are half of a UTF-16 unit that makes no character.
#pragma once

namespace velloc
{

inline bool IsByteEscape(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDCFF;
}

// An escape unit is a low surrogate; the low half of a pair is a character's. `previous` is the
// unit before `unit` (0 at the start).
inline bool IsByteEscapeAfter(char16_t previous, char16_t unit)
{
    return IsByteEscape(unit) && !(previous >= 0xD800 && previous <= 0xDBFF);
}

inline char16_t ByteEscape(unsigned char byte)
{
    return static_cast<char16_t>(0xDC00 + byte);
}

inline unsigned char EscapedByte(char16_t unit)
{
    return static_cast<unsigned char>(unit - 0xDC00);
}

} // namespace velloc
