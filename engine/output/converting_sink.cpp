// Decoding the chapters' bytes and encoding them into the target encoding.
#include "engine/output/converting_sink.h"

#include "engine/output/chapter_naming.h"
#include "engine/text/byte_escape.h"
#include "engine/text/pair_forms.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace velloc
{
namespace
{

constexpr std::size_t kOutBlocks = 6;
constexpr std::size_t kOutBlockSize = std::size_t{256} << 10;
constexpr std::size_t kPiece = std::size_t{16} << 10; // bytes decoded at a time

bool IsHigh(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr std::size_t kStaged = std::size_t{64} << 10;
// The unit ConvertPairs leaves as the last one read after a pair: any unit that is neither a
// CR nor a high surrogate serves.
constexpr char16_t kSomeCharacter = u'\uFFFF';

} // namespace

ConvertingSink::ConvertingSink(ChapterSink& inner, const Decoder& source, const Decoder& target,
                               std::string_view mark, std::u16string_view replacement)
    : m_inner(inner), m_source(source), m_target(target), m_mark(mark),
      m_blocks(kOutBlocks, kOutBlockSize), m_units(new char16_t[kPiece + 8]),
      m_pairForms(PairForms(source, target))
{
    if (m_pairForms)
    {
        m_staged.reset(new char[kStaged]);
    }
    if (!m_target.Encode(replacement, m_replacement))
    {
        m_target.Encode(u"?", m_replacement);
    }
    m_target.Encode(u"\r", m_carriageReturn);
}

ConvertingSink::~ConvertingSink()
{
    Stop();
}

void ConvertingSink::StartChapter(const ChapterStart& start)
{
    EndChapter();
    EmitBlock();
    m_inner.StartChapter(start);
    m_name.clear();
    AppendChapterFileName(m_name, start.number, start.heading);
    m_inChapter = true;
    m_line = 1;
    m_lastUnit = 0;
    if (!m_mark.empty())
    {
        Put(m_mark.data(), m_mark.size());
    }
}

void ConvertingSink::Write(const BlockRef& /*block*/, const unsigned char* data, std::size_t size,
                           bool /*convertLineEnds*/, unsigned char /*previous*/)
{
    // Every LF that no CR comes before becomes CR LF below, whatever the span says: a span
    // without the flag holds no such LF.
    Convert(data, size, false);
}

void ConvertingSink::WriteStatic(const unsigned char* data, std::size_t size)
{
    Convert(data, size, false);
}

void ConvertingSink::Flush()
{
    m_inner.Flush();
}

void ConvertingSink::Convert(const unsigned char* data, std::size_t size, bool chapterEnds)
{
    if (!m_inChapter || m_stopped)
    {
        return;
    }
    if (m_pairForms)
    {
        ConvertPairs(data, size, chapterEnds);
    }
    else
    {
        ConvertUnits(data, size, chapterEnds);
    }
}

std::size_t ConvertingSink::FinishCarried(const unsigned char* data, std::size_t size,
                                          bool chapterEnds)
{
    std::size_t used = 0;
    while (m_carriedSize > 0 && used < size)
    {
        const std::size_t take = std::min<std::size_t>(size - used, 4);
        ConvertUnits(data + used, take, chapterEnds && used + take == size);
        used += take;
    }
    return used;
}

void ConvertingSink::ConvertPairs(const unsigned char* data, std::size_t size, bool chapterEnds)
{
    std::size_t i = FinishCarried(data, size, chapterEnds);
    char* const staged = m_staged.get();
    char* out = staged;
    const std::uint32_t* forms = m_pairForms.get();
    while (i < size)
    {
        if (out - staged > static_cast<std::ptrdiff_t>(kStaged - 8))
        {
            Put(staged, static_cast<std::size_t>(out - staged));
            out = staged;
        }
        const unsigned char byte = data[i];
        if (byte < 0x80)
        {
            if (byte == '\n')
            {
                if (m_lastUnit != u'\r')
                {
                    *out++ = '\r';
                }
                ++m_line;
            }
            *out++ = static_cast<char>(byte);
            m_lastUnit = byte;
            ++i;
            continue;
        }
        if (i + 1 < size)
        {
            const std::uint32_t form = PairForm(forms, data + i);
            if (form != 0)
            {
                out = PutPairForm(form, out);
                m_lastUnit = kSomeCharacter;
                i += 2;
                continue;
            }
        }
        // Anything else (a four-byte form, a lost character, a bad byte, a character cut by
        // the end): a few bytes the general way, from this character's start.
        Put(staged, static_cast<std::size_t>(out - staged));
        out = staged;
        const std::size_t window = std::min<std::size_t>(size - i, 16);
        ConvertUnits(data + i, window, chapterEnds && i + window == size);
        i += window;
        i += FinishCarried(data + i, size - i, chapterEnds);
    }
    Put(staged, static_cast<std::size_t>(out - staged));
}

void ConvertingSink::ConvertUnits(const unsigned char* data, std::size_t size, bool chapterEnds)
{
    unsigned char piece[kPiece + 8];
    std::size_t at = 0;
    do
    {
        const std::size_t take = std::min(size - at, kPiece);
        std::memcpy(piece, m_carried, m_carriedSize);
        std::memcpy(piece + m_carriedSize, data + at, take);
        at += take;
        std::size_t length = m_carriedSize + take;
        const std::size_t open = chapterEnds ? 0 : m_source.OpenTail(piece, length);
        length -= open;
        std::memcpy(m_carried, piece + length, open);
        m_carriedSize = open;
        const std::size_t units = m_source.Decode(piece, length, m_units.get());
        // Runs of units between line feeds and bad bytes go to the target in one call.
        std::size_t run = 0;
        for (std::size_t i = 0; i < units; ++i)
        {
            const char16_t unit = m_units[i];
            if (IsByteEscapeAfter(m_lastUnit, unit))
            {
                EncodeRun(run, i);
                Lose(); // a byte that was no character of the source
                run = i + 1;
            }
            else if (unit == u'\n')
            {
                EncodeRun(run, i);
                if (m_lastUnit != u'\r')
                {
                    Put(m_carriageReturn.data(), m_carriageReturn.size());
                }
                ++m_line;
                run = i; // the LF opens the next run
            }
            m_lastUnit = unit;
        }
        EncodeRun(run, units);
    } while (at < size);
}

void ConvertingSink::EncodeRun(std::size_t from, std::size_t to)
{
    if (to <= from)
    {
        return;
    }
    m_encoded.clear();
    if (m_target.Encode(std::u16string_view(m_units.get() + from, to - from), m_encoded))
    {
        Put(m_encoded.data(), m_encoded.size());
        return;
    }
    // Some unit has no form in the target: one character at a time.
    for (std::size_t i = from; i < to; ++i)
    {
        const std::size_t count = IsHigh(m_units[i]) && i + 1 < to && IsLow(m_units[i + 1]) ? 2 : 1;
        m_encoded.clear();
        if (m_target.Encode(std::u16string_view(m_units.get() + i, count), m_encoded))
        {
            Put(m_encoded.data(), m_encoded.size());
        }
        else
        {
            Lose();
        }
        i += count - 1;
    }
}

void ConvertingSink::Lose()
{
    if (m_loss.count++ == 0)
    {
        m_loss.firstFile = m_name;
        m_loss.firstLine = m_line;
    }
    Put(m_replacement.data(), m_replacement.size());
}

void ConvertingSink::Put(const char* bytes, std::size_t size)
{
    while (size > 0 && !m_stopped)
    {
        if (!m_block)
        {
            m_block = m_blocks.Acquire();
            m_used = 0;
            if (!m_block)
            {
                m_stopped = true; // cancelled
                return;
            }
        }
        const std::size_t take = std::min(size, kOutBlockSize - m_used);
        std::memcpy(m_block.data() + m_used, bytes, take);
        m_used += take;
        bytes += take;
        size -= take;
        if (m_used == kOutBlockSize)
        {
            EmitBlock();
        }
    }
}

void ConvertingSink::EmitBlock()
{
    if (m_block && m_used > 0)
    {
        m_inner.Write(m_block, m_block.data(), m_used, false, 0);
        // The writers release the block once written; hand it over so that the pool refills.
        m_inner.Flush();
    }
    m_block = BlockRef();
    m_used = 0;
}

void ConvertingSink::EndChapter()
{
    if (m_inChapter && m_carriedSize > 0)
    {
        const unsigned char* none = m_carried; // the carried bytes alone, as the chapter's end
        const std::size_t carried = m_carriedSize;
        unsigned char copy[8];
        std::memcpy(copy, none, carried);
        m_carriedSize = 0;
        Convert(copy, carried, true);
    }
    m_carriedSize = 0;
}

ChapterTally ConvertingSink::Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                                    std::int64_t keepBelow)
{
    EndChapter();
    EmitBlock();
    m_inChapter = false;
    return m_inner.Finish(found, failure, keepBelow);
}

void ConvertingSink::Stop() noexcept
{
    m_stopped = true;
    m_block = BlockRef();
    m_inner.Stop();
    m_blocks.Cancel();
}

} // namespace velloc
