// The book in a build without the EPUB writer's libraries: there is no writer, and a run asked
// for a book refuses it ("这个版本不能写 EPUB 电子书", messages::kEpubUnavailable).
#include "engine/output/book_output.h"

namespace velloc
{

BookOutputMaker EpubOutputMaker()
{
    return nullptr;
}

} // namespace velloc
