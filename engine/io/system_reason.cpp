// Chinese texts for the reasons a user meets most often.
#include "engine/io/system_reason.h"

#include "engine/text/utf8.h"

namespace velloc
{

std::u16string SystemReason(std::error_code error)
{
    struct Known
    {
        std::errc condition;
        const char16_t* text;
    };
    // Built once, on the first call. Entries are tried in order and the first match wins.
    static const Known kKnown[] = {
        {std::errc::no_such_file_or_directory, u"文件或文件夹不存在。"},
        {std::errc::permission_denied, u"没有访问权限。"},
        {std::errc::operation_not_permitted, u"不允许这个操作。"},
        {std::errc::is_a_directory, u"这是一个文件夹，不是文件。"},
        {std::errc::not_a_directory, u"路径中的某一部分不是文件夹。"},
        {std::errc::file_exists, u"已经有一个同名的文件。"},
        {std::errc::filename_too_long, u"路径太长。"},
        {std::errc::no_space_on_device, u"磁盘已满。"},
        {std::errc::read_only_file_system, u"这是只读的文件系统。"},
        {std::errc::io_error, u"读写设备时出错。"},
        {std::errc::too_many_files_open, u"打开的文件太多。"},
        {std::errc::device_or_resource_busy, u"文件正被其他程序使用。"},
        {std::errc::invalid_argument, u"这不是一个普通文件。"},
        {std::errc::too_many_symbolic_link_levels, u"符号链接的层数太多。"},
        {std::errc::text_file_busy, u"这是正在分割的txt文件本身。"},
        {std::errc::file_too_large, u"文件太大。"},
    };
    for (const Known& known : kKnown)
    {
        // The comparison goes through the error's category, so a system-specific code (an errno
        // value, or a Windows error where the library maps it) matches the portable condition it
        // is equivalent to, not only a code made from std::errc.
        if (error == known.condition)
        {
            return known.text;
        }
    }
    // No entry matched: the system's own text from error.message() is turned into UTF-16 by
    // Utf8ToUtf16.
    return Utf8ToUtf16(error.message());
}

} // namespace velloc
