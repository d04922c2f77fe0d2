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
inline constexpr wchar_t kExitCommand[] = L"退出(&X)";
inline constexpr wchar_t kExitTool[] = L"退出";

// The open command's dialog offers one filter.
inline constexpr wchar_t kOpenFilter[] = L"所有文件(*.*)|*.*";

// The browse button of the path field.
inline constexpr wchar_t kBrowseFilter[] = L"txt文件|*.txt";
inline constexpr wchar_t kBrowseDefaultExtension[] = L"txt";
inline constexpr wchar_t kBadFileName[] = L"文件名不正确。";
inline constexpr wchar_t kBrowseButtonLabel[] = L"...";

// The form's defaults, put into the fields at every initial update. The keyword holds two
// U+0020 between 第 and 章.
inline constexpr wchar_t kDefaultKeywordText[] = L"第  章";
inline constexpr wchar_t kDefaultHeadingLimit[] = L"15";

// A failure to get memory during a run.
inline constexpr wchar_t kOutOfMemory[] = L"内存不足。";

} // namespace velloc::app::texts
