// Code page 936 behind the decoder interface.
#include "engine/text/cp936.h"
#include "engine/text/decoder.h"

namespace velloc
{
namespace
{

class Cp936 final : public Decoder
{
public:
    std::size_t MaxCharBytes() const override { return 2; }
    std::string_view LineFeed() const override { return "\n"; }
    bool HasSingleByteForms() const override { return true; }

    std::size_t Decode(const unsigned char* bytes, std::size_t size, char16_t* out,
                       DecodeReport* report) const override
    {
        const std::size_t units = cp936::Decode(bytes, size, out);
        if (report != nullptr)
        {
            std::size_t at = 0; // byte offset of unit i
            for (std::size_t i = 0; i < units; ++i)
            {
                if (IsByteEscape(out[i]))
                {
                    if (report->escaped++ == 0)
                    {
                        report->firstEscaped = at;
                    }
                    ++at;
                }
                else
                {
                    at += out[i] >= 0x80 && cp936::IsLeadByte(bytes[at]) ? std::size_t{2} : 1;
                }
            }
        }
        return units;
    }

    std::size_t OpenTail(const unsigned char* bytes, std::size_t size) const override
    {
        // A lead byte that is not itself the second half of a pair may pair with the next
        // byte: count the run of lead bytes before the end; pairs consume them two by two.
        std::size_t run = 0;
        while (run < size && cp936::IsLeadByte(bytes[size - 1 - run]))
        {
            ++run;
        }
        return run % 2;
    }

    bool Encode(std::u16string_view text, std::string& bytes) const override
    {
        for (const char16_t unit : text)
        {
            unsigned char encoded[2];
            const std::size_t count = cp936::EncodeUnit(unit, encoded);
            if (count == 0)
            {
                return false;
            }
            bytes.append(reinterpret_cast<const char*>(encoded), count);
        }
        return true;
    }
};

} // namespace

const Decoder& Cp936Decoder()
{
    static const Cp936 decoder;
    return decoder;
}

} // namespace velloc
