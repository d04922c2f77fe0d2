// A sink that converts every chapter into another encoding on its way to the sink it wraps:
// the scan's bytes are decoded only here, and only when the user asked for a target encoding.
#pragma once

#include "engine/io/block_pool.h"
#include "engine/scan/chapter_sink.h"
#include "engine/text/decoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velloc
{

class ConvertingSink final : public ChapterSink
{
public:
    // `inner`, `source` and `target` outlive the sink. `mark` (static storage; may be empty)
    // starts every chapter, in the target's encoding; `replacement` stands for what is lost.
    ConvertingSink(ChapterSink& inner, const Decoder& source, const Decoder& target,
                   std::string_view mark, std::u16string_view replacement);
    ~ConvertingSink() override;

    void StartChapter(const ChapterStart& start) override;
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous) override;
    void WriteStatic(const unsigned char* data, std::size_t size) override;
    void Flush() override;
    bool Failed() const override { return m_inner.Failed(); }
    void CutShort() override { m_inner.CutShort(); }
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                        std::int64_t keepBelow) override;
    void Stop() noexcept override;

    const ConversionLoss& loss() const { return m_loss; }

private:
    void Convert(const unsigned char* data, std::size_t size, bool chapterEnds);
    // The general way: decode, then encode runs of units; carries what the end leaves open.
    void ConvertUnits(const unsigned char* data, std::size_t size, bool chapterEnds);
    // Byte by byte through the table of pair forms; the rest goes the general way.
    void ConvertPairs(const unsigned char* data, std::size_t size, bool chapterEnds);
    // The general way for the first bytes of `data` until nothing is left open; the count used.
    std::size_t FinishCarried(const unsigned char* data, std::size_t size, bool chapterEnds);
    void Put(const char* bytes, std::size_t size);
    void EncodeRun(std::size_t from, std::size_t to); // units [from, to) of the piece
    void Lose();
    void EmitBlock();
    void EndChapter();

    ChapterSink& m_inner;
    const Decoder& m_source;
    const Decoder& m_target;
    std::string_view m_mark;
    std::string m_replacement; // in the target's encoding
    std::string m_carriageReturn;
    BlockPool m_blocks; // converted bytes, held until the writers are done with them
    BlockRef m_block;
    std::size_t m_used = 0;
    bool m_stopped = false;
    bool m_inChapter = false;
    unsigned char m_carried[8] = {};
    std::size_t m_carriedSize = 0;
    std::unique_ptr<char16_t[]> m_units;
    // Of a source of pairs (GBK, GB 18030, Big5) into a target where ASCII is itself: the
    // target's bytes of each pair (lead 0x81..0xFE, trail 0x40..0xFE), up to three, and their
    // count in the top byte; 0 where the pair takes the general way. Empty otherwise.
    std::unique_ptr<std::uint32_t[]> m_pairForms;
    std::unique_ptr<char[]> m_staged; // bytes of ConvertPairs not yet Put
    std::string m_encoded;
    char16_t m_lastUnit = 0;
    std::u16string m_name;
    std::int64_t m_line = 1;
    ConversionLoss m_loss;
};

} // namespace velloc
