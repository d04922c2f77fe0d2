// The window's own texts, character for character. The run's texts belong to the engine
// (engine/run/messages.h); the form's labels stand in its template (res/split_form.xrc).
#pragma once

namespace velloc::app::texts
{

// The application's name: the caption of every message box that names none of its own, and the
// name of the settings.
inline constexpr wchar_t kAppTitle[] = L"Velloc";
inline constexpr wchar_t kVendorKey[] = L"应用程序向导生成的本地应用程序";

// The frame's caption is "<document title> - <frame title>".
inline constexpr wchar_t kFrameTitle[] = L"Ondrel";
inline constexpr wchar_t kDocumentTitle[] = L"Pellago";
inline constexpr wchar_t kCaptionSeparator[] = L" - ";

// The application button's menu.
inline constexpr wchar_t kAppMenuTitle[] = L"文件";
inline constexpr wchar_t kOptionsCommand[] = L"选项(&O)...";
inline constexpr wchar_t kExitCommand[] = L"退出(&X)";

// The options page.
inline constexpr wchar_t kOptionsTitle[] = L"选项";
inline constexpr wchar_t kCleanOption[] = L"分割前删除上次分割留下的章节文件(&D)";
inline constexpr wchar_t kCleanOptionNote[] =
    L"只删除输出文件夹中按章节命名的文件，不删除其他任何文件。";
inline constexpr wchar_t kCancelButton[] = L"取消";
inline constexpr wchar_t kExitTool[] = L"退出";

// The open command's dialog offers one filter.
inline constexpr wchar_t kOpenFilter[] = L"所有文件(*.*)|*.*";

// The browse button of the path field.
inline constexpr wchar_t kBrowseFilter[] = L"txt文件|*.txt";
inline constexpr wchar_t kBrowseDefaultExtension[] = L"txt";
inline constexpr wchar_t kBadFileName[] = L"文件名不正确。";
inline constexpr wchar_t kBrowseButtonLabel[] = L"...";

// A failure to get memory during a run.
inline constexpr wchar_t kOutOfMemory[] = L"内存不足。";

// The run's progress in the status bar: the part done in per cent, then bytes done and in all.
inline constexpr wchar_t kRunProgress[] = L"正在分割：%d%%（已处理 %s，共 %s）";
inline constexpr wchar_t kRunStarting[] = L"正在分割…";
inline constexpr wchar_t kRunCancelling[] = L"正在取消分割…";
inline constexpr wchar_t kRunCancelButton[] = L"取消分割";

// Closing the window while a run goes on.
inline constexpr wchar_t kStopRunQuestion[] =
    L"正在分割小说。\n要停止分割并关闭窗口吗？已写完的章节文件会保留。";
inline constexpr wchar_t kStopRunAndClose[] = L"停止并关闭";
inline constexpr wchar_t kKeepRunning[] = L"继续分割";

// Files dropped on the window: the first is taken.
inline constexpr wchar_t kDropIgnoredRest[] =
    L"拖入了 %zu 个文件，只用了第一个，其余 %zu 个被忽略。";

// A browser program that could not be started: its path as configured, then the reason.
inline constexpr wchar_t kBrowserNotStarted[] = L"无法启动浏览器程序 %s\n%s";
inline constexpr wchar_t kDefaultBrowserNotStarted[] = L"无法打开默认浏览器来显示 %s";
inline constexpr wchar_t kProgramNotFound[] = L"找不到这个程序。";
inline constexpr wchar_t kProgramNotExecutable[] = L"这个文件不是可以执行的程序。";
inline constexpr wchar_t kProgramFailedToStart[] = L"程序无法启动。";

// The OK button of every box, as the about box has it (wx's catalog says 确认).
inline constexpr wchar_t kOkButton[] = L"确定";

// A message box whose text was shortened to fit the screen offers to copy the whole text.
inline constexpr wchar_t kCopyFullText[] = L"复制全文";

// A settings file that cannot be used: the file, then what is wrong with it. The window then
// works on its defaults and leaves the file as it is.
inline constexpr wchar_t kSettingsUnusable[] =
    L"无法使用设置文件 %s\n%s\n本次使用默认设置，不会写入这个文件。";
inline constexpr wchar_t kSettingsIsFolder[] = L"这个位置是一个文件夹。";
inline constexpr wchar_t kSettingsTooLarge[] = L"文件太大（超过 1 MiB），不像是设置文件。";
inline constexpr wchar_t kSettingsUnreadable[] = L"无法读取这个文件。";
inline constexpr wchar_t kSettingsMalformed[] = L"文件内容不是有效的设置（第一处问题：%s）。";

} // namespace velloc::app::texts
