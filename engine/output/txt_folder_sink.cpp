// The split's chapter files: the layout's files handed to the writers.
#include "engine/output/txt_folder_sink.h"

namespace velloc
{

void TxtFolderSink::WriterTarget::AddVolumeFolder(std::u16string_view name)
{
    // A folder that cannot be made fails each chapter file in it, counted as lost.
    (void)m_folder.AddSubfolder(name);
}

ChapterTally TxtFolderSink::Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                                   std::int64_t keepBelow)
{
    const TxtLayout::FileCount files = m_layout.Finish(found, keepBelow);
    ChapterTally tally = m_writers.Finish(files.found, failure, files.keepBelow);
    if (failure)
    {
        failure->number = m_layout.ChapterOfIndex(failure->number);
    }
    return tally;
}

} // namespace velloc
