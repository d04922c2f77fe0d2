// The ribbon's option pages: what the user sets there reaches the document and the run, is
// remembered, stays in step with the options dialog; the store refuses what it does not know;
// and a GBK novel that looks like another encoding is offered a second split in it.
#include "app/engine_calls.h"
#include "app/main_frame.h"
#include "app/options_page.h"
#include "app/options_store.h"
#include "app/resource.h"
#include "app/velloc_doc.h"
#include "app/velloc_view.h"
#include "engine/run/split_run.h"
#include "tests/gui/gui_session.h"
#include "tests/support/file_bytes.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/memconf.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <mutex>
#include <vector>

namespace
{

using namespace velloc::test;

// Every option as a user sets it on the pages, none at its default.
velloc::SplitOptions AllChanged()
{
    velloc::SplitOptions options;
    options.clean = true;
    options.sourceEncoding = velloc::SourceEncoding::Utf16Be;
    options.targetEncoding = velloc::TargetEncoding::Gb18030;
    options.sections = true;
    options.strict = true;
    options.headingExpression = u"^第.{1,9}[章回](?=\\s)";
    options.rulesFile = u"/规则/书源.json";
    options.ruleName = u"目录(去空白)";
    options.keepFront = true;
    options.padWidth = 5;
    options.volumeKeywords = u"第  卷";
    options.numberPerVolume = true;
    options.epub = true;
    options.epubOnly = true;
    options.bookTitle = u"凡人修仙小记";
    options.bookAuthor = u"忘语 & <某人>";
    return options;
}

// The fields the pages show, compared one by one so that a failure names the field.
void ExpectSameOptions(const velloc::SplitOptions& got, const velloc::SplitOptions& want)
{
    EXPECT_EQ(got.clean, want.clean);
    EXPECT_EQ(got.sourceEncoding, want.sourceEncoding);
    EXPECT_EQ(got.targetEncoding, want.targetEncoding);
    EXPECT_EQ(got.sections, want.sections);
    EXPECT_EQ(got.strict, want.strict);
    EXPECT_TRUE(got.headingExpression == want.headingExpression);
    EXPECT_TRUE(got.rulesFile == want.rulesFile);
    EXPECT_TRUE(got.ruleName == want.ruleName);
    EXPECT_EQ(got.keepFront, want.keepFront);
    EXPECT_EQ(got.padWidth, want.padWidth);
    EXPECT_TRUE(got.volumeKeywords == want.volumeKeywords);
    EXPECT_EQ(got.numberPerVolume, want.numberPerVolume);
    EXPECT_EQ(got.epub, want.epub);
    EXPECT_EQ(got.epubOnly, want.epubOnly);
    EXPECT_TRUE(got.bookTitle == want.bookTitle);
    EXPECT_TRUE(got.bookAuthor == want.bookAuthor);
    EXPECT_EQ(got.notHeadingLines, want.notHeadingLines);
}

class OptionsPageTest : public GuiSession
{
protected:
    void SetUp() override
    {
        GuiSession::SetUp();
        velloc::app::SetSplitRunner(
            [this](const velloc::SplitSettings& settings, const velloc::SplitOptions& options,
                   velloc::RunHost&)
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_runs.push_back(options);
                m_paths.push_back(settings.sourcePath);
                velloc::SplitOutcome outcome = m_outcome;
                if (!m_outcomes.empty())
                {
                    outcome = m_outcomes.front();
                    m_outcomes.erase(m_outcomes.begin());
                }
                return outcome;
            });
    }

    void TearDown() override
    {
        velloc::app::SetSplitRunner({});
        GuiSession::TearDown();
    }

    wxWindow* PageControl(int id) const
    {
        wxWindow* control = Frame()->GetOptionPages()->FindControl(id);
        EXPECT_NE(control, nullptr) << "no control " << id;
        return control;
    }

    // As the toolkit reports a user's change: the control's own event, from the control.
    void Send(wxWindow* control, wxEventType type, int value) const
    {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(value);
        control->HandleWindowEvent(event);
    }
    void Choose(int id, int index) const
    {
        auto* choice = dynamic_cast<wxChoice*>(PageControl(id));
        ASSERT_NE(choice, nullptr);
        choice->SetSelection(index);
        Send(choice, wxEVT_CHOICE, index);
    }
    void Tick(int id, bool on) const
    {
        auto* box = dynamic_cast<wxCheckBox*>(PageControl(id));
        ASSERT_NE(box, nullptr);
        box->SetValue(on);
        Send(box, wxEVT_CHECKBOX, on ? 1 : 0);
    }
    void Type(int id, const wxString& text) const
    {
        auto* field = dynamic_cast<wxTextCtrl*>(PageControl(id));
        ASSERT_NE(field, nullptr);
        field->SetValue(text); // reports the change as typing does
    }
    void SetSpin(int id, int value) const
    {
        auto* spin = dynamic_cast<wxSpinCtrl*>(PageControl(id));
        ASSERT_NE(spin, nullptr);
        spin->SetValue(value);
        Send(spin, wxEVT_SPINCTRL, value);
    }

    void SetAllChangedOnThePages() const
    {
        Tick(IDC_PAGE_CLEAN_OPTION, true);
        Choose(IDC_SOURCE_ENCODING_CHOICE, 5); // UTF-16 BE
        Choose(IDC_TARGET_ENCODING_CHOICE, 3); // GB18030
        Tick(IDC_SECTIONS_OPTION, true);
        Tick(IDC_STRICT_OPTION, true);
        Type(IDC_HEADING_EXPRESSION_EDIT, L"^第.{1,9}[章回](?=\\s)");
        Type(IDC_RULES_FILE_EDIT, L"/规则/书源.json");
        Type(IDC_RULE_NAME_EDIT, L"目录(去空白)");
        Tick(IDC_KEEP_FRONT_OPTION, true);
        Choose(IDC_PAD_CHOICE, 2); // a fixed width
        SetSpin(IDC_PAD_WIDTH_SPIN, 5);
        Type(IDC_VOLUME_KEYWORDS_EDIT, L"第  卷");
        Tick(IDC_NUMBER_PER_VOLUME_OPTION, true);
        Choose(IDC_EPUB_CHOICE, 2); // only the book
        Type(IDC_BOOK_TITLE_EDIT, L"凡人修仙小记");
        Type(IDC_BOOK_AUTHOR_EDIT, L"忘语 & <某人>");
    }

    std::vector<velloc::SplitOptions> Runs()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_runs;
    }

    std::mutex m_mutex;
    std::vector<velloc::SplitOptions> m_runs;
    std::vector<std::u16string> m_paths;
    velloc::SplitOutcome m_outcome;               // what every run returns ...
    std::vector<velloc::SplitOutcome> m_outcomes; // ... after these, one a run
};

TEST_F(OptionsPageTest, WithoutChangesTheRunGetsTheDefaultOptions)
{
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("a.txt", "x")));
    RunThroughTheButton();
    ASSERT_EQ(Runs().size(), 1u);
    ExpectSameOptions(Runs()[0], velloc::SplitOptions());
    // And the pages show those defaults.
    EXPECT_EQ(
        dynamic_cast<wxChoice*>(PageControl(IDC_SOURCE_ENCODING_CHOICE))->GetStringSelection(),
        wxString(L"GBK（默认）"));
    EXPECT_EQ(
        dynamic_cast<wxChoice*>(PageControl(IDC_TARGET_ENCODING_CHOICE))->GetStringSelection(),
        wxString(L"与源文件相同（默认）"));
    EXPECT_FALSE(PageControl(IDC_PAD_WIDTH_SPIN)->IsEnabled()) << "no width without fixed padding";
    EXPECT_FALSE(PageControl(IDC_BOOK_TITLE_EDIT)->IsEnabled()) << "no title without a book";
}

TEST_F(OptionsPageTest, EveryOptionReachesTheRunAndIsRemembered)
{
    SetAllChangedOnThePages();
    ExpectSameOptions(App().GetDocument()->GetOptions(), AllChanged());
    EXPECT_TRUE(PageControl(IDC_PAD_WIDTH_SPIN)->IsEnabled());
    EXPECT_TRUE(PageControl(IDC_BOOK_AUTHOR_EDIT)->IsEnabled());

    Restart();
    {
        SCOPED_TRACE("after a restart");
        ExpectSameOptions(App().GetDocument()->GetOptions(), AllChanged());
        ExpectSameOptions(Frame()->GetOptionPages()->ReadOptions(velloc::SplitOptions()),
                          AllChanged());
    }
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("a.txt", "x")));
    RunThroughTheButton();
    ASSERT_EQ(Runs().size(), 1u);
    ExpectSameOptions(Runs()[0], AllChanged());

    // Back to the defaults on the pages, the run is the design's again.
    Tick(IDC_PAGE_CLEAN_OPTION, false);
    Choose(IDC_SOURCE_ENCODING_CHOICE, 0);
    Choose(IDC_TARGET_ENCODING_CHOICE, 0);
    Tick(IDC_SECTIONS_OPTION, false);
    Tick(IDC_STRICT_OPTION, false);
    Type(IDC_HEADING_EXPRESSION_EDIT, wxString());
    Type(IDC_RULES_FILE_EDIT, wxString());
    Type(IDC_RULE_NAME_EDIT, wxString());
    Tick(IDC_KEEP_FRONT_OPTION, false);
    Choose(IDC_PAD_CHOICE, 0);
    Type(IDC_VOLUME_KEYWORDS_EDIT, wxString());
    Tick(IDC_NUMBER_PER_VOLUME_OPTION, false);
    Choose(IDC_EPUB_CHOICE, 0);
    Type(IDC_BOOK_TITLE_EDIT, wxString());
    Type(IDC_BOOK_AUTHOR_EDIT, wxString());
    Restart();
    ExpectSameOptions(App().GetDocument()->GetOptions(), velloc::SplitOptions());
}

// The dialog kept only its own choice: leaving it with OK wiped every other option, and the
// page went on showing the old clean choice.
TEST_F(OptionsPageTest, OptionsDialogAndPagesStayInStep)
{
    Choose(IDC_SOURCE_ENCODING_CHOICE, 1); // 自动识别
    Choose(IDC_PAD_CHOICE, 1);             // the digits of the chapter count
    recorder.OnOtherDialog(
        [](wxDialog& page)
        { dynamic_cast<wxCheckBox*>(page.FindWindow(IDC_CLEAN_OPTION))->SetValue(true); });
    SendCommand(ID_APP_OPTIONS);
    const velloc::SplitOptions& options = App().GetDocument()->GetOptions();
    EXPECT_TRUE(options.clean);
    EXPECT_EQ(options.sourceEncoding, velloc::SourceEncoding::Auto);
    EXPECT_EQ(options.padWidth, -1);
    EXPECT_TRUE(dynamic_cast<wxCheckBox*>(PageControl(IDC_PAGE_CLEAN_OPTION))->GetValue());

    bool shownOn = false;
    Tick(IDC_PAGE_CLEAN_OPTION, false);
    recorder.OnOtherDialog(
        [&shownOn](wxDialog& page)
        { shownOn = dynamic_cast<wxCheckBox*>(page.FindWindow(IDC_CLEAN_OPTION))->GetValue(); });
    SendCommand(ID_APP_OPTIONS);
    EXPECT_FALSE(shownOn) << "the dialog shows the page's choice";
}

// A hand-edited store: a value the window does not offer gives the default, never a guess.
TEST(OptionsStoreTest, UnknownValuesGiveTheDefaults)
{
    struct Case
    {
        const wchar_t* key;
        const wchar_t* value;
    };
    const Case cases[] = {
        {velloc::app::kSourceEncodingKey, L"klingon"},
        {velloc::app::kSourceEncodingKey, L""},
        {velloc::app::kOutputEncodingKey, L"big5"}, // a target the window does not offer
        {velloc::app::kOutputEncodingKey, L"utf-8 "},
        {velloc::app::kPadKey, L"-2"},
        {velloc::app::kPadKey, L"19"},
        {velloc::app::kPadKey, L"wide"},
        {velloc::app::kEpubKey, L"yes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString(c.key).utf8_string() + "=" + wxString(c.value).utf8_string());
        wxMemoryConfig config;
        config.Write(c.key, wxString(c.value));
        ExpectSameOptions(velloc::app::ReadSplitOptions(config), velloc::SplitOptions());
    }
    // Names are taken in any case, and written back as the store's own.
    wxMemoryConfig config;
    config.Write(velloc::app::kSourceEncodingKey, wxString(L"UTF-16LE"));
    config.Write(velloc::app::kPadKey, 18L);
    const velloc::SplitOptions read = velloc::app::ReadSplitOptions(config);
    EXPECT_EQ(read.sourceEncoding, velloc::SourceEncoding::Utf16Le);
    EXPECT_EQ(read.padWidth, 18);
    velloc::app::WriteSplitOptions(config, read);
    EXPECT_EQ(config.Read(velloc::app::kSourceEncodingKey, wxString()), wxString("utf-16le"));
}

velloc::SplitOutcome NoChapterLookingLike(velloc::SourceEncoding encoding)
{
    velloc::SplitOutcome outcome;
    outcome.status = velloc::SplitStatus::NoChapter;
    outcome.looksLike = encoding;
    return outcome;
}

// The book choice with the real run: the chapter files and the book beside their folder, which
// the completion message names. (The Windows build runs this under Wine too.)
TEST_F(OptionsPageTest, BookChoiceWritesTheBookThatTheMessageNames)
{
    velloc::app::SetSplitRunner({});
    const std::string novel = "\xCA\xE9\xC3\xFB\r\n"                                 // 书名
                              "\xB5\xDA\xD2\xBB\xD5\xC2\xA1\xA1\xC9\xBD\xB4\xE5\r\n" // 第一章　山村
                              "\xCC\xEC\xC1\xC1 & <\r\n";                            // 天亮 & <
    const std::filesystem::path path = WriteFile("凡人.txt", novel);
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(path));
    Choose(IDC_EPUB_CHOICE, 1); // the chapter files and the book
    RunThroughTheButton();
    ASSERT_TRUE(PumpUntil([this] { return !View()->IsRunning(); }));

    const std::filesystem::path folder = temp.path() / std::filesystem::u8path("凡人");
    const std::filesystem::path book = temp.path() / std::filesystem::u8path("凡人.epub");
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    const wxString message = recorder.Dialogs()[0].message;
    EXPECT_TRUE(
        message.StartsWith(wxString(L"分割完成，打开看看吧!!\n各章节位于文件夹 ") + Wx(folder)))
        << message.utf8_string();
    EXPECT_NE(message.Find(wxString(L"\n电子书位于 ") + Wx(book)), wxNOT_FOUND)
        << message.utf8_string();
    EXPECT_TRUE(std::filesystem::exists(folder / std::filesystem::u8path("1 第一章　山村 .txt")));
    // A ZIP whose first entry is the stored mimetype: what readers look for.
    const std::string bytes = ReadFileBytes(book);
    ASSERT_GT(bytes.size(), 58u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    EXPECT_EQ(bytes.substr(30, 28), "mimetypeapplication/epub+zip");
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
    {
        EXPECT_EQ(entry.path().filename().string().find(".velloc-"), std::string::npos)
            << "a temporary file left: " << entry.path();
    }
}

TEST_F(OptionsPageTest, NoHeadingInGbkThatLooksLikeUtf8AsksAndSplitsAgainOnYes)
{
    const std::filesystem::path novel = WriteFile("u.txt", "x");
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(novel));
    m_outcomes = {NoChapterLookingLike(velloc::SourceEncoding::Utf8)};
    m_outcome.status = velloc::SplitStatus::Completed;
    recorder.AnswerQuestions(wxID_YES);
    RunThroughTheButton();
    ASSERT_TRUE(PumpUntil([this] { return Runs().size() == 2 && !View()->IsRunning(); }));

    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    const RecordedDialog& question = recorder.Dialogs()[0];
    EXPECT_EQ(
        question.message,
        wxString(L"这个文件看起来是 UTF-8 编码，而不是 GBK 编码。\n要按 UTF-8 编码重新分割吗？"));
    EXPECT_EQ(question.yesLabel, wxString(L"按 UTF-8 重新分割"));
    EXPECT_EQ(question.noLabel, wxString(L"不用了"));
    EXPECT_EQ(Runs()[1].sourceEncoding, velloc::SourceEncoding::Utf8);
    EXPECT_TRUE(m_paths[1] == m_paths[0]) << "the same novel";
    // The choice on the page is the user's for the next novel.
    EXPECT_EQ(App().GetDocument()->GetOptions().sourceEncoding, velloc::SourceEncoding::Gbk);
}

// With the real run: its report (no heading, looks like UTF-8) and the question are one box,
// not the same sentence in two boxes in a row.
TEST_F(OptionsPageTest, ReportAndSplitAgainQuestionAreOneBox)
{
    velloc::app::SetSplitRunner({});
    std::string novel;
    for (int i = 0; i < 200; ++i)
    {
        novel += "\xE5\xA4\xA9\xE5\x88\x9A\xE4\xBA\xAE\xE3\x80\x82\r\n"; // 天刚亮。 in UTF-8
    }
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("u.txt", novel)));
    recorder.AnswerQuestions(wxID_NO);
    RunThroughTheButton();
    Pump();
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    const RecordedDialog& box = recorder.Dialogs()[0];
    EXPECT_EQ(box.message, wxString(L"没有找到任何章节标题行，没有写出章节文件。\n这个文件看起来是 "
                                    L"UTF-8 编码，而不是 GBK 编码。\n要按 UTF-8 编码重新分割吗？"))
        << box.message.utf8_string();
    EXPECT_EQ(box.yesLabel, wxString(L"按 UTF-8 重新分割"));
}

TEST_F(OptionsPageTest, SplitAgainIsOfferedOnlyForGbkWithAnotherGuess)
{
    struct Case
    {
        const char* name;
        int chosen; // the source encoding's place in its choice
        velloc::SplitOutcome outcome;
        bool asks;
    };
    velloc::SplitOutcome noGuess;
    noGuess.status = velloc::SplitStatus::NoChapter;
    velloc::SplitOutcome unconverted;
    unconverted.status = velloc::SplitStatus::Unconverted;
    unconverted.looksLike = velloc::SourceEncoding::Utf8;
    const Case cases[] = {
        {"GBK, looks like Big5", 0, NoChapterLookingLike(velloc::SourceEncoding::Big5), true},
        {"GBK, no guess", 0, noGuess, false},
        {"GBK, looks like GBK", 0, NoChapterLookingLike(velloc::SourceEncoding::Gbk), false},
        {"auto chosen", 1, NoChapterLookingLike(velloc::SourceEncoding::Utf8), false},
        {"UTF-8 chosen", 3, NoChapterLookingLike(velloc::SourceEncoding::Utf16Le), false},
        {"chapters found", 0, unconverted, false},
    };
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("u.txt", "x")));
    recorder.AnswerQuestions(wxID_NO);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Choose(IDC_SOURCE_ENCODING_CHOICE, c.chosen);
        m_outcome = c.outcome;
        recorder.Clear();
        const std::size_t before = Runs().size();
        RunThroughTheButton();
        Pump();
        EXPECT_EQ(recorder.Dialogs().size(), c.asks ? 1u : 0u);
        EXPECT_EQ(Runs().size(), before + 1) << "no second run on No";
    }
}

// A 回 novel, which the default keywords do not find: the report and the offer to turn on
// 自动识别章节标题 are one box, Yes turns it on and splits again, finding every 回. A novel with
// no heading form is told so, with nothing offered.
TEST_F(OptionsPageTest, NoHeadingWithAFormFoundOffersAutoHeadingsAndSplitsAgainOnYes)
{
    // The real run, with the options of each run seen.
    velloc::app::SetSplitRunner(
        [this](const velloc::SplitSettings& settings, const velloc::SplitOptions& options,
               velloc::RunHost& host)
        {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_runs.push_back(options);
            }
            return velloc::RunSplit(settings, options, host);
        });
    const char* const numerals[] = {"一", "二", "三", "四", "五", "六"};
    std::string novel = "西游\n";
    for (const char* numeral : numerals)
    {
        novel += std::string("第") + numeral + "回　出山\n";
        for (int line = 0; line < 8; ++line)
        {
            novel += "天刚亮，他便上路了。\n";
        }
    }
    Choose(IDC_SOURCE_ENCODING_CHOICE, 3); // UTF-8: no encoding to offer
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("回.txt", novel)));
    recorder.AnswerQuestions(wxID_YES);
    RunThroughTheButton();
    ASSERT_TRUE(PumpUntil(
        [this]
        { return Runs().size() == 2 && !View()->IsRunning() && recorder.Dialogs().size() >= 2; },
        20000));
    Pump();

    ASSERT_EQ(recorder.Dialogs().size(), 2u);
    const RecordedDialog& question = recorder.Dialogs()[0];
    EXPECT_EQ(question.message,
              wxString(L"没有找到任何章节标题行，没有写出章节文件。\n按 UTF-8 编码读取。\n"
                       L"有 6 行形如“第…回”。"
                       L"要自动识别章节标题，再分割一次吗？"))
        << question.message.utf8_string();
    EXPECT_EQ(question.yesLabel, wxString(L"自动识别并重新分割"));
    EXPECT_EQ(question.noLabel, wxString(L"不用了"));
    EXPECT_FALSE(Runs()[0].autoHeadings);
    EXPECT_TRUE(Runs()[1].autoHeadings);
    EXPECT_EQ(Runs()[1].sourceEncoding, velloc::SourceEncoding::Utf8);
    // The option is on, as if ticked on the page, and kept.
    EXPECT_TRUE(App().GetDocument()->GetOptions().autoHeadings);
    EXPECT_TRUE(wxConfigBase::Get()->ReadBool(velloc::app::kAutoHeadingsKey, false));
    const wxString done = recorder.Dialogs()[1].message;
    EXPECT_TRUE(done.StartsWith(L"分割完成")) << done.utf8_string();
    EXPECT_NE(done.Find(L"按“第…回”识别章节标题"), wxNOT_FOUND) << done.utf8_string();
    const std::filesystem::path folder = temp.path() / std::filesystem::u8path("回");
    for (int i = 0; i < 6; ++i)
    {
        const std::string name = std::to_string(i + 1) + " 第" + numerals[i] + "回　出山 .txt";
        EXPECT_TRUE(std::filesystem::exists(folder / std::filesystem::u8path(name))) << name;
    }

    // No heading form at all: the report alone, no question, one run.
    velloc::SplitOptions off = App().GetDocument()->GetOptions();
    off.autoHeadings = false;
    App().GetDocument()->SetOptions(off);
    std::string prose;
    for (int line = 0; line < 50; ++line)
    {
        prose += "天刚亮，他便上路了。\n";
    }
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("散文.txt", prose)));
    recorder.Clear();
    const std::size_t before = Runs().size();
    RunThroughTheButton();
    ASSERT_TRUE(
        PumpUntil([this] { return !View()->IsRunning() && !recorder.Dialogs().empty(); }, 20000));
    Pump();
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_TRUE(recorder.Dialogs()[0].message.StartsWith(L"没有找到任何章节标题行"));
    EXPECT_EQ(recorder.Dialogs()[0].message.Find(L"形如"), wxNOT_FOUND);
    EXPECT_EQ(recorder.Dialogs()[0].style & wxYES_NO, 0);
    EXPECT_EQ(Runs().size(), before + 1);
}

} // namespace
