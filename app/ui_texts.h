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

// The ribbon's pages and the commands on them.
inline constexpr wchar_t kHomePage[] = L"开始";
inline constexpr wchar_t kChaptersPanel[] = L"章节";
inline constexpr wchar_t kPreviewCommand[] = L"预览章节";
inline constexpr wchar_t kPreviewCommandHelp[] = L"先列出将要分割出的章节，不写文件";
// The command as a split's completion message names it when some chapters look wrong
// ("可以用 “预览章节” 查看"); the box then offers it as a button (kPreviewCommand).
inline constexpr wchar_t kPreviewCommandInMessage[] = L"“预览章节”";
// The letters of the ribbon's options (Alt and the letter) stand in their labels as "(&E)".
inline constexpr wchar_t kOptionsPage[] = L"选项";
inline constexpr wchar_t kEncodingPanel[] = L"编码";
inline constexpr wchar_t kSourceEncodingLabel[] = L"源文件编码(&E)";
inline constexpr wchar_t kTargetEncodingLabel[] = L"输出编码(&U)";
// The source encodings in the order of their choice; the first is the default.
inline constexpr const wchar_t* kSourceEncodingChoices[] = {
    L"GBK（默认）", L"自动识别", L"GB18030", L"UTF-8", L"UTF-16 LE", L"UTF-16 BE", L"Big5",
};
inline constexpr const wchar_t* kTargetEncodingChoices[] = {
    L"与源文件相同（默认）", L"UTF-8", L"GBK", L"GB18030", L"UTF-16 LE",
};
inline constexpr wchar_t kHeadingsPanel[] = L"章节标题";
inline constexpr wchar_t kSectionsOption[] = L"识别序章、番外等(&Q)";
inline constexpr wchar_t kStrictOption[] = L"严格（句子不算标题）(&T)";
inline constexpr wchar_t kAutoHeadingsOption[] = L"自动识别章节标题(&H)";
inline constexpr wchar_t kHeadingExpressionLabel[] = L"正则表达式(&R)";
inline constexpr wchar_t kHeadingExpressionHint[] = L"例如 ^第.{1,9}[章回]";
inline constexpr wchar_t kRulesFileLabel[] = L"规则文件(&G)";
inline constexpr wchar_t kRulesFileHint[] = L"JSON 规则文件";
inline constexpr wchar_t kRuleNameLabel[] = L"规则名称(&N)";
inline constexpr wchar_t kRulesFileFilter[] = L"规则文件 (*.json)|*.json|所有文件(*.*)|*.*";
inline constexpr wchar_t kRulesFileDialogTitle[] = L"选择规则文件";
inline constexpr wchar_t kOutputPage[] = L"输出";
inline constexpr wchar_t kChapterFilesPanel[] = L"章节文件";
inline constexpr wchar_t kKeepFrontOption[] = L"保留正文前的内容(&K)";
inline constexpr wchar_t kPadLabel[] = L"编号补零(&Z)";
inline constexpr const wchar_t* kPadChoices[] = {L"不补零", L"按章节数", L"固定位数"};
inline constexpr wchar_t kVolumeKeywordsLabel[] = L"卷关键字(&J)";
inline constexpr wchar_t kVolumeKeywordsHint[] = L"例如 第  卷";
inline constexpr wchar_t kNumberPerVolumeOption[] = L"每卷重新编号(&V)";
inline constexpr wchar_t kPageCleanOption[] = L"先删除上次分割的章节文件(&D)";
inline constexpr wchar_t kEpubPanel[] = L"电子书";
inline constexpr const wchar_t* kEpubChoices[] = {L"不生成 EPUB", L"同时生成 EPUB", L"只生成 EPUB"};
inline constexpr wchar_t kBookTitleLabel[] = L"书名(&B)";
inline constexpr wchar_t kBookAuthorLabel[] = L"作者(&A)";
inline constexpr wchar_t kFromTheNovelHint[] = L"不填则取自小说";

// A novel read as GBK in which no heading was found, and that looks like another encoding.
inline constexpr wchar_t kSplitAgainQuestion[] =
    L"这个文件看起来是 %s 编码，而不是 GBK 编码。\n要按 %s 编码重新分割吗？";
inline constexpr wchar_t kSplitAgainAsk[] = L"要按 %s 编码重新分割吗？";
inline constexpr wchar_t kSplitAgainButton[] = L"按 %s 重新分割";
inline constexpr wchar_t kSplitAgainNo[] = L"不用了";
// The same after a preview: it reads the novel again.
inline constexpr wchar_t kReadAgainAsk[] = L"要按 %s 编码重新读取吗？";
inline constexpr wchar_t kReadAgainButton[] = L"按 %s 重新读取";
// A run that found no heading where lines of a heading form are: the finding (the form's name
// in quotes, its lines) and the offer to turn on 自动识别章节标题 and run again.
inline constexpr wchar_t kFormFound[] = L"有 %s 行形如%s。";
inline constexpr wchar_t kAutoSplitAsk[] = L"要自动识别章节标题，再分割一次吗？";
inline constexpr wchar_t kAutoReadAsk[] = L"要自动识别章节标题，再读取一次吗？";
inline constexpr wchar_t kAutoSplitButton[] = L"自动识别并重新分割";
inline constexpr wchar_t kAutoReadButton[] = L"自动识别并重新读取";

// The chapter preview.
inline constexpr wchar_t kPreviewTitle[] = L"预览章节";
inline constexpr wchar_t kPreviewSummary[] = L"共 %s 个章节，其中 %s 个可疑";
// The ticks, and the suspects that remain with them.
inline constexpr wchar_t kPreviewTicked[] = L"；已勾选 %s 行不算标题，更正后 %s 个可疑";
inline constexpr wchar_t kPreviewSuspectsOnly[] = L"只看可疑(&S)";
inline constexpr wchar_t kPreviewNote[] =
    L"勾选的行不算章节标题，作为正文并入上一章。可疑的章节以底色标出。";
inline constexpr wchar_t kPreviewFirstNote[] =
    L"勾选第一个标题时，它的正文写入第 0 章：这次分割会打开 “保留正文前的内容”。";
inline constexpr wchar_t kPreviewFirstNoteKept[] =
    L"勾选第一个标题时，它的正文并入第 0 章（正文前的内容）。";
inline constexpr wchar_t kPreviewJoins[] = L"不算标题，并入第 %s 章";
inline constexpr wchar_t kPreviewJoinsFront[] = L"不算标题，写入第 0 章（正文前的内容）";
inline constexpr wchar_t kPreviewChanged[] = L"小说在预览之后被修改了，请重新预览。";
inline constexpr wchar_t kPreviewNumberColumn[] = L"章节";
inline constexpr wchar_t kPreviewLineColumn[] = L"行号";
inline constexpr wchar_t kPreviewSizeColumn[] = L"大小（字节）";
inline constexpr wchar_t kPreviewTitleColumn[] = L"标题";
inline constexpr wchar_t kPreviewFlagsColumn[] = L"可疑之处";
inline constexpr wchar_t kPreviewDetail[] = L"第 %s 行：%s";
inline constexpr wchar_t kPreviewVolumeMark[] = L"【卷】";
inline constexpr wchar_t kPreviewSplitButton[] = L"按勾选更正后分割(&P)";
inline constexpr wchar_t kPreviewCloseButton[] = L"关闭";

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
// The same for a preview, which reads the novel and writes nothing.
inline constexpr wchar_t kReadProgress[] = L"正在读取：%d%%（已读 %s，共 %s）";
inline constexpr wchar_t kReadStarting[] = L"正在读取…";
inline constexpr wchar_t kReadCancelling[] = L"正在取消读取…";
inline constexpr wchar_t kReadCancelButton[] = L"取消读取";

// Closing the window while a run goes on.
inline constexpr wchar_t kStopRunQuestion[] =
    L"正在分割小说。\n要停止分割并关闭窗口吗？已写完的章节文件会保留。";
inline constexpr wchar_t kStopRunAndClose[] = L"停止并关闭";
inline constexpr wchar_t kKeepRunning[] = L"继续分割";
inline constexpr wchar_t kStopReadQuestion[] =
    L"正在读取小说来预览章节。\n要停止读取并关闭窗口吗？不会写出任何文件。";
inline constexpr wchar_t kKeepReading[] = L"继续读取";

// Files dropped on the window: the first is taken.
inline constexpr wchar_t kDropIgnoredRest[] = L"拖入了 %s 个文件，只用了第一个，其余 %s 个被忽略。";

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
