// The registered book writer.
#include "engine/output/book_output.h"

#include <atomic>

namespace velloc
{
namespace
{

std::atomic<BookOutputMaker> g_epubMaker{nullptr};

} // namespace

void RegisterEpubOutput(BookOutputMaker maker)
{
    g_epubMaker.store(maker);
}

BookOutputMaker EpubOutputMaker()
{
    return g_epubMaker.load();
}

} // namespace velloc
